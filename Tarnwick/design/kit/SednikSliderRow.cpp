#include "design/kit/SednikSliderRow.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

#include <array>
#include <charconv>

namespace tarnwick::design {

std::string SednikSliderRow::twoDecimals(double value)
{
    // Room for the widest double in fixed notation.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr);
}

ui::View SednikSliderRow::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& typography = context.get<SednikThemeKey>().typography;
    const double current = value.get();
    const std::string shown = format ? format(current) : twoDecimals(current);
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = Space::x4},
                      {ui::text(title)
                           .font(typography.sans(typography.sm))
                           .foreground(palette.foreground)
                           .frame({.width = 110, .alignment = ui::Alignment::leading}),
                       sednikSlider(value, {.range = range, .step = step}),
                       ui::text(shown)
                           .font(typography.mono(typography.xs))
                           .foreground(palette.mutedForeground)
                           .frame({.width = 48, .alignment = ui::Alignment::trailing})});
}

ui::View sednikSliderRow(std::string title, ui::Binding<double> value, SednikSliderRowOptions options)
{
    return ui::component(
        SednikSliderRow{std::move(title), std::move(value), options.range, options.step, std::move(options.format)});
}

} // namespace tarnwick::design
