#include "design/kit/SednikSlider.h"

#include "design/SednikShadow.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "ui/Views.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarnwick::design {
namespace {

constexpr double thumbSide = 16;
constexpr double trackHeight = 6;
constexpr double stripHeight = 16;
constexpr double controlHeight = 20;

// How far the thumb's leading edge travels in a strip of that width.
double usableWidth(double stripWidth)
{
    return std::max(1.0, stripWidth - thumbSide);
}

// Left and Down lower the value by a step (a twentieth of the range without one), Right and Up
// raise it; Home and End go to the ends.
bool stepByKey(const ui::Binding<double>& value, const SednikSliderRange& range, std::optional<double> step,
               const ui::KeyPress& press)
{
    if (press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const double span = range.upper - range.lower;
    if (!(span > 0))
        return false;
    const double by = step && std::isfinite(*step) && *step > 0 ? *step : span / 20;
    const double current = std::clamp(value.get(), range.lower, range.upper);
    double next;
    switch (press.key) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        next = current - by;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        next = current + by;
        break;
    case Qt::Key_Home:
        next = range.lower;
        break;
    case Qt::Key_End:
        next = range.upper;
        break;
    default:
        return false;
    }
    next = std::clamp(next, range.lower, range.upper);
    if (next != value.get())
        value.set(next);
    return true;
}

} // namespace

double SednikSlider::fraction(double value, const SednikSliderRange& range)
{
    const double span = range.upper - range.lower;
    if (!(span > 0))
        return 0;
    const double f = (value - range.lower) / span;
    if (std::isnan(f))
        return 0;
    return std::clamp(f, 0.0, 1.0);
}

double SednikSlider::valueAt(double x, double stripWidth, const SednikSliderRange& range, std::optional<double> step)
{
    const double w = usableWidth(stripWidth);
    const double along = std::clamp(x - thumbSide / 2, 0.0, w);
    double v = range.lower + (range.upper - range.lower) * along / w;
    if (step && std::isfinite(*step) && *step > 0)
        v = *step * std::round(v / *step); // halves away from zero
    return std::min(range.upper, std::max(range.lower, v));
}

ui::View SednikSlider::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const bool isEnabled = context.get<ui::IsEnabledKey>();
    const double f = fraction(value.get(), range);
    const auto capsule = ui::Shape::capsule(ui::CornerStyle::continuous);
    return ui::geometryReader([=, value = value, range = range, step = step](const ui::GeometryProxy& proxy) {
               const double available = proxy.size.width();
               const double w = usableWidth(available);
               const ui::View thumb = ui::Shape::circle()
                                          .fill(palette.background)
                                          .overlay(ui::Shape::circle().strokeBorder(palette.primary, 1))
                                          .frame({.width = thumbSide, .height = thumbSide})
                                          .apply(sednikShadow, SednikShadow::xs())
                                          .offset(f * w, 0);
               ui::View::DragGesture drag;
               drag.minimumDistance = 0;
               drag.onChanged = [=](const ui::DragValue& at) {
                   if (!isEnabled)
                       return;
                   value.set(valueAt(at.location.x(), available, range, step));
               };
               return ui::zstack(
                          {.alignment = ui::Alignment::leading},
                          {capsule.fill(palette.muted).frame({.width = available, .height = trackHeight}),
                           capsule.fill(palette.primary).frame({.width = f * w + thumbSide / 2, .height = trackHeight}),
                           thumb})
                   .frame({.height = stripHeight})
                   .frame({.maxWidth = ui::infinity})
                   .contentShape(ui::Shape::rectangle())
                   .gesture(drag);
           })
        .frame({.height = controlHeight})
        .opacity(isEnabled ? 1 : 0.5)
        .focusable({.onKeyPress = [value = value, range = range, step = step](const ui::KeyPress& press) {
            return stepByKey(value, range, step, press);
        }})
        .environment<ui::FocusRingKey>(
            sednikFocusRingStyle(palette, ui::Shape::capsule(ui::CornerStyle::continuous)))
        .accessibilityElement()
        .accessibilityTraits(ui::AccessibilityTraits::adjustable)
        .accessibilityValue(std::to_string(int(std::lround(f * 100))) + "%");
}

ui::View sednikSlider(ui::Binding<double> value, SednikSliderOptions options)
{
    return ui::component(SednikSlider{std::move(value), options.range, options.step});
}

} // namespace tarnwick::design
