#include "fakes/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::testing {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string head(const LoopbackHttpServer::Reply& reply, std::string_view framing)
{
    std::string text =
        "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " Scripted") + "\r\n";
    for (const auto& [name, value] : reply.headers)
        text += name + ": " + value + "\r\n";
    text += framing;
    text += "Connection: close\r\n\r\n";
    return text;
}

} // namespace

std::optional<std::string> LoopbackHttpServer::Request::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::json(int status, std::string body)
{
    Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = std::move(body);
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::chunked(int status, std::string body, std::size_t chunkSize)
{
    Reply reply = json(status, std::move(body));
    reply.kind = Kind::chunked;
    reply.chunkSize = chunkSize;
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::announcing(std::uint64_t length)
{
    Reply reply = json(200, {});
    reply.announcedLength = length;
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::stall()
{
    Reply reply;
    reply.kind = Kind::stall;
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::trickle(std::chrono::milliseconds interval)
{
    Reply reply = json(200, {});
    reply.kind = Kind::trickle;
    reply.interval = interval;
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::raw(std::string bytes)
{
    Reply reply;
    reply.kind = Kind::raw;
    reply.body = std::move(bytes);
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || ::pipe2(m_stopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("loopback server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("loopback server: cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    const char stop = 's';
    (void)!::write(m_stopPipe[1], &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
}

std::string LoopbackHttpServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void LoopbackHttpServer::enqueue(Reply reply)
{
    const std::lock_guard lock(m_mutex);
    m_script.push_back(std::move(reply));
}

void LoopbackHttpServer::onRequest(std::function<void(const Request&)> hook)
{
    const std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

bool LoopbackHttpServer::stopping() const
{
    pollfd stop{m_stopPipe[0], POLLIN, 0};
    return ::poll(&stop, 1, 0) > 0;
}

void LoopbackHttpServer::run()
{
    while (true) {
        pollfd fds[] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        serve(connection);
        ::close(connection);
    }
}

std::optional<LoopbackHttpServer::Request> LoopbackHttpServer::readRequest(int connection)
{
    std::string data;
    size_t headEnd = std::string::npos;
    std::optional<size_t> bodyLength;
    while (true) {
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                bodyLength = 0;
                size_t lineStart = data.find("\r\n") + 2;
                while (lineStart < headEnd) {
                    const size_t lineEnd = data.find("\r\n", lineStart);
                    const std::string_view line(data.data() + lineStart, lineEnd - lineStart);
                    const auto colon = line.find(':');
                    if (colon != std::string_view::npos &&
                        equalsIgnoringCase(line.substr(0, colon), "content-length")) {
                        auto value = line.substr(colon + 1);
                        while (!value.empty() && value.front() == ' ')
                            value.remove_prefix(1);
                        size_t parsed = 0;
                        std::from_chars(value.data(), value.data() + value.size(), parsed);
                        bodyLength = parsed;
                    }
                    lineStart = lineEnd + 2;
                }
            }
        }
        if (bodyLength && data.size() >= headEnd + 4 + *bodyLength)
            break;
        pollfd fds[] = {{connection, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return std::nullopt;
        char buffer[16384];
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return std::nullopt;
        data.append(buffer, static_cast<size_t>(n));
    }

    Request request;
    const size_t firstLineEnd = data.find("\r\n");
    const std::string_view firstLine(data.data(), firstLineEnd);
    const size_t space1 = firstLine.find(' ');
    const size_t space2 = firstLine.find(' ', space1 + 1);
    request.method = std::string(firstLine.substr(0, space1));
    request.target = std::string(firstLine.substr(space1 + 1, space2 - space1 - 1));
    size_t lineStart = firstLineEnd + 2;
    while (lineStart < headEnd) {
        const size_t lineEnd = data.find("\r\n", lineStart);
        const std::string_view line(data.data() + lineStart, lineEnd - lineStart);
        const auto colon = line.find(':');
        auto value = line.substr(colon == std::string_view::npos ? line.size() : colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        lineStart = lineEnd + 2;
    }
    request.body = data.substr(headEnd + 4, *bodyLength);
    return request;
}

bool LoopbackHttpServer::sendAll(int connection, std::string_view bytes)
{
    while (!bytes.empty()) {
        pollfd fds[] = {{connection, POLLOUT, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return false;
        const ssize_t n = ::send(connection, bytes.data(), std::min<size_t>(bytes.size(), 65536), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void LoopbackHttpServer::waitForClientToLeave(int connection)
{
    while (true) {
        pollfd fds[] = {{connection, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        char buffer[4096];
        if (::recv(connection, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

void LoopbackHttpServer::serve(int connection)
{
    const auto request = readRequest(connection);
    if (!request)
        return;
    std::function<void(const Request&)> hook;
    Reply reply;
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(*request);
        hook = m_hook;
        if (m_script.empty()) {
            reply = Reply::json(500, R"({"error":{"message":"unscripted request"}})");
        } else {
            reply = std::move(m_script.front());
            m_script.pop_front();
        }
    }
    if (hook)
        hook(*request);

    switch (reply.kind) {
    case Reply::Kind::complete:
        if (reply.announcedLength) {
            if (sendAll(connection, head(reply, "Content-Length: " + std::to_string(*reply.announcedLength) + "\r\n")))
                waitForClientToLeave(connection);
            return;
        }
        (void)sendAll(connection,
                      head(reply, "Content-Length: " + std::to_string(reply.body.size()) + "\r\n") + reply.body);
        return;
    case Reply::Kind::chunked: {
        if (!sendAll(connection, head(reply, "Transfer-Encoding: chunked\r\n")))
            return;
        std::string_view rest = reply.body;
        while (!rest.empty()) {
            const auto piece = rest.substr(0, std::max<size_t>(reply.chunkSize, 1));
            rest.remove_prefix(piece.size());
            char size[32];
            const auto end = std::to_chars(size, size + sizeof size, piece.size(), 16).ptr;
            if (!sendAll(connection, std::string(size, end) + "\r\n" + std::string(piece) + "\r\n"))
                return;
        }
        (void)sendAll(connection, "0\r\n\r\n");
        return;
    }
    case Reply::Kind::stall:
        waitForClientToLeave(connection);
        return;
    case Reply::Kind::trickle:
        if (!sendAll(connection, head(reply, "")))
            return;
        while (true) {
            pollfd fds[] = {{m_stopPipe[0], POLLIN, 0}};
            if (::poll(fds, 1, static_cast<int>(reply.interval.count())) != 0)
                return;
            if (!sendAll(connection, " "))
                return;
        }
    case Reply::Kind::raw:
        (void)sendAll(connection, reply.body);
        return;
    }
}

} // namespace tarnwick::testing
