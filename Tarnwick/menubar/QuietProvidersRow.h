#pragma once

// One line for the providers with plenty left: their overlapping logos and names.
#include "limits/ProviderSnapshot.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace tarnwick::menubar {

struct QuietProvidersRow
{
    std::vector<limits::ProviderSnapshot> snapshots; // at least two, in urgency order

    // "Codex · Claude — plenty left"
    static std::string text(const std::vector<limits::ProviderSnapshot>& snapshots);
    // "Codex and Claude have plenty left"
    static std::string accessibilityLabel(const std::vector<limits::ProviderSnapshot>& snapshots);

    ui::View body(ui::Context& context) const;
};

ui::View quietProvidersRow(std::vector<limits::ProviderSnapshot> snapshots);

} // namespace tarnwick::menubar
