#pragma once
// Whether the captions the build drew (bake_captions) are what this machine
// would draw: the same Qt, the same font files for the captions' fonts and
// the same font settings for them. Where anything differs the captions draw
// themselves, as they do without baked ones.

#include <span>
#include <string>
#include <string_view>

#include "ui/widgets/baked_captions.h"

namespace vantrel::ui {

// A description of what decides how the glyphs of `fonts` (QFont::toString()
// each) come out here: the Qt version and, for each font, the file the font
// configuration takes it from, with its version, and the settings it gives
// it (antialiasing, hinting, automatic hinting, emboldening). Empty where
// that cannot be told (no font configuration library).
std::string CaptionEnvironment(std::span<const std::string_view> fonts);

// Whether this desktop hands Qt font settings of its own (the X resources
// Qt reads on GNOME, Unity and Xfce) over the font configuration's.
bool DesktopSetsFontRendering();

// Hands `baked` to the captions where this machine draws as the build did;
// returns whether it did. Needs the application object.
bool UseBakedCaptions(const TBakedCaptions& baked);

} // namespace vantrel::ui
