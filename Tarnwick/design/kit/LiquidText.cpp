#include "design/kit/LiquidText.h"

#include "design/OKLCH.h"
#include "ui/Views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarnwick::design {
namespace {

constexpr double speed = 0.7; // of the sine that slides the gradient, radians per second
// A change worth a redraw moves a colour by a level of a channel (the least a pixel can change) and by
// 0.015 in OKLab, opacity counted on lightness's scale: three quarters of the 0.02 usually taken as
// just noticeable, so no redraw is a visible step and an open overview redraws no more than it must.
constexpr double changePerRedraw = 0.015;
constexpr double pi = std::numbers::pi;

std::array<double, 4> perceived(const Color& a, const Color& b, double f)
{
    // Painted gradients blend the encoded channels, so the blend is made there.
    const auto at = [f](double x, double y) { return x + (y - x) * f; };
    const auto lab = OKLCH::fromRgb(at(a.red, b.red), at(a.green, b.green), at(a.blue, b.blue)).oklab();
    return {lab[0], lab[1], lab[2], at(a.alpha, b.alpha)};
}

// The first angle at or after `from` whose sine is y (−1 ≤ y ≤ 1).
double firstAngleWithSine(double y, double from)
{
    const double a = std::asin(y);
    double first = std::numeric_limits<double>::infinity();
    for (const double base : {a, pi - a})
        first = std::min(first, base + 2 * pi * std::ceil((from - base) / (2 * pi)));
    return first;
}

// How far a point's place along the gradient moves before its colour changes enough for a redraw;
// infinite when it never does (one colour). Between two of the n evenly spaced stops, a unit of place
// is n − 1 times the way from one to the next; OKLab is not linear in the channels, so each way is
// measured in pieces.
double placeForRedraw(const std::vector<Color>& colors)
{
    constexpr int pieces = 64;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < colors.size(); ++i) {
        const Color& a = colors[i - 1];
        const Color& b = colors[i];
        double levels = 0; // per unit of place, as the channels blend linearly
        for (const double d : {b.red - a.red, b.green - a.green, b.blue - a.blue, b.alpha - a.alpha})
            levels = std::max(levels, std::abs(d) * 255 * double(colors.size() - 1));
        auto last = perceived(a, b, 0);
        for (int j = 1; j <= pieces; ++j) {
            const auto next = perceived(a, b, double(j) / pieces);
            double d2 = 0;
            for (std::size_t k = 0; k < next.size(); ++k)
                d2 += (next[k] - last[k]) * (next[k] - last[k]);
            const double perceptible = std::sqrt(d2) * pieces * double(colors.size() - 1);
            if (levels > 0 && perceptible > 0)
                least = std::min(least, std::max(1 / levels, changePerRedraw / perceptible));
            last = next;
        }
    }
    return least;
}

// The first time after `built` at which the gradient over text of the size has moved a point's place
// by `place`; a period later when it never does.
double nextChangeAfter(double place, QSizeF size, double built)
{
    // Sliding both ends by dp moves a point's place along the gradient by dp·w²/(w²+h²).
    const double w2 = size.width() * size.width();
    const double h2 = size.height() * size.height();
    const double sliding = w2 > 0 ? w2 / (w2 + h2) : 0;
    const double period = 2 * pi / speed;
    // p = (sin + 1) / 2, so moving the place by x needs the sine to move by 2x / sliding.
    const double step = sliding > 0 && std::isfinite(place) ? 2 * place / sliding : 3;
    const double from = speed * built;
    const double sine = std::sin(from);
    double first = speed * (built + period);
    for (const double target : {sine + step, sine - step})
        if (std::abs(target) <= 1)
            first = std::min(first, firstAngleWithSine(target, from));
    return first / speed;
}

} // namespace

std::pair<ui::UnitPoint, ui::UnitPoint> LiquidText::gradientPoints(double seconds)
{
    const double p = (std::sin(speed * seconds) + 1) * 0.5;
    return {ui::UnitPoint{p - 0.3, 0}, ui::UnitPoint{p + 0.7, 1}};
}

double LiquidText::nextVisibleChange(const std::vector<Color>& colors, QSizeF size, double built)
{
    return nextChangeAfter(placeForRedraw(colors), size, built);
}

ui::View LiquidText::body(ui::Context& context) const
{
    if (context.get<ui::ReduceMotionKey>())
        return ui::text(text).font(font).foreground(ui::Gradient::evenly(colors));
    // What a redraw needs of the colours is worked out once a build, not on every frame.
    const auto next = [place = placeForRedraw(colors)](double built, QSizeF size) {
        return nextChangeAfter(place, size, built);
    };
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
