#pragma once

// The transport of the companion service: TCP listening sockets and the connections they accept,
// all served by one thread with poll(). A connection is read until its request head is complete
// (at most 8192 bytes, within the head deadline), the head goes to the handler, and the reply
// given for it is sent; then the sending side is shut down and the peer's unread bytes are
// drained briefly before closing, so a reset never destroys the reply. A connection over the cap,
// over the cap for one host (an IPv4 address or an IPv6 /64 network), or into the slots kept for
// hosts that hold none while its host holds some, is closed at once; a
// slow or oversized head, an end of stream before it, or a reply not given in time closes without
// a reply. Stopping the listening leaves accepted connections to finish. Owned by the publisher.
#include "companion/PeerAddress.h"
#include "platform/core/Result.h"
#include "platform/files/FileDescriptor.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::companion {

class CompanionListener
{
public:
    using ConnectionId = std::uint64_t;
    // On the listener's thread; must not block.
    using HeadHandler = std::function<void(ConnectionId, std::string head, PeerAddress peer)>;

    struct Limits
    {
        std::chrono::milliseconds headDeadline{10'000};  // from accepting to the empty line
        std::size_t maximumConnections = 32;             // served at once
        std::size_t maximumConnectionsPerHost = 8;       // of those, from one host
        // Of those, the last ones go only to hosts that hold none, so a few busy hosts never
        // fill every slot.
        std::size_t reservedForNewHosts = 8;
        std::chrono::milliseconds answerDeadline{10'000}; // from the head to the reply being given
        std::chrono::milliseconds replyDeadline{10'000}; // for the peer to take the reply
        std::chrono::milliseconds drainTime{2'000};      // reading the peer's leftovers after the reply
    };

    struct Endpoint
    {
        std::uint16_t port = 0; // 0: the system chooses a free one
        // Tests: 127.0.0.1 and ::1 only. Otherwise every address, IPv6 with IPv4 mapped, or IPv4
        // alone where the host has no IPv6.
        bool loopbackOnly = false;
    };

    CompanionListener(Limits limits, HeadHandler handler);
    // Closes every socket, connections in the middle of a reply included, and joins the thread.
    ~CompanionListener();
    // What the destructor does, for owners that must stop the thread before tearing down what
    // the handler reaches; respond() does nothing afterwards.
    void shutdown();
    CompanionListener(const CompanionListener&) = delete;
    CompanionListener& operator=(const CompanionListener&) = delete;

    // Opens the listening sockets and returns their port; the port in use when already listening.
    platform::Result<std::uint16_t> startListening(Endpoint endpoint);
    // Closes the listening sockets and returns once they are closed. Connections that reached
    // them before are still accepted and go on.
    void stopListening();
    bool isListening() const;

    // The reply for a connection whose head was handed out: its bytes, or nothing to close it
    // without one. Any thread; ignored once the connection is gone.
    void respond(ConnectionId connection, std::optional<std::string> bytes);

private:
    struct Connection
    {
        enum class Phase
        {
            reading, // the request head
            waiting, // for the reply
            sending,
            draining, // the sending side is shut; reading what the peer still sends
        };

        platform::FileDescriptor fd;
        PeerAddress peer;
        std::string host; // peer.throttleKey()
        Phase phase = Phase::reading;
        std::string bytes;    // the head so far, then the reply
        std::size_t done = 0; // bytes of the head searched, then bytes of the reply sent
        std::optional<std::chrono::steady_clock::time_point> deadline;
    };

    struct Command
    {
        enum class Kind
        {
            adopt, // start accepting on `listeners`
            unlisten,
            reply,
        };

        Kind kind;
        std::vector<platform::FileDescriptor> listeners;
        ConnectionId connection = 0;
        std::optional<std::string> bytes;
    };

    void post(Command command);
    void run();
    void apply(std::vector<Command>& commands);
    void acceptAll(int listener);
    // Each returns false when the connection is done and must be closed.
    bool serve(ConnectionId id, Connection& connection, short events);
    bool readHead(ConnectionId id, Connection& connection);
    bool sendReply(Connection& connection);
    bool drain(Connection& connection);

    const Limits m_limits;
    const HeadHandler m_handler;
    platform::FileDescriptor m_wake; // eventfd
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_applied;
    std::uint64_t m_commandsPosted = 0;  // under m_mutex
    std::uint64_t m_commandsApplied = 0; // under m_mutex
    std::vector<Command> m_commands;
    std::optional<std::uint16_t> m_port; // while listening
    bool m_stopping = false;

    // The thread's own.
    std::vector<platform::FileDescriptor> m_listeners;
    std::map<ConnectionId, Connection> m_connections;
    ConnectionId m_nextId = 1;
    std::chrono::steady_clock::time_point m_acceptPausedUntil{};
};

} // namespace tarnwick::companion
