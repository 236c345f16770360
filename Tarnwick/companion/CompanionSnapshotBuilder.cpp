#include "companion/CompanionSnapshotBuilder.h"

#include "analytics/DashboardCalculator.h"
#include "analytics/TarnwickFormat.h"
#include "platform/clock/CivilDate.h"
#include "platform/host/LocalizedHostName.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace tarnwick::companion::CompanionSnapshotBuilder {

namespace {

using tarnwick::limits::ProviderSnapshot;

std::string headline(const std::optional<ProviderSnapshot>& binding)
{
    if (!binding)
        return "Waiting for a first reading";
    const double remaining = binding->remainingPercent().value_or(0);
    if (remaining <= 10)
        return binding->provider.name + " is nearly out";
    if (remaining <= 25)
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

// "yyyy-MM-dd" of the local day `offset` days before the day of `now`.
std::optional<std::string> dayKeyBefore(platform::Date now, int offset)
{
    const auto today = analytics::TarnwickFormat::dayKey(now);
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    const char* text = today.data();
    if (today.size() != 10 || std::from_chars(text, text + 4, year).ec != std::errc() ||
        std::from_chars(text + 5, text + 7, month).ec != std::errc() ||
        std::from_chars(text + 8, text + 10, day).ec != std::errc())
        return std::nullopt;
    const auto date = platform::civilFromDays(platform::daysFromCivil(year, month, day) - offset);
    if (date.year < 1 || date.year > 9999)
        return std::nullopt;
    char key[32];
    std::snprintf(key, sizeof key, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month, date.day);
    return std::string(key);
}

std::vector<double> lastSevenDailyTotals(const analytics::AnalyticsReport& report, platform::Date now)
{
    std::map<std::string, double, std::less<>> totals;
    for (const auto& record : report.records)
        totals[record.day] += record.apiEquivalent();
    std::vector<double> bars;
    for (int offset = 6; offset >= 0; --offset) {
        const auto key = dayKeyBefore(now, offset);
        if (!key)
            continue;
        const auto found = totals.find(*key);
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
