#include "companion/CompanionListener.h"

#include "companion/CompanionRequestHead.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace tarnwick::companion {
namespace {

using Clock = std::chrono::steady_clock;
using platform::FileDescriptor;

// After accept() ran out of descriptors or memory, the listener rests this long instead of
// waking poll() again at once.
constexpr std::chrono::milliseconds acceptPause{100};
constexpr std::size_t drainChunk = 16384;

platform::Error socketError(int code, const std::string& what)
{
    return platform::Error{"posix", code, what + ": " + std::generic_category().message(code)};
}

bool noSuchFamilyOrAddress(int code)
{
    return code == EAFNOSUPPORT || code == EADDRNOTAVAIL || code == EPROTONOSUPPORT;
}

// A non-blocking listening socket bound to `address`.
platform::Result<FileDescriptor> listenOn(const sockaddr_storage& address, socklen_t length, bool v6only,
                                          std::uint16_t port)
{
    const std::string where = "Could not listen for companion connections on port " + std::to_string(port);
    FileDescriptor fd(::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.isOpen())
        return socketError(errno, where);
    const int on = 1;
    const int v6 = v6only ? 1 : 0;
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        (address.ss_family == AF_INET6 && ::setsockopt(fd.get(), IPPROTO_IPV6, IPV6_V6ONLY, &v6, sizeof v6) != 0))
        return socketError(errno, where);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd.get(), 64) != 0)
        return socketError(errno, where);
    return fd;
}

std::pair<sockaddr_storage, socklen_t> ipv4Address(in_addr_t host, std::uint16_t port)
{
    sockaddr_storage storage{};
    auto* address = reinterpret_cast<sockaddr_in*>(&storage);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(host);
    address->sin_port = htons(port);
    return {storage, sizeof(sockaddr_in)};
}

std::pair<sockaddr_storage, socklen_t> ipv6Address(const in6_addr& host, std::uint16_t port)
{
    sockaddr_storage storage{};
    auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
    address->sin6_family = AF_INET6;
    address->sin6_addr = host;
    address->sin6_port = htons(port);
    return {storage, sizeof(sockaddr_in6)};
}

std::uint16_t boundPort(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

// Every address: one IPv6 socket that also takes IPv4 peers, or IPv4 alone without IPv6.
platform::Result<std::vector<FileDescriptor>> listenEverywhere(std::uint16_t port)
{
    const auto [v6, v6Length] = ipv6Address(in6addr_any, port);
    auto dual = listenOn(v6, v6Length, false, port);
    if (!dual && !noSuchFamilyOrAddress(static_cast<int>(dual.error().code)))
        return dual.error();
    std::vector<FileDescriptor> sockets;
    if (dual) {
        sockets.push_back(std::move(*dual));
        return sockets;
    }
    const auto [v4, v4Length] = ipv4Address(INADDR_ANY, port);
    auto single = listenOn(v4, v4Length, false, port);
    if (!single)
        return single.error();
    sockets.push_back(std::move(*single));
    return sockets;
}

// 127.0.0.1 and, where the host has IPv6, ::1 on the same port.
platform::Result<std::vector<FileDescriptor>> listenOnLoopback(std::uint16_t port)
{
    platform::Error lastError{"posix", EADDRINUSE, "Could not listen for companion connections"};
    // A port chosen for IPv4 may be taken on IPv6; a few fresh choices settle that.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto [v4, v4Length] = ipv4Address(INADDR_LOOPBACK, port);
        auto first = listenOn(v4, v4Length, false, port);
        if (!first)
            return first.error();
        const std::uint16_t chosen = boundPort(first->get());
        std::vector<FileDescriptor> sockets;
        sockets.push_back(std::move(*first));
        const auto [v6, v6Length] = ipv6Address(in6addr_loopback, chosen);
        auto second = listenOn(v6, v6Length, true, chosen);
        if (second) {
            sockets.push_back(std::move(*second));
            return sockets;
        }
        const int code = static_cast<int>(second.error().code);
        if (noSuchFamilyOrAddress(code))
            return sockets;
        lastError = second.error();
        if (code != EADDRINUSE || port != 0)
            break;
    }
    return lastError;
}

} // namespace

CompanionListener::CompanionListener(Limits limits, HeadHandler handler)
    : m_limits(limits), m_handler(std::move(handler)), m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

CompanionListener::~CompanionListener()
{
    shutdown();
}

void CompanionListener::shutdown()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        m_port.reset();
    }
    m_applied.notify_all();
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        (void)!::write(m_wake.get(), &one, sizeof one);
        m_thread.join();
    }
    m_listeners.clear();
    m_connections.clear();
}

platform::Result<std::uint16_t> CompanionListener::startListening(Endpoint endpoint)
{
    const std::lock_guard lock(m_mutex);
    if (m_port)
        return *m_port;
    if (m_stopping)
        return socketError(ECANCELED, "The companion listener was shut down");
    if (!m_wake.isOpen())
        return socketError(EMFILE, "Could not prepare the companion listener");
    auto sockets = endpoint.loopbackOnly ? listenOnLoopback(endpoint.port) : listenEverywhere(endpoint.port);
    if (!sockets)
        return sockets.error();
    const std::uint16_t port = boundPort(sockets->front().get());
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error& error) {
            return socketError(error.code().value(), "Could not start the companion listener's thread");
        }
    }
    Command command{Command::Kind::adopt};
    command.listeners = std::move(*sockets);
    m_commands.push_back(std::move(command));
    ++m_commandsPosted;
    m_port = port;
    const std::uint64_t one = 1;
    (void)!::write(m_wake.get(), &one, sizeof one);
    return port;
}

void CompanionListener::stopListening()
{
    std::unique_lock lock(m_mutex);
    if (!m_port)
        return;
    m_port.reset();
    m_commands.push_back(Command{Command::Kind::unlisten});
    const std::uint64_t posted = ++m_commandsPosted;
    const std::uint64_t one = 1;
    (void)!::write(m_wake.get(), &one, sizeof one);
    // The thread never blocks between two looks at its commands, so this wait is short.
    m_applied.wait(lock, [&] { return m_stopping || m_commandsApplied >= posted; });
}

bool CompanionListener::isListening() const
{
    const std::lock_guard lock(m_mutex);
    return m_port.has_value();
}

void CompanionListener::respond(ConnectionId connection, std::optional<std::string> bytes)
{
    Command command{Command::Kind::reply};
    command.connection = connection;
    command.bytes = std::move(bytes);
    post(std::move(command));
}

void CompanionListener::post(Command command)
{
    const std::lock_guard lock(m_mutex);
    if (m_stopping || !m_thread.joinable())
        return;
    m_commands.push_back(std::move(command));
    ++m_commandsPosted;
    const std::uint64_t one = 1;
    (void)!::write(m_wake.get(), &one, sizeof one);
}

void CompanionListener::run()
{
    ::pthread_setname_np(::pthread_self(), "companion-net");
    std::vector<pollfd> fds;
    std::vector<ConnectionId> ids;
    while (true) {
        std::vector<Command> commands;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            commands.swap(m_commands);
        }
        apply(commands);
        if (!commands.empty()) {
            const std::lock_guard lock(m_mutex);
            m_commandsApplied += commands.size();
            m_applied.notify_all();
        }

        auto now = Clock::now();
        std::erase_if(m_connections,
                      [now](const auto& item) { return item.second.deadline && now >= *item.second.deadline; });

        fds.clear();
        ids.clear();
        fds.push_back({m_wake.get(), POLLIN, 0});
        std::optional<Clock::time_point> wakeAt;
        const bool accepting = now >= m_acceptPausedUntil;
        if (accepting) {
            for (const auto& listener : m_listeners)
                fds.push_back({listener.get(), POLLIN, 0});
        } else if (!m_listeners.empty()) {
            wakeAt = m_acceptPausedUntil;
        }
        const std::size_t firstConnection = fds.size();
        for (const auto& [id, connection] : m_connections) {
            short events = 0;
            if (connection.phase == Connection::Phase::reading || connection.phase == Connection::Phase::draining)
                events = POLLIN;
            else if (connection.phase == Connection::Phase::sending)
                events = POLLOUT;
            fds.push_back({connection.fd.get(), events, 0});
            ids.push_back(id);
            if (connection.deadline)
                wakeAt = wakeAt ? std::min(*wakeAt, *connection.deadline) : *connection.deadline;
        }

        int timeout = -1;
        if (wakeAt) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - now).count();
            timeout = static_cast<int>(std::clamp<long long>(wait, 0, 60'000));
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0)
            continue; // EINTR; nothing else can fail on valid descriptors

        if (fds[0].revents) {
            std::uint64_t count = 0;
            (void)!::read(m_wake.get(), &count, sizeof count);
        }
        for (std::size_t i = firstConnection; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            const auto found = m_connections.find(ids[i - firstConnection]);
            if (found != m_connections.end() && !serve(found->first, found->second, fds[i].revents))
                m_connections.erase(found);
        }
        for (std::size_t i = 1; i < firstConnection; ++i) {
            if (fds[i].revents)
                acceptAll(fds[i].fd);
        }
    }
}

void CompanionListener::apply(std::vector<Command>& commands)
{
    for (auto& command : commands) {
        switch (command.kind) {
        case Command::Kind::adopt:
            m_listeners = std::move(command.listeners);
            break;
        case Command::Kind::unlisten:
            // Peers that connected before are served; only later ones find no listener.
            for (const auto& listener : m_listeners)
                acceptAll(listener.get());
            m_listeners.clear();
            break;
        case Command::Kind::reply: {
            const auto found = m_connections.find(command.connection);
            if (found == m_connections.end() || found->second.phase != Connection::Phase::waiting)
                break;
            Connection& connection = found->second;
            if (!command.bytes) {
                m_connections.erase(found);
                break;
            }
            connection.phase = Connection::Phase::sending;
            connection.bytes = std::move(*command.bytes);
            connection.done = 0;
            connection.deadline = Clock::now() + m_limits.replyDeadline;
            if (!sendReply(connection))
                m_connections.erase(found);
            break;
        }
        }
    }
}

void CompanionListener::acceptAll(int listener)
{
    while (true) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        FileDescriptor fd(
            ::accept4(listener, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd.isOpen()) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO || errno == EPERM)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                m_acceptPausedUntil = Clock::now() + acceptPause;
            return;
        }
        if (m_connections.size() >= m_limits.maximumConnections)
            continue; // closed at once
        // One host trickling bytes must not hold every slot.
        Connection connection;
        connection.peer = PeerAddress::from(address);
        connection.host = connection.peer.throttleKey();
        const auto fromHost = std::count_if(m_connections.begin(), m_connections.end(),
                                            [&](const auto& item) { return item.second.host == connection.host; });
        if (static_cast<std::size_t>(fromHost) >= m_limits.maximumConnectionsPerHost)
            continue; // closed at once
        const std::size_t sharedSlots =
            m_limits.maximumConnections - std::min(m_limits.reservedForNewHosts, m_limits.maximumConnections);
        if (fromHost > 0 && m_connections.size() >= sharedSlots)
            continue; // closed at once: the rest is kept for hosts that hold none
        connection.fd = std::move(fd);
        connection.deadline = Clock::now() + m_limits.headDeadline;
        m_connections.emplace(m_nextId++, std::move(connection));
    }
}

bool CompanionListener::serve(ConnectionId id, Connection& connection, short events)
{
    switch (connection.phase) {
    case Connection::Phase::reading:
        return readHead(id, connection);
    case Connection::Phase::waiting:
        // Reset or fully closed: no reply can reach the peer any more.
        return (events & (POLLERR | POLLHUP)) == 0;
    case Connection::Phase::sending:
        if (events & (POLLERR | POLLHUP))
            return false;
        return sendReply(connection);
    case Connection::Phase::draining:
        return drain(connection);
    }
    return false;
}

bool CompanionListener::readHead(ConnectionId id, Connection& connection)
{
    const std::size_t wanted = CompanionRequestHead::nextReadSize(connection.bytes.size());
    const std::size_t had = connection.bytes.size();
    connection.bytes.resize(had + wanted);
    const ssize_t got = ::recv(connection.fd.get(), connection.bytes.data() + had, wanted, 0);
    connection.bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0)
        return false; // the stream ended before the head did

    const auto head = CompanionRequestHead::find(connection.bytes, connection.done);
    connection.done = connection.bytes.size();
    switch (head.status) {
    case CompanionRequestHead::Status::incomplete:
        return true;
    case CompanionRequestHead::Status::tooLarge:
        return false;
    case CompanionRequestHead::Status::complete:
        break;
    }
    connection.bytes.resize(head.length);
    connection.phase = Connection::Phase::waiting;
    connection.deadline = Clock::now() + m_limits.answerDeadline;
    m_handler(id, std::exchange(connection.bytes, {}), connection.peer);
    return true;
}

bool CompanionListener::sendReply(Connection& connection)
{
    while (connection.done < connection.bytes.size()) {
        const ssize_t sent = ::send(connection.fd.get(), connection.bytes.data() + connection.done,
                                    connection.bytes.size() - connection.done, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        connection.done += static_cast<std::size_t>(sent);
    }
    // All sent: end our direction and read off whatever the peer still sends, so closing does
    // not reset the connection under the reply.
    if (::shutdown(connection.fd.get(), SHUT_WR) != 0)
        return false;
    connection.phase = Connection::Phase::draining;
    connection.bytes = {};
    connection.deadline = Clock::now() + m_limits.drainTime;
    return true;
}

bool CompanionListener::drain(Connection& connection)
{
    char scratch[drainChunk];
    // Bounded per wake-up, so one busy peer cannot hold the thread.
    for (int round = 0; round < 4; ++round) {
        const ssize_t got = ::recv(connection.fd.get(), scratch, sizeof scratch, 0);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    return true;
}

} // namespace tarnwick::companion
