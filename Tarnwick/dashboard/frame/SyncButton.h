#pragma once

// The top bar's Sync button: spins its icon and reads "Syncing…" while busy, and is disabled
// meanwhile. The top bar's controls say when it is busy and what a press does.
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <string>

namespace tarnwick::dashboard {

struct SyncButton
{
    static constexpr const char* help = "Update live limits and local history";
    static std::string label(bool busy) { return busy ? "Syncing…" : "Sync"; }

    bool busy = false;
    std::function<void()> press;

    ui::View body(ui::Context& context) const;
};

ui::View syncButton(SyncButton button);

} // namespace tarnwick::dashboard
