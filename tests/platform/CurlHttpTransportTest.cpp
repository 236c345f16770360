// The libcurl transport against a real server on loopback: what is sent, the body cap in both
// forms, the two time limits, and replies that are not HTTP.
#include "platform/http/CurlHttpTransport.h"

#include "fakes/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

constexpr std::uint64_t cap = 1048576;

void expectFailure(const Result<HttpResponse>& result, long code)
{
    ASSERT_FALSE(result.ok()) << "status " << result->status;
    EXPECT_EQ(result.error().domain, "http");
    EXPECT_EQ(result.error().code, code) << result.error().message;
    EXPECT_FALSE(result.error().message.empty());
}

class CurlHttpTransportTest : public ::testing::Test
{
protected:
    HttpRequest get(std::string path = "/usage") const
    {
        HttpRequest request;
        request.url = server.url() + path;
        request.idleTimeout = 5s;
        request.deadline = 10s;
        return request;
    }

    LoopbackHttpServer server;
    CurlHttpTransport transport{{.allowLoopbackHttp = true}};
};

TEST_F(CurlHttpTransportTest, getSendsTheGivenHeadersAndReturnsStatusAndBody)
{
    server.enqueue(Reply::json(200, R"({"ok":true})"));
    auto request = get("/api/oauth/usage?x=1");
    request.headers = {{"Authorization", "Bearer token-1"}, {"anthropic-beta", "beta"}, {"User-Agent", "agent/1"}};

    const auto reply = transport.send(request);
    ASSERT_TRUE(reply.ok()) << reply.error().message;
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, R"({"ok":true})");
    EXPECT_FALSE(reply->truncated);

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/api/oauth/usage?x=1");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer token-1");
    EXPECT_EQ(seen[0].header("anthropic-beta"), "beta");
    EXPECT_EQ(seen[0].header("User-Agent"), "agent/1");
    EXPECT_EQ(seen[0].header("Cookie"), std::nullopt);
    EXPECT_EQ(seen[0].header("Expect"), std::nullopt);
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(CurlHttpTransportTest, postSendsItsBodyAsGiven)
{
    server.enqueue(Reply::json(200, "{}"));
    auto request = get("/v1/oauth/token");
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"grant_type":"refresh_token"})";

    ASSERT_TRUE(transport.send(request).ok());
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].body, R"({"grant_type":"refresh_token"})");
}

TEST_F(CurlHttpTransportTest, errorStatusesAndRedirectsAreRepliesAndNoRedirectIsFollowed)
{
    Reply redirect = Reply::json(302, "");
    redirect.headers.emplace_back("Location", server.url() + "/elsewhere");
    server.enqueue(Reply::json(401, R"({"error":{"message":"expired"}})"));
    server.enqueue(Reply::json(500, ""));
    server.enqueue(redirect);

    const struct
    {
        long status;
        const char* body;
    } expected[] = {{401, R"({"error":{"message":"expired"}})"}, {500, ""}, {302, ""}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.status);
        const auto reply = transport.send(get());
        ASSERT_TRUE(reply.ok()) << reply.error().message;
        EXPECT_EQ(reply->status, e.status);
        EXPECT_EQ(reply->body, e.body);
    }
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& request : seen)
        EXPECT_EQ(request.target, "/usage");
}

TEST_F(CurlHttpTransportTest, bodyCapIsEnforcedAsBytesArrive)
{
    const std::string atCap(cap, 'a');
    const std::string overCap(cap + 1, 'a');
    const struct
    {
        const char* name;
        Reply reply;
        HttpRequest::BodyCap policy;
        std::optional<std::size_t> bodySize; // absent: the request fails with bodyTooLarge
        bool truncated;
    } cases[] = {
        // The server sends the head alone and waits: only a check of the announced length can
        // end the call before the time limits.
        {"announced one byte over", Reply::announcing(cap + 1), HttpRequest::BodyCap::fail, std::nullopt, false},
        {"announced exactly the cap", Reply::json(200, atCap), HttpRequest::BodyCap::fail, cap, false},
        {"chunked exactly the cap", Reply::chunked(200, atCap, 65536), HttpRequest::BodyCap::fail, cap, false},
        {"chunked one byte over", Reply::chunked(200, overCap, 65536), HttpRequest::BodyCap::fail, std::nullopt, false},
        {"chunked one byte over, last chunk alone", Reply::chunked(200, overCap, cap), HttpRequest::BodyCap::fail,
         std::nullopt, false},
        {"keep prefix, chunked over", Reply::chunked(200, overCap, 65536), HttpRequest::BodyCap::keepPrefix, cap, true},
        {"keep prefix, announced over", Reply::json(200, overCap + overCap), HttpRequest::BodyCap::keepPrefix, cap,
         true},
        {"keep prefix, exactly the cap", Reply::chunked(200, atCap), HttpRequest::BodyCap::keepPrefix, cap, false},
        {"empty body", Reply::json(200, ""), HttpRequest::BodyCap::fail, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        auto request = get();
        request.bodyCap = c.policy;
        request.maximumBodyBytes = cap;
        request.idleTimeout = 20s;
        request.deadline = 30s;
        const auto reply = transport.send(request);
        if (!c.bodySize) {
            expectFailure(reply, HttpStatus::bodyTooLarge);
            continue;
        }
        ASSERT_TRUE(reply.ok()) << reply.error().message;
        EXPECT_EQ(reply->body.size(), *c.bodySize);
        EXPECT_EQ(reply->truncated, c.truncated);
        EXPECT_EQ(reply->body.find_first_not_of('a'), std::string::npos);
    }
}

TEST_F(CurlHttpTransportTest, idleTimeOutAndHardDeadlineAreTold)
{
    // Accepts and never answers: nothing moves, so the idle time-out ends it.
    server.enqueue(Reply::stall());
    auto silent = get();
    silent.idleTimeout = 300ms;
    silent.deadline = 20s;
    expectFailure(transport.send(silent), HttpStatus::timedOutIdle);

    // A byte every 20 ms is never idle for long, so only the deadline ends it.
    server.enqueue(Reply::trickle(20ms));
    auto trickling = get();
    trickling.idleTimeout = 1s;
    trickling.deadline = 1500ms;
    expectFailure(transport.send(trickling), HttpStatus::deadlineExceeded);

    // The server is free again afterwards: the abandoned connections were closed.
    server.enqueue(Reply::json(200, "{}"));
    const auto after = transport.send(get());
    ASSERT_TRUE(after.ok()) << after.error().message;
    EXPECT_EQ(after->status, 200);
}

TEST_F(CurlHttpTransportTest, repliesThatAreNotHttpAreInvalid)
{
    for (const char* bytes : {"hello, this is not http\r\n\r\n", ""}) {
        SCOPED_TRACE(bytes);
        server.enqueue(Reply::raw(bytes));
        expectFailure(transport.send(get()), HttpStatus::invalidResponse);
    }
}

TEST_F(CurlHttpTransportTest, refusedConnectionIsATransportFailure)
{
    // A port that was just free: nobody listens there.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);

    auto request = get();
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/usage";
    expectFailure(transport.send(request), HttpStatus::transportFailed);
}

TEST_F(CurlHttpTransportTest, requestsOutsideWhatIsAllowedAreRefusedBeforeSending)
{
    CurlHttpTransport strict;
    const auto port = server.url().substr(server.url().rfind(':'));
    const struct
    {
        const char* name;
        CurlHttpTransport* transport;
        HttpRequest request;
    } cases[] = {
        {"loopback http without the switch", &strict, get()},
        {"http to a name, not the loopback address", &transport,
         [&] {
             auto r = get();
             r.url = "http://localhost" + port + "/usage";
             return r;
         }()},
        {"another scheme", &transport,
         [&] {
             auto r = get();
             r.url = "ftp://127.0.0.1" + port + "/usage";
             return r;
         }()},
        {"not a URL", &transport,
         [&] {
             auto r = get();
             r.url = "api.anthropic.com/api/oauth/usage";
             return r;
         }()},
        {"line break in a header value", &transport,
         [&] {
             auto r = get();
             r.headers = {{"Authorization", "Bearer secret-token\r\nX-Injected: 1"}};
             return r;
         }()},
        {"header name with a colon", &transport,
         [&] {
             auto r = get();
             r.headers = {{"X-Bad: name", "value"}};
             return r;
         }()},
        {"another method", &transport,
         [&] {
             auto r = get();
             r.method = "PUT";
             return r;
         }()},
        {"GET with a body", &transport,
         [&] {
             auto r = get();
             r.body = "{}";
             return r;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.transport->send(c.request);
        expectFailure(result, HttpStatus::invalidRequest);
        if (!result.ok()) {
            EXPECT_EQ(result.error().message.find("secret-token"), std::string::npos);
        }
    }
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace tarnwick::platform
