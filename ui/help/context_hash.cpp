#include "ui/help/context_hash.h"

namespace vantrel::ui {

namespace {

// The code of one byte. Beyond letters, digits, '.' and '_' the published
// table holds a code for every byte; most are the byte minus 48 taken as a
// signed 8-bit number, lower case folds onto upper case, and a few
// punctuation marks share the codes of '.', '_' and their neighbours.
std::int32_t CharCode(unsigned char c) {
    switch (c) {
    case 0x00:
        return 0;
    case '!':
    case '[':
    case 0xB4:
        return 11;
    case '.':
    case '\\':
        return 12;
    case ']':
    case '_':
        return 13;
    case '^':
        return 14;
    case '0':
        return 10;
    default:
        break;
    }
    if (c >= 0x60 && c <= 0x7F)
        return c - 0x50;
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(c - 0x30));
}

} // namespace

std::int32_t ContextHash(std::string_view name) {
    if (name.empty())
        return 1;
    std::uint32_t hash = 0;
    for (const char ch : name)
        hash = hash * 43u + static_cast<std::uint32_t>(CharCode(static_cast<unsigned char>(ch)));
    return static_cast<std::int32_t>(hash);
}

} // namespace vantrel::ui
