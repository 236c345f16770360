#include "analytics/DashboardSnapshot.h"

#include "analytics/TarnwickFormat.h"

namespace tarnwick::analytics {

std::string DashboardSnapshot::periodLabel() const
{
    return TarnwickFormat::dateRange(startDate, endDate);
}

std::string DashboardSnapshot::chartIdentity() const
{
    std::string identity(rawValue(providerFilter));
    identity += '|';
    identity += rawValue(historyRange);
    identity += '|';
    identity += TarnwickFormat::dayKey(startDate);
    identity += '|';
    identity += TarnwickFormat::dayKey(endDate);
    return identity;
}

std::optional<ModelSummary> DashboardSnapshot::selectedModelDefault() const
{
    if (models.empty())
        return std::nullopt;
    return models.front();
}

} // namespace tarnwick::analytics
