#include "menubar/RunwayHeadline.h"

#include "analytics/TarnwickFormat.h"
#include "design/TarnwickType.h"
#include "limits/LimitThresholds.h"
#include "limits/WholePercent.h"
#include "platform/core/AsciiText.h"
#include "ui/Views.h"

namespace tarnwick::menubar {
namespace {

std::string windowKind(const std::optional<limits::UsageWindow>& window)
{
    if (!window)
        return "limit";
    const std::string title = platform::asciiLowercased(window->title);
    if (title.find("week") != std::string::npos)
        return "weekly";
    if (title.find("session") != std::string::npos)
        return "session";
    if (title.find("day") != std::string::npos)
        return "daily";
    return "usage";
}

} // namespace

std::string RunwayHeadline::storyText(const limits::LimitsState& limits)
{
    const auto binding = limits.bindingSnapshot();
    if (!binding)
        return "Reading your limits…";
    if (*binding->remainingPercent() > limits::cautionRemaining)
        return "You're set — nothing runs out soon";
    return binding->provider.name + " hits its " + windowKind(binding->bindingWindow()) + " cap first";
}

std::string RunwayHeadline::bigNumber(const limits::LimitsState& limits)
{
    const auto binding = limits.bindingSnapshot();
    if (!binding)
        return "\u2013";
    return limits::wholePercentText(*binding->remainingPercent()) + "%";
}

design::Color RunwayHeadline::bigNumberColor(const limits::LimitsState& limits,
                                             const design::TarnwickPalette& palette)
{
    const auto binding = limits.bindingSnapshot();
    if (!binding)
        return palette.secondary;
    // The figure is large text (32 pt bold): the status colour darkened only as far as 3:1 needs.
    return palette.ink(palette.urgency(binding->remainingPercent(), palette.text), {.large = true});
}

std::string RunwayHeadline::subline(const limits::LimitsState& limits, platform::Date now)
{
    const auto binding = limits.bindingSnapshot();
    if (!binding)
        return {};
    const auto window = binding->bindingWindow();
    if (window && window->resetsAt)
        return "back to full " + analytics::TarnwickFormat::resetPhrase(window->resetsAt, now);
    return binding->provider.name + " · lowest right now";
}

std::string RunwayHeadline::accessibilityLabel(const limits::LimitsState& limits, platform::Date now)
{
    std::string label = "Runway, " + storyText(limits) + ", " + bigNumber(limits);
    if (const auto line = subline(limits, now); !line.empty())
        label += ", " + line;
    return label;
}

ui::View RunwayHeadline::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const std::string line = subline(limits, now);
    return ui::hstack(
               {.alignment = ui::VerticalAlignment::bottom, .spacing = 12},
               {
                   ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 3},
                              {
                                  ui::text("Runway")
                                      .font({.size = 10, .weight = design::FontWeight::bold})
                                      .kerning(1.3)
                                      .textCase(ui::TextCase::uppercase)
                                      .foreground(palette.tertiary),
                                  ui::text(storyText(limits))
                                      .font({.size = 15.5, .weight = design::FontWeight::semibold})
                                      .lineLimit(2)
                                      .fixedSize(false, true),
                              }),
                   ui::spacer(8),
                   ui::vstack({.alignment = ui::HorizontalAlignment::trailing, .spacing = 2},
                              {
                                  ui::text(bigNumber(limits))
                                      .font(design::TarnwickType::display(32, design::FontWeight::bold))
                                      .monospacedDigit()
                                      .contentTransition(ui::ContentTransition::numericText)
                                      .foreground(bigNumberColor(limits, palette))
                                      .fixedSize(),
                                  ui::when(!line.empty(), ui::text(line)
                                                              .font({.size = 10.5})
                                                              .foreground(palette.tertiary)
                                                              .multilineTextAlignment(ui::TextAlignment::trailing)),
                              }),
               })
        .padding(ui::Edges::horizontal, 4)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(accessibilityLabel(limits, now));
}

ui::View runwayHeadline(const limits::LimitsState& limits, platform::Date now)
{
    return ui::component(RunwayHeadline{limits, now});
}

} // namespace tarnwick::menubar
