#pragma once

// One blocking HTTP request at a time per call, bounded in time and in memory. Start-up code owns
// the one instance; clients hold a reference and may call it from several threads at once.
#include "platform/core/Result.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::platform {

// Error::code values for failures in the "http" domain. Only transportFailed and timedOutIdle
// carry a message meant for users as it is; callers name the others in their own words.
struct HttpStatus
{
    static constexpr std::string_view domain = "http";

    // The request was refused before anything was sent: an address that is not https (or not
    // allowed loopback http), a method other than GET or POST, a line break inside a header.
    static constexpr long invalidRequest = 1;
    // The connection could not be made, broke off, or the secure channel failed.
    static constexpr long transportFailed = 2;
    // Nothing was sent or received for the request's idle time-out.
    static constexpr long timedOutIdle = 3;
    // The request's hard deadline passed first.
    static constexpr long deadlineExceeded = 4;
    // The body announced or delivered more than the cap (BodyCap::fail only).
    static constexpr long bodyTooLarge = 5;
    // What came back was not an HTTP response, or the connection ended before a response head.
    static constexpr long invalidResponse = 6;
};

struct HttpRequest
{
    // What happens when a reply's body passes `maximumBodyBytes`.
    enum class BodyCap
    {
        fail,       // the request fails with bodyTooLarge; an announced length over the cap fails
                    // before any body byte is read
        keepPrefix, // the transfer stops at the cap and the reply keeps the bytes read so far
    };

    std::string url;
    std::string method = "GET";                               // "GET" or "POST"
    std::vector<std::pair<std::string, std::string>> headers; // sent as given, in this order
    std::optional<std::string> body;                          // POST only
    std::chrono::milliseconds idleTimeout{9000};
    std::chrono::milliseconds deadline{10000}; // for the whole call, from its start
    std::uint64_t maximumBodyBytes = 1048576;
    BodyCap bodyCap = BodyCap::fail;
};

struct HttpResponse
{
    long status = 0;
    std::string body;
    bool truncated = false; // the body stopped at the cap (BodyCap::keepPrefix)
};

class HttpTransport
{
public:
    virtual ~HttpTransport() = default;

    // Sends the request and blocks until the reply is complete or the first failure. Any status
    // is a reply, 4xx and 5xx included; redirects are returned as they are, never followed.
    virtual Result<HttpResponse> send(const HttpRequest& request) = 0;
};

} // namespace tarnwick::platform
