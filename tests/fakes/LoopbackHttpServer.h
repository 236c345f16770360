#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: it answers each connection with the next
// scripted reply (a 500 when the script has run out), records every request, and can also stall,
// trickle a body forever or send bytes that are not HTTP. One connection at a time on its own
// thread; the destructor stops it, also in the middle of a stalled reply.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tarnwick::testing {

class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string target; // path and query
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // The first header of that name, compared without case.
        std::optional<std::string> header(std::string_view name) const;
    };

    struct Reply
    {
        enum class Kind
        {
            complete, // head and body, then the connection closes
            chunked,  // the body in chunks of `chunkSize`, without a length
            stall,    // reads the request and never answers
            trickle,  // a head without length, then one body byte per `interval`, never ending
            raw,      // `body` written as it is, then the connection closes
        };

        Kind kind = Kind::complete;
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // complete: the Content-Length sent instead of the body's size, and no body at all; the
        // connection then stays open until the client leaves.
        std::optional<std::uint64_t> announcedLength;
        std::size_t chunkSize = 16384;
        std::chrono::milliseconds interval{20};

        static Reply json(int status, std::string body);
        static Reply chunked(int status, std::string body, std::size_t chunkSize = 16384);
        static Reply announcing(std::uint64_t length);
        static Reply stall();
        static Reply trickle(std::chrono::milliseconds interval);
        static Reply raw(std::string bytes);
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port>", without a trailing slash.
    std::string url() const;

    void enqueue(Reply reply);
    // Runs on the server thread with each request, before its reply is sent.
    void onRequest(std::function<void(const Request&)> hook);
    std::vector<Request> requests() const;

private:
    void run();
    void serve(int connection);
    std::optional<Request> readRequest(int connection);
    bool sendAll(int connection, std::string_view bytes);
    // Waits until the client closes the connection or the server stops.
    void waitForClientToLeave(int connection);
    bool stopping() const;

    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    std::uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::deque<Reply> m_script;
    std::vector<Request> m_requests;
    std::function<void(const Request&)> m_hook;
    std::thread m_thread;
};

} // namespace tarnwick::testing
