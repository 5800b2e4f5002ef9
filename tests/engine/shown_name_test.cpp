// Names from outside as the planner prints them: control characters and
// bytes that are not UTF-8 escaped for the terminal and for JSON, and the
// shell quoting of commands that must pass the same bytes.

#include <gtest/gtest.h>

#include <string>

#include "engine/shown_name.h"

namespace vantrel {
namespace {

TEST(ShownName, EscapesControlsAndBytesThatAreNotUtf8) {
    const struct {
        std::string name, shown, utf8;
    } cases[] = {
        {"film.mkv", "film.mkv", "film.mkv"},
        {"", "", ""},
        {"Café – été 日本 🎬.mkv", "Café – été 日本 🎬.mkv", "Café – été 日本 🎬.mkv"},
        {"a\nVerdict  fits", "a\\x0aVerdict  fits", "a\nVerdict  fits"},
        {"VTS_\x1b]_0.IFO", "VTS_\\x1b]_0.IFO", "VTS_\x1b]_0.IFO"},
        {"\x1b]0;title\x07\b\t\r\x7f", "\\x1b]0;title\\x07\\x08\\x09\\x0d\\x7f",
         "\x1b]0;title\x07\b\t\r\x7f"},
        {std::string("a\0b", 3), "a\\x00b", std::string("a\0b", 3)},
        // C1 controls in UTF-8 (U+009B is a terminal's CSI); U+00A0 is not one.
        {"\xc2\x9b"
         "2J \xc2\x85 \xc2\xa0",
         "\\xc2\\x9b2J \\xc2\\x85 \xc2\xa0",
         "\xc2\x9b"
         "2J \xc2\x85 \xc2\xa0"},
        // Latin-1, a lone continuation, a cut sequence, an overlong '/', a
        // surrogate, beyond U+10FFFF.
        {"caf\xe9.mkv", "caf\\xe9.mkv", "caf\\xe9.mkv"},
        {"disc\xff", "disc\\xff", "disc\\xff"},
        {"\x80x", "\\x80x", "\\x80x"},
        {"\xe6\x97", "\\xe6\\x97", "\\xe6\\x97"},
        {"\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},
        // A backslash stays one, so a shown name shown again is unchanged.
        {"C:\\x41", "C:\\x41", "C:\\x41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ShownName(c.name), c.shown);
        EXPECT_EQ(Utf8Name(c.name), c.utf8);
        EXPECT_EQ(PlainName(c.name), c.shown == c.name);
        EXPECT_EQ(ShownName(c.shown), c.shown);
        EXPECT_TRUE(PlainName(ShownName(c.name)));
        EXPECT_EQ(Utf8Name(Utf8Name(c.name)), Utf8Name(c.name));
    }
}

TEST(ShellArgument, QuotesAsTheShellReadsIt) {
    const struct {
        std::string arg, quoted;
    } cases[] = {
        {"film_01.mkv", "film_01.mkv"},
        {"", "''"},
        {"my film.mkv", "'my film.mkv'"},
        {"it's.mpg", "'it'\\''s.mpg'"},
        {"Café $HOME `x` \\", "'Café $HOME `x` \\'"},
        {"a\nb", "$'a\\x0ab'"},
        {"in\x1b[2J\b.mkv", "$'in\\x1b[2J\\x08.mkv'"},
        {"caf\xe9 it's \\x41.mpg", "$'caf\\xe9 it\\'s \\\\x41.mpg'"},
        // A hex digit after an escape is not read into it: \xHH takes two.
        {"\x1b"
         "1f",
         "$'\\x1b1f'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(ShellArgument(c.arg), c.quoted);
    }
}

} // namespace
} // namespace vantrel
