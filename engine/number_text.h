#pragma once
// Digit-pattern number texts ("#,###,###", "##.##", "###.00", ...).

#include <string>
#include <string_view>

namespace vantrel {

// Formats value with a digit pattern. Separators are passed in (UTF-8 text,
// normally one character each) so the engine stays free of locale code.
//
// "0" and "#" are digit places, the first "." is the point (later ones are
// ignored), any "," turns on thousands grouping; other characters are
// ignored. The value is rounded half away from zero on its 18-significant-digit
// decimal form. A negative value gets a leading "-" unless it rounds to all
// zeros (-0.001 under "###.00" gives ".00"). NaN gives "NAN", infinities give
// "INF" and "-INF".
std::string FormatNumber(double value, std::string_view pattern, std::string_view decimalSeparator,
                         std::string_view groupSeparator);

// The same text, appended to `out`.
void AppendNumber(std::string& out, double value, std::string_view pattern,
                  std::string_view decimalSeparator, std::string_view groupSeparator);

} // namespace vantrel
