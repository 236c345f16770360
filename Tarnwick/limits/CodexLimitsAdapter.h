#pragma once

// The real Codex client behind the coordinator's client interface; the adapter owns it.
#include "limits/CodexUsageClient.h"
#include "limits/LimitsClient.h"

#include <memory>

namespace tarnwick::limits {

class CodexLimitsAdapter final : public LimitsClient
{
public:
    explicit CodexLimitsAdapter(std::unique_ptr<CodexUsageClient> client) : m_client(std::move(client)) {}
    LimitsResult<ProviderSnapshot> fetch() const override { return m_client->fetch(); }

private:
    std::unique_ptr<const CodexUsageClient> m_client;
};

} // namespace tarnwick::limits
