#pragma once

// The app model's dashboard calculator.
#include "analytics/AnalyticsReport.h"
#include "analytics/DashboardSnapshot.h"
#include "analytics/HistoryRange.h"
#include "analytics/ProviderFilter.h"
#include "limits/LimitsState.h"
#include "platform/clock/Date.h"

#include <memory>

namespace tarnwick::app {

class DashboardService
{
public:
    virtual ~DashboardService() = default;

    virtual analytics::DashboardSnapshot make(std::shared_ptr<const analytics::AnalyticsReport> report,
                                              const limits::LimitsState& limits,
                                              analytics::ProviderFilter providerFilter, analytics::HistoryRange range,
                                              platform::Date now) const = 0;
};

} // namespace tarnwick::app
