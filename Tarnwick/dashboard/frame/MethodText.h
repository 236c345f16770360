#pragma once

// The small explanatory paragraph of the history pane's method cards and the settings pane's privacy
// card: the text verbatim in secondary, wrapped to the width offered and never cut vertically.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::dashboard {

struct MethodText
{
    std::string text;

    ui::View body(ui::Context& context) const;
};

ui::View methodText(std::string text);

} // namespace tarnwick::dashboard
