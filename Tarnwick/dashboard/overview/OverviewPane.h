#pragma once

// The pane of the dashboard's overview tab: the loading state while there is no dashboard, the
// empty state when a finished scan found nothing at all, else the hero, two rows of cards, the week
// strip and the scan error. Reads the app model from the environment.
#include "analytics/HistoryRange.h"
#include "analytics/ProviderFilter.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <cstdint>
#include <optional>

namespace tarnwick::dashboard {

struct OverviewPane
{
    enum class Content
    {
        loading,
        empty,
        overview,
    };

    static constexpr double columnWidth = 296; // the right-hand column of both rows
    static constexpr double previewTopInset = 6;
    static constexpr double topInset = 54;

    // No dashboard: loading; no tokens at all under "All" and "Both": empty; else the overview.
    static Content content(bool hasDashboard, std::uint64_t totalTokens, analytics::HistoryRange range,
                           analytics::ProviderFilter filter);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
