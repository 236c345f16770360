#pragma once

// The stored JSON form of a LimitsState: dates as seconds since 2001-01-01 UTC, absent optional
// values left out. Reading is strict: any fault anywhere fails the whole document.
#include "limits/LimitsState.h"
#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::limits {

// Compact JSON. Fails (domain "json") when a number is not finite or a text is not valid UTF-8,
// since such a document could not be read back.
platform::Result<std::string> encodeLimitsState(const LimitsState& state);

// Absent when the document is not JSON, a required key is missing or null, a value has the wrong
// type, or a glyph or analytics kind is not one of the known raw values. Unknown keys are
// ignored; optional keys may be missing or null.
std::optional<LimitsState> decodeLimitsState(std::string_view document);

} // namespace tarnwick::limits
