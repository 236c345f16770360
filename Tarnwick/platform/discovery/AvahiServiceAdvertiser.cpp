#include "platform/discovery/AvahiServiceAdvertiser.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <optional>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

struct Advertisement
{
    std::string name;
    std::string type;
    std::uint16_t port = 0;

    bool operator==(const Advertisement&) const = default;
};

// DNS labels hold 63 bytes; cut at a character boundary.
std::string instanceName(std::string name)
{
    constexpr std::size_t limit = 63;
    if (name.size() <= limit)
        return name;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

// After this many collisions in a row the name is left alone (a network that answers every
// name is misbehaving; registering on would only add traffic).
constexpr int maximumRenames = 64;

// How long the owner's end waits for the advertisement to be withdrawn.
constexpr auto teardownWait = std::chrono::milliseconds(500);

} // namespace

// Fields marked "poll thread" are touched only there: from Avahi's callbacks and the wake-up
// watch, which all run on the threaded poll's thread with its lock held.
struct AvahiServiceAdvertiser::State
{
    AvahiThreadedPoll* poll = nullptr;
    AvahiWatch* wakeWatch = nullptr;
    int wake[2] = {-1, -1};

    mutable std::mutex mutex;
    std::optional<Advertisement> wanted;        // under `mutex`
    Status status{false, {}, "not advertised"}; // under `mutex`
    std::function<void()> statusHandler;        // under `mutex`

    // Poll thread.
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    std::optional<Advertisement> applied;
    std::string currentName;
    int renames = 0;

    // Stops the poll thread, withdraws the advertisement and frees everything but this object.
    void shutDown()
    {
        if (poll) {
            avahi_threaded_poll_stop(poll);
            // Freeing the client frees its group, which withdraws the service.
            if (client)
                avahi_client_free(client);
            // Frees the watch with the poll.
            avahi_threaded_poll_free(poll);
            poll = nullptr;
        }
        for (int& fd : wake) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    // Any thread.
    void report(Status next)
    {
        std::function<void()> handler;
        {
            const std::lock_guard lock(mutex);
            if (status == next)
                return;
            status = std::move(next);
            handler = statusHandler;
        }
        if (handler)
            handler();
    }
    void notRegistered(std::string reason) { report(Status{false, {}, std::move(reason)}); }

    void signalWake() const
    {
        const char byte = 1;
        (void)!::write(wake[1], &byte, 1);
    }

    static void onWake(AvahiWatch*, int fd, AvahiWatchEvent, void* userdata)
    {
        char buffer[64];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        auto* state = static_cast<State*>(userdata);
        std::optional<Advertisement> next;
        {
            const std::lock_guard lock(state->mutex);
            next = state->wanted;
        }
        state->apply(next);
    }

    void apply(const std::optional<Advertisement>& next)
    {
        if (next == applied)
            return;
        applied = next;
        renames = 0;
        if (applied)
            currentName = instanceName(applied->name);
        else
            notRegistered("not advertised");
        if (!client && applied)
            connect();
        else
            publish();
    }

    void connect()
    {
        int error = 0;
        // NO_FAIL: a daemon that is not running yet is waited for.
        AvahiClient* made =
            avahi_client_new(avahi_threaded_poll_get(poll), AVAHI_CLIENT_NO_FAIL, &State::onClient, this, &error);
        if (made)
            client = made;
        else
            notRegistered(std::string("the Avahi daemon could not be reached (") + avahi_strerror(error) + ")");
    }

    // Registers `applied` under `currentName`, or withdraws when nothing is applied.
    void publish()
    {
        if (group)
            avahi_entry_group_reset(group);
        if (!applied || !client || avahi_client_get_state(client) != AVAHI_CLIENT_S_RUNNING)
            return;
        if (!group) {
            group = avahi_entry_group_new(client, &State::onGroup, this);
            if (!group) {
                refused(avahi_client_errno(client));
                return;
            }
        }
        notRegistered("registering with the Avahi daemon");
        while (true) {
            const int added = avahi_entry_group_add_service(
                group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), currentName.c_str(),
                applied->type.c_str(), nullptr, nullptr, applied->port, static_cast<const char*>(nullptr));
            if (added == AVAHI_ERR_COLLISION && rename())
                continue;
            const int committed = added < 0 ? added : avahi_entry_group_commit(group);
            if (committed < 0) {
                avahi_entry_group_reset(group);
                refused(committed);
            }
            return;
        }
    }

    void refused(int error)
    {
        notRegistered(std::string("the Avahi daemon refused it (") + avahi_strerror(error) + ")");
    }

    bool rename()
    {
        if (++renames > maximumRenames)
            return false;
        char* alternative = avahi_alternative_service_name(currentName.c_str());
        if (!alternative)
            return false;
        currentName = instanceName(alternative);
        avahi_free(alternative);
        return true;
    }

    static void onClient(AvahiClient* client, AvahiClientState clientState, void* userdata)
    {
        auto* state = static_cast<State*>(userdata);
        // Called from inside avahi_client_new too, before it returned the client.
        state->client = client;
        switch (clientState) {
        case AVAHI_CLIENT_S_RUNNING:
            state->publish();
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host name is being (re)established; the daemon says RUNNING again afterwards.
            if (state->group)
                avahi_entry_group_reset(state->group);
            if (state->applied)
                state->notRegistered("the Avahi daemon is setting up this computer's network name");
            break;
        case AVAHI_CLIENT_FAILURE:
            if (state->applied)
                state->notRegistered(avahi_client_errno(client) == AVAHI_ERR_DISCONNECTED
                                         ? "the Avahi daemon is not running"
                                         : std::string("the Avahi daemon failed (") +
                                               avahi_strerror(avahi_client_errno(client)) + ")");
            if (avahi_client_errno(client) == AVAHI_ERR_DISCONNECTED) {
                // The daemon went away: start over and wait for it to come back.
                avahi_client_free(client);
                state->client = nullptr;
                state->group = nullptr;
                if (state->applied)
                    state->connect();
            }
            break;
        case AVAHI_CLIENT_CONNECTING:
            // Waiting for a daemon that is not there (yet).
            if (state->applied)
                state->notRegistered("the Avahi daemon is not running");
            break;
        }
    }

    static void onGroup(AvahiEntryGroup* group, AvahiEntryGroupState groupState, void* userdata)
    {
        auto* state = static_cast<State*>(userdata);
        state->group = group;
        switch (groupState) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            if (state->applied)
                state->report(Status{true, state->currentName, {}});
            break;
        case AVAHI_ENTRY_GROUP_COLLISION:
            if (state->applied && state->rename())
                state->publish();
            else if (state->applied)
                state->notRegistered("every name tried is taken on the network");
            break;
        case AVAHI_ENTRY_GROUP_FAILURE:
            if (state->applied && state->client)
                state->refused(avahi_client_errno(state->client));
            break;
        case AVAHI_ENTRY_GROUP_UNCOMMITED:
        case AVAHI_ENTRY_GROUP_REGISTERING:
            break;
        }
    }
};

AvahiServiceAdvertiser::AvahiServiceAdvertiser() : m_state(std::make_shared<State>())
{
    State& state = *m_state;
    const auto unavailable = [&state] { state.status.reason = "the advertising thread could not be started"; };
    if (::pipe2(state.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        unavailable();
        return;
    }
    state.poll = avahi_threaded_poll_new();
    if (!state.poll) {
        unavailable();
        return;
    }
    const AvahiPoll* api = avahi_threaded_poll_get(state.poll);
    state.wakeWatch = api->watch_new(api, state.wake[0], AVAHI_WATCH_IN, &State::onWake, &state);
    if (!state.wakeWatch || avahi_threaded_poll_start(state.poll) < 0) {
        avahi_threaded_poll_free(state.poll);
        state.poll = nullptr;
        state.wakeWatch = nullptr;
        unavailable();
    }
}

AvahiServiceAdvertiser::~AvahiServiceAdvertiser()
{
    setStatusHandler(nullptr);
    // Stopping waits for the poll thread, which may be inside a call to a daemon that does not
    // answer (the bus gives up after 25 s). The teardown gets a thread of its own and is waited
    // for only briefly: the daemon drops a client's entries when its connection closes, at the
    // latest when the process ends.
    auto finished = std::make_shared<std::promise<void>>();
    auto done = finished->get_future();
    try {
        std::thread([state = m_state, finished] {
            state->shutDown();
            finished->set_value();
        }).detach();
    } catch (const std::system_error&) {
        m_state->shutDown();
        return;
    }
    done.wait_for(teardownWait);
}

void AvahiServiceAdvertiser::advertise(const std::string& name, const std::string& type, std::uint16_t port)
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->wanted = Advertisement{name, type, port};
    }
    if (m_state->poll)
        m_state->signalWake();
}

ServiceAdvertiser::Status AvahiServiceAdvertiser::status() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->status;
}

void AvahiServiceAdvertiser::setStatusHandler(std::function<void()> changed)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->statusHandler = std::move(changed);
}

void AvahiServiceAdvertiser::withdraw()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->wanted.reset();
    }
    if (m_state->poll)
        m_state->signalWake();
}

} // namespace tarnwick::platform
