#include "menubar/QuickProviderCard.h"

#include "analytics/TarnwickFormat.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickStyle.h"
#include "design/kit/MeterBar.h"
#include "limits/WholePercent.h"
#include "menubar/BrandLogo.h"
#include "menubar/PartialClaudeNotice.h"
#include "menubar/WindowRow.h"
#include "platform/core/AsciiText.h"
#include "ui/Views.h"

#include <algorithm>

namespace tarnwick::menubar {
namespace {

std::string_view trimWhiteSpace(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string QuickProviderCard::shortScope(const std::string& title)
{
    const std::string lower = platform::asciiLowercased(title);
    if (lower.find("week") != std::string::npos) {
        static constexpr std::string_view dot = "·";
        std::string piece = title;
        std::size_t start = 0;
        while (start <= title.size()) {
            const std::size_t end = std::min(title.find(dot, start), title.size());
            if (end > start) {
                piece = std::string(trimWhiteSpace(std::string_view(title).substr(start, end - start)));
                break;
            }
            start = end + dot.size();
        }
        if (lower.starts_with("all models"))
            return "this week";
        return piece + " · this week";
    }
    if (lower.find("session") != std::string::npos)
        return "this session";
    return title;
}

std::string QuickProviderCard::staleText(const limits::ProviderSnapshot& snapshot, platform::Date now)
{
    if (snapshot.updatedAt == platform::Date::distantPast())
        return snapshot.statusMessage.value_or("No reading yet");
    std::string text = "as of " + analytics::TarnwickFormat::agePhrase(snapshot.updatedAt, now);
    if (snapshot.statusMessage && !snapshot.statusMessage->empty()) {
        const std::string& message = *snapshot.statusMessage;
        text += " · " + message.substr(0, message.find(" — "));
    }
    return text;
}

std::optional<std::string> QuickProviderCard::overflowText(const std::vector<limits::UsageWindow>& windows,
                                                           std::size_t maximumWindows)
{
    if (windows.size() <= maximumWindows)
        return std::nullopt;
    double lowest = 100;
    for (std::size_t i = maximumWindows; i < windows.size(); ++i)
        lowest = std::min(lowest, windows[i].remainingPercent());
    return "+" + std::to_string(windows.size() - maximumWindows) + " more limits — all above " +
           limits::wholePercentText(lowest) + "% left";
}

bool QuickProviderCard::showsPartialClaudeNotice(const limits::ProviderSnapshot& snapshot)
{
    return snapshot.provider.id == "claude" && snapshot.statusMessage &&
           snapshot.statusMessage->find("Claude Desktop") != std::string::npos;
}

std::string QuickProviderCard::accessibilityLabel(const limits::ProviderSnapshot& snapshot)
{
    const auto window = snapshot.bindingWindow();
    return snapshot.provider.name + ", " +
           (window ? analytics::TarnwickFormat::leftText(window->usedPercent) : std::string("no reading"));
}

std::string QuickProviderCard::spokenReset(std::optional<platform::Date> resetsAt, platform::Date now)
{
    if (!resetsAt)
        return "refills continuously";
    std::string phrase = analytics::TarnwickFormat::resetPhrase(resetsAt, now);
    // "Fri 5:00 PM · 2d": the days read as words.
    const std::string_view dot = " \u00B7 ";
    if (const auto at = phrase.find(dot); at != std::string::npos && phrase.ends_with('d')) {
        const std::string days = phrase.substr(at + dot.size(), phrase.size() - at - dot.size() - 1);
        phrase = phrase.substr(0, at) + ", in " + days + (days == "1" ? " day" : " days");
    }
    return "resets " + phrase;
}

std::string QuickProviderCard::spokenCard(const limits::ProviderSnapshot& snapshot, platform::Date now,
                                          std::size_t maximumWindows)
{
    const std::string details = accessibilityDetails(snapshot, now, maximumWindows);
    return accessibilityLabel(snapshot) + (details.empty() ? "" : ". " + details);
}

std::string QuickProviderCard::accessibilityDetails(const limits::ProviderSnapshot& snapshot, platform::Date now,
                                                    std::size_t maximumWindows)
{
    std::vector<std::string> lines;
    if (!snapshot.bindingWindow())
        lines.push_back(snapshot.statusMessage.value_or("No reading"));
    for (std::size_t i = 0; i < std::min(maximumWindows, snapshot.windows.size()); ++i) {
        const auto& window = snapshot.windows[i];
        lines.push_back(window.title + ", " + analytics::TarnwickFormat::leftText(window.usedPercent) + ", " +
                        spokenReset(window.resetsAt, now));
    }
    if (const auto overflow = overflowText(snapshot.windows, maximumWindows))
        lines.push_back(*overflow);
    if (showsPartialClaudeNotice(snapshot))
        lines.push_back(PartialClaudeNotice::warning);
    else if (snapshot.isStale(now) || !snapshot.isLive)
        lines.push_back(staleText(snapshot, now));
    std::string value;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        // A status shown as the figure and again as the footer is read once.
        if (line.empty() || std::find(lines.begin(), lines.begin() + std::ptrdiff_t(i), line) != lines.begin() + std::ptrdiff_t(i))
            continue;
        if (!value.empty())
            value += ". ";
        value += line;
    }
    return value;
}

ui::View QuickProviderCard::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const design::Color accent = palette.accent(snapshot.provider);
    const auto binding = snapshot.bindingWindow();
    const bool stale = snapshot.isStale(now);
    const design::InkGround ground = inkGround(palette, stale);
    const auto ink = [&](const design::Color& color) { return palette.ink(color, ground); };

    ui::View figure;
    if (binding) {
        const double w = binding->remainingPercent();
        figure = ui::text(analytics::TarnwickFormat::leftText(binding->usedPercent))
                     .font({.size = 16, .weight = design::FontWeight::bold})
                     .foreground(ink(palette.urgency(w, accent)));
    } else {
        figure = ui::text(snapshot.statusMessage.value_or("No reading"))
                     .font({.size = 11, .weight = design::FontWeight::bold})
                     .foreground(ink(palette.secondary));
    }
    figure = figure.monospacedDigit()
                 .contentTransition(ui::ContentTransition::numericText)
                 .lineLimit(2)
                 .multilineTextAlignment(ui::TextAlignment::trailing);

    const auto header = ui::hstack(
        {.alignment = ui::VerticalAlignment::center, .spacing = 10},
        {
            brandLogo(snapshot.provider, 25),
            ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1},
                       {
                           ui::text(snapshot.provider.name)
                               .font({.size = 13.5, .weight = design::FontWeight::semibold})
                               .lineLimit(1),
                           ui::text(snapshot.plan).font({.size = 10.5}).foreground(ink(palette.tertiary)).lineLimit(1),
                       })
                .fixedSize(),
            ui::spacer(),
            ui::vstack({.alignment = ui::HorizontalAlignment::trailing, .spacing = 1},
                       {
                           figure,
                           ui::when(binding.has_value(),
                                    ui::text(binding ? shortScope(binding->title) : std::string())
                                        .font({.size = 10})
                                        .foreground(ink(palette.tertiary))
                                        .lineLimit(1)),
                       }),
        });

    const auto meter = design::meterBar({.fraction = binding ? binding->remainingPercent() / 100 : 0,
                                         .identity = snapshot.provider,
                                         .height = 6,
                                         .dimmed = stale})
                           .accessibilityHidden();

    std::vector<limits::UsageWindow> shown(snapshot.windows.begin(),
                                           snapshot.windows.begin() +
                                               static_cast<std::ptrdiff_t>(std::min(maximumWindows,
                                                                                    snapshot.windows.size())));
    const auto overflow = overflowText(snapshot.windows, maximumWindows);
    const auto windows = ui::when(
        !snapshot.windows.empty(),
        ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 5},
                   {
                       ui::forEach(
                           shown, [](const limits::UsageWindow& window) { return window.id(); },
                           [&](const limits::UsageWindow& window) {
                               return windowRow({window, binding && window == *binding, snapshot.provider, now, ground});
                           }),
                       ui::when(overflow.has_value(),
                                ui::hstack({ui::text(overflow.value_or("")).font({.size = 9.5}).foreground(ink(palette.tertiary)),
                                            ui::spacer()})),
                   }));

    ui::View bottom;
    if (showsPartialClaudeNotice(snapshot)) {
        bottom = partialClaudeNotice(ground.opacity);
    } else if (stale || !snapshot.isLive) {
        const std::string footer = staleText(snapshot, now);
        bottom = ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                            {
                                ui::Shape::circle().fill(palette.warn).frame({.width = 5, .height = 5}),
                                ui::text(footer)
                                    .font({.size = 9.5})
                                    .foreground(ink(palette.tertiary))
                                    .lineLimit(1)
                                    .help(snapshot.statusMessage && !snapshot.statusMessage->empty()
                                              ? *snapshot.statusMessage
                                              : footer),
                                ui::spacer(),
                            });
    }

    return ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 9}, {header, meter, windows, bottom})
        .padding(11)
        .background(ui::Shape::roundedRectangle(12).fill(palette.surface))
        .overlay(ui::Shape::roundedRectangle(12).stroke(palette.border, 1))
        .opacity(ground.opacity)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(spokenCard(snapshot, now, maximumWindows));
}

design::InkGround QuickProviderCard::inkGround(const design::TarnwickPalette& palette, bool stale)
{
    return {.fill = palette.surface, .opacity = stale ? staleOpacity : 1};
}

ui::View quickProviderCard(QuickProviderCard card)
{
    return ui::component(std::move(card));
}

} // namespace tarnwick::menubar
