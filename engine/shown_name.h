#pragma once
// Names from outside (file names, paths, what a disc's directory says) as the
// planner prints them. A name may hold any byte but '/' and NUL: a control
// character would reach the terminal as a command (a title, a cleared line,
// a forged line of the table) and a byte that is not UTF-8 cannot go into
// JSON. The names are shown with those bytes written as \xHH, so one name is
// one line of plain, valid UTF-8; commands to paste keep the exact bytes in
// the shell's own $'...' quoting.

#include <string>
#include <string_view>

namespace vantrel {

// Whether `name` would be shown as it is: valid UTF-8 without control
// characters (C0, DEL, C1).
bool PlainName(std::string_view name);

// The name for the terminal: every byte of a control character (C0, DEL, the
// C1 characters U+0080 to U+009F) and every byte that is not part of valid
// UTF-8 as \xHH (lower-case hex); the rest as it is. A backslash stays one:
// the text is for reading, and shown again it does not change.
std::string ShownName(std::string_view name);

// The name for JSON: the bytes that are not part of valid UTF-8 as \xHH, the
// rest (controls too, which JSON escapes itself) as it is.
std::string Utf8Name(std::string_view name);

// One argument for a POSIX shell (bash, zsh, ksh): bare when it holds only
// characters no shell treats specially, in single quotes otherwise, and in
// $'...' with \xHH escapes when it holds a byte ShownName would escape, so
// the pasted line passes the very same bytes.
std::string ShellArgument(std::string_view arg);

} // namespace vantrel
