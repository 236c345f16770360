// Runs under with-keyring.sh: a private session bus and a gnome-keyring of its own. The Claude
// usage client against the real Secret Service holding a "Claude Code-credentials" item, and a
// scripted server on loopback.
#include "fakes/LoopbackHttpServer.h"
#include "fakes/TempHome.h"
#include "limits/ClaudeUsageClient.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/secrets/LibsecretSecrets.h"

#include <gtest/gtest.h>

namespace tarnwick::limits {
namespace {

using namespace std::chrono_literals;
using platform::Date;
using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

constexpr const char* service = "Claude Code-credentials";
constexpr double nowSeconds = 1'750'000'000;

class FixedClock final : public platform::Clock
{
public:
    Date now() const override { return Date::fromSince1970(nowSeconds); }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
};

class ClaudeKeyringTest : public ::testing::Test
{
protected:
    void TearDown() override { (void)secrets.remove(service, account); }

    platform::LibsecretSecrets secrets{20s};
    const std::string account = platform::loginUserName();
    testing::TempHome home;
    LoopbackHttpServer server;
    platform::CurlHttpTransport transport{{.allowLoopbackHttp = true}};
    FixedClock clock;
    ClaudeUsageClient client{
        secrets, transport, home.paths(), clock, ClaudeEndpoints{server.url(), server.url(), 5s, 5s}, account};
};

TEST_F(ClaudeKeyringTest, refreshedTokenIsWrittenBackIntoTheSameItem)
{
    ASSERT_FALSE(account.empty());
    ASSERT_TRUE(secrets
                    .set(service, account,
                         R"({"claudeAiOauth":{"accessToken":"secret-a1","refreshToken":"secret-r1","expiresAt":1,)"
                         R"("subscriptionType":"pro"},"other":[1,2]})")
                    .ok());
    const auto before = secrets.get(service, account);
    ASSERT_TRUE(before.ok()) << before.error().message;

    server.enqueue(Reply::json(401, ""));
    server.enqueue(Reply::json(200, R"({"access_token":"secret-a2","expires_in":60,"scope":["x"]})"));
    server.enqueue(Reply::json(200, R"({"seven_day":{"utilization":33}})"));
    const auto snapshot = client.fetch();
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
    EXPECT_EQ(snapshot->plan, "Pro");
    EXPECT_EQ(snapshot->generalUsedPercent, 33);

    const auto after = secrets.get(service, account);
    ASSERT_TRUE(after.ok()) << after.error().message;
    EXPECT_EQ(after->reference, before->reference);
    EXPECT_EQ(after->secret, R"({"claudeAiOauth":{"accessToken":"secret-a2","refreshToken":"secret-r1",)"
                             R"("expiresAt":1750000060000,"subscriptionType":"pro","scopes":["x"]},"other":[1,2]})");

    server.enqueue(Reply::json(200, R"({"seven_day":{"utilization":33}})"));
    const std::map<std::string, std::string> expected{
        {"candidate Claude Code-credentials", "parses, expires 2025-06-15 15:07:40 +0000"},
        {"credentials", "ok (expires 2025-06-15 15:07:40 +0000)"},
        {"usage", "ok (1 windows: All models · week)"},
    };
    EXPECT_EQ(client.diagnose(), expected);
}

TEST_F(ClaudeKeyringTest, unusableItemIsMarkedDeadWithItsModificationDate)
{
    ASSERT_TRUE(secrets.set(service, account, R"({"notClaude":true})").ok());
    const auto listed = secrets.list(service, account);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1u);
    ASSERT_TRUE(listed->front().modified.has_value());

    const auto first = client.fetch();
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(first.error().description(), "Claude credentials returned an unreadable response");
    const auto state = client.credentials().deadItems().load();
    ASSERT_EQ(state.dead.count(service), 1u);
    EXPECT_EQ(state.dead.at(service), listed->front().modified->since1970());

    const auto second = client.fetch();
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().description(), "Sign in to Claude Code");
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace tarnwick::limits
