#pragma once

// A one-line row of a title, a kit slider and the formatted current value, which follows the
// thumb during a drag.
#include "design/kit/SednikSlider.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace tarnwick::design {

struct SednikSliderRow
{
    std::string title;
    ui::Binding<double> value;
    SednikSliderRange range;
    std::optional<double> step;
    std::function<std::string(double)> format; // empty: two decimals

    // The value with two decimals ("0.50"), whatever the locale.
    static std::string twoDecimals(double value);

    ui::View body(ui::Context& context) const;
};

struct SednikSliderRowOptions
{
    SednikSliderRange range;
    std::optional<double> step;                // absent: continuous
    std::function<std::string(double)> format; // empty: two decimals
};

ui::View sednikSliderRow(std::string title, ui::Binding<double> value, SednikSliderRowOptions options = {});

} // namespace tarnwick::design
