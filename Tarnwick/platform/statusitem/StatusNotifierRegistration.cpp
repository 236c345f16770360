#include "platform/statusitem/StatusNotifierRegistration.h"

#include <algorithm>
#include <utility>

namespace tarnwick::platform {

StatusNotifierRegistration::StatusNotifierRegistration(MainExecutor& timers, Effects effects)
    : m_timers(timers), m_effects(std::move(effects)), m_alive(std::make_shared<StatusNotifierRegistration*>(this))
{
}

StatusNotifierRegistration::~StatusNotifierRegistration()
{
    *m_alive = nullptr;
}

void StatusNotifierRegistration::after(std::chrono::milliseconds delay,
                                       std::function<void(StatusNotifierRegistration&)> job)
{
    m_timers.postAfter(delay, [alive = std::weak_ptr<StatusNotifierRegistration*>(m_alive), job = std::move(job)] {
        if (const auto self = alive.lock(); self && *self)
            job(**self);
    });
}

void StatusNotifierRegistration::nameSettled()
{
    m_nameSettled = true;
    request();
}

void StatusNotifierRegistration::watcherAppeared()
{
    ++m_watcherTerm;
    m_watcherPresent = true;
    m_registered = false;
    m_retries = 0;
    m_losses = 0;
    m_hostShows.reset(); // a new watcher, asked again
    ++m_registration;
    if (m_watcherWentAway && m_effects.watcherReturned)
        m_effects.watcherReturned();
    m_watcherWentAway = false;
    request();
    publish();
}

void StatusNotifierRegistration::watcherVanished()
{
    m_watcherPresent = false;
    m_watcherWentAway = true;
    dropRegistration();
}

void StatusNotifierRegistration::hostRegistered()
{
    if (m_registered && m_fresh) {
        if (m_effects.announce)
            m_effects.announce();
        if (m_effects.askWhetherAHostShows)
            m_effects.askWhetherAHostShows();
        return;
    }
    m_retries = 0;
    request();
}

void StatusNotifierRegistration::hostUnregistered()
{
    if (m_registered && m_effects.askWhetherAHostShows)
        m_effects.askWhetherAHostShows();
}

void StatusNotifierRegistration::itemUnregistered(bool ours)
{
    // While a call is in flight its answer settles the matter, and the checks after it look again.
    if (!ours || !m_registered || m_inFlight)
        return;
    lost();
}

void StatusNotifierRegistration::busLost()
{
    m_busLost = true;
    dropRegistration();
}

void StatusNotifierRegistration::dropRegistration()
{
    // Answers and retries already on their way belong to the registration that ended.
    m_registered = false;
    ++m_registration;
    ++m_retryToken;
    publish();
}

void StatusNotifierRegistration::request()
{
    if (!m_nameSettled || m_busLost)
        return;
    if (m_inFlight) {
        m_waiting = true;
        return;
    }
    send();
}

void StatusNotifierRegistration::send()
{
    m_inFlight = true;
    m_waiting = false;
    m_sentInTerm = m_watcherTerm;
    ++m_retryToken;
    if (m_effects.sendRegistration)
        m_effects.sendRegistration();
}

void StatusNotifierRegistration::registrationAnswered(Answer answer)
{
    if (!m_inFlight)
        return;
    m_inFlight = false;
    const bool waiting = std::exchange(m_waiting, false);
    const bool watcherChanged = m_sentInTerm != m_watcherTerm;
    if (m_busLost)
        return;
    if (answer == Answer::registered) {
        // Held by a watcher that has gone since: the new one is asked.
        if (watcherChanged) {
            send();
            return;
        }
        // A request that waited for this answer is met by it: the checks below find a loss.
        m_registered = true;
        m_retries = 0;
        m_hostShows.reset();
        const unsigned registration = ++m_registration;
        m_fresh = true;
        after(hostSettle, [registration](StatusNotifierRegistration& self) {
            if (registration == self.m_registration)
                self.m_fresh = false;
        });
        if (m_effects.announce)
            m_effects.announce();
        if (m_effects.askWhetherAHostShows)
            m_effects.askWhetherAHostShows();
        for (std::size_t i = 0; i < checks.size(); ++i)
            after(checks[i], [registration, last = i + 1 == checks.size()](StatusNotifierRegistration& self) {
                if (registration != self.m_registration || !self.m_registered || self.m_inFlight)
                    return;
                self.m_lastCheck = last;
                if (self.m_effects.readRegisteredItems)
                    self.m_effects.readRegisteredItems();
            });
        return;
    }
    m_registered = false;
    // Nobody owned the name when the call arrived: the next owner's appearance calls again.
    if (answer == Answer::noWatcher && !watcherChanged)
        m_watcherPresent = false;
    publish();
    if (watcherChanged || (waiting && m_watcherPresent)) {
        send();
        return;
    }
    if (m_retries < quickRetries.size())
        retryAfter(quickRetries[m_retries++]);
    else if (answer == Answer::failed && m_watcherPresent)
        retryAfter(slowRetry); // no watcher at all: its appearance calls again
}

void StatusNotifierRegistration::registeredItemsRead(std::optional<bool> listsUs)
{
    if (!listsUs || !m_registered || m_inFlight)
        return;
    if (!*listsUs) {
        lost();
        return;
    }
    if (m_effects.announceLabel)
        m_effects.announceLabel();
    if (m_lastCheck)
        m_losses = 0; // it stayed put
}

void StatusNotifierRegistration::hostShowsAnswered(bool shows)
{
    if (!m_registered)
        return;
    m_hostShows = shows;
    publish();
}

void StatusNotifierRegistration::lost()
{
    m_registered = false;
    ++m_registration;
    publish();
    if (m_losses == 0) {
        ++m_losses;
        request();
        return;
    }
    const auto doubled = firstLossBackoff * (1LL << std::min(m_losses - 1, 16u));
    ++m_losses;
    retryAfter(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(doubled), longestLossBackoff));
}

void StatusNotifierRegistration::retryAfter(std::chrono::milliseconds delay)
{
    const unsigned token = ++m_retryToken;
    after(delay, [token](StatusNotifierRegistration& self) {
        if (token == self.m_retryToken)
            self.request();
    });
}

void StatusNotifierRegistration::publish()
{
    const bool showing = isShowing();
    // Until a registration has been answered (and the host asked), there is nothing to tell.
    const bool told = m_published && *m_published == showing;
    if (!told && (m_published || showing || !m_inFlight)) {
        m_published = showing;
        if (m_effects.showingChanged)
            m_effects.showingChanged(showing);
    }
    if (const bool mayShowNow = mayShow(); mayShowNow != m_publishedMayShow) {
        m_publishedMayShow = mayShowNow;
        if (m_effects.mayShowChanged)
            m_effects.mayShowChanged(mayShowNow);
    }
}

} // namespace tarnwick::platform
