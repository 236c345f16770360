#pragma once

// Remembers every listing change in order.
#include "platform/window/TaskbarListing.h"

#include <cstdint>
#include <vector>

namespace tarnwick::testing {

class FakeTaskbarListing final : public platform::TaskbarListing
{
public:
    struct Call
    {
        std::uintptr_t window = 0;
        bool mapped = false;
        bool listed = false;
        bool operator==(const Call&) const = default;
    };

    void setListed(std::uintptr_t window, bool mapped, bool listed) override { calls.push_back({window, mapped, listed}); }

    std::vector<Call> calls;
};

} // namespace tarnwick::testing
