// The Claude usage client against a scripted HTTP server on loopback, with credentials in a
// temporary HOME or in the fake keyring: the live reading, the one refresh, the desktop-file
// fallback, every failure text, and the diagnosis.
#include "limits/ClaudeUsageClient.h"

#include "fakes/FakeSecrets.h"
#include "fakes/LoopbackHttpServer.h"
#include "fakes/TempHome.h"
#include "limits/ClaudeUsageReply.h"
#include "platform/http/CurlHttpTransport.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace tarnwick::limits {
namespace {

using namespace std::chrono_literals;
using platform::Date;
using testing::FakeSecrets;
using testing::LoopbackHttpServer;
using testing::TempHome;
using Reply = LoopbackHttpServer::Reply;
using Operation = FakeSecrets::Operation;

constexpr const char* account = "tester";
constexpr const char* plainService = "Claude Code-credentials";
constexpr double nowSeconds = 1'750'000'000; // 2025-06-15 15:06:40 UTC
constexpr const char* desktopStatus =
    "Via Claude Desktop — run `claude` in a terminal to reconnect for per-model limits";
constexpr const char* signInExpired = "Claude sign-in expired — run `claude` in a terminal to reconnect";

// Every token in these tests contains "secret-", so a leak is easy to spot.
constexpr const char* usageBody =
    R"({"five_hour":{"utilization":12.5,"resets_at":"2025-06-15T20:00:00.000Z"},)"
    R"("seven_day":{"utilization":40,"resets_at":null},"seven_day_opus":null,"iguana":{"utilization":"5"}})";
constexpr const char* tokenBody =
    R"({"access_token":"secret-access-2","expires_in":3600,"refresh_token":"secret-refresh-2",)"
    R"("scope":"user:inference  user:profile"})";

class FixedClock final : public platform::Clock
{
public:
    Date now() const override { return Date::fromSince1970(nowSeconds); }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
};

std::string credentialDocument(double expiresAtSeconds, const char* tier = "default_claude_max_20x")
{
    return R"({"claudeAiOauth":{"accessToken":"secret-access-1","refreshToken":"secret-refresh-1","expiresAt":)" +
           std::to_string(static_cast<long long>(expiresAtSeconds * 1000)) +
           R"(,"scopes":["user:inference"],"subscriptionType":"max","rateLimitTier":")" + tier +
           R"("},"mcpOAuth":{"kept":true}})";
}

std::string desktopDocument(double sampleSeconds, const std::string& usage = R"({"fh":20,"sd":55})")
{
    return R"({"samples":[{"t":)" + std::to_string(static_cast<long long>((nowSeconds - 4000) * 1000)) +
           R"(,"u":{"fh":1,"sd":1}},{"t":)" + std::to_string(static_cast<long long>(sampleSeconds * 1000)) +
           R"(,"u":)" + usage + "}]}";
}

void expectNoSecret(const std::string& text)
{
    EXPECT_EQ(text.find("secret-"), std::string::npos) << text;
}

class ClaudeUsageClientTest : public ::testing::Test
{
protected:
    ClaudeEndpoints endpoints(std::chrono::milliseconds usageTimeout = 5s) const
    {
        return ClaudeEndpoints{server.url(), server.url() + "/signin", usageTimeout, 5s};
    }

    void seedItem(const std::string& document = credentialDocument(nowSeconds + 3600))
    {
        itemReference = secrets.seed(plainService, account, document, itemModified);
    }
    void writeCredentialsFile(const std::string& document = credentialDocument(nowSeconds + 3600)) const
    {
        home.write(".claude/.credentials.json", document);
    }
    void writeDesktopFile(const std::string& document = desktopDocument(nowSeconds - 30)) const
    {
        home.write(".config/Claude/plan-usage-history.json", document);
    }
    std::string stateFile() const { return home.read(".local/share/Tarnwick/claude-keychain-dead-v1.json"); }
    std::string itemSecret() const { return secrets.items.at(0).secret; }

    std::vector<std::string> targets() const
    {
        std::vector<std::string> seen;
        for (const auto& request : server.requests())
            seen.push_back(request.method + " " + request.target);
        return seen;
    }

    TempHome home;
    FakeSecrets secrets;
    LoopbackHttpServer server;
    platform::CurlHttpTransport transport{{.allowLoopbackHttp = true}};
    FixedClock clock;
    ClaudeUsageClient client{secrets, transport, home.paths(), clock, endpoints(), account};
    Date itemModified = Date::fromSince1970(nowSeconds - 500);
    std::string itemReference;
};

TEST_F(ClaudeUsageClientTest, liveReadingFromAKeyringItem)
{
    seedItem();
    server.enqueue(Reply::json(200, usageBody));

    const auto snapshot = client.fetch();
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
    EXPECT_EQ(*snapshot, (ProviderSnapshot{
                             ProviderIdentity::claude(),
                             "Max 20×",
                             40,
                             {
                                 {"All models · week", 40, std::nullopt},
                                 {"Session", 12.5, Date::fromSince1970(1750017600)},
                             },
                             Date::fromSince1970(nowSeconds),
                             true,
                             std::nullopt,
                         }));

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/api/oauth/usage");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer secret-access-1");
    EXPECT_EQ(seen[0].header("anthropic-beta"), "oauth-2025-04-20");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].header("User-Agent"), "claude-cli/2.0.0 (external, tarnwick)");
}

TEST_F(ClaudeUsageClientTest, keyringItemIsRefreshedOnceAndWrittenBackByReference)
{
    seedItem();
    server.enqueue(Reply::json(401, R"({"error":{"message":"token expired"}})"));
    server.enqueue(Reply::json(200, tokenBody));
    server.enqueue(Reply::json(200, usageBody));

    const auto snapshot = client.fetch();
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
    EXPECT_TRUE(snapshot->isLive);
    EXPECT_EQ(snapshot->windows.size(), 2u);

    EXPECT_EQ(targets(), (std::vector<std::string>{"GET /api/oauth/usage", "POST /signin/v1/oauth/token",
                                                   "GET /api/oauth/usage"}));
    const auto seen = server.requests();
    const auto& token = seen[1];
    EXPECT_EQ(token.header("Content-Type"), "application/json");
    EXPECT_EQ(token.header("User-Agent"), "claude-cli/2.0.0 (external, tarnwick)");
    EXPECT_EQ(token.header("Authorization"), std::nullopt);
    EXPECT_EQ(token.header("anthropic-beta"), std::nullopt);
    simdjson::dom::parser parser;
    simdjson::dom::object body;
    ASSERT_EQ(parser.parse(token.body).get_object().get(body), simdjson::SUCCESS) << token.body;
    EXPECT_EQ(body.size(), 3u);
    EXPECT_EQ(std::string_view(body["grant_type"]), "refresh_token");
    EXPECT_EQ(std::string_view(body["refresh_token"]), "secret-refresh-1");
    EXPECT_EQ(std::string_view(body["client_id"]), "5c3e8f0b-7a24-4d6e-b1f9-2e7a60c4d83f");
    EXPECT_EQ(seen[2].header("Authorization"), "Bearer secret-access-2");

    // The item the credential came from holds the new token; everything else stays.
    EXPECT_EQ(itemSecret(),
              R"({"claudeAiOauth":{"accessToken":"secret-access-2","refreshToken":"secret-refresh-2",)"
              R"("expiresAt":1750003600000,"scopes":["user:inference","user:profile"],"subscriptionType":"max",)"
              R"("rateLimitTier":"default_claude_max_20x"},"mcpOAuth":{"kept":true}})");
    std::vector<FakeSecrets::Call> writes;
    for (const auto& call : secrets.calls) {
        if (call.operation == Operation::read || call.operation == Operation::update ||
            call.operation == Operation::set)
            writes.push_back(call);
    }
    EXPECT_EQ(writes, (std::vector<FakeSecrets::Call>{{Operation::read, plainService, {}, itemReference},
                                                      {Operation::update, plainService, {}, itemReference}}));
}

TEST_F(ClaudeUsageClientTest, refreshedTokenIsNotWrittenOverAnItemRotatedMeanwhile)
{
    seedItem();
    const std::string rotated = R"({"claudeAiOauth":{"accessToken":"secret-c","refreshToken":"secret-rotated"}})";
    server.onRequest([&](const LoopbackHttpServer::Request& request) {
        // Claude Code refreshes the same item while our refresh is in flight.
        if (request.method == "POST")
            secrets.items.at(0).secret = rotated;
    });
    server.enqueue(Reply::json(401, ""));
    server.enqueue(Reply::json(200, tokenBody));
    server.enqueue(Reply::json(200, usageBody));

    const auto snapshot = client.fetch();
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
    EXPECT_EQ(itemSecret(), rotated);
}

TEST_F(ClaudeUsageClientTest, rejectedRefreshMarksTheKeyringItemDeadUntilItChanges)
{
    for (const int status : {400, 401}) {
        SCOPED_TRACE(status);
        TempHome caseHome;
        FakeSecrets keyring;
        keyring.seed(plainService, account, credentialDocument(nowSeconds + 3600), itemModified);
        const ClaudeUsageClient caseClient(keyring, transport, caseHome.paths(), clock, endpoints(), account);
        server.enqueue(Reply::json(401, ""));
        server.enqueue(Reply::json(status, R"({"error":{"message":"invalid_grant"}})"));

        const auto first = caseClient.fetch();
        ASSERT_FALSE(first.ok());
        EXPECT_EQ(first.error().description(), signInExpired);
        EXPECT_EQ(caseHome.read(".local/share/Tarnwick/claude-keychain-dead-v1.json"),
                  R"({"dead":{"Claude Code-credentials":1749999500},"denied":[]})");

        const auto skipped = caseClient.fetch();
        ASSERT_FALSE(skipped.ok());
        EXPECT_EQ(skipped.error().description(), "Sign in to Claude Code");

        keyring.items[0].modified = itemModified.adding(60);
        server.enqueue(Reply::json(200, usageBody));
        EXPECT_TRUE(caseClient.fetch().ok());
    }
    EXPECT_EQ(server.requests().size(), 6u);
}

TEST_F(ClaudeUsageClientTest, fileCredentialIsNeverRefreshedAndTheFileStaysByteIdentical)
{
    for (const bool expired : {false, true}) {
        for (const int status : {401, 403}) {
            SCOPED_TRACE(std::to_string(status) + (expired ? " expired" : " unexpired"));
            TempHome caseHome;
            const auto contents = credentialDocument(nowSeconds + (expired ? -60 : 3600), "default_claude_max_5x");
            const auto file = caseHome.write(".claude/.credentials.json", contents);
            const auto before = std::filesystem::last_write_time(file);
            const ClaudeUsageClient caseClient(secrets, transport, caseHome.paths(), clock, endpoints(), account);
            const auto requestsBefore = server.requests().size();

            server.enqueue(Reply::json(status, ""));
            const auto failed = caseClient.fetch();
            ASSERT_FALSE(failed.ok());
            EXPECT_EQ(failed.error().description(), signInExpired);

            // With the desktop app's file the reading falls back, plan from the credentials.
            caseHome.write(".config/Claude/plan-usage-history.json", desktopDocument(nowSeconds - 30));
            server.enqueue(Reply::json(status, ""));
            const auto fallback = caseClient.fetch();
            ASSERT_TRUE(fallback.ok()) << fallback.error().description();
            EXPECT_EQ(fallback->plan, "Max 5×");
            EXPECT_EQ(fallback->statusMessage, desktopStatus);

            EXPECT_EQ(server.requests().size(), requestsBefore + 2) << "only usage requests, no refresh";
            EXPECT_EQ(caseHome.read(".claude/.credentials.json"), contents);
            EXPECT_EQ(std::filesystem::last_write_time(file), before);
            EXPECT_FALSE(std::filesystem::exists(caseHome.path() / ".local"));
        }
    }
    for (const auto& call : secrets.calls)
        EXPECT_TRUE(call.operation == Operation::list || call.operation == Operation::get);
}

TEST_F(ClaudeUsageClientTest, rejectedRetryIsNotRefreshedAgain)
{
    seedItem();
    server.enqueue(Reply::json(401, ""));
    server.enqueue(Reply::json(200, tokenBody));
    server.enqueue(Reply::json(403, ""));

    const auto result = client.fetch();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().description(), "Sync failed (HTTP 403)");
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(stateFile(), "");
}

TEST_F(ClaudeUsageClientTest, usageFailuresEndInTheirTexts)
{
    const std::string overCap(1048577, ' ');
    const struct
    {
        const char* name;
        Reply reply;
        const char* text;
        std::chrono::milliseconds usageTimeout = 5s;
    } cases[] = {
        {"429", Reply::json(429, R"({"error":{"message":"slow down"}})"), "Provider is busy — trying again soon"},
        {"500 with error.message", Reply::json(500, R"({"error":{"message":"Internal trouble"}})"), "Internal trouble"},
        {"500 with top-level message", Reply::json(500, R"({"message":"Top trouble","error":"text"})"), "Top trouble"},
        {"500 with error.message not a string", Reply::json(500, R"({"error":{"message":5}})"),
         "Sync failed (HTTP 500)"},
        {"500 without a message", Reply::json(500, ""), "Sync failed (HTTP 500)"},
        {"500 echoing the token", Reply::json(500, R"({"error":{"message":"Bad token secret-access-1"}})"),
         "Sync failed (HTTP 500)"},
        {"502 not JSON", Reply::json(502, "<html>bad gateway</html>"), "Sync failed (HTTP 502)"},
        {"200 without windows",
         Reply::json(200, R"({"five_hour":null,"seven_day":{"resets_at":1},"x":{"utilization":"5"},"y":3})"),
         "Claude usage returned an unreadable response"},
        {"200 array", Reply::json(200, "[1,2]"), "Claude usage returned an unreadable response"},
        {"200 not JSON", Reply::json(200, "utilization"), "Claude usage returned an unreadable response"},
        {"200 empty", Reply::json(200, ""), "Claude usage returned an unreadable response"},
        {"announced over the cap", Reply::announcing(1048577), "Claude response exceeded the safe size limit"},
        {"chunked over the cap", Reply::chunked(200, overCap), "Claude response exceeded the safe size limit"},
        {"not HTTP", Reply::raw("SSH-2.0-OpenSSH\r\n"), "Claude returned an unreadable response"},
        {"never answers", Reply::stall(), "The request timed out.", 300ms},
        {"never finishes", Reply::trickle(20ms), "Claude sync timed out", 600ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        caseHome.write(".claude/.credentials.json", credentialDocument(nowSeconds + 3600));
        const ClaudeUsageClient caseClient(secrets, transport, caseHome.paths(), clock, endpoints(c.usageTimeout),
                                           account);
        server.enqueue(c.reply);
        const auto result = caseClient.fetch();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().description(), c.text);
        expectNoSecret(result.error().description());

        // The same failure with the desktop app's file: its reading instead.
        caseHome.write(".config/Claude/plan-usage-history.json", desktopDocument(nowSeconds - 30));
        server.enqueue(c.reply);
        const auto fallback = caseClient.fetch();
        ASSERT_TRUE(fallback.ok()) << fallback.error().description();
        EXPECT_EQ(fallback->statusMessage, desktopStatus);
    }
}

TEST_F(ClaudeUsageClientTest, tokenRefreshFailuresEndInTheirTexts)
{
    const struct
    {
        const char* name;
        Reply reply;
        const char* text;
        bool marksDead;
    } cases[] = {
        {"without access_token", Reply::json(200, R"({"expires_in":3600})"),
         "Claude OAuth returned an unreadable response", false},
        {"expires_in as text", Reply::json(200, R"({"access_token":"secret-x","expires_in":"3600"})"),
         "Claude OAuth returned an unreadable response", false},
        {"expires_in beyond any date", Reply::json(200, R"({"access_token":"secret-x","expires_in":1e300})"),
         "Claude OAuth returned an unreadable response", false},
        {"not an object", Reply::json(200, R"(["secret-x"])"), "Claude OAuth returned an unreadable response", false},
        {"server error", Reply::json(500, R"({"error":{"message":"Token service down"}})"), "Token service down",
         false},
        {"429", Reply::json(429, ""), "Provider is busy — trying again soon", false},
        {"echoing the refresh token", Reply::json(500, R"({"message":"unknown secret-refresh-1"})"),
         "Sync failed (HTTP 500)", false},
        {"400", Reply::json(400, R"({"error":{"message":"invalid_grant"}})"), signInExpired, true},
        {"not HTTP", Reply::raw("garbage\r\n\r\n"), "Claude returned an unreadable response", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        FakeSecrets keyring;
        keyring.seed(plainService, account, credentialDocument(nowSeconds + 3600), itemModified);
        const ClaudeUsageClient caseClient(keyring, transport, caseHome.paths(), clock, endpoints(), account);
        server.enqueue(Reply::json(401, ""));
        server.enqueue(c.reply);

        const auto result = caseClient.fetch();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().description(), c.text);
        expectNoSecret(result.error().description());
        EXPECT_EQ(caseClient.credentials().deadItems().load().dead.contains(plainService), c.marksDead);
        EXPECT_EQ(keyring.items[0].secret, credentialDocument(nowSeconds + 3600));
    }
}

TEST_F(ClaudeUsageClientTest, desktopFallbackWithoutNetworkTakesThePlanFromTheCredentials)
{
    seedItem();
    writeDesktopFile();
    server.enqueue(Reply::raw(""));

    const auto snapshot = client.fetch();
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
    EXPECT_EQ(*snapshot, (ProviderSnapshot{
                             ProviderIdentity::claude(),
                             "Max 20×",
                             55,
                             {{"Current session", 20, std::nullopt}, {"All models · week", 55, std::nullopt}},
                             Date::fromSince1970(nowSeconds - 30),
                             true,
                             desktopStatus,
                         }));
    EXPECT_EQ(client.fileSnapshot(), snapshot->withPlan("Subscription"));

    // Without any credential the desktop reading keeps its own plan.
    secrets.items.clear();
    const auto unsigned_ = client.fetch();
    ASSERT_TRUE(unsigned_.ok());
    EXPECT_EQ(unsigned_->plan, "Subscription");
}

TEST_F(ClaudeUsageClientTest, diagnosisWithoutAnyCredential)
{
    const std::map<std::string, std::string> expected{
        {"candidate Claude Code-credentials", "no primary credential"},
        {"credentials", "failed: Sign in to Claude Code"},
    };
    EXPECT_EQ(client.diagnose(), expected);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ClaudeUsageClientTest, diagnosisOfAWorkingCredential)
{
    seedItem();
    secrets.seed("Claude Code-credentials-broken", account, "{}", itemModified.adding(10));
    secrets.seed("Claude Code-credentials-dead", account, "{}", itemModified.adding(-10));
    client.credentials().deadItems().markDead("Claude Code-credentials-dead", itemModified.adding(-10));
    server.enqueue(Reply::json(200, usageBody));

    const std::map<std::string, std::string> expected{
        {"candidate Claude Code-credentials", "parses, expires 2025-06-15 16:06:40 +0000"},
        {"candidate Claude Code-credentials-broken", "no primary credential"},
        {"candidate Claude Code-credentials-dead",
         "skipped — marked dead or denied (delete claude-keychain-dead-v1.json in the app support folder to re-probe)"},
        {"credentials", "ok (expires 2025-06-15 16:06:40 +0000)"},
        {"usage", "ok (2 windows: All models · week, Session)"},
    };
    EXPECT_EQ(client.diagnose(), expected);
}

TEST_F(ClaudeUsageClientTest, diagnosisAfterARejectedUsageRequest)
{
    const struct
    {
        const char* name;
        std::vector<Reply> replies;
        std::map<std::string, std::string> lines; // beyond the candidate and credentials lines
    } cases[] = {
        {"refresh and retry work",
         {Reply::json(401, R"({"error":{"message":"Expired token"}})"), Reply::json(200, tokenBody),
          Reply::json(200, usageBody)},
         {{"usage", "failed: Expired token"}, {"refresh", "ok"}, {"usageAfterRefresh", "ok (2 windows)"}}},
        {"refresh rejected",
         {Reply::json(403, ""), Reply::json(400, R"({"error":{"message":"invalid_grant"}})")},
         {{"usage", "failed: Sync failed (HTTP 403)"}, {"refresh", "failed: invalid_grant"}}},
        {"retry rejected",
         {Reply::json(401, ""), Reply::json(200, tokenBody), Reply::json(401, "")},
         {{"usage", "failed: Sync failed (HTTP 401)"}, {"refresh", "failed: Sync failed (HTTP 401)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        FakeSecrets keyring;
        keyring.seed(plainService, account, credentialDocument(nowSeconds - 60), itemModified);
        const ClaudeUsageClient caseClient(keyring, transport, caseHome.paths(), clock, endpoints(), account);
        for (const auto& reply : c.replies)
            server.enqueue(reply);

        auto expected = c.lines;
        expected["candidate Claude Code-credentials"] = "parses, expires 2025-06-15 15:05:40 +0000";
        expected["credentials"] = "ok (expires 2025-06-15 15:05:40 +0000)";
        const auto lines = caseClient.diagnose();
        EXPECT_EQ(lines, expected);
        for (const auto& [key, line] : lines)
            expectNoSecret(line);
        // A rejected refresh marks nothing here.
        EXPECT_FALSE(std::filesystem::exists(caseHome.path() / ".local"));
    }

    // A file credential is not refreshed by the diagnosis either.
    writeCredentialsFile();
    server.enqueue(Reply::json(401, ""));
    const auto lines = client.diagnose();
    EXPECT_EQ(lines.at("refresh"), std::string("failed: ") + signInExpired);
    EXPECT_EQ(lines.count("usageAfterRefresh"), 0u);
}

TEST(ClaudeUsageReply, windowTitles)
{
    const std::pair<const char*, const char*> cases[] = {
        {"five_hour", "Session"},
        {"seven_day", "All models · week"},
        {"seven_day_sonnet", "Sonnet · week"},
        {"seven_day_opus", "Opus · week"},
        {"seven_day_fable", "Fable · week"},
        {"seven_day_team_plan", "Team Plan · week"},
        {"seven_day_OAUTH_apps", "Oauth Apps · week"},
        {"five_hour_opus", "Opus · session"},
        {"extra_credits", "Extra Credits"},
        {"iguana", "Iguana"},
        {"a__b", "A  B"},
        // Unicode case rules: title case for the first character, the rest lower-cased.
        {"seven_day_ÜNLIMITED_élite", "Ünlimited Élite · week"},
        {"five_hour_ΔΕΛΤΑ", "Δελτα · session"},
        {"ǆungla", "ǅungla"},
        {"İSTANBUL", "İstanbul"},
    };
    for (const auto& [key, title] : cases)
        EXPECT_EQ(claudeWindowTitle(key), title) << key;
}

TEST(ClaudeUsageReply, resetTimes)
{
    const struct
    {
        const char* json;
        std::optional<double> since1970;
    } cases[] = {
        {"1750017600", 1750017600},
        {"10000000000", 10000000000},
        {"10000000001", 10000000.001},
        {"1750017600500", 1750017600.5},
        {"1.5", 1.5},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {R"("2025-06-15T20:00:00.250Z")", 1750017600.25},
        {R"("2025-06-15T20:00:00Z")", 1750017600},
        {R"("2025-06-15T22:00:00+02:00")", 1750017600},
        {R"("2025-06-15T15:30:00-04:30")", 1750017600},
        {R"("2024-02-29T00:00:00Z")", 1709164800},
        {R"("2025-02-29T00:00:00Z")", std::nullopt},
        {R"("2025-06-15 20:00:00Z")", std::nullopt},
        {R"("2025-06-15T20:00:00")", std::nullopt},
        {R"("2025-06-15T20:00:00.Z")", std::nullopt},
        {R"("2025-06-15T24:00:00Z")", std::nullopt},
        {R"("2025-06-15T20:00:00+0200")", std::nullopt},
        {R"("1750017600")", std::nullopt},
        {R"("")", std::nullopt},
    };
    simdjson::dom::parser parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string json = c.json;
        simdjson::dom::element element;
        ASSERT_EQ(parser.parse(json).get(element), simdjson::SUCCESS);
        const auto reset = claudeResetTime(element);
        ASSERT_EQ(reset.has_value(), c.since1970.has_value());
        if (reset) {
            EXPECT_NEAR(reset->since1970(), *c.since1970, 1e-6);
        }
    }
}

TEST(ClaudeUsageReply, windowsAreSortedByUseWithTheReplyOrderAmongEquals)
{
    simdjson::dom::parser parser;
    const std::string reply = R"({"b_equal":{"utilization":30},"five_hour":{"utilization":-5},)"
                              R"("seven_day":{"utilization":120.5},"a_equal":{"utilization":30.0}})";
    const auto windows = claudeUsageWindows(parser.parse(reply).get_object().value());
    std::vector<std::pair<std::string, double>> seen;
    for (const auto& window : windows)
        seen.emplace_back(window.title, window.usedPercent);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, double>>{
                        {"All models · week", 120.5}, {"B Equal", 30}, {"A Equal", 30}, {"Session", -5}}));
}

TEST(ClaudeUsageClientPlan, displayPlan)
{
    const struct
    {
        std::optional<std::string> type;
        std::optional<std::string> tier;
        const char* label;
    } cases[] = {
        {std::nullopt, "default_claude_max_20x", "Subscription"},
        {"max", std::nullopt, "Max"},
        {"max", "default_claude_max_20x", "Max 20×"},
        {"max", "default_claude_max_5x", "Max 5×"},
        {"max", "tier_5x_and_20x", "Max 20×"},
        {"max", "default", "Max"},
        {"pro", "default_claude_max_20x", "Pro"},
        {"Max", std::nullopt, "Max"},
        {"MAX", "20x", "Max"},
        {"team", std::nullopt, "Team"},
        {"enterprise_plus", std::nullopt, "Enterprise Plus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.value_or("(none)") + " / " + c.tier.value_or("(none)"));
        EXPECT_EQ(ClaudeUsageClient::displayPlan(c.type, c.tier), c.label);
    }
}

} // namespace
} // namespace tarnwick::limits
