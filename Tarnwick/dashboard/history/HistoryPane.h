#pragma once

// The pane of the dashboard's history tab: the day-by-day table of local activity and the cards that
// explain how every figure is made, with two actions: show the saved report in the file manager and
// rebuild the history index from scratch. Reads the app model from the environment.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>
#include <string_view>

namespace tarnwick::dashboard {

struct HistoryPane
{
    static constexpr std::string_view showReportTitle = "Show Raw Report";
    static constexpr std::string_view showReportHelp = "Reveals the JSON report file in the file manager";
    static constexpr std::string_view rebuildTitle = "Rebuild the index from scratch";
    static constexpr std::string_view methodologyTitle = "How the numbers are made";
    // Spoken when a rebuild the user asked for ends.
    static constexpr std::string_view rebuiltAnnouncement = "History index rebuilt";
    static std::string rebuildFailedAnnouncement(const std::string& error);
    // Shown and said when "Show Raw Report" could show nothing.
    static std::string revealFailedText(const std::string& reason);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
