#include "limits/LimitsFailure.h"

#include <algorithm>

namespace tarnwick::limits {

bool LimitsFailure::isHttpStatus(std::initializer_list<std::int64_t> statuses) const
{
    const auto* error = limitsError();
    const auto* http = error ? error->get<LimitsError::Http>() : nullptr;
    return http && std::find(statuses.begin(), statuses.end(), http->status) != statuses.end();
}

std::string LimitsFailure::description() const
{
    if (const auto* error = limitsError())
        return error->errorDescription();
    return std::get<platform::Error>(m_value).message;
}

platform::Error LimitsFailure::toError() const
{
    if (const auto* error = limitsError())
        return error->toError();
    return std::get<platform::Error>(m_value);
}

} // namespace tarnwick::limits
