#pragma once
// Builds the main window on the offscreen platform, as the program shows it
// on first start, and writes what its captions measured and drew as a C++
// source, so that the program shows them without setting up their faces or
// shaping their text (see CaptionLabel).
//
//   bake_captions OUTPUT.cpp     (run on the offscreen platform)

namespace vantrel::ui {

// The tool's whole run: `argv` as the command line gives it. Returns the
// exit status.
int BakeCaptions(int argc, char** argv);

} // namespace vantrel::ui
