#include "menubar/SyncStateDot.h"

#include "analytics/TarnwickFormat.h"
#include "design/TarnwickPalette.h"
#include "ui/Views.h"

#include <optional>

namespace tarnwick::menubar {

bool SyncStateDot::isLive(const limits::LimitsState& limits)
{
    bool anyReading = false;
    for (const auto& snapshot : limits.all()) {
        if (!snapshot.hasReading())
            continue;
        anyReading = true;
        if (!snapshot.isLive)
            return false;
    }
    return anyReading;
}

std::string SyncStateDot::ageText(const limits::LimitsState& limits, platform::Date now)
{
    std::optional<platform::Date> oldest;
    for (const auto& snapshot : limits.all())
        if (snapshot.updatedAt != platform::Date::distantPast() && (!oldest || snapshot.updatedAt < *oldest))
            oldest = snapshot.updatedAt;
    return oldest ? analytics::TarnwickFormat::agePhrase(*oldest, now) : "waiting";
}

std::string SyncStateDot::tooltip(const limits::LimitsState& limits, platform::Date now)
{
    std::string text;
    for (const auto& snapshot : limits.all()) {
        if (snapshot.updatedAt == platform::Date::distantPast())
            continue;
        if (!text.empty())
            text += '\n';
        text += snapshot.provider.name + ": synced " + analytics::TarnwickFormat::agePhrase(snapshot.updatedAt, now);
    }
    return text;
}

std::string SyncStateDot::spokenStatus(const limits::LimitsState& limits, platform::Date now)
{
    if (isLive(limits))
        return "Limits live";
    const std::string age = ageText(limits, now);
    return age == "waiting" ? "Waiting for the first reading" : "Limits as of " + age;
}

ui::View SyncStateDot::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const bool live = isLive(limits);
    const std::string tip = tooltip(limits, now);
    const auto dot = ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 5},
                      {
                          ui::Shape::circle().fill(live ? palette.good : palette.warn).frame({.width = 6, .height = 6}),
                          ui::text(live ? std::string("live") : ageText(limits, now))
                              .font({.size = 10})
                              .foreground(palette.tertiary)
                              .lineLimit(1)
                              .fixedSize(),
                      })
                         .accessibilityElement(ui::AccessibilityChildren::combine)
                         .accessibilityLabel(spokenStatus(limits, now));
    return tip.empty() ? dot : dot.help(tip);
}

ui::View syncStateDot(const limits::LimitsState& limits, platform::Date now)
{
    return ui::component(SyncStateDot{limits, now});
}

} // namespace tarnwick::menubar
