#pragma once

// The entry to the live limits: fetches every provider's reading in parallel, merges each with
// its previous reading, keeps the one current LimitsState, stores it in the snapshot cache and
// hands it to the deals engine and the notification manager. Owned by the app model and used on
// the main thread only; a call from another thread stops the process.
//
// Destroying the coordinator waits for running fetches and watcher passes; completions whose
// merge has not run yet are dropped with it.
#include "limits/APIKeyLimitsClient.h"
#include "limits/ClaudeLimitsClient.h"
#include "limits/ConnectedProvidersStore.h"
#include "limits/DealsEngine.h"
#include "limits/LimitsClient.h"
#include "limits/LimitsState.h"
#include "limits/NotificationManager.h"
#include "limits/SnapshotCache.h"
#include "platform/clock/Clock.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FileWatch.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace tarnwick::limits {

class UsageCoordinator
{
public:
    using Completion = std::function<void(const LimitsState&)>;

    static constexpr double minimumRefreshInterval = 45; // seconds between unforced refreshes
    static constexpr std::string_view lastSavedReading = "Last saved reading";
    static constexpr std::string_view newerSavedReading = "Showing the newer saved reading";
    static constexpr std::string_view resetPassedSuffix = " \u2014 a reset has passed, numbers may be outdated";

    struct Parts
    {
        std::unique_ptr<LimitsClient> codex;
        std::unique_ptr<ClaudeLimitsClient> claude;
        std::unique_ptr<APIKeyLimitsClient> apiKeys;
        std::unique_ptr<SnapshotCache> cache;
        std::unique_ptr<DealsEngine> deals;
        std::unique_ptr<NotificationManager> notifications;
        // Tells when the Claude desktop app's file may have changed; without it the fast update
        // reads the file every time.
        std::unique_ptr<platform::FileWatch> claudeFile = nullptr;
    };

    struct Settings
    {
        // At most this many fetches run at once; the threads end when idle, but for the first
        // two: every refresh fetches Codex and Claude side by side, and the fast update reads on
        // one of them, so the timers' work starts no thread.
        std::size_t fetchThreads = 4;
        // How long a fetch thread beyond those two rests before it ends.
        std::chrono::milliseconds fetchIdleTime = platform::ThreadPool::defaultIdleTime;
    };

    // Call on the main thread; it becomes the coordinator's thread. Loads the cached state, each
    // reading marked "Last saved reading" and not live, or the placeholder state.
    UsageCoordinator(Parts parts, const ConnectedProvidersStore& providers, platform::MainExecutor& main,
                     const platform::Clock& clock, Settings settings);
    UsageCoordinator(Parts parts, const ConnectedProvidersStore& providers, platform::MainExecutor& main,
                     const platform::Clock& clock);
    ~UsageCoordinator();
    UsageCoordinator(const UsageCoordinator&) = delete;
    UsageCoordinator& operator=(const UsageCoordinator&) = delete;

    // Fetches every provider unless a refresh is running, or `force` is false and the last one
    // started less than 45 s ago; then `completion` runs at once with the current state.
    // Otherwise it runs once, later, on the main thread, with the merged state.
    void refresh(bool force, Completion completion);
    // Takes a newer reading of the Claude desktop app's local file, unless the file watch says it
    // has not changed since the last read (or is still missing); `completion` runs once, later, on
    // the main thread.
    void refreshClaudeFast(Completion completion);

    const LimitsState& state() const { return m_state; }
    DealsEngine& deals() { return *m_parts.deals; }
    NotificationManager& notifications() { return *m_parts.notifications; }

private:
    struct Refresh;

    void requireMainThread() const;
    std::vector<ProviderDescriptor> connectedProviders() const;
    void merge(const std::shared_ptr<Refresh>& refresh);
    ProviderSnapshot merged(const LimitsResult<ProviderSnapshot>& result, const ProviderSnapshot* previous,
                            const ProviderIdentity& identity) const;

    Parts m_parts;
    const ConnectedProvidersStore& m_providers;
    platform::MainExecutor& m_main;
    const platform::Clock& m_clock;
    Settings m_settings;
    std::thread::id m_mainThread;
    bool m_isRefreshing = false;
    platform::Date m_lastAttempt = platform::Date::distantPast();
    LimitsState m_state;
    // Work posted to the main thread checks this before touching the coordinator.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // Last, so they are joined first, while everything their jobs use still exists.
    platform::ThreadPool m_sync;
    platform::SerialQueue m_watchers{"com.quillmoor.tarnwick.watchers", platform::SerialQueue::Idle::keepThread};
};

} // namespace tarnwick::limits
