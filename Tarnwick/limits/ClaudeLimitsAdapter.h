#pragma once

// The real Claude client behind the coordinator's client interface; the adapter owns it.
#include "limits/ClaudeLimitsClient.h"
#include "limits/ClaudeUsageClient.h"

#include <memory>

namespace tarnwick::limits {

class ClaudeLimitsAdapter final : public ClaudeLimitsClient
{
public:
    explicit ClaudeLimitsAdapter(std::unique_ptr<ClaudeUsageClient> client) : m_client(std::move(client)) {}
    LimitsResult<ProviderSnapshot> fetch() const override { return m_client->fetch(); }
    std::optional<ProviderSnapshot> fileSnapshot() const override { return m_client->fileSnapshot(); }

private:
    std::unique_ptr<const ClaudeUsageClient> m_client;
};

} // namespace tarnwick::limits
