#pragma once

// Where the period's worth went, model by model: name and harness, a share meter, the share and
// the worth (or one line saying the period had no usage), then the link to the models tab.
#include "analytics/DashboardSnapshot.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::dashboard {

struct CompactModelList
{
    // What one row shows.
    struct Line
    {
        std::string name;
        std::string harness;
        double meter = 0; // share over the largest share, 0 when none is above 0
        std::string share;
        std::string worth;
    };

    // In place of the rows when the period has no model.
    static constexpr std::string_view noUsage = "No usage in this period.";

    std::shared_ptr<const analytics::DashboardSnapshot> snapshot;
    std::function<void()> showAllModels; // the link

    static std::vector<Line> lines(const analytics::DashboardSnapshot& snapshot);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
