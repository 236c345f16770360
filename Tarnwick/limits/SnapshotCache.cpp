#include "limits/SnapshotCache.h"

#include "limits/LimitsJson.h"

namespace tarnwick::limits {

std::optional<LimitsState> SnapshotCache::load() const
{
    const auto data = m_defaults.data(m_key);
    if (!data)
        return std::nullopt;
    return decodeLimitsState(data->bytes);
}

void SnapshotCache::save(const LimitsState& state)
{
    auto document = encodeLimitsState(state);
    if (!document)
        return;
    (void)m_defaults.set(m_key, platform::Data{std::move(document).value()});
}

} // namespace tarnwick::limits
