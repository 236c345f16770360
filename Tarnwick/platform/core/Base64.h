#pragma once

// Standard base64 (RFC 4648, with padding).
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::platform {

std::string base64Encode(std::string_view bytes);
// Absent for text that is not canonical padded base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace tarnwick::platform
