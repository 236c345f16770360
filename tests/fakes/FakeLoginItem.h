#pragma once

// A login item whose status tests script: `statusAfterRegister` is what registering leads to.
// Records every call in order; the fallback can be told to fail.
#include "platform/login/LoginItem.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick::testing {

class FakeLoginItem final : public platform::LoginItem
{
public:
    platform::LoginItemStatus status() const override
    {
        calls.push_back("status");
        return currentStatus;
    }
    platform::Result<void> registerItem() override
    {
        calls.push_back("register");
        if (failRegister)
            return platform::Error{"login", 1, "register refused"};
        currentStatus = statusAfterRegister;
        return {};
    }
    platform::Result<void> unregisterItem() override
    {
        calls.push_back("unregister");
        currentStatus = platform::LoginItemStatus::notRegistered;
        return {};
    }
    std::filesystem::path fallbackLocation() const override { return location; }
    platform::Result<void> installFallback(const std::filesystem::path& at) override
    {
        calls.push_back("installFallback");
        if (failFallback)
            return platform::Error{"login", 2, "fallback not written"};
        fallbackInstalled = true;
        installedAt = at;
        return {};
    }
    platform::Result<void> removeFallback(const std::filesystem::path&) override
    {
        calls.push_back("removeFallback");
        const bool had = fallbackInstalled;
        fallbackInstalled = false;
        if (!had)
            return platform::Error{"posix", 2, "no fallback"};
        return {};
    }

    platform::LoginItemStatus currentStatus = platform::LoginItemStatus::notRegistered;
    platform::LoginItemStatus statusAfterRegister = platform::LoginItemStatus::enabled;
    bool failRegister = false;
    bool failFallback = false;
    bool fallbackInstalled = false;
    std::filesystem::path location = "/fake/systemd/user/com.quillmoor.tarnwick.service";
    std::filesystem::path installedAt;
    mutable std::vector<std::string> calls;
};

} // namespace tarnwick::testing
