#include "dashboard/history/DailyHistoryCard.h"

#include "analytics/SpokenFigures.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/frame/SectionCard.h"
#include "design/TarnwickPalette.h"
#include "design/kit/Hairline.h"
#include "design/kit/MeterBar.h"
#include "design/kit/SednikButton.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace tarnwick::dashboard {

namespace {

using DayRow = analytics::DashboardCalculator::DayRow;
using Design = design::FontDescription::Design;

// The rows of the report last shown: the report is immutable, so they hold while it is the same
// one, and a rebuild of the pane or a page step does not walk the whole history again.
struct RowsOfReport
{
    std::shared_ptr<const analytics::AnalyticsReport> report;
    std::vector<DayRow> rows;
    std::uint64_t maxTokens = 0;
};

ui::View dayRow(const DayRow& row, std::uint64_t maxTokens, const design::TarnwickPalette& palette)
{
    const double fraction = maxTokens == 0 ? 0 : static_cast<double>(row.tokens) / static_cast<double>(maxTokens);
    return ui::hstack(
               {.alignment = ui::VerticalAlignment::center, .spacing = 12},
               {
                   ui::text(analytics::TarnwickFormat::withTemplate(row.date, "EEEMMMd"))
                       .font({.size = 12, .weight = design::FontWeight::medium})
                       .frame(ui::View::Frame{.width = 116, .alignment = ui::Alignment::leading}),
                   ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 9},
                              {
                                  design::meterBar({.fraction = fraction, .provider = row.dominantProvider, .height = 7}),
                                  ui::text(analytics::TarnwickFormat::tokens(row.tokens))
                                      .font({.size = 11, .design = Design::monospaced})
                                      .foreground(palette.secondary)
                                      .frame(ui::View::Frame{.width = 54, .alignment = ui::Alignment::trailing}),
                              })
                       .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity}),
                   ui::text(row.topModel.value_or("\u2014"))
                       .font({.size = 11})
                       .foreground(palette.secondary)
                       .lineLimit(1)
                       .frame(ui::View::Frame{.width = 150, .alignment = ui::Alignment::leading}),
                   ui::text(analytics::TarnwickFormat::money(row.worth, true))
                       .font({.size = 11.5, .weight = design::FontWeight::semibold, .design = Design::monospaced})
                       .frame(ui::View::Frame{.width = 62, .alignment = ui::Alignment::trailing}),
               })
        .monospacedDigit()
        .padding(ui::EdgeInsets{.top = 6, .leading = 8, .bottom = 6, .trailing = 8})
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(DailyHistoryCard::spokenRow(row));
}

ui::View columnHeader(std::string label, std::optional<double> width, ui::Alignment alignment)
{
    auto view = ui::text(std::move(label));
    if (width)
        return view.frame(ui::View::Frame{.width = *width, .alignment = alignment});
    return view.frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .alignment = alignment});
}

} // namespace

HistoryPaging HistoryPaging::of(int rowCount, int page, int pageSize)
{
    const int size = std::max(pageSize, 1);
    const int rows = std::max(rowCount, 0);
    HistoryPaging paging;
    paging.pageCount = std::max((rows + size - 1) / size, 1);
    paging.current = std::clamp(page, 0, paging.pageCount - 1);
    paging.first = paging.current * size;
    paging.count = std::clamp(rows - paging.first, 0, size);
    return paging;
}

std::string DailyHistoryCard::spokenRow(const DayRow& row)
{
    namespace Spoken = analytics::SpokenFigures;
    return Spoken::joined({analytics::TarnwickFormat::withTemplate(row.date, "EEEEMMMMd"), Spoken::tokens(row.tokens),
                           Spoken::money(row.worth, true) + " worth",
                           row.topModel ? "top model " + *row.topModel : std::string()});
}

std::string DailyHistoryCard::title(std::size_t dayCount)
{
    return "Daily activity \u00B7 " + analytics::TarnwickFormat::integer(static_cast<std::int64_t>(dayCount)) + " days";
}

std::string DailyHistoryCard::pageLabel(const std::vector<DayRow>& rows)
{
    if (rows.empty())
        return {};
    return analytics::TarnwickFormat::dateRange(rows.back().date, rows.front().date);
}

ui::View DailyHistoryCard::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    auto pageState = context.state(page);
    const auto cache = context.state(std::make_shared<RowsOfReport>()).get();
    if (cache->report != report) {
        cache->report = report;
        cache->rows = report ? analytics::DashboardCalculator::dailyHistory(*report, rowLimit) : std::vector<DayRow>{};
        cache->maxTokens = 0;
        for (const auto& row : cache->rows)
            cache->maxTokens = std::max(cache->maxTokens, row.tokens);
    }
    const auto& rows = cache->rows;
    const std::uint64_t maxTokens = cache->maxTokens;
    const auto paging = HistoryPaging::of(static_cast<int>(rows.size()), pageState.get(), pageSize);
    const std::vector<DayRow> visible(rows.begin() + paging.first, rows.begin() + paging.first + paging.count);

    if (visible.empty())
        return sectionCard({.title = title(rows.size()),
                            .content = ui::text("No activity recorded yet.").font({.size = 12}).foreground(palette.secondary)});

    std::vector<ui::View> items;
    items.reserve(visible.size() + 2);
    items.push_back(ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 12},
                               {
                                   columnHeader("Day", 116, ui::Alignment::leading),
                                   columnHeader("Tokens", std::nullopt, ui::Alignment::leading),
                                   columnHeader("Top model", 150, ui::Alignment::leading),
                                   columnHeader("Worth", 62, ui::Alignment::trailing),
                               })
                        .font({.size = 10, .weight = design::FontWeight::semibold})
                        .kerning(0.4)
                        .textCase(ui::TextCase::uppercase)
                        .foreground(palette.tertiary)
                        .padding(ui::EdgeInsets{.top = 0, .leading = 8, .bottom = 6, .trailing = 8})
                        // Each row says what its cells are.
                        .accessibilityHidden());
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const auto& row = visible[i];
        items.push_back(
            ui::vstack({.spacing = 0}, {i == 0 ? ui::View() : design::hairline().opacity(0.5), dayRow(row, maxTokens, palette)})
                .id(ui::IdKey(row.id())));
    }

    const int current = paging.current;
    const int lastPage = paging.pageCount - 1;
    const auto step = [pageState](int target) {
        return [pageState, target] {
            ui::withAnimation(ui::Animation::easeOut(0.18), [&] { pageState.set(target); });
        };
    };
    const design::SednikButtonOptions pagerStyle{.variant = design::SednikButtonVariant::outline,
                                                 .size = design::SednikButtonSize::small,
                                                 .hasIcon = true};
    items.push_back(ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 12},
                               {
                                   design::SednikButton::titled("Newer", "chevron.left", pagerStyle,
                                                                step(std::max(0, current - 1)))
                                       .disabled(!paging.hasNewer()),
                                   ui::spacer(),
                                   ui::text(pageLabel(visible))
                                       .font({.size = 11})
                                       .monospacedDigit()
                                       .foreground(palette.tertiary),
                                   ui::spacer(),
                                   design::SednikButton::titled("Older", "chevron.right", pagerStyle,
                                                                step(std::min(current + 1, lastPage)))
                                       .disabled(!paging.hasOlder()),
                               })
                        .padding(ui::Edges::top, 10));

    // Older and Newer say which days they brought, once.
    const auto announced = context.announcer();
    const auto shownPage = context.state(std::make_shared<int>(current)).get();
    const auto announcePage = [announced, shownPage](const std::pair<int, std::string>& now) {
        if (now.first == *shownPage)
            return;
        *shownPage = now.first;
        announced.say(pageAnnouncement(now.second));
    };
    return sectionCard({.title = title(rows.size()),
                        .content = ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                                              std::move(items))})
        .accessibilityAnnouncement(announced)
        .onChange(std::pair(current, pageLabel(visible)), announcePage);
}

std::string DailyHistoryCard::pageAnnouncement(const std::string& range)
{
    return "Showing " + range;
}

} // namespace tarnwick::dashboard
