#pragma once

// The overview's placeholder after a finished scan found no coding sessions at all, with a
// "Scan again" button.
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>

namespace tarnwick::dashboard {

struct EmptyHistoryState
{
    static constexpr const char* title = "No coding sessions found yet";
    static constexpr const char* message =
        "Run Codex or Claude Code on this computer and Tarnwick starts measuring automatically \u2014 live limits, "
        "tokens, and what it would all cost \u00E0 la carte.";

    std::function<void()> scanAgain;

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
