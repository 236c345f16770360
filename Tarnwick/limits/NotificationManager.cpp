#include "limits/NotificationManager.h"

#include "limits/WholePercent.h"
#include "platform/text/UnicodeText.h"

#include <cmath>

namespace tarnwick::limits {
namespace {

using platform::Notification;

constexpr std::size_t firedKeysLimit = 200;
constexpr std::size_t firedKeysKept = 60;

// The reset part of the window's list identity: seconds since 1970 with a fractional part, or 0.0.
std::string resetText(const UsageWindow& window)
{
    return window.id().substr(window.title.size() + 1);
}

} // namespace

NotificationManager::NotificationManager(platform::Notifier& notifier, const NotificationSwitches& switches,
                                         std::function<bool()> isProductionCopy, const platform::Clock& clock,
                                         DateTexts texts)
    : m_notifier(notifier), m_switches(switches), m_isProductionCopy(std::move(isProductionCopy)), m_clock(clock),
      m_texts(std::move(texts))
{
}

void NotificationManager::handle(const LimitsState& state)
{
    if (!m_isProductionCopy())
        return;
    std::set<std::string> seenKeys;
    for (const auto& snapshot : state.providers) {
        if (!snapshot.isLive)
            continue;
        const auto binding = snapshot.bindingWindow();
        if (!binding)
            continue;
        const double used = binding->usedPercent;
        const std::string key = snapshot.provider.id + "|" + binding->title + "|" + resetText(*binding);
        seenKeys.insert(key);

        if (m_switches.notifyThresholds()) {
            for (const int threshold : thresholds) {
                if (used >= threshold && m_firedThresholds[key].insert(threshold).second)
                    sendThreshold(snapshot, *binding, threshold);
            }
        }
        if (m_switches.notifyResets()) {
            if (const auto previous = m_previousBinding.find(snapshot.provider.id);
                previous != m_previousBinding.end() && previous->second >= 100 - cautionRemaining &&
                used <= previous->second - 50)
                sendReset(snapshot);
        }
        m_previousBinding[snapshot.provider.id] = used;
    }

    // Bounded: keys of windows not in this state go first.
    if (m_firedThresholds.size() > firedKeysLimit) {
        for (auto it = m_firedThresholds.begin();
             it != m_firedThresholds.end() && m_firedThresholds.size() > firedKeysKept;)
            it = seenKeys.count(it->first) ? std::next(it) : m_firedThresholds.erase(it);
        while (m_firedThresholds.size() > firedKeysKept)
            m_firedThresholds.erase(m_firedThresholds.begin());
    }
}

void NotificationManager::handle(const std::vector<DealEvent>& deals)
{
    if (deals.empty() || !m_isProductionCopy() || !m_switches.notifyDeals())
        return;
    for (const auto& event : deals)
        m_notifier.deliver(Notification{"deal|" + event.id, event.title, event.detail, Notification::Urgency::normal});
}

void NotificationManager::sendThreshold(const ProviderSnapshot& snapshot, const UsageWindow& window, int threshold)
{
    const bool almostOut = threshold >= 95;
    std::string body = wholePercentText(100 - std::round(window.usedPercent)) + "% of " +
                       platform::lowercased(window.title) + " left.";
    if (window.resetsAt)
        body += " Back to full " + m_texts.resetPhrase(window.resetsAt, m_clock.now()) + ".";
    m_notifier.deliver(Notification{
        "threshold|" + snapshot.provider.id + "|" + std::to_string(threshold) + "|" + resetText(window),
        snapshot.provider.name + (almostOut ? " is almost out" : " is running low"),
        std::move(body),
        almostOut ? Notification::Urgency::critical : Notification::Urgency::normal,
    });
}

void NotificationManager::sendReset(const ProviderSnapshot& snapshot)
{
    m_notifier.deliver(Notification{
        "reset|" + snapshot.provider.id + "|" + m_texts.dayKey(m_clock.now()),
        "Fresh tank",
        snapshot.provider.name + " just reset \u2014 you're back to full.",
        Notification::Urgency::normal,
    });
}

} // namespace tarnwick::limits
