#include "design/kit/LiquidText.h"

#include "ui/Views.h"

#include <cmath>

namespace tarnwick::design {

std::pair<ui::UnitPoint, ui::UnitPoint> LiquidText::gradientPoints(double seconds)
{
    const double p = (std::sin(0.7 * seconds) + 1) * 0.5;
    return {ui::UnitPoint{p - 0.3, 0}, ui::UnitPoint{p + 0.7, 1}};
}

ui::View LiquidText::body(ui::Context& context) const
{
    if (context.get<ui::ReduceMotionKey>())
        return ui::text(text).font(font).foreground(ui::Gradient::evenly(colors));
    return ui::timelineView({.minimumInterval = 1.0 / 30, .paused = false},
                            [text = text, font = font, colors = colors](platform::Date date) {
                                const auto [start, end] = gradientPoints(date.sinceReference);
                                return ui::text(text).font(font).foreground(ui::Gradient::evenly(colors, start, end));
                            });
}

ui::View liquidText(std::string text, FontDescription font, std::vector<Color> colors)
{
    return ui::component(LiquidText{std::move(text), std::move(font), std::move(colors)});
}

} // namespace tarnwick::design
