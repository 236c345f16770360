#pragma once

// Unicode rules for text from the logs and the limits services, by ICU, which is loaded the first
// time text that is not ASCII needs them.
#include <string>
#include <string_view>

namespace tarnwick::platform {

// Full lower-casing by ICU's root rules; bytes that are not UTF-8 read as U+FFFD. ASCII letters
// only when ICU cannot be loaded.
std::string lowercased(std::string_view text);

// Each word with its first character in title case and the rest lower-cased, by ICU's root rules;
// words are separated by ASCII white space, which stays as it is. ASCII letters only when ICU
// cannot be loaded.
std::string capitalizedWords(std::string_view text);

// Whether `codePoint` is a Unicode decimal digit (ASCII digits only when ICU cannot be loaded).
bool isDecimalDigit(char32_t codePoint);

} // namespace tarnwick::platform
