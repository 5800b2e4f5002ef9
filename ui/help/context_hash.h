#pragma once
// The context-string hash of Windows Help, the one help compilers use to
// store context strings: starting from 0, every character multiplies the sum
// by 43 and adds the character's code, in 32-bit arithmetic that wraps.
// Letters count the same in either case ('A' and 'a' are 17 ... 'Z' 42), the
// digits '1' to '9' are 1 to 9 and '0' is 10, '.' is 12 and '_' 13. The empty
// string hashes to 1.

#include <cstdint>
#include <string_view>

namespace vantrel::ui {

std::int32_t ContextHash(std::string_view name);

} // namespace vantrel::ui
