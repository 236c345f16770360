#pragma once

// Receives the activation requests that a second launch of the program sends to the running one.
// Owned by the application delegate; the handler runs on the main thread.
#include <functional>
#include <optional>
#include <string>

namespace tarnwick::platform {

class ActivationListener
{
public:
    // The request's action; absent when the request carried none or it was not a text.
    using Handler = std::function<void(const std::optional<std::string>& action)>;

    virtual ~ActivationListener() = default;

    // Starts listening; each request calls `handler`. Without a session bus nothing arrives.
    virtual void start(Handler handler) = 0;
    virtual void stop() = 0;
};

} // namespace tarnwick::platform
