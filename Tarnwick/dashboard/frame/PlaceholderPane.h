#pragma once

// The stand-in content of a pane that is not built yet: its header and one card saying so.
#include "ui/View.h"

#include <string>

namespace tarnwick::dashboard {

ui::View placeholderPane(std::string title, std::string cardTitle);

} // namespace tarnwick::dashboard
