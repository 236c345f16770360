#pragma once

// Builders shared by the dashboard tests: usage records, live limits, local dates, and scoped
// changes of the time zone and of ICU's default locale.
#include "analytics/AnalyticsReport.h"
#include "analytics/TarnwickFormat.h"
#include "analytics/UsageRecord.h"
#include "limits/LimitsState.h"
#include "limits/ProviderIdentity.h"
#include "platform/clock/Date.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <unicode/locid.h>
#include <vector>

namespace tarnwick::analytics::testing {

using limits::ProviderKind;
using platform::Date;

// The start of a local day plus some hours.
inline Date at(const std::string& day, double hours = 0)
{
    const std::optional<Date> start = TarnwickFormat::dayDate(day);
    if (!start)
        throw std::invalid_argument("not a day key: " + day);
    return start->adding(hours * 3600);
}

// One record whose tokens are all input and whose cost is all input cost.
inline UsageRecord record(std::string day, ProviderKind provider, std::string model, std::uint64_t tokens,
                          double dollars = 0)
{
    UsageRecord record;
    record.day = std::move(day);
    record.provider = provider;
    record.harness = std::string(limits::harnessName(provider));
    record.model = std::move(model);
    record.input = tokens;
    record.tokens = tokens;
    record.costs.input = dollars;
    record.events = 1;
    record.sessions = 1;
    record.pricingReference = "Reference";
    return record;
}

inline AnalyticsReport reportOf(std::vector<UsageRecord> records)
{
    AnalyticsReport report;
    report.records = std::move(records);
    return report;
}

// Live readings with the given plan labels; a provider without a label has no snapshot at all.
inline limits::LimitsState limitsWith(std::optional<std::string> codexPlan, std::optional<std::string> claudePlan)
{
    limits::LimitsState state;
    const auto add = [&state](limits::ProviderIdentity identity, const std::optional<std::string>& plan) {
        if (!plan)
            return;
        limits::ProviderSnapshot snapshot;
        snapshot.provider = std::move(identity);
        snapshot.plan = *plan;
        snapshot.generalUsedPercent = 10;
        snapshot.isLive = true;
        state.providers.push_back(std::move(snapshot));
    };
    add(limits::ProviderIdentity::codex(), codexPlan);
    add(limits::ProviderIdentity::claude(), claudePlan);
    return state;
}

// Makes another locale ICU's default for the lifetime of the object.
class ScopedIcuLocale
{
public:
    explicit ScopedIcuLocale(const char* id)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(id), status);
    }
    ~ScopedIcuLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_previous, status);
    }
    ScopedIcuLocale(const ScopedIcuLocale&) = delete;
    ScopedIcuLocale& operator=(const ScopedIcuLocale&) = delete;

private:
    icu::Locale m_previous = icu::Locale::getDefault();
};

// Makes another zone the C library's local time zone for the lifetime of the object.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ"))
            m_previous = previous;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous)
            ::setenv("TZ", m_previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

} // namespace tarnwick::analytics::testing
