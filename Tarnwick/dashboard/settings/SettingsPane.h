#pragma once

// The pane of the dashboard's settings tab: the selected section's title and body (providers,
// companion, tray, appearance or general). A change of section brings the new body in from the
// trailing edge while the old one fades out; each section keeps its own scroll offset, so one
// chosen for the first time opens at its top. Every switch, style card and selector writes one
// setting of the shared settings store; the privacy card's buttons and a click on a provider tile
// act on the app model, and the tiles' tooltips tell what it knows.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::dashboard {

// Which copy of the program runs, for the alerts footnote; the shell puts it into the environment.
struct InstallationInfo
{
    bool isProductionCopy = false;
    std::string productionExecutable; // `<prefix>/bin/tarnwick`
};

struct InstallationInfoKey
{
    using Value = InstallationInfo;
    static Value defaultValue();
};

struct SettingsPane
{
    // The line under the alert switches: alerts are silent in the installed copy; another copy
    // sends none and says where the installed one lives.
    static std::string alertsFootnote(const InstallationInfo& installation);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
