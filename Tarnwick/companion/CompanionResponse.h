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

// "HTTP/1.1 <status>", Content-Type application/json, Content-Length, "Connection: close", the
// empty line, the body.
std::string compose(std::string_view status, std::string_view body);

// The fixed bodies: {"app":"tarnwick","needsToken":true,"schema":1} and {"error":...}.
std::string pingBody();
std::string errorBody(std::string_view message);

// The whole replies for the fixed cases.
std::string ping();
std::string badRequestReply();
std::string forbiddenReply();
std::string notFoundReply();

} // namespace tarnwick::companion::CompanionResponse
