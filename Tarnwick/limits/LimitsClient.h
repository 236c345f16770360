#pragma once

// What the usage coordinator asks of a provider's client: one blocking reading. The Codex and
// Claude clients answer it; tests script it.
#include "limits/LimitsResult.h"
#include "limits/ProviderSnapshot.h"

namespace tarnwick::limits {

class LimitsClient
{
public:
    virtual ~LimitsClient() = default;

    // Blocks until a reading or a failure, within the client's own deadline. Safe from any thread.
    virtual LimitsResult<ProviderSnapshot> fetch() const = 0;
};

} // namespace tarnwick::limits
