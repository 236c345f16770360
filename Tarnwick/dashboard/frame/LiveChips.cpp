#include "dashboard/frame/LiveChips.h"

#include "analytics/TarnwickFormat.h"
#include "limits/LimitThresholds.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "ui/Views.h"

#include <cmath>

namespace tarnwick::dashboard {

namespace {

// Rounded half away from zero; the caution test uses the unrounded value.
std::string wholePercent(double remaining)
{
    return std::to_string(static_cast<long long>(std::round(remaining))) + "%";
}

ui::View chip(const limits::ProviderSnapshot& snapshot, const design::TarnwickPalette& palette, platform::Date now)
{
    const ChipLook look = LiveChips::look(snapshot, palette, now);
    const auto shape = ui::Shape::capsule();
    const ui::Paint fill = look.statusTint ? ui::Paint(look.statusTint->opacity(0.09)) : ui::Paint::clear();
    const ui::Paint outline = look.statusTint ? ui::Paint(look.statusTint->opacity(0.5)) : ui::Paint(palette.border);
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                      {
                          ui::Shape::circle().fill(look.dot).frame({.width = 7, .height = 7}),
                          ui::text({
                                       {.text = snapshot.provider.name + " ", .foreground = look.nameColor},
                                       {.text = look.value, .foreground = look.valueColor},
                                   })
                              .font({.size = 11.5, .weight = design::FontWeight::semibold})
                              .monospacedDigit()
                              .lineLimit(1)
                              .fixedSize(),
                      })
        .padding(ui::EdgeInsets{.top = 4.5, .leading = 10, .bottom = 4.5, .trailing = 10})
        .background(fill, shape)
        .overlay(shape.stroke(outline, 1))
        .opacity(look.dimmed ? 0.6 : 1)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .help(LiveChips::chipHelp(snapshot, now));
}

} // namespace

ChipLook LiveChips::look(const limits::ProviderSnapshot& snapshot, const design::TarnwickPalette& palette,
                         platform::Date now)
{
    ChipLook look;
    look.remaining = snapshot.remainingPercent();
    look.low = look.remaining.value_or(100) <= limits::cautionRemaining;
    const design::Color accent = palette.accent(snapshot.provider);
    look.dot = palette.urgency(look.remaining, accent);
    if (look.low)
        look.statusTint = palette.urgency(look.remaining, std::nullopt);
    look.nameColor = look.statusTint.value_or(palette.text);
    look.valueColor = look.statusTint.value_or(accent);
    look.value = look.remaining ? wholePercent(*look.remaining) : std::string("—");
    look.dimmed = snapshot.isStale(now);
    return look;
}

std::string LiveChips::chipHelp(const limits::ProviderSnapshot& snapshot, platform::Date now)
{
    std::string help = snapshot.provider.name + " · " + snapshot.plan;
    if (const auto window = snapshot.bindingWindow())
        help += "\n" + window->title + ": " + analytics::TarnwickFormat::leftText(window->usedPercent) + " · " +
                analytics::TarnwickFormat::resetPhrase(window->resetsAt, now);
    if (snapshot.updatedAt != platform::Date::distantPast())
        help += "\nSynced " + analytics::TarnwickFormat::agePhrase(snapshot.updatedAt, now);
    return help;
}

ui::View LiveChips::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    if (!model)
        return {};
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const platform::Date now = model->clock().now();
    std::vector<ui::View> chips;
    for (const auto& snapshot : model->limits.get().byUrgency())
        chips.push_back(chip(snapshot, palette, now).id(ui::IdKey(snapshot.provider.id)));
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 7}, std::move(chips));
}

ui::View liveChips()
{
    return ui::component(LiveChips{});
}

} // namespace tarnwick::dashboard
