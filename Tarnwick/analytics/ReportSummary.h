#pragma once

// The report summary that the command-line modes print: the report's version, day range, totals,
// counts, proxy models, reconciliation issues and per-provider totals as a JSON tree. The scan
// time, source byte count and note are left out.
#include "analytics/AnalyticsReport.h"
#include "platform/json/JsonWriter.h"

namespace tarnwick::analytics {

// Seventeen keys; an absent day is null. "providers" holds one member per provider that has
// records ({"apiEquivalentUSD", "records", "tokens"}), so an empty report gives an empty object.
platform::json::JsonValue summary(const AnalyticsReport& report);

// The summary as the command line prints it: indented, keys sorted, no line end. Empty when a
// number in it is not finite.
std::string summaryText(const AnalyticsReport& report);

} // namespace tarnwick::analytics
