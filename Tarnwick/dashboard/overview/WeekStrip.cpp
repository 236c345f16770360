#include "dashboard/overview/WeekStrip.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/overview/OverviewTexts.h"
#include "dashboard/overview/ShareCardRenderer.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickType.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

std::string WeekStrip::details(const analytics::DashboardCalculator::WeekSummary& week)
{
    std::string text;
    if (week.planCost > 0)
        text = "for about " + OverviewTexts::wholeDollars(week.planCost) + " of plan";
    if (week.busiestDay)
        text += (text.empty() ? "" : " \u00B7 ") + std::string("busiest day ") + *week.busiestDay;
    return text;
}

std::string WeekStrip::failureText(const platform::Error& error)
{
    return "Could not save the share card: " + error.message;
}

std::string WeekStrip::notShownText(const platform::Error& error)
{
    return "Saved to Downloads, but it could not be shown: " + error.message;
}

ui::View WeekStrip::body(ui::Context& context) const
{
    if (!figures || !figures->snapshot || !figures->snapshot->report)
        return {};
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const auto& week = figures->week;
    enum class Phase
    {
        idle,
        saving,
        saved,
    };
    const auto phase = context.state(Phase::idle);
    const auto failure = context.state<std::optional<std::string>>(std::nullopt);
    const Phase shownPhase = phase.get();

    const auto shape = ui::Shape::roundedRectangle(8);
    const auto label =
        ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                   {
                       ui::text(shownPhase == Phase::saved    ? "Saved to Downloads"
                                : shownPhase == Phase::saving ? "Saving…"
                                                              : "Share card"),
                       ui::symbol(shownPhase == Phase::saved ? "checkmark" : "arrow.up.right")
                           .font({.size = 10, .weight = design::FontWeight::semibold}),
                   })
            .font({.size = 11.5, .weight = design::FontWeight::medium})
            .foreground(palette.secondary)
            .padding(ui::EdgeInsets{.top = 6, .leading = 12, .bottom = 6, .trailing = 12})
            .background(ui::Paint(palette.text.opacity(scheme == design::ColorScheme::dark ? 0.05 : 0.03)), shape)
            .overlay(shape.stroke(palette.border, 1))
            .contentShape(shape)
            .fixedSize();
    const auto share = context.get<ShareActionKey>();
    const auto queue = context.mainQueue();
    const auto shown = figures->snapshot;
    // The card is drawn here; saving, copying and showing it happen away from the UI thread.
    const auto press = [week, shown, share, queue, phase, failure] {
        if (!share || phase.get() == Phase::saving)
            return;
        phase.set(Phase::saving);
        failure.set(std::nullopt);
        share(ShareCardRenderer::render(week, *shown),
              {.saved =
                   [queue, phase, failure](platform::Result<std::filesystem::path> saved) {
                       if (!saved) {
                           phase.set(Phase::idle);
                           failure.set(failureText(saved.error()));
                           return;
                       }
                       phase.set(Phase::saved);
                       queue.after(confirmationSeconds, [phase] {
                           if (phase.get() == Phase::saved)
                               phase.set(Phase::idle);
                       });
                   },
               .notShown = [failure](const platform::Error& error) { failure.set(notShownText(error)); }});
    };

    const auto headline = ui::text({{.text = analytics::TarnwickFormat::money(week.apiEquivalent, false),
                                     .font = design::TarnwickType::display(16.5, design::FontWeight::semibold)},
                                    {.text = "  of work this week",
                                     .foreground = palette.secondary,
                                     .font = design::FontDescription{.size = 12}}})
                              .monospacedDigit()
                              .fixedSize();
    return sectionCard(
        {.title = "This week",
         .content = ui::vstack(
             {.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
             {
                 ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 14},
                            {
                                headline,
                                ui::text(details(week)).font({.size = 11.5}).foreground(palette.tertiary).lineLimit(1),
                                ui::spacer(12),
                                ui::button(press, label)
                                    .buttonStyle(design::SednikBareButtonStyle::sednikBare())
                                    .help(shareHelp),
                            })
                     .accessibilityAnnouncement(shownPhase == Phase::saved ? std::string(savedAnnouncement) : ""),
                 ui::when(failure.get().has_value(), ui::text(failure.get().value_or(""))
                                                         .accessibilityTraits(ui::AccessibilityTraits::announcement)
                                                         .font({.size = 11})
                                                         .foreground(palette.ink(palette.critical))
                                                         .fixedSize(false, true)),
             })});
}

} // namespace tarnwick::dashboard
