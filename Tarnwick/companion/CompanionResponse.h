#pragma once

// The bytes of one reply of the companion exchange: a fixed head that announces a JSON body of
// known length and the closing of the connection, then the body.
#include <string>
#include <string_view>

namespace tarnwick::companion::CompanionResponse {

inline constexpr std::string_view ok = "200 OK";
inline constexpr std::string_view badRequest = "400 Bad Request";
inline constexpr std::string_view forbidden = "403 Forbidden";
inline constexpr std::string_view notFound = "404 Not Found";
inline constexpr std::string_view serviceUnavailable = "503 Service Unavailable";

// When a companion may ask again while the keyring is locked.
inline constexpr int keyringRetrySeconds = 10;

// "HTTP/1.1 <status>", Content-Type application/json, Content-Length, `extraHeader` (one whole
// header line without its line end) when given, "Connection: close", the empty line, the body.
std::string compose(std::string_view status, std::string_view body, std::string_view extraHeader = {});

// The fixed bodies: {"app":"tarnwick","needsToken":true,"schema":1} and {"error":...}.
std::string pingBody();
std::string errorBody(std::string_view message);

// The whole replies for the fixed cases.
std::string ping();
std::string badRequestReply();
std::string forbiddenReply();
// 503 with a Retry-After: the pairing code cannot be read while the keyring is locked.
std::string keyringLockedReply();
std::string notFoundReply();

} // namespace tarnwick::companion::CompanionResponse
