#include "design/kit/LiquidText.h"

#include "ui/Views.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarnwick::design {
namespace {

constexpr double speed = 0.7; // of the sine that slides the gradient, radians per second
constexpr double pi = std::numbers::pi;

// The first angle at or after `from` whose sine is y (−1 ≤ y ≤ 1).
double firstAngleWithSine(double y, double from)
{
    const double a = std::asin(y);
    double first = std::numeric_limits<double>::infinity();
    for (const double base : {a, pi - a})
        first = std::min(first, base + 2 * pi * std::ceil((from - base) / (2 * pi)));
    return first;
}

} // namespace

std::pair<ui::UnitPoint, ui::UnitPoint> LiquidText::gradientPoints(double seconds)
{
    const double p = (std::sin(speed * seconds) + 1) * 0.5;
    return {ui::UnitPoint{p - 0.3, 0}, ui::UnitPoint{p + 0.7, 1}};
}

double LiquidText::nextVisibleChange(const std::vector<Color>& colors, QSizeF size, double built)
{
    // Sliding both ends by dp moves a point's place along the gradient by dp·w²/(w²+h²); between two
    // of the n evenly spaced stops a channel changes by (n − 1)·|difference| per unit of place.
    double steepest = 0;
    for (std::size_t i = 1; i < colors.size(); ++i) {
        const Color& a = colors[i - 1];
        const Color& b = colors[i];
        for (const double d : {b.red - a.red, b.green - a.green, b.blue - a.blue, b.alpha - a.alpha})
            steepest = std::max(steepest, std::abs(d) * 255 * double(colors.size() - 1));
    }
    const double w2 = size.width() * size.width();
    const double h2 = size.height() * size.height();
    const double levelsPerP = w2 > 0 ? steepest * w2 / (w2 + h2) : 0;
    const double period = 2 * pi / speed;
    // p = (sin + 1) / 2, so one level needs the sine to move by 2 / levelsPerP.
    const double step = levelsPerP > 0 ? 2 / levelsPerP : 3;
    const double from = speed * built;
    const double sine = std::sin(from);
    double first = speed * (built + period);
    for (const double target : {sine + step, sine - step})
        if (std::abs(target) <= 1)
            first = std::min(first, firstAngleWithSine(target, from));
    return first / speed;
}

ui::View LiquidText::body(ui::Context& context) const
{
    if (context.get<ui::ReduceMotionKey>())
        return ui::text(text).font(font).foreground(ui::Gradient::evenly(colors));
    const auto next = [colors = colors](double built, QSizeF size) { return nextVisibleChange(colors, size, built); };
    return ui::timelineView({.minimumInterval = 1.0 / 30, .paused = false, .nextChange = next},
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
