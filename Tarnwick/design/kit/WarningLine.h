#pragma once

// A line that tells the user something went wrong (a failed scan, settings that could not be read
// or saved, a page that could not be opened): a warning sign and the text in secondary, wrapped to
// the width offered.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct WarningLine
{
    std::string text;

    ui::View body(ui::Context& context) const;
};

ui::View warningLine(std::string text);

} // namespace tarnwick::design
