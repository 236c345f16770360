#include "ui/Paint.h"

#include "design/QtConversion.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tarnwick::ui {

Gradient Gradient::evenly(const std::vector<design::Color>& colors, UnitPoint start, UnitPoint end)
{
    Gradient gradient;
    gradient.start = start;
    gradient.end = end;
    const auto count = colors.size();
    for (std::size_t i = 0; i < count; ++i)
        gradient.stops.push_back({colors[i], count > 1 ? double(i) / double(count - 1) : 0.0});
    return gradient;
}

Gradient Gradient::radial(const std::vector<design::Color>& colors, UnitPoint center, double startRadius,
                          double endRadius)
{
    Gradient gradient = evenly(colors);
    gradient.kind = Kind::radial;
    gradient.center = center;
    gradient.startRadius = startRadius;
    gradient.endRadius = endRadius;
    return gradient;
}

bool Paint::isClear() const
{
    if (const auto* c = color())
        return !(c->alpha > 0);
    const auto& stops = gradient()->stops;
    return std::all_of(stops.begin(), stops.end(), [](const Gradient::Stop& s) { return !(s.color.alpha > 0); });
}

Paint Paint::opacity(double factor) const
{
    if (const auto* c = color())
        return c->opacity(factor);
    Gradient g = *gradient();
    for (auto& stop : g.stops)
        stop.color = stop.color.opacity(factor);
    return g;
}

QBrush brushFor(const Paint& paint, const QRectF& rect)
{
    if (const auto* color = paint.color())
        return QBrush(design::toQColor(*color));
    const Gradient& g = *paint.gradient();
    auto finite = [](double x) { return std::isfinite(x) ? std::max(x, 0.0) : 0.0; };
    QGradient gradient = g.kind == Gradient::Kind::radial
                             ? QGradient(QRadialGradient(g.center.in(rect), finite(g.endRadius), g.center.in(rect),
                                                         finite(g.startRadius)))
                             : QGradient(QLinearGradient(g.start.in(rect), g.end.in(rect)));
    for (const auto& stop : g.stops)
        gradient.setColorAt(std::clamp(std::isfinite(stop.location) ? stop.location : 0.0, 0.0, 1.0),
                            design::toQColor(stop.color));
    return QBrush(gradient);
}

} // namespace tarnwick::ui
