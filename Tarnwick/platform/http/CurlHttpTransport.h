#pragma once

// HttpTransport on libcurl: https only, no redirects, no cookies or caches, the body cap checked
// as bytes arrive, and the idle time-out and hard deadline kept by its own wait loop. Each call
// has its own handles, so calls share nothing.
#include "platform/http/HttpTransport.h"

namespace tarnwick::platform {

// Initialises libcurl and makes a write to a closed connection an error instead of SIGPIPE.
// Call once at start-up, before any thread starts; later calls do nothing.
void initializeHttpTransport();

class CurlHttpTransport final : public HttpTransport
{
public:
    struct Options
    {
        // Allows plain http to 127.0.0.1, for tests against a loopback server.
        bool allowLoopbackHttp = false;
    };

    CurlHttpTransport() : CurlHttpTransport(Options{}) {}
    explicit CurlHttpTransport(Options options);

    Result<HttpResponse> send(const HttpRequest& request) override;

private:
    Options m_options;
};

} // namespace tarnwick::platform
