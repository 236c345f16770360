#pragma once

// The strip at the bottom of the Claude card when the reading came from the Claude desktop app's
// file: says a per-model weekly cap may be hidden and copies the command that signs Claude Code in
// again. Copies through the clipboard in the environment; confirms for 1.8 seconds.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::menubar {

struct PartialClaudeNotice
{
    static constexpr const char* command = "claude";
    static constexpr const char* warning = "Model-specific weekly cap not visible — it may be lower";
    static constexpr double confirmationSeconds = 1.8;
    // The opacity of the card it sits in (a stale card fades its texts with it).
    double cardOpacity = 1;

    ui::View body(ui::Context& context) const;
};

ui::View partialClaudeNotice(double cardOpacity = 1);

} // namespace tarnwick::menubar
