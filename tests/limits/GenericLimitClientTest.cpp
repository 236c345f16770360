// The API-key client against a scripted server on loopback, with keys in a fake keyring.
#include "limits/GenericLimitClient.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"
#include "fakes/LoopbackHttpServer.h"
#include "limits/ProviderCatalog.h"
#include "platform/http/CurlHttpTransport.h"

#include <gtest/gtest.h>

namespace tarnwick::limits {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

class GenericLimitClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(providers.setAPIKey("sk-or-v1-key", "openrouter").ok()); }

    // The catalogue's OpenRouter row, asking the loopback server instead.
    ProviderDescriptor openRouter() const
    {
        auto descriptor = *ProviderCatalog::descriptor("openrouter");
        descriptor.apiUsage->url = server.url() + "/api/v1/key";
        return descriptor;
    }

    LimitsResult<ProviderSnapshot> fetchWithReply(Reply reply, const ProviderDescriptor& descriptor)
    {
        server.enqueue(std::move(reply));
        return client.fetch(descriptor);
    }

    LoopbackHttpServer server;
    testing::FakeUserDefaults defaults;
    testing::FakeSecrets secrets;
    ConnectedProvidersStore providers{defaults, secrets, "ada"};
    platform::CurlHttpTransport transport{{.allowLoopbackHttp = true}};
    testing::FakeClock clock{platform::Date::fromSince1970(1'766'000'000)};
    GenericLimitClient client{transport, providers, clock, {5s, 10s}};
};

TEST_F(GenericLimitClientTest, oneAuthenticatedGetGivesOneWindow)
{
    const auto snapshot = fetchWithReply(Reply::json(200, R"({"data":{"label":"sk-or-v1-a1b","usage":12.5,"limit":50,)"
                                                          R"("limit_remaining":null,"is_free_tier":false}})"),
                                         openRouter());
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
    EXPECT_EQ(*snapshot, (ProviderSnapshot{ProviderCatalog::descriptor("openrouter")->identity,
                                           "Connected",
                                           25.0,
                                           {UsageWindow{"Credits", 25.0, std::nullopt}},
                                           clock.now(),
                                           true,
                                           std::nullopt}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/v1/key");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-or-v1-key");
    EXPECT_EQ(requests[0].header("User-Agent"), "Tarnwick/3 (Linux)");
    EXPECT_EQ(requests[0].header("Content-Type"), std::nullopt);
    EXPECT_EQ(requests[0].body, "");
}

TEST_F(GenericLimitClientTest, openRouterPercentages)
{
    const struct
    {
        const char* body;
        std::optional<double> percent; // nothing: "OpenRouter usage returned an unreadable response"
    } cases[] = {
        {R"({"data":{"usage":999,"limit":100,"limit_remaining":25}})", 75},
        {R"({"data":{"usage":0,"limit":100,"limit_remaining":130}})", 0},
        {R"({"data":{"usage":12.5,"limit":50}})", 25},
        {R"({"data":{"usage":80,"limit":50}})", 100},
        {R"({"data":{"usage":50,"limit":50}})", 100},
        {R"({"data":{"usage":-5,"limit":50}})", 0},
        {R"({"data":{"limit_remaining":10}})", 0},
        {R"({"data":{"usage":"12.5","limit":"50"}})", 25},
        {R"({"data":{"usage":"+1e1","limit":50}})", 20},
        {R"({"data":{"usage":"-.5","limit":".5e2"}})", 0},
        {R"({"data":{"usage":" 12.5","limit":50}})", std::nullopt},
        {R"({"data":{"usage":"12.5 ","limit":50}})", std::nullopt},
        {R"({"data":{"usage":"0x10","limit":50}})", std::nullopt},
        {R"({"data":{"usage":"inf","limit":50}})", std::nullopt},
        {R"({"data":{"usage":"nan","limit":50}})", std::nullopt},
        {R"({"data":{"usage":"1e999","limit":50}})", std::nullopt},
        {R"({"data":{"usage":true,"limit":50}})", std::nullopt},
        {R"({"data":{"usage":5,"limit":0}})", std::nullopt},
        {R"({"data":{"usage":5,"limit":-1}})", std::nullopt},
        {R"({"data":{"limit":0,"limit_remaining":5}})", std::nullopt},
        {R"({"data":{"usage":5}})", std::nullopt},
        {R"({"data":{"usage":3,"limit":null,"limit_remaining":null}})", std::nullopt},
        {R"({"data":[{"usage":5,"limit":10}]})", std::nullopt},
        {R"({"usage":5,"limit":10})", std::nullopt},
        {R"([1,2])", std::nullopt},
        {R"(not json)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto snapshot = fetchWithReply(Reply::json(200, c.body), openRouter());
        if (c.percent) {
            ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
            EXPECT_EQ(snapshot->generalUsedPercent, *c.percent);
            ASSERT_EQ(snapshot->windows.size(), 1u);
            EXPECT_EQ(snapshot->windows[0].usedPercent, *c.percent);
        } else {
            ASSERT_FALSE(snapshot.ok());
            EXPECT_EQ(snapshot.error(), LimitsFailure(LimitsError::invalidResponse("OpenRouter usage")));
            EXPECT_EQ(snapshot.error().description(), "OpenRouter usage returned an unreadable response");
        }
    }
}

TEST_F(GenericLimitClientTest, dottedPathsAndPlanTexts)
{
    auto descriptor = openRouter();
    descriptor.apiUsage->usedPath = "..account...spent.";
    descriptor.apiUsage->limitPath = "account.cap";
    descriptor.apiUsage->remainingPath = std::nullopt;
    const struct
    {
        std::optional<std::string> planPath;
        const char* plan;
        const char* planValue;
    } cases[] = {
        {std::nullopt, "Connected", R"("Team")"},
        {"account.tier", "Team", R"("Team")"},
        {"account.tier", "", R"("")"},
        {"account.tier", "Connected", "3"},
        {"account.tier", "Connected", "null"},
        {"account.missing", "Connected", R"("Team")"},
        {"...", "Connected", R"("Team")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planPath.value_or("no path"));
        descriptor.apiUsage->planPath = c.planPath;
        const auto snapshot = fetchWithReply(
            Reply::json(200, std::string(R"({"account":{"spent":3,"cap":12,"tier":)") + c.planValue + "}}"),
            descriptor);
        ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
        EXPECT_EQ(snapshot->plan, c.plan);
        EXPECT_EQ(snapshot->generalUsedPercent, 25);
    }
}

TEST_F(GenericLimitClientTest, errorStatusesCarryTheProvidersMessage)
{
    const struct
    {
        int status;
        const char* body;
        const char* text;
    } cases[] = {
        {401, R"({"error":{"message":"No auth credentials found","code":401}})", "No auth credentials found"},
        {403, R"({"message":"Key disabled"})", "Key disabled"},
        {402, R"({"error":{"message":7},"message":"Out of credits"})", "Out of credits"},
        {429, R"({"error":{"message":"Rate limit exceeded"}})", "Provider is busy — trying again soon"},
        {500, "", "Sync failed (HTTP 500)"},
        {201, R"({"data":{"usage":1,"limit":2}})", "Sync failed (HTTP 201)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const auto snapshot = fetchWithReply(Reply::json(c.status, c.body), openRouter());
        ASSERT_FALSE(snapshot.ok());
        ASSERT_NE(snapshot.error().limitsError(), nullptr);
        EXPECT_EQ(snapshot.error().limitsError()->kind(), LimitsError::Kind::http);
        EXPECT_EQ(snapshot.error().description(), c.text);
    }
}

TEST_F(GenericLimitClientTest, onlyTheFirst256KiBOfABodyAreRead)
{
    const std::string head = R"({"data":{"usage":1,"limit":4},"padding":")";
    const std::string small = head + std::string(200 * 1024, 'x') + "\"}";
    const auto fits = fetchWithReply(Reply::json(200, small), openRouter());
    ASSERT_TRUE(fits.ok()) << fits.error().description();
    EXPECT_EQ(fits->generalUsedPercent, 25);

    const std::string large = head + std::string(300 * 1024, 'x') + "\"}";
    const auto cut = fetchWithReply(Reply::chunked(200, large), openRouter());
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().description(), "OpenRouter usage returned an unreadable response");
}

TEST_F(GenericLimitClientTest, failuresBeforeAnyRequest)
{
    auto withoutSpec = openRouter();
    withoutSpec.apiUsage.reset();
    EXPECT_EQ(client.fetch(withoutSpec).error().description(), "OpenRouter is not installed");

    for (const char* url : {"", "not a url", "https://", "://openrouter.ai/x", "https://open router.ai/api/v1/key",
                            "https://openrouter.ai/\n"}) {
        SCOPED_TRACE(url);
        auto descriptor = openRouter();
        descriptor.apiUsage->url = url;
        EXPECT_EQ(client.fetch(descriptor).error(), LimitsFailure(LimitsError::invalidResponse("OpenRouter")));
    }

    // A key with a line break cannot go into a header.
    EXPECT_TRUE(providers.setAPIKey("sk-or-v1-key\n", "openrouter").ok());
    const auto broken = client.fetch(openRouter());
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().description(), "OpenRouter API key contains a line break — save the key again without it");
    EXPECT_EQ(broken.error().description().find("sk-or"), std::string::npos);

    for (const auto& key : {std::optional<std::string>(""), std::optional<std::string>()}) {
        EXPECT_TRUE(providers.setAPIKey(key, "openrouter").ok());
        EXPECT_EQ(client.fetch(openRouter()).error(), LimitsFailure(LimitsError::notSignedIn("OpenRouter")));
        EXPECT_EQ(client.fetch(openRouter()).error().description(), "Sign in to OpenRouter");
    }
    // A keyring that cannot be asked is named as the provider's status, asked once, and no
    // request goes out.
    secrets.calls.clear();
    secrets.failWith(platform::SecretsStatus::interactionNotAllowed, testing::FakeSecrets::Operation::get);
    const auto locked = client.fetch(openRouter());
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.error().description(),
              "OpenRouter API key could not be read: the keyring is locked");
    EXPECT_EQ(secrets.calls.size(), 1u);
    EXPECT_TRUE(server.requests().empty());
    secrets.failures.clear();

    // The stored key is used even when the provider is switched off; the coordinator decides that.
    secrets.seed("com.quillmoor.tarnwick.provider.openrouter", "ada", "sk-or-v1-key");
    EXPECT_FALSE(providers.isEnabled("openrouter"));
    server.enqueue(Reply::json(200, R"({"data":{"usage":1,"limit":2}})"));
    EXPECT_TRUE(client.fetch(openRouter()).ok());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(GenericLimitClientTest, transportFailures)
{
    GenericLimitClient impatient{transport, providers, clock, {300ms, 600ms}};

    // Traffic that never ends: released at the wait with the "Provider" time-out.
    server.enqueue(Reply::trickle(20ms));
    const auto trickled = impatient.fetch(openRouter());
    ASSERT_FALSE(trickled.ok());
    EXPECT_EQ(trickled.error(), LimitsFailure(LimitsError::timedOut("Provider")));
    EXPECT_EQ(trickled.error().description(), "Provider sync timed out");

    // No traffic at all: the request's own time-out, with the transport's text.
    server.enqueue(Reply::stall());
    const auto stalled = impatient.fetch(openRouter());
    ASSERT_FALSE(stalled.ok());
    ASSERT_NE(stalled.error().platformError(), nullptr);
    EXPECT_EQ(stalled.error().platformError()->code, platform::HttpStatus::timedOutIdle);

    server.enqueue(Reply::raw("SSH-2.0-OpenSSH\r\n\r\n"));
    EXPECT_EQ(client.fetch(openRouter()).error(), LimitsFailure(LimitsError::invalidResponse("Provider")));

    auto https = openRouter();
    https.apiUsage->url = "http://localhost:1/api/v1/key"; // plain http only to 127.0.0.1 in tests
    const auto refused = client.fetch(https);
    ASSERT_FALSE(refused.ok());
    ASSERT_NE(refused.error().platformError(), nullptr);
    EXPECT_EQ(refused.error().platformError()->code, platform::HttpStatus::invalidRequest);
}

} // namespace
} // namespace tarnwick::limits
