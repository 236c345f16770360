#pragma once

// The client of every connected API-key provider, as the usage coordinator sees it.
#include "limits/LimitsResult.h"
#include "limits/ProviderDescriptor.h"
#include "limits/ProviderSnapshot.h"

namespace tarnwick::limits {

class APIKeyLimitsClient
{
public:
    virtual ~APIKeyLimitsClient() = default;

    // Blocks until the provider's reading or a failure, within the client's own deadline.
    virtual LimitsResult<ProviderSnapshot> fetch(const ProviderDescriptor& descriptor) const = 0;
};

} // namespace tarnwick::limits
