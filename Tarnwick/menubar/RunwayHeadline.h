#pragma once

// The first row of the quick panel: a sentence on which limit stops the user first, and that
// limit's remaining percentage in large type with a line on when it is back to full.
#include "design/Color.h"
#include "design/TarnwickPalette.h"
#include "limits/LimitsState.h"
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::menubar {

struct RunwayHeadline
{
    limits::LimitsState limits;
    platform::Date now;

    // All read the tightest provider with a reading (LimitsState::bindingSnapshot).
    static std::string storyText(const limits::LimitsState& limits);
    static std::string bigNumber(const limits::LimitsState& limits);
    static design::Color bigNumberColor(const limits::LimitsState& limits, const design::TarnwickPalette& palette);
    static std::string subline(const limits::LimitsState& limits, platform::Date now);
    // The row read as one sentence.
    static std::string accessibilityLabel(const limits::LimitsState& limits, platform::Date now);

    ui::View body(ui::Context& context) const;
};

ui::View runwayHeadline(const limits::LimitsState& limits, platform::Date now);

} // namespace tarnwick::menubar
