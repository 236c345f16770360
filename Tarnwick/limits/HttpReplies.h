#pragma once

// What the live-limit clients share about HTTP replies: how a failed request is named, and how a
// reply body is read as a JSON object.
#include "limits/LimitsFailure.h"
#include "platform/core/Result.h"

#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>

namespace tarnwick::limits {

// The transport's deadline, size cap and non-HTTP reply become LimitsError::timedOut(name),
// LimitsError::process(name + " response exceeded the safe size limit") and
// LimitsError::invalidResponse(name); any other failure stays the platform error, whose message
// users see.
LimitsFailure failureFromTransport(const platform::Error& error, std::string_view name);

// The body as a JSON object; nothing when it is empty, not JSON, or JSON of another type.
std::optional<simdjson::dom::object> replyObject(simdjson::dom::parser& parser, const std::string& body);

// An error reply's message: "error" → "message" when "error" is an object holding a string
// "message", else a top-level string "message", else empty.
std::string replyErrorMessage(const std::optional<simdjson::dom::object>& reply);

} // namespace tarnwick::limits
