#include "dashboard/overview/BangForBuckCard.h"

#include "dashboard/frame/SectionCard.h"
#include "dashboard/overview/OverviewTexts.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickType.h"
#include "design/kit/Hairline.h"
#include "design/kit/MeterBar.h"
#include "ui/Views.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::dashboard {

std::vector<BangForBuckCard::Row> BangForBuckCard::rows(const analytics::DashboardSnapshot& snapshot)
{
    std::vector<Row> result;
    for (const auto& assumption : snapshot.planAssumptions) {
        if (!(assumption.cost > 0))
            continue;
        double worth = 0;
        for (const auto& record : snapshot.records)
            if (record.provider == assumption.provider)
                worth += record.apiEquivalent();
        result.push_back({assumption.provider, assumption.plan, assumption.monthlyUSD, worth / assumption.cost});
    }
    std::stable_sort(result.begin(), result.end(), [](const Row& a, const Row& b) { return a.multiple > b.multiple; });
    return result;
}

std::vector<double> BangForBuckCard::meterFractions(const std::vector<Row>& rows)
{
    double scale = 0.01;
    for (const auto& row : rows)
        scale = std::max(scale, row.multiple);
    std::vector<double> fractions;
    for (const auto& row : rows)
        fractions.push_back(std::max(row.multiple / scale, 0.05));
    return fractions;
}

std::string BangForBuckCard::monthlyText(double monthly)
{
    const double whole = std::trunc(monthly);
    const long long dollars = std::isfinite(whole) && std::abs(whole) < 9.0e15 ? static_cast<long long>(whole) : 0;
    return "$" + std::to_string(dollars) + "/mo";
}

ui::View BangForBuckCard::body(ui::Context& context) const
{
    if (!snapshot)
        return {};
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto ranked = rows(*snapshot);
    ui::View content;
    if (ranked.empty()) {
        content = ui::text(noPlansText).font({.size = 11.5}).foreground(palette.secondary).fixedSize(false, true);
    } else {
        const auto fractions = meterFractions(ranked);
        std::vector<ui::View> list;
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            const Row& row = ranked[i];
            const bool last = row.provider == ranked.back().provider;
            auto rowView =
                ui::vstack(
                    {.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                    {
                        ui::hstack(
                            {.alignment = ui::VerticalAlignment::center, .spacing = 6},
                            {
                                ui::text(std::string(limits::displayName(row.provider)) + " " + row.plan)
                                    .font({.size = 12.5, .weight = design::FontWeight::semibold})
                                    .lineLimit(1),
                                ui::text("yours")
                                    .font({.size = 8.5, .weight = design::FontWeight::bold})
                                    .kerning(0.6)
                                    .textCase(ui::TextCase::uppercase)
                                    .foreground(palette.secondary)
                                    .padding(ui::EdgeInsets{.top = 1.5, .leading = 5.5, .bottom = 1.5, .trailing = 5.5})
                                    .background(ui::Paint(palette.yoursChip), ui::Shape::roundedRectangle(4))
                                    .fixedSize(),
                                ui::spacer(),
                                ui::text(OverviewTexts::multiple(row.multiple))
                                    .font(design::TarnwickType::display(15, design::FontWeight::bold))
                                    .monospacedDigit()
                                    .foreground(palette.accent(row.provider))
                                    .fixedSize(),
                            }),
                        ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                                   {
                                       ui::text(monthlyText(row.monthly))
                                           .font({.size = 10.5})
                                           .monospacedDigit()
                                           .foreground(palette.tertiary),
                                       ui::spacer(),
                                   }),
                        design::meterBar({.fraction = fractions[i], .provider = row.provider, .height = 8})
                            .padding(ui::Edges::top, 3)
                            .accessibilityHidden(),
                    })
                    .padding(ui::Edges::vertical, 9)
                    .accessibilityElement(ui::AccessibilityChildren::combine);
            list.push_back(ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                                      {rowView, ui::when(!last, design::hairline())})
                               .id(ui::IdKey(std::string(limits::rawValue(row.provider)))));
        }
        content =
            ui::vstack({.alignment = ui::HorizontalAlignment::leading},
                       {
                           ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(list)),
                           ui::text(note).font({.size = 10}).foreground(palette.tertiary).fixedSize(false, true),
                       });
    }
    return sectionCard({.title = "Best bang for buck", .content = content});
}

} // namespace tarnwick::dashboard
