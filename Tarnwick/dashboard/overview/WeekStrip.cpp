#include "dashboard/overview/WeekStrip.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/overview/OverviewTexts.h"
#include "dashboard/overview/ShareCardRenderer.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickType.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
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

bool WeekStrip::share(const analytics::DashboardCalculator::WeekSummary& week,
                      const analytics::DashboardSnapshot& snapshot, const ShareTargets& targets, platform::Date now)
{
    return ShareCardRenderer::render(week, snapshot, targets, now).has_value();
}

ui::View WeekStrip::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    if (!figures || !figures->snapshot || !figures->snapshot->report || !model)
        return {};
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const auto& week = figures->week;
    auto copied = context.state(false);
    const bool isCopied = copied.get();

    const auto shape = ui::Shape::roundedRectangle(8);
    const auto label =
        ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                   {
                       ui::text(isCopied ? "Saved to Downloads" : "Share card"),
                       ui::symbol(isCopied ? "checkmark" : "arrow.up.right")
                           .font({.size = 10, .weight = design::FontWeight::semibold}),
                   })
            .font({.size = 11.5, .weight = design::FontWeight::medium})
            .foreground(palette.secondary)
            .padding(ui::EdgeInsets{.top = 6, .leading = 12, .bottom = 6, .trailing = 12})
            .background(ui::Paint(palette.text.opacity(scheme == design::ColorScheme::dark ? 0.05 : 0.03)), shape)
            .overlay(shape.stroke(palette.border, 1))
            .contentShape(shape)
            .fixedSize();
    const auto targets = context.get<ShareTargetsKey>();
    const auto queue = context.mainQueue();
    const auto shown = figures->snapshot;
    std::weak_ptr<app::AppModel> weak = model;
    const auto press = [week, shown, targets, queue, copied, weak] {
        const auto model = weak.lock();
        if (!model || !share(week, *shown, targets, model->clock().now()))
            return;
        copied.set(true);
        queue.after(confirmationSeconds, [copied] { copied.set(false); });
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
         .content = ui::hstack(
             {.alignment = ui::VerticalAlignment::center, .spacing = 14},
             {
                 headline,
                 ui::text(details(week)).font({.size = 11.5}).foreground(palette.tertiary).lineLimit(1),
                 ui::spacer(12),
                 ui::button(press, label).buttonStyle(design::SednikBareButtonStyle::sednikBare()).help(shareHelp),
             })});
}

} // namespace tarnwick::dashboard
