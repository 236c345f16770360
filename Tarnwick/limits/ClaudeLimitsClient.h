#pragma once

// The Claude client as the usage coordinator sees it: the full reading and the cheap local one.
#include "limits/LimitsClient.h"

#include <optional>

namespace tarnwick::limits {

class ClaudeLimitsClient : public LimitsClient
{
public:
    // The Claude desktop app's local reading alone, or nothing. Blocks briefly on a file read.
    virtual std::optional<ProviderSnapshot> fileSnapshot() const = 0;
};

} // namespace tarnwick::limits
