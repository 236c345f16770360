#include "platform/discovery/AvahiServiceAdvertiser.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <fcntl.h>
#include <mutex>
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

} // namespace

// Fields marked "poll thread" are touched only there: from Avahi's callbacks and the wake-up
// watch, which all run on the threaded poll's thread with its lock held.
struct AvahiServiceAdvertiser::State
{
    AvahiThreadedPoll* poll = nullptr;
    AvahiWatch* wakeWatch = nullptr;
    int wake[2] = {-1, -1};

    std::mutex mutex;
    std::optional<Advertisement> wanted; // under `mutex`

    // Poll thread.
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    std::optional<Advertisement> applied;
    std::string currentName;
    int renames = 0;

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
            if (!group)
                return;
        }
        while (true) {
            const int added = avahi_entry_group_add_service(
                group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), currentName.c_str(),
                applied->type.c_str(), nullptr, nullptr, applied->port, static_cast<const char*>(nullptr));
            if (added == AVAHI_ERR_COLLISION && rename())
                continue;
            if (added < 0 || avahi_entry_group_commit(group) < 0)
                avahi_entry_group_reset(group);
            return;
        }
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
            break;
        case AVAHI_CLIENT_FAILURE:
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
            break;
        }
    }

    static void onGroup(AvahiEntryGroup* group, AvahiEntryGroupState groupState, void* userdata)
    {
        auto* state = static_cast<State*>(userdata);
        state->group = group;
        if (groupState == AVAHI_ENTRY_GROUP_COLLISION && state->applied && state->rename())
            state->publish();
    }
};

AvahiServiceAdvertiser::AvahiServiceAdvertiser() : m_state(std::make_unique<State>())
{
    State& state = *m_state;
    if (::pipe2(state.wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    state.poll = avahi_threaded_poll_new();
    if (!state.poll)
        return;
    const AvahiPoll* api = avahi_threaded_poll_get(state.poll);
    state.wakeWatch = api->watch_new(api, state.wake[0], AVAHI_WATCH_IN, &State::onWake, &state);
    if (!state.wakeWatch || avahi_threaded_poll_start(state.poll) < 0) {
        avahi_threaded_poll_free(state.poll);
        state.poll = nullptr;
        state.wakeWatch = nullptr;
    }
}

AvahiServiceAdvertiser::~AvahiServiceAdvertiser()
{
    State& state = *m_state;
    if (state.poll) {
        avahi_threaded_poll_stop(state.poll);
        // Freeing the client frees its group, which withdraws the service.
        if (state.client)
            avahi_client_free(state.client);
        // Frees the watch with the poll.
        avahi_threaded_poll_free(state.poll);
    }
    for (const int fd : state.wake) {
        if (fd >= 0)
            ::close(fd);
    }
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
