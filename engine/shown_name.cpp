#include "engine/shown_name.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vantrel {

namespace {

// The length of the valid UTF-8 sequence that starts at `i` (1 to 4), or 0
// when the byte there starts none: overlong forms, surrogates and code points
// beyond U+10FFFF are not valid.
std::size_t SequenceAt(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t n = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + n > s.size() || b(1) < low || b(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < n; ++k) {
        if (b(k) < 0x80 || b(k) > 0xBF) {
            return 0;
        }
    }
    return n;
}

bool IsControl(std::string_view s, std::size_t i, std::size_t n) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (n == 1) {
        return lead < 0x20 || lead == 0x7F;
    }
    // U+0080 to U+009F: C2 80 to C2 9F.
    return n == 2 && lead == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

void Hex(std::string& out, unsigned char byte) {
    constexpr std::array<char, 16> digits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// Copies `name` with the sequences `escape` picks, and the bytes that are not
// UTF-8, as \xHH.
template <typename TEscape> std::string Escaped(std::string_view name, TEscape escape) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = SequenceAt(name, i);
        if (n == 0 || escape(i, n)) {
            for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k) {
                Hex(out, static_cast<unsigned char>(name[i + k]));
            }
        } else {
            out.append(name, i, n);
        }
        i += std::max<std::size_t>(n, 1);
    }
    return out;
}

} // namespace

bool PlainName(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = SequenceAt(name, i);
        if (n == 0 || IsControl(name, i, n)) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string ShownName(std::string_view name) {
    return Escaped(name, [&](std::size_t i, std::size_t n) { return IsControl(name, i, n); });
}

std::string Utf8Name(std::string_view name) {
    return Escaped(name, [](std::size_t, std::size_t) { return false; });
}

std::string ShellArgument(std::string_view arg) {
    const bool bare = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("_./:=,+-%@").find(c) != std::string_view::npos;
    });
    if (bare) {
        return std::string(arg);
    }
    std::string out;
    if (PlainName(arg)) {
        out = "'";
        for (const char c : arg) {
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return out + "'";
    }
    // Inside $'...' a backslash and a quote are escaped too.
    out = "$'";
    for (std::size_t i = 0; i < arg.size();) {
        const std::size_t n = SequenceAt(arg, i);
        if (n == 0 || IsControl(arg, i, n)) {
            for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k) {
                Hex(out, static_cast<unsigned char>(arg[i + k]));
            }
        } else if (arg[i] == '\\' || arg[i] == '\'') {
            out += '\\';
            out += arg[i];
        } else {
            out.append(arg, i, n);
        }
        i += std::max<std::size_t>(n, 1);
    }
    return out + "'";
}

} // namespace vantrel
