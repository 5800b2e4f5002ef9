#pragma once
// Colours the engine's rules choose; the windows map them to real colours.

#include <cstdint>

namespace vantrel {

enum class TColour {
    Black,      // 00 00 00
    Red,        // FF 00 00
    Yellow,     // FF FF 00
    Lime,       // 00 FF 00
    Maroon,     // 80 00 00
    Purple,     // 80 00 80
    Teal,       // 00 80 80
    MoneyGreen, // C0 DC C0
    Green,      // 00 80 00
    Aqua,       // 00 FF FF
};

struct TRgb {
    std::uint8_t r, g, b;
};

constexpr TRgb ColourRgb(TColour c) {
    switch (c) {
    case TColour::Black:
        return {0x00, 0x00, 0x00};
    case TColour::Red:
        return {0xFF, 0x00, 0x00};
    case TColour::Yellow:
        return {0xFF, 0xFF, 0x00};
    case TColour::Lime:
        return {0x00, 0xFF, 0x00};
    case TColour::Maroon:
        return {0x80, 0x00, 0x00};
    case TColour::Purple:
        return {0x80, 0x00, 0x80};
    case TColour::Teal:
        return {0x00, 0x80, 0x80};
    case TColour::MoneyGreen:
        return {0xC0, 0xDC, 0xC0};
    case TColour::Green:
        return {0x00, 0x80, 0x00};
    case TColour::Aqua:
        return {0x00, 0xFF, 0xFF};
    }
    return {0, 0, 0};
}

} // namespace vantrel
