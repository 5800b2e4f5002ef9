#pragma once
// Writing the sources the baking tools generate.

#include <string>

namespace vantrel::ui {

// Writes `text` to `path` whole or not at all (a half-written source would
// build); on failure says so on stderr, naming `tool`. Returns whether it
// was written.
bool WriteGeneratedSource(const char* tool, const char* path, const std::string& text);

} // namespace vantrel::ui
