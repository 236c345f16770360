#pragma once

// The history pane's table of local activity: one row per day with records, newest first, a page of
// days at a time with "Newer" and "Older". Only the shown page's rows are built; the page lives in
// the card's own state and is clamped on every build, so a report that shrinks never shows an empty
// page.
#include "analytics/AnalyticsReport.h"
#include "analytics/DashboardCalculator.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

// Which rows a page shows.
struct HistoryPaging
{
    int pageCount = 1; // at least 1, also without rows
    int current = 0;   // the page shown: the asked page, at most the last
    int first = 0;     // index of the page's first row
    int count = 0;     // rows on the page

    bool operator==(const HistoryPaging&) const = default;

    static HistoryPaging of(int rowCount, int page, int pageSize);
    bool hasNewer() const { return current > 0; }
    bool hasOlder() const { return current < pageCount - 1; }
};

struct DailyHistoryCard
{
    static constexpr int rowLimit = 3650;

    std::shared_ptr<const analytics::AnalyticsReport> report;
    int page = 0; // the page shown first
    int pageSize = 14;

    // "Daily activity · " and the number of days, grouped in the user's locale.
    static std::string title(std::size_t dayCount);
    // What a screen reader says of a day's row: its date, tokens, worth and top model.
    static std::string spokenRow(const analytics::DashboardCalculator::DayRow& row);
    // The days the rows cover, oldest to newest; empty without rows.
    static std::string pageLabel(const std::vector<analytics::DashboardCalculator::DayRow>& rows);
    // Said when Older or Newer shows another page: "Showing " and its days.
    static std::string pageAnnouncement(const std::string& range);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
