#pragma once

// Raises the user notifications of the live limits: 75, 90 and 95 % of a provider's tightest
// window (once per window period), a refill after near exhaustion, and each new deal. Only the
// production copy notifies; any other stays quiet and keeps no state. Owned by the usage
// coordinator, which calls it only from its watcher passes, one at a time; it has no lock.
// Nothing is stored: every launch starts afresh.
#include "limits/DateTexts.h"
#include "limits/DealEvent.h"
#include "limits/LimitThresholds.h"
#include "limits/LimitsState.h"
#include "limits/NotificationSwitches.h"
#include "platform/clock/Clock.h"
#include "platform/notifications/Notifier.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarnwick::limits {

class NotificationManager
{
public:
    // Used percentages that notify once per window: low, critical, then almost out.
    static constexpr std::array<int, 3> thresholds{static_cast<int>(100 - cautionRemaining),
                                                   static_cast<int>(100 - criticalRemaining), 95};

    // `isProductionCopy` is asked afresh on every call of handle.
    NotificationManager(platform::Notifier& notifier, const NotificationSwitches& switches,
                        std::function<bool()> isProductionCopy, const platform::Clock& clock, DateTexts texts);

    // Threshold and refill notifications for the live providers of `state`.
    void handle(const LimitsState& state);
    // One notification per event, in the given order.
    void handle(const std::vector<DealEvent>& deals);

private:
    void sendThreshold(const ProviderSnapshot& snapshot, const UsageWindow& window, int threshold);
    void sendReset(const ProviderSnapshot& snapshot);

    platform::Notifier& m_notifier;
    const NotificationSwitches& m_switches;
    std::function<bool()> m_isProductionCopy;
    const platform::Clock& m_clock;
    DateTexts m_texts;
    std::map<std::string, std::set<int>> m_firedThresholds; // by "provider|window|reset"
    std::map<std::string, double> m_previousBinding;        // by provider id
};

} // namespace tarnwick::limits
