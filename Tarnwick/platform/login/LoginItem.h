#pragma once

// Starting the program when the user logs in: the main mechanism (a login item the desktop
// starts) and a fallback (a user service) written when the main one does not end up enabled.
// Owned by the application delegate; main thread; file work only, nothing is started.
#include "platform/core/Result.h"

#include <filesystem>

namespace tarnwick::platform {

// The integer values are stored as they stand.
enum class LoginItemStatus : int
{
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2,
    notFound = 3, // the login item cannot be kept here
};

class LoginItem
{
public:
    virtual ~LoginItem() = default;

    virtual LoginItemStatus status() const = 0;
    virtual Result<void> registerItem() = 0;
    virtual Result<void> unregisterItem() = 0;

    // Where the fallback lives.
    virtual std::filesystem::path fallbackLocation() const = 0;
    // Writes the fallback at `location` (creating its folder), atomically.
    virtual Result<void> installFallback(const std::filesystem::path& location) = 0;
    // Removes the fallback; a missing one is an error the caller may ignore.
    virtual Result<void> removeFallback(const std::filesystem::path& location) = 0;
};

} // namespace tarnwick::platform
