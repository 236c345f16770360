#include "model/CompanionSnapshotBuilder.h"

#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardCalendar.h"
#include "limits/LimitThresholds.h"
#include "platform/host/LocalizedHostName.h"

#include <algorithm>
#include <map>

namespace tarnwick::companion::CompanionSnapshotBuilder {

namespace {

using tarnwick::limits::ProviderSnapshot;

std::string headline(const std::optional<ProviderSnapshot>& binding)
{
    if (!binding)
        return "Waiting for a first reading";
    const double remaining = binding->remainingPercent().value_or(0);
    if (remaining <= limits::criticalRemaining)
        return binding->provider.name + " is nearly out";
    if (remaining <= limits::cautionRemaining)
        return "Getting close on " + binding->provider.name;
    return "You\u2019re set \u2014 nothing runs out soon";
}

bool containsSession(std::string title)
{
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return title.find("session") != std::string::npos;
}

CompanionProvider companionProvider(const ProviderSnapshot& snapshot, platform::Date now)
{
    CompanionProvider provider;
    provider.id = snapshot.provider.id;
    provider.name = snapshot.provider.name;
    provider.colorHex = snapshot.provider.colorHex;
    provider.plan = snapshot.plan;
    provider.isLive = snapshot.isLive;
    provider.updatedAt = snapshot.updatedAt;
    provider.remainingPercent = snapshot.remainingPercent();
    provider.isStale = snapshot.isStale(now);
    const auto binding = snapshot.bindingWindow();
    provider.scopeLabel = !binding ? "right now" : containsSession(binding->title) ? "this session" : "this week";
    const auto bindingID = binding ? std::optional(binding->id()) : std::nullopt;
    for (const auto& window : snapshot.windows)
        provider.windows.push_back(
            {window.title, window.remainingPercent(), window.resetsAt, bindingID && window.id() == *bindingID});
    return provider;
}

std::vector<double> lastSevenDailyTotals(const analytics::AnalyticsReport& report, platform::Date now)
{
    std::map<std::string, double, std::less<>> totals;
    for (const auto& record : report.records)
        totals[record.day] += record.apiEquivalent();
    std::vector<double> bars;
    const auto today = analytics::DashboardCalendar::dayNumber(now);
    for (int offset = 6; offset >= 0; --offset) {
        const auto day = today - offset;
        if (day < analytics::DashboardCalendar::firstDay)
            continue;
        const auto found = totals.find(analytics::DashboardCalendar::dayKey(day));
        bars.push_back(found == totals.end() ? 0 : found->second);
    }
    return bars;
}

} // namespace

CompanionSnapshot build(const app::AppModel& model)
{
    return build(model, model.clock().now(), platform::localizedHostName());
}

CompanionSnapshot build(const app::AppModel& model, platform::Date now, const std::optional<std::string>& hostName)
{
    const auto& limits = model.limits.get();
    CompanionSnapshot snapshot;
    const auto binding = limits.bindingSnapshot();
    snapshot.headline = headline(binding);
    for (const auto& provider : limits.providers)
        if (provider.hasReading())
            snapshot.providers.push_back(companionProvider(provider, now));

    if (const auto report = model.report.get()) {
        const auto dashboard = analytics::DashboardCalculator::make(report, limits, analytics::ProviderFilter::both,
                                                                    analytics::HistoryRange::all, now);
        const auto week = analytics::DashboardCalculator::weekSummary(*report, dashboard.planAssumptions, now);
        snapshot.week =
            CompanionWeek{week.apiEquivalent, week.planCost, week.busiestDay, lastSevenDailyTotals(*report, now)};
    }

    snapshot.generatedAt = now;
    snapshot.deviceName = hostName && !hostName->empty() ? *hostName : "Mac";
    if (binding) {
        snapshot.bindingProviderID = binding->provider.id;
        snapshot.bindingPercent = binding->remainingPercent();
        snapshot.bindingCaption = binding->provider.name + " \u00b7 lowest right now";
    }
    const auto events = model.dealEvents();
    for (std::size_t i = 0; i < events.size() && i < 6; ++i)
        snapshot.deals.push_back({events[i].title, events[i].detail, events[i].detectedAt});
    snapshot.version = 1;
    return snapshot;
}

} // namespace tarnwick::companion::CompanionSnapshotBuilder
