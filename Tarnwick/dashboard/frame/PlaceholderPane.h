#pragma once

// The stand-in content of a pane that is not built yet: its header and one card saying so.
#include "ui/View.h"

#include <string>

namespace tarnwick::dashboard {

ui::View placeholderPane(std::string title, std::string cardTitle);

// Stand-in for the loading state of a pane without a dashboard: the scan's phase, centred in all the
// space offered. Reads the app model from the environment.
ui::View loadingPlaceholder();

} // namespace tarnwick::dashboard
