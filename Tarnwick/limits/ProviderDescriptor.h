#pragma once

// One entry of the provider catalogue: how a provider is named and drawn, how a user signs in
// to it, how far it is supported and, for an API-key provider, how its usage is read.
#include "limits/APIUsageSpec.h"
#include "limits/ProviderAuth.h"
#include "limits/ProviderConnectivity.h"
#include "limits/ProviderIdentity.h"

#include <optional>
#include <string>

namespace tarnwick::limits {

struct ProviderDescriptor
{
    ProviderIdentity identity;
    ProviderAuth auth = ProviderAuth::oauth;
    ProviderConnectivity connectivity = ProviderConnectivity::cataloged;
    std::optional<APIUsageSpec> apiUsage;

    ProviderDescriptor(std::string id, std::string name, std::string colorHex, ProviderAuth auth,
                       ProviderConnectivity connectivity, ProviderGlyph glyph = ProviderGlyph::letter,
                       std::optional<ProviderKind> analyticsKind = std::nullopt,
                       std::optional<APIUsageSpec> apiUsage = std::nullopt)
        : identity{std::move(id), std::move(name), std::move(colorHex), glyph, analyticsKind}, auth(auth),
          connectivity(connectivity), apiUsage(std::move(apiUsage))
    {
    }

    // The key of everything stored per provider; never changed or reused.
    const std::string& id() const { return identity.id; }
    const std::string& name() const { return identity.name; }

    bool operator==(const ProviderDescriptor&) const = default;
};

} // namespace tarnwick::limits
