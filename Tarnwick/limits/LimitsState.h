#pragma once

// The set of provider readings the whole application shows, in the coordinator's merge order.
#include "limits/ProviderKind.h"
#include "limits/ProviderSnapshot.h"

#include <optional>
#include <vector>

namespace tarnwick::limits {

struct LimitsState
{
    std::vector<ProviderSnapshot> providers;

    // The placeholder state: Codex, then Claude, both waiting. Built once, safe from any thread.
    static const LimitsState& empty();

    const std::vector<ProviderSnapshot>& all() const { return providers; }
    // Readings first, tightest (least remaining) first; then snapshots without a reading by
    // provider id. Equal elements keep their list order.
    std::vector<ProviderSnapshot> byUrgency() const;
    // The reading with the least remaining percent; the earliest one on a tie.
    std::optional<ProviderSnapshot> bindingSnapshot() const;
    // The first snapshot whose identity's analyticsKind is `kind`, else a "Waiting" placeholder
    // with the kind's built-in identity.
    ProviderSnapshot snapshotFor(ProviderKind kind) const;
    ProviderSnapshot operator[](ProviderKind kind) const { return snapshotFor(kind); }

    bool operator==(const LimitsState&) const = default;
};

} // namespace tarnwick::limits
