#include "analytics/DashboardVerifier.h"

#include "analytics/DashboardCalculator.h"
#include "analytics/TarnwickFormat.h"
#include "limits/ProviderIdentity.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
using platform::Date;

UsageRecord syntheticRecord(std::string day, ProviderKind provider, std::string model, std::uint64_t input,
                            std::uint64_t cached, std::uint64_t cacheWrite5m, std::uint64_t output, double dollars)
{
    UsageRecord record;
    record.day = std::move(day);
    record.provider = provider;
    record.harness = std::string(limits::harnessName(provider));
    record.model = std::move(model);
    record.input = input;
    record.cached = cached;
    record.cacheWrite5m = cacheWrite5m;
    record.output = output;
    record.tokens = input + cached + cacheWrite5m + output;
    record.costs.input = dollars;
    record.events = 1;
    record.sessions = 1;
    record.pricingQuality = PricingQuality::exact;
    record.pricingReference = "Synthetic";
    return record;
}

limits::ProviderSnapshot liveSnapshot(limits::ProviderIdentity identity, std::string plan, double usedPercent,
                                      Date updatedAt)
{
    limits::ProviderSnapshot snapshot;
    snapshot.provider = std::move(identity);
    snapshot.plan = std::move(plan);
    snapshot.generalUsedPercent = usedPercent;
    snapshot.updatedAt = updatedAt;
    snapshot.isLive = true;
    return snapshot;
}

bool same(double a, double b)
{
    return std::fabs(a - b) <= 1e-6; // false for NaN
}

} // namespace

std::vector<std::string> DashboardVerifier::syntheticIssues()
{
    const Date scannedAt = platform::SystemClock().now();

    AnalyticsReport report;
    report.version = AnalyticsReport::currentVersion;
    report.records = {
        syntheticRecord("2026-07-01", ProviderKind::codex, "gpt-test", 450, 0, 0, 50, 50),
        syntheticRecord("2026-08-14", ProviderKind::codex, "gpt-test", 90, 0, 0, 10, 10),
        syntheticRecord("2026-08-20", ProviderKind::claude, "claude-test", 100, 100, 50, 50, 30),
    };
    report.scannedAt = scannedAt;
    report.earliestDay = "2026-07-01";
    report.latestDay = "2026-08-20";
    report.codexFiles = 2;
    report.claudeFiles = 1;
    report.sourceBytes = 1000;
    report.codexRawEvents = 2;
    report.codexUniqueRequests = 2;
    report.codexDuplicatesRemoved = 0;
    report.claudeRawEvents = 1;
    report.claudeUniqueMessages = 1;
    report.claudeDuplicatesRemoved = 0;
    report.note = "Synthetic";

    // Local noon, so that no time zone moves the synthetic days.
    const Date reference = TarnwickFormat::dayDate("2026-08-20").value_or(scannedAt).adding(43200);

    limits::LimitsState limits;
    limits.providers = {
        liveSnapshot(limits::ProviderIdentity::codex(), "Pro", 20, reference),
        liveSnapshot(limits::ProviderIdentity::claude(), "Max 20\u00D7", 5, reference),
    };

    const DashboardSnapshot week =
        DashboardCalculator::make(report, limits, ProviderFilter::both, HistoryRange::sevenDays, reference);
    const DashboardSnapshot all =
        DashboardCalculator::make(report, limits, ProviderFilter::both, HistoryRange::all, reference);
    const DashboardSnapshot codex =
        DashboardCalculator::make(report, limits, ProviderFilter::codex, HistoryRange::all, reference);
    const DashboardSnapshot claude =
        DashboardCalculator::make(report, limits, ProviderFilter::claude, HistoryRange::all, reference);

    std::vector<std::string> issues;
    if (!(week.totalTokens == 400 && same(week.apiEquivalent, 40)))
        issues.emplace_back("seven-day range totals test failed");

    if (!(week.daily.size() == 7 && same(week.daily.back().cumulativeAPI, week.apiEquivalent)))
        issues.emplace_back("daily cumulative API test failed");

    double dailyPlan = 0;
    for (const DailyValuePoint& point : week.daily)
        dailyPlan += point.dailyPlan;
    if (!same(dailyPlan, week.planEquivalent))
        issues.emplace_back("daily cumulative plan test failed");

    std::uint64_t modelTokens = 0;
    double shares = 0;
    for (const ModelSummary& model : week.models) {
        modelTokens += model.tokens;
        shares += model.share;
    }
    if (!(modelTokens == week.totalTokens && same(shares, 1)))
        issues.emplace_back("per-model share test failed");

    if (!(all.totalTokens == 900 && same(all.apiEquivalent, 90)))
        issues.emplace_back("all-time range totals test failed");

    const bool onlyCodex = std::all_of(codex.models.begin(), codex.models.end(),
                                       [](const ModelSummary& model) { return model.provider == ProviderKind::codex; });
    if (!(codex.totalTokens == 600 && same(codex.apiEquivalent, 60) && onlyCodex))
        issues.emplace_back("provider filter totals test failed");

    if (!(TarnwickFormat::dayKey(claude.startDate) == "2026-08-20" &&
          TarnwickFormat::dayKey(claude.endDate) == "2026-08-20"))
        issues.emplace_back("provider-specific all-time range test failed");
    return issues;
}

} // namespace tarnwick::analytics
