#include "limits/UsageCoordinator.h"

#include "limits/ProviderCatalog.h"
#include "platform/dispatch/DispatchGroup.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <optional>

namespace tarnwick::limits {
namespace {

using platform::Date;

constexpr std::size_t keptFetchThreads = 2;

// A client that throws instead of answering still gives the provider a result.
LimitsResult<ProviderSnapshot> guarded(const std::function<LimitsResult<ProviderSnapshot>()>& fetch)
{
    try {
        return fetch();
    } catch (const std::exception& error) {
        return platform::Error{"limits", -1, error.what()};
    } catch (...) {
        return platform::Error{"limits", -1, "The provider's reading failed"};
    }
}

} // namespace

// One started full refresh: its results box, the providers it fetches, the state it started from.
struct UsageCoordinator::Refresh
{
    std::mutex mutex;
    std::map<std::string, LimitsResult<ProviderSnapshot>> results; // by provider id, under mutex
    std::vector<ProviderDescriptor> connected;
    LimitsState previous;
    Completion completion;

    void store(const std::string& id, LimitsResult<ProviderSnapshot> result)
    {
        std::lock_guard lock(mutex);
        results.insert_or_assign(id, std::move(result));
    }
};

UsageCoordinator::UsageCoordinator(Parts parts, const ConnectedProvidersStore& providers, platform::MainExecutor& main,
                                   const platform::Clock& clock)
    : UsageCoordinator(std::move(parts), providers, main, clock, Settings{})
{
}

UsageCoordinator::UsageCoordinator(Parts parts, const ConnectedProvidersStore& providers, platform::MainExecutor& main,
                                   const platform::Clock& clock, Settings settings)
    : m_parts(std::move(parts)), m_providers(providers), m_main(main), m_clock(clock), m_settings(settings),
      m_mainThread(std::this_thread::get_id()),
      m_sync("com.quillmoor.tarnwick.sync", std::max<std::size_t>(1, settings.fetchThreads),
             settings.fetchIdleTime, keptFetchThreads)
{
    if (auto cached = m_parts.cache->load()) {
        for (const auto& snapshot : cached->providers)
            m_state.providers.push_back(snapshot.retainingData(std::string(lastSavedReading)));
    } else {
        m_state = LimitsState::empty();
    }
}

UsageCoordinator::~UsageCoordinator() = default;

void UsageCoordinator::requireMainThread() const
{
    if (std::this_thread::get_id() != m_mainThread)
        std::abort();
}

void UsageCoordinator::refresh(bool force, Completion completion)
{
    requireMainThread();
    if (m_isRefreshing || (!force && m_clock.now().secondsSince(m_lastAttempt) < minimumRefreshInterval)) {
        completion(m_state);
        return;
    }
    m_isRefreshing = true;
    m_lastAttempt = m_clock.now();

    auto refresh = std::make_shared<Refresh>();
    refresh->previous = m_state;
    refresh->completion = std::move(completion);
    refresh->connected = connectedProviders();

    platform::DispatchGroup group;
    group.run(m_sync, [this, refresh] { refresh->store("codex", guarded([this] { return m_parts.codex->fetch(); })); });
    group.run(m_sync,
              [this, refresh] { refresh->store("claude", guarded([this] { return m_parts.claude->fetch(); })); });
    for (const auto& descriptor : refresh->connected) {
        group.run(m_sync, [this, refresh, descriptor] {
            refresh->store(descriptor.id(), guarded([&] { return m_parts.apiKeys->fetch(descriptor); }));
        });
    }
    group.notify(m_main, [this, alive = std::weak_ptr<int>(m_alive), refresh] {
        if (alive.lock())
            merge(refresh);
    });
}

// Decided from the enabled list alone: the keyring is asked once, by each provider's fetch on the
// sync pool, which reports a missing key or a keyring that cannot be asked as that provider's status.
std::vector<ProviderDescriptor> UsageCoordinator::connectedProviders() const
{
    std::vector<ProviderDescriptor> enabled;
    for (auto& descriptor : ProviderCatalog::connectable()) {
        if (m_providers.isEnabled(descriptor.id()))
            enabled.push_back(std::move(descriptor));
    }
    return enabled;
}

void UsageCoordinator::merge(const std::shared_ptr<Refresh>& refresh)
{
    m_isRefreshing = false;
    std::map<std::string, LimitsResult<ProviderSnapshot>> results;
    {
        std::lock_guard lock(refresh->mutex);
        results = refresh->results;
    }

    std::vector<std::string> order{"codex", "claude"};
    std::vector<std::string> connected;
    for (const auto& descriptor : refresh->connected)
        connected.push_back(descriptor.id());
    std::sort(connected.begin(), connected.end());
    order.insert(order.end(), connected.begin(), connected.end());

    LimitsState next;
    for (const auto& id : order) {
        const auto descriptor = ProviderCatalog::descriptor(id);
        const ProviderIdentity identity =
            descriptor ? descriptor->identity
                       : (id == "claude" ? ProviderIdentity::claude() : ProviderIdentity::codex());
        const auto& previousProviders = refresh->previous.providers;
        const auto previous = std::find_if(previousProviders.begin(), previousProviders.end(),
                                           [&](const ProviderSnapshot& s) { return s.provider.id == id; });
        const auto result = results.find(id);
        if (result == results.end())
            continue; // every listed provider had a job, and every job stores its result
        next.providers.push_back(
            merged(result->second, previous == previousProviders.end() ? nullptr : &*previous, identity));
    }
    m_state = std::move(next);
    m_parts.cache->save(m_state);

    m_watchers.post([this, state = m_state] {
        const auto events = m_parts.deals->ingest(state.all());
        m_parts.notifications->handle(state);
        m_parts.notifications->handle(events);
    });
    const Completion completion = std::move(refresh->completion);
    completion(m_state);
}

ProviderSnapshot UsageCoordinator::merged(const LimitsResult<ProviderSnapshot>& result,
                                          const ProviderSnapshot* previous, const ProviderIdentity& identity) const
{
    if (!result) {
        const std::string message = result.error().description();
        if (previous && previous->hasReading()) {
            if (previous->hasExpiredWindow(m_clock.now()))
                return previous->retainingData(message + std::string(resetPassedSuffix));
            return previous->retainingData(message);
        }
        return ProviderSnapshot::placeholder(identity, message);
    }
    const ProviderSnapshot& snapshot = *result;
    if (!snapshot.isLive && previous && previous->hasReading() && snapshot.updatedAt < previous->updatedAt)
        return previous->retainingData(snapshot.statusMessage.value_or(std::string(newerSavedReading)));
    return snapshot;
}

void UsageCoordinator::refreshClaudeFast(Completion completion)
{
    requireMainThread();
    if (m_parts.claudeFile && !m_parts.claudeFile->takeChange()) {
        // The file is as the last read found it, so its reading is no newer: nothing to read.
        m_main.post([this, alive = std::weak_ptr<int>(m_alive), completion = std::move(completion)] {
            if (alive.lock())
                completion(m_state);
        });
        return;
    }
    m_sync.post([this, alive = std::weak_ptr<int>(m_alive), completion = std::move(completion)]() mutable {
        auto reading = m_parts.claude->fileSnapshot();
        m_main.post([this, alive, reading = std::move(reading), completion = std::move(completion)] {
            if (!alive.lock())
                return;
            auto& providers = m_state.providers;
            const auto current = std::find_if(providers.begin(), providers.end(),
                                              [](const ProviderSnapshot& s) { return s.provider.id == "claude"; });
            if (reading && current != providers.end() && reading->updatedAt > current->updatedAt &&
                (!current->isLive || reading->windows.size() >= current->windows.size())) {
                *current = *reading;
                m_parts.cache->save(m_state);
            }
            completion(m_state);
        });
    });
}

} // namespace tarnwick::limits
