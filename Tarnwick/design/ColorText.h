#pragma once

// Text helpers shared by the colour and palette readers.
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::design {

// Trims tab and the Unicode space separators (general category Zs) from both ends; line ends stay.
std::string_view trimHorizontalSpace(std::string_view text);

// Trims the horizontal spaces above and line ends (U+000A…U+000D, U+0085, U+2028, U+2029).
std::string_view trimSpaceAndLineEnds(std::string_view text);

// Lower-cases ASCII letters only; no other character lower-cases into one the readers accept.
std::string asciiLowercase(std::string_view text);

// The whole text as one floating-point literal as strtod reads it in the C locale, whatever the
// process locale (sign, decimal or hexadecimal digits, exponent, inf, nan). Absent when anything is
// left over or the text starts with white space or NUL.
std::optional<double> readNumber(std::string_view text);

} // namespace tarnwick::design
