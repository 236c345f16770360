#pragma once

// "On disk": how much space the session logs behind the saved report take, and the warning that
// they are the dashboard's only source.
#include "analytics/DashboardSnapshot.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <memory>

namespace tarnwick::dashboard {

struct DiskCard
{
    static constexpr const char* warning = "Codex and Claude Code keep full transcripts forever \u2014 those files are "
                                           "this dashboard's source. Deleting them erases your measured history.";

    std::shared_ptr<const analytics::DashboardSnapshot> snapshot;

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
