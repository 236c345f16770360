#include "companion/CompanionRequest.h"
#include "companion/CompanionRequestHead.h"
#include "companion/CompanionResponse.h"
#include "companion/UriReference.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::companion {
namespace {

using Route = CompanionRequest::Route;

TEST(CompanionRequest, routesTheRequestLine)
{
    const struct
    {
        const char* name;
        std::string head;
        CompanionRequest expected;
    } cases[] = {
        {"ping with headers", "GET /ping HTTP/1.1\r\nHost: mac.local\r\nAccept: */*", {Route::ping}},
        {"ping with any query", "GET /ping?token=nope&x HTTP/1.1", {Route::ping}},
        {"runs of spaces", "GET  /ping   HTTP/1.1", {Route::ping}},
        {"no version", "GET /ping", {Route::ping}},
        {"leading spaces", "  GET /ping HTTP/1.1", {Route::ping}},
        {"absolute target", "GET http://mac.local:49152/ping?x=1 HTTP/1.1", {Route::ping}},
        {"absolute target with IPv6 host", "GET http://[fe80::1]:80/ping HTTP/1.1", {Route::ping}},
        {"percent-encoded path", "GET /p%69ng HTTP/1.1", {Route::ping}},
        {"fragment", "GET /ping#top HTTP/1.1", {Route::ping}},
        {"lower-case method", "get /ping HTTP/1.1", {Route::badRequest}},
        {"other method", "POST /ping HTTP/1.1", {Route::badRequest}},
        {"method alone", "GET", {Route::badRequest}},
        {"empty head", "", {Route::badRequest}},
        {"tab instead of space", "GET\t/ping HTTP/1.1", {Route::badRequest}},
        {"bad percent escape", "GET /ping%2 HTTP/1.1", {Route::badRequest}},
        {"non-ASCII target", "GET /p\xc3\xadng HTTP/1.1", {Route::badRequest}},
        {"bad port", "GET http://mac.local:80x/ping HTTP/1.1", {Route::badRequest}},
        {"colon in first relative segment", "GET 1a:b/ping HTTP/1.1", {Route::badRequest}},
        {"request line split only at CR LF", "GET /ping\nHost: x HTTP/1.1", {Route::badRequest}},
        {"trailing slash", "GET /ping/ HTTP/1.1", {Route::notFound}},
        {"longer path", "GET /snapshots HTTP/1.1", {Route::notFound}},
        {"snapshot with trailing slash", "GET /snapshot/?token=123456 HTTP/1.1", {Route::notFound}},
        {"root", "GET / HTTP/1.1", {Route::notFound}},
        {"authority without path", "GET //ping HTTP/1.1", {Route::notFound}},
        {"snapshot without query", "GET /snapshot HTTP/1.1", {Route::snapshot, std::nullopt}},
        {"empty query", "GET /snapshot? HTTP/1.1", {Route::snapshot, std::nullopt}},
        {"token", "GET /snapshot?token=012345 HTTP/1.1", {Route::snapshot, "012345"}},
        {"token among others", "GET /snapshot?a=1&token=012345&b HTTP/1.1", {Route::snapshot, "012345"}},
        {"capital T", "GET /snapshot?Token=012345 HTTP/1.1", {Route::snapshot, std::nullopt}},
        {"token without =", "GET /snapshot?token HTTP/1.1", {Route::snapshot, std::nullopt}},
        {"first token without = wins", "GET /snapshot?token&token=012345 HTTP/1.1", {Route::snapshot, std::nullopt}},
        {"empty token", "GET /snapshot?token= HTTP/1.1", {Route::snapshot, ""}},
        {"first of two tokens", "GET /snapshot?token=111111&token=012345 HTTP/1.1", {Route::snapshot, "111111"}},
        {"decoded name and value", "GET /snapshot?t%6Fken=01%32345 HTTP/1.1", {Route::snapshot, "012345"}},
        {"plus stays a plus", "GET /snapshot?token=01+345 HTTP/1.1", {Route::snapshot, "01+345"}},
        {"value up to the next &", "GET /snapshot?token=0=1&x HTTP/1.1", {Route::snapshot, "0=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompanionRequest::parse(c.head), c.expected);
    }
}

TEST(CompanionRequestHead, mustEndWithinTheFirst8192Bytes)
{
    const auto head = [](std::size_t total) {
        // "GET /ping HTTP/1.1\r\nX: aaa...\r\n\r\n" of `total` bytes
        const std::string start = "GET /ping HTTP/1.1\r\nX: ";
        return start + std::string(total - start.size() - 4, 'a') + "\r\n\r\n";
    };
    const auto exact = CompanionRequestHead::find(head(8192));
    EXPECT_EQ(exact.status, CompanionRequestHead::Status::complete);
    EXPECT_EQ(exact.length, 8188u);
    EXPECT_EQ(CompanionRequestHead::find(head(8193)).status, CompanionRequestHead::Status::tooLarge);
    // What follows the empty line never counts against the head.
    EXPECT_EQ(CompanionRequestHead::find(head(8192) + "body").status, CompanionRequestHead::Status::complete);
    EXPECT_EQ(CompanionRequestHead::find(std::string(8192, 'a')).status, CompanionRequestHead::Status::incomplete);
    EXPECT_EQ(CompanionRequestHead::find(std::string(8193, 'a')).status, CompanionRequestHead::Status::tooLarge);
}

TEST(CompanionRequestHead, findsAnEmptyLineThatStraddlesTwoReads)
{
    const std::string received = "GET /ping HTTP/1.1\r\n\r\n";
    // The first read ended after "\r\n\r"; only the new byte is unsearched.
    const auto found = CompanionRequestHead::find(received, received.size() - 1);
    EXPECT_EQ(found.status, CompanionRequestHead::Status::complete);
    EXPECT_EQ(found.length, 18u);
}

TEST(CompanionRequestHead, readsNeverOvershootTheCapByMoreThanOneByte)
{
    EXPECT_EQ(CompanionRequestHead::nextReadSize(0), 4096u);
    EXPECT_EQ(CompanionRequestHead::nextReadSize(4096), 4096u);
    EXPECT_EQ(CompanionRequestHead::nextReadSize(5000), 3193u);
    EXPECT_EQ(CompanionRequestHead::nextReadSize(8192), 1u);
}

TEST(CompanionResponse, framesEveryReplyTheSameWay)
{
    EXPECT_EQ(CompanionResponse::ping(), "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 47\r\n"
                                         "Connection: close\r\n\r\n{\"app\":\"tarnwick\",\"needsToken\":true,\"schema\":1}");
    EXPECT_EQ(CompanionResponse::forbiddenReply(),
              "HTTP/1.1 403 Forbidden\r\nContent-Type: application/json\r\nContent-Length: 34\r\n"
              "Connection: close\r\n\r\n{\"error\":\"pairing token mismatch\"}");
    EXPECT_EQ(CompanionResponse::notFoundReply(), "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\n"
                                                  "Content-Length: 21\r\nConnection: close\r\n\r\n{\"error\":\"not found\"}");
    EXPECT_EQ(CompanionResponse::badRequestReply(),
              "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nContent-Length: 23\r\n"
              "Connection: close\r\n\r\n{\"error\":\"bad request\"}");
    // The length counts bytes, not characters.
    EXPECT_EQ(CompanionResponse::compose("200 OK", "\"·\""),
              "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4\r\nConnection: close\r\n\r\n\"·\"");
}

} // namespace
} // namespace tarnwick::companion
