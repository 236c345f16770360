#pragma once

// When the tray item asks a StatusNotifierWatcher to hold it, as a small state machine: the bus
// calls and their answers come in as events, the calls to make go out through Effects, and every
// wait runs on the given executor, so that a fake clock drives it in tests.
//
// At most one RegisterStatusNotifierItem is in flight: a request made meanwhile waits for the
// answer, and is sent then only when the watcher changed since (or the call failed). After each
// registration the watcher's list of items is read twice, shortly after and a few seconds later,
// and an item missing from it, or reported unregistered, is registered again (quickly the first
// time, then backing off while a host keeps dropping it); one listed has its label announced
// again, which a host that was setting the item up may have failed to read. A failed call is tried again after
// 50 ms, 200 ms and 1 s, then every 2 s while the watcher owns its name.
#include "platform/dispatch/MainExecutor.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarnwick::platform {

class StatusNotifierRegistration
{
public:
    struct Effects
    {
        std::function<void()> sendRegistration;   // RegisterStatusNotifierItem with our name
        std::function<void()> readRegisteredItems; // answered with registeredItemsRead
        std::function<void()> askWhetherAHostShows; // answered with hostShowsAnswered
        std::function<void()> announce;            // tells the hosts that every part of the item is new
        std::function<void()> announceLabel;       // tells the hosts its label and title again
        std::function<void(bool)> showingChanged;   // the first outcome, then each change
        std::function<void()> watcherReturned;     // a watcher took the name after one had gone
        std::function<void(bool)> mayShowChanged;  // each change of mayShow()
    };

    enum class Answer
    {
        registered,
        failed,    // the watcher did not take it (or did not answer)
        noWatcher, // nobody owns the watcher's name
    };

    static constexpr std::array<std::chrono::milliseconds, 3> quickRetries{std::chrono::milliseconds(50),
                                                                           std::chrono::milliseconds(200),
                                                                           std::chrono::milliseconds(1000)};
    static constexpr std::chrono::milliseconds slowRetry{2000};
    // When the watcher's list is read after a registration.
    static constexpr std::array<std::chrono::milliseconds, 2> checks{std::chrono::milliseconds(1500),
                                                                     std::chrono::milliseconds(6000)};
    // A host that registers this soon after the item did finds it in the watcher's list: the item
    // only announces itself again for it (a shell sets its indicator up after answering, and a
    // second call then would reset it halfway).
    static constexpr std::chrono::milliseconds hostSettle{3000};
    // Waits before registering again an item the watcher dropped: none the first time, then
    // doubling while it keeps dropping it, up to the last.
    static constexpr std::chrono::milliseconds firstLossBackoff{500};
    static constexpr std::chrono::milliseconds longestLossBackoff{30000};

    StatusNotifierRegistration(MainExecutor& timers, Effects effects);
    ~StatusNotifierRegistration();
    StatusNotifierRegistration(const StatusNotifierRegistration&) = delete;
    StatusNotifierRegistration& operator=(const StatusNotifierRegistration&) = delete;

    // Our bus name is settled: the first registration goes out (when a watcher is there).
    void nameSettled();
    void watcherAppeared();
    void watcherVanished();
    void hostRegistered();
    void hostUnregistered();
    // The watcher said an item went; `ours` when it named this one.
    void itemUnregistered(bool ours);
    // The session bus is gone for good: nothing shows and nothing is tried again.
    void busLost();

    void registrationAnswered(Answer answer);
    // Whether the watcher lists this item; none when the list could not be read.
    void registeredItemsRead(std::optional<bool> listsUs);
    void hostShowsAnswered(bool shows);

    bool isShowing() const { return m_registered && m_hostShows.value_or(false); }
    // A watcher owns its name and has not said that no host shows items: the item shows there, or
    // is on its way (a call in flight, a retry, a host's answer to come).
    bool mayShow() const { return !m_busLost && m_watcherPresent && m_hostShows.value_or(true); }
    bool isRegistered() const { return m_registered; }
    bool isInFlight() const { return m_inFlight; }

private:
    void request();
    void send();
    void lost();
    void dropRegistration();
    void retryAfter(std::chrono::milliseconds delay);
    void publish();
    void after(std::chrono::milliseconds delay, std::function<void(StatusNotifierRegistration&)> job);

    MainExecutor& m_timers;
    Effects m_effects;
    bool m_nameSettled = false;
    bool m_watcherPresent = true; // until told otherwise: the first call finds out
    bool m_watcherWentAway = false;
    bool m_busLost = false;
    bool m_inFlight = false;
    bool m_waiting = false;        // a request came while a call was in flight
    unsigned m_watcherTerm = 0;    // counts the watcher's appearances
    unsigned m_sentInTerm = 0;     // the term of the call in flight
    unsigned m_registration = 0;   // counts registrations; a check or retry belongs to one
    unsigned m_retryToken = 0;
    std::size_t m_retries = 0;
    unsigned m_losses = 0;         // drops since the item last stayed put
    bool m_registered = false;
    bool m_fresh = false; // registered less than hostSettle ago
    std::optional<bool> m_hostShows; // asked again after each registration
    bool m_lastCheck = false;         // the list being read is the last check of a registration
    std::optional<bool> m_published;
    bool m_publishedMayShow = true;
    std::shared_ptr<StatusNotifierRegistration*> m_alive;
};

} // namespace tarnwick::platform
