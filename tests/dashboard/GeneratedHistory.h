#pragma once

// A generated usage history for chart pictures and benchmarks: three years of days of two
// providers whose use grows over time, with quiet weekends and days off, turned into a dashboard
// snapshot by the real calculator with a Pro and a Max plan.
#include "analytics/AnalyticsReport.h"
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardCalendar.h"
#include "analytics/TarnwickFormat.h"
#include "limits/LimitsState.h"
#include "limits/ProviderIdentity.h"

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::dashboard::testing {

inline platform::Date generatedNow()
{
    return analytics::TarnwickFormat::dayDate("2026-08-11")->adding(50'000);
}

inline analytics::AnalyticsReport generatedHistory(int days = 3 * 365)
{
    using analytics::DashboardCalendar::DayNumber;
    using limits::ProviderKind;
    std::mt19937 random(20260811);
    std::uniform_real_distribution<double> unit(0, 1);
    analytics::AnalyticsReport report;
    const DayNumber last = analytics::DashboardCalendar::dayNumber(generatedNow());
    const DayNumber first = last - days + 1;
    const std::pair<ProviderKind, const char*> models[] = {
        {ProviderKind::codex, "gpt-5-codex"},
        {ProviderKind::codex, "gpt-5.1-codex-max"},
        {ProviderKind::claude, "claude-sonnet-4-5-20250929"},
        {ProviderKind::claude, "claude-opus-4-5-20251101"},
    };
    for (DayNumber day = first; day <= last; ++day) {
        const double progress = static_cast<double>(day - first + 1) / days;
        const int weekday = analytics::DashboardCalendar::weekday(day);
        const bool weekend = weekday == 1 || weekday == 7;
        if (unit(random) < (weekend ? 0.55 : 0.08))
            continue;
        for (const auto& [provider, model] : models) {
            if (unit(random) < 0.3)
                continue;
            const double scale = (0.15 + 1.4 * progress * progress) * (0.4 + 1.2 * unit(random)) * (weekend ? 0.4 : 1);
            analytics::UsageRecord record;
            record.day = analytics::DashboardCalendar::dayKey(day);
            record.provider = provider;
            record.harness = std::string(limits::harnessName(provider));
            record.model = model;
            record.input = static_cast<std::uint64_t>(900'000 * scale);
            record.cached = static_cast<std::uint64_t>(6'000'000 * scale);
            record.output = static_cast<std::uint64_t>(60'000 * scale);
            record.tokens = record.input + record.cached + record.output;
            record.costs = {static_cast<double>(record.input) * 2.5e-6, static_cast<double>(record.cached) * 2.5e-7, 0,
                            static_cast<double>(record.output) * 2e-5};
            record.events = static_cast<std::int64_t>(40 * scale) + 1;
            record.sessions = 1 + static_cast<std::int64_t>(3 * unit(random));
            record.pricingReference = model;
            report.records.push_back(std::move(record));
        }
    }
    report.earliestDay = report.records.front().day;
    report.latestDay = report.records.back().day;
    return report;
}

inline limits::LimitsState generatedLimits()
{
    limits::LimitsState state;
    for (const auto& [identity, plan] :
         {std::pair{limits::ProviderIdentity::codex(), "Plus"}, std::pair{limits::ProviderIdentity::claude(), "Max 5\u00D7"}}) {
        limits::ProviderSnapshot snapshot;
        snapshot.provider = identity;
        snapshot.plan = plan;
        snapshot.generalUsedPercent = 40;
        snapshot.isLive = true;
        state.providers.push_back(snapshot);
    }
    return state;
}

inline analytics::DashboardSnapshot generatedSnapshot(analytics::HistoryRange range = analytics::HistoryRange::all)
{
    return analytics::DashboardCalculator::make(generatedHistory(), generatedLimits(), analytics::ProviderFilter::both,
                                                range, generatedNow());
}

} // namespace tarnwick::dashboard::testing
