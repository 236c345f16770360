#pragma once

// The quick panel footer's dot: green and "live" while every reading is live, else amber with the
// age of the oldest reading; the tooltip lists when each provider last synced.
#include "limits/LimitsState.h"
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::menubar {

struct SyncStateDot
{
    limits::LimitsState limits;
    platform::Date now;

    // At least one reading, and every provider with a reading is live.
    static bool isLive(const limits::LimitsState& limits);
    // The age of the oldest reading ever taken, or "waiting" when none was.
    static std::string ageText(const limits::LimitsState& limits, platform::Date now);
    // One line per provider read at least once: "Codex: synced 5 min ago".
    static std::string tooltip(const limits::LimitsState& limits, platform::Date now);
    // The status line as a screen reader says it: "Limits live", "Limits as of 3 hr ago".
    static std::string spokenStatus(const limits::LimitsState& limits, platform::Date now);

    ui::View body(ui::Context& context) const;
};

ui::View syncStateDot(const limits::LimitsState& limits, platform::Date now);

} // namespace tarnwick::menubar
