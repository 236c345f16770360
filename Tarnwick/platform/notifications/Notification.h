#pragma once

// One user notification as the program raises it: shown at once and always without sound.
#include <string>

namespace tarnwick::platform {

struct Notification
{
    enum class Urgency
    {
        normal,
        critical, // stays until the user dismisses it, where the desktop supports that
    };

    // A later notification with the same identifier replaces this one instead of adding another.
    std::string identifier;
    std::string title;
    std::string body;
    Urgency urgency = Urgency::normal;

    bool operator==(const Notification&) const = default;
};

} // namespace tarnwick::platform
