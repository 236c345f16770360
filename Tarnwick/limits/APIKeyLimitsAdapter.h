#pragma once

// The real API-key client behind the coordinator's client interface; the adapter owns it.
#include "limits/APIKeyLimitsClient.h"
#include "limits/GenericLimitClient.h"

#include <memory>

namespace tarnwick::limits {

class APIKeyLimitsAdapter final : public APIKeyLimitsClient
{
public:
    explicit APIKeyLimitsAdapter(std::unique_ptr<GenericLimitClient> client) : m_client(std::move(client)) {}
    LimitsResult<ProviderSnapshot> fetch(const ProviderDescriptor& descriptor) const override
    {
        return m_client->fetch(descriptor);
    }

private:
    std::unique_ptr<const GenericLimitClient> m_client;
};

} // namespace tarnwick::limits
