#pragma once

// The JSON form of the companion document: compact UTF-8, the members of every object in
// ascending order of their names, absent optionals left out (never null), dates as internet
// date-times in UTC with whole seconds, doubles in their shortest round-trip form, "/" escaped.
#include "companion/CompanionSnapshot.h"
#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::companion {

// Fails (domain "json") for a number that is not finite, a date that cannot be written or text
// that is not valid UTF-8; the exchange then sends "{}".
platform::Result<std::string> encodeCompanionSnapshot(const CompanionSnapshot& snapshot);

// Reads the same form back: a missing required member is a failure, an optional one may be
// missing or null; unknown members are ignored.
std::optional<CompanionSnapshot> decodeCompanionSnapshot(std::string_view json);

} // namespace tarnwick::companion
