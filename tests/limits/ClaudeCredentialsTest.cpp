// Where Claude Code's sign-in is found and in which order, which keyring items are skipped and
// how that is remembered, and the stored document's reading and rewriting. Real files in a
// temporary HOME; the keyring is the fake (the real one is covered by ClaudeKeyringTest).
#include "fakes/FakeSecrets.h"
#include "fakes/TempHome.h"
#include "limits/ClaudeCredentialDocument.h"
#include "limits/ClaudeCredentialStore.h"

#include <gtest/gtest.h>
#include <simdjson.h>
#include <sys/stat.h>

namespace tarnwick::limits {
namespace {

using platform::Date;
using platform::SecretsStatus;
using testing::FakeSecrets;
using testing::TempHome;
using Operation = FakeSecrets::Operation;

constexpr const char* account = "tester";
constexpr const char* plainService = "Claude Code-credentials";
constexpr double nowSeconds = 1'750'000'000;

class FixedClock final : public platform::Clock
{
public:
    Date now() const override { return Date::fromSince1970(nowSeconds); }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
};

std::string document(const std::string& accessToken, double expiresAtSeconds, const std::string& extra = "")
{
    return R"({"claudeAiOauth":{"accessToken":")" + accessToken + R"(","refreshToken":"refresh-)" + accessToken +
           R"(","expiresAt":)" + std::to_string(static_cast<long long>(expiresAtSeconds * 1000)) +
           R"(,"scopes":["user:inference"],"subscriptionType":"max","rateLimitTier":"default_claude_max_20x"})" +
           extra + "}";
}

class ClaudeCredentialsTest : public ::testing::Test
{
protected:
    std::filesystem::path writeFile(const std::string& contents) const
    {
        return home.write(".claude/.credentials.json", contents);
    }

    std::string stateFile() const { return home.read(".local/share/Tarnwick/claude-keychain-dead-v1.json"); }

    std::vector<FakeSecrets::Call> getCalls() const
    {
        std::vector<FakeSecrets::Call> gets;
        for (const auto& call : secrets.calls) {
            if (call.operation == Operation::get)
                gets.push_back(call);
        }
        return gets;
    }

    TempHome home;
    FakeSecrets secrets;
    FixedClock clock;
    ClaudeCredentialStore store{secrets, home.paths(), clock, account};
};

std::string accessOf(const LimitsResult<ClaudeCredentials>& result)
{
    return result.ok() ? result->oauth.accessToken : "failed: " + result.error().description();
}

TEST_F(ClaudeCredentialsTest, unexpiredFileWinsWithoutAskingTheKeyring)
{
    secrets.seed(plainService, account, document("from-item", nowSeconds + 3600), Date::fromSince1970(nowSeconds));
    const auto path = writeFile(document("from-file", nowSeconds + 60));

    const auto loaded = store.loadCredentials();
    EXPECT_EQ(accessOf(loaded), "from-file");
    EXPECT_FALSE(loaded->isKeyringItem());
    EXPECT_EQ(loaded->oauth.expiresAt, Date::fromSince1970(nowSeconds + 60));
    EXPECT_TRUE(secrets.calls.empty());
}

TEST_F(ClaudeCredentialsTest, expiredFileComesAfterEveryKeyringCandidate)
{
    writeFile(document("from-file", nowSeconds - 1));
    // A working item beats the expired file.
    secrets.seed(plainService, account, document("from-item", nowSeconds - 3600), Date::fromSince1970(nowSeconds));
    const auto fromItem = store.loadCredentials();
    EXPECT_EQ(accessOf(fromItem), "from-item");
    EXPECT_TRUE(fromItem->isKeyringItem());
    EXPECT_EQ(fromItem->service, plainService);

    // With the only item unusable, the expired file is used (and the item is marked dead).
    secrets.items[0].secret = R"({"somethingElse":{}})";
    const auto fromFile = store.loadCredentials();
    EXPECT_EQ(accessOf(fromFile), "from-file");
    EXPECT_FALSE(fromFile->isKeyringItem());
    EXPECT_NE(stateFile().find(plainService), std::string::npos);
}

TEST_F(ClaudeCredentialsTest, candidatesAreNewestFirstWithThePlainServiceAsLastResort)
{
    EXPECT_EQ(store.credentialServiceCandidates(),
              (std::vector<ClaudeCredentialStore::Candidate>{{plainService, Date::distantPast()}}));

    const Date yesterday = Date::fromSince1970(nowSeconds - 86400);
    const Date today = Date::fromSince1970(nowSeconds - 60);
    secrets.seed(plainService, account, document("plain", nowSeconds + 3600), yesterday);
    secrets.seed("Claude Code-credentials-5f2a", account, document("suffixed", nowSeconds + 3600), today);
    secrets.seed("Claude Code-credentials-same-a", account, document("same-a", nowSeconds), yesterday);
    secrets.seed("Claude Code-credentials-undated", account, document("undated", nowSeconds), std::nullopt);
    secrets.seed("Claude Code-credentials-other", "someone-else", document("other", nowSeconds), today);
    secrets.seed("Other-credentials", account, document("other", nowSeconds), today);

    EXPECT_EQ(store.credentialServiceCandidates(), (std::vector<ClaudeCredentialStore::Candidate>{
                                                       {"Claude Code-credentials-5f2a", today},
                                                       {plainService, yesterday},
                                                       {"Claude Code-credentials-same-a", yesterday},
                                                       {"Claude Code-credentials-undated", Date::distantPast()},
                                                   }));
    EXPECT_EQ(accessOf(store.loadCredentials()), "suffixed");
    EXPECT_EQ(getCalls().size(), 1u);

    // A keyring that cannot be asked leaves the plain service to try.
    secrets.failWith(SecretsStatus::failed, Operation::list);
    EXPECT_EQ(store.credentialServiceCandidates(),
              (std::vector<ClaudeCredentialStore::Candidate>{{plainService, Date::distantPast()}}));
}

TEST_F(ClaudeCredentialsTest, unusableCredentialFilesCountAsAbsent)
{
    TempHome fifoHome;
    ASSERT_EQ(::mkdir((fifoHome.path() / ".claude").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((fifoHome.path() / ".claude/.credentials.json").c_str(), 0600), 0);
    TempHome folderHome;
    std::filesystem::create_directories(folderHome.path() / ".claude/.credentials.json");
    TempHome largeHome;
    // Valid JSON, but past the cap.
    largeHome.write(".claude/.credentials.json",
                    document("large", nowSeconds + 3600, R"(,"padding":")" + std::string(2 * 1048576, 'x') + "\""));
    const auto fileIn = [](const std::string& contents) {
        auto temp = std::make_unique<TempHome>();
        temp->write(".claude/.credentials.json", contents);
        return temp;
    };
    const std::unique_ptr<TempHome> homes[] = {
        std::make_unique<TempHome>(),
        fileIn("{not json"),
        fileIn("[]"),
        fileIn(R"({"claudeAiOauth":{"accessToken":"a"}})"),
        fileIn(R"({"claudeAiOauth":{"accessToken":1,"refreshToken":"r"}})"),
        fileIn(R"({"claudeAiOauth":"text"})"),
    };
    std::vector<std::pair<std::string, const TempHome*>> cases = {
        {"FIFO", &fifoHome}, {"folder", &folderHome}, {"2 MB", &largeHome}};
    const char* names[] = {"missing", "not JSON", "array", "no refresh token", "numeric token", "oauth not object"};
    for (size_t i = 0; i < std::size(homes); ++i)
        cases.emplace_back(names[i], homes[i].get());

    for (const auto& [name, caseHome] : cases) {
        SCOPED_TRACE(name);
        FakeSecrets emptyKeyring;
        const ClaudeCredentialStore caseStore(emptyKeyring, caseHome->paths(), clock, account);
        EXPECT_FALSE(caseStore.loadFileCredentials().has_value());
        EXPECT_EQ(accessOf(caseStore.loadCredentials()), "failed: Sign in to Claude Code");
    }
}

TEST_F(ClaudeCredentialsTest, deadItemIsSkippedUntilClaudeCodeRewritesIt)
{
    const Date modified = Date::fromSince1970(nowSeconds - 100);
    secrets.seed(plainService, account, R"({"mcpOAuth":{}})", modified);

    EXPECT_EQ(accessOf(store.loadCredentials()), "failed: Claude credentials returned an unreadable response");
    EXPECT_EQ(stateFile(), R"({"dead":{"Claude Code-credentials":1749999900},"denied":[]})");

    // Skipped: no read at all, and the plain not-signed-in failure.
    secrets.calls.clear();
    secrets.items[0].modified = modified.adding(0.5);
    EXPECT_EQ(accessOf(store.loadCredentials()), "failed: Sign in to Claude Code");
    EXPECT_TRUE(getCalls().empty());

    // Rewritten a second later: read again.
    secrets.items[0].modified = modified.adding(1);
    secrets.items[0].secret = document("rewritten", nowSeconds + 3600);
    EXPECT_EQ(accessOf(store.loadCredentials()), "rewritten");
}

TEST_F(ClaudeCredentialsTest, itemThatIsNotJsonIsNotMarkedAndItsErrorIsReported)
{
    secrets.seed(plainService, account, "not json at all", Date::fromSince1970(nowSeconds));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto loaded = store.loadCredentials();
        ASSERT_FALSE(loaded.ok());
        ASSERT_NE(loaded.error().platformError(), nullptr);
        EXPECT_EQ(loaded.error().platformError()->domain, "json");
    }
    EXPECT_EQ(getCalls().size(), 2u);
    EXPECT_EQ(stateFile(), "");
}

TEST_F(ClaudeCredentialsTest, declinedAccessIsRememberedAndTransientFailuresAreNot)
{
    const struct
    {
        long status;
        const char* text;
        bool denied;
    } cases[] = {
        {SecretsStatus::userCanceled, "Keychain access was declined", true},
        {SecretsStatus::authorizationFailed, "Keychain access was declined", true},
        {SecretsStatus::interactionNotAllowed, "Keychain access failed (-25308)", false},
        {SecretsStatus::failed, "Keychain access failed (-2070)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TempHome caseHome;
        FakeSecrets keyring;
        keyring.seed(plainService, account, document("item", nowSeconds + 3600), Date::fromSince1970(nowSeconds));
        keyring.failWith(c.status, Operation::get);
        const ClaudeCredentialStore caseStore(keyring, caseHome.paths(), clock, account);

        EXPECT_EQ(accessOf(caseStore.loadCredentials()), std::string("failed: ") + c.text);
        EXPECT_EQ(caseStore.deadItems().load().denied.contains(plainService), c.denied);
        EXPECT_TRUE(caseStore.deadItems().load().dead.empty());

        // Access allowed again and the item rewritten: a denied item stays skipped.
        keyring.failures.clear();
        keyring.items[0].modified = Date::fromSince1970(nowSeconds + 10);
        EXPECT_EQ(accessOf(caseStore.loadCredentials()), c.denied ? "failed: Sign in to Claude Code" : "item");
    }
}

TEST_F(ClaudeCredentialsTest, keychainStateFileReadsBothFormsAndNothingElse)
{
    using State = DeadKeychainItems::State;
    const struct
    {
        const char* name;
        const char* contents;
        State state;
    } cases[] = {
        {"current form",
         R"({"dead":{"a":1700000000,"b":12.5},"denied":["x","w"]})",
         {{{"a", 1.7e9}, {"b", 12.5}}, {"w", "x"}}},
        {"older flat form", R"({"a":1700000000,"b":1.5})", {{{"a", 1.7e9}, {"b", 1.5}}, {}}},
        {"denied without dead", R"({"denied":["x"]})", {}},
        {"dead with a non-number", R"({"dead":{"a":"1"},"denied":["x"]})", {}},
        {"denied with a non-string", R"({"dead":{"a":1},"denied":["x",2]})", {{{"a", 1}}, {}}},
        {"not JSON", "{", {}},
        {"array", "[]", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home.write(".local/share/Tarnwick/claude-keychain-dead-v1.json", c.contents);
        EXPECT_EQ(store.deadItems().load(), c.state);
    }
}

TEST_F(ClaudeCredentialsTest, keychainStateFileIsWrittenCompactWithSortedKeysAndCreatesItsFolder)
{
    ASSERT_FALSE(std::filesystem::exists(home.path() / ".local"));
    store.deadItems().save({{{"b", 1700000000.25}, {"a", 3}}, {"z", "y"}});
    EXPECT_EQ(stateFile(), R"({"dead":{"a":3,"b":1700000000.25},"denied":["y","z"]})");
    store.deadItems().save({});
    EXPECT_EQ(stateFile(), R"({"dead":{},"denied":[]})");
}

TEST(ClaudeCredentialDocument, readsMembersAsStoredAndToleratesMissingOptionalOnes)
{
    const auto full = parseClaudeCredentialDocument(
        R"({"claudeAiOauth":{"accessToken":"a","refreshToken":"r","expiresAt":1750000000123.5,)"
        R"("scopes":["s1","s2"],"subscriptionType":"pro","rateLimitTier":"t"}})");
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(*full,
              (ClaudeOAuthCredential{"a", "r", Date::fromSince1970(1750000000123.5 / 1000), {"s1", "s2"}, "pro", "t"}));

    const auto sparse = parseClaudeCredentialDocument(
        R"({"claudeAiOauth":{"accessToken":"a","refreshToken":"r","expiresAt":"1750000000000",)"
        R"("scopes":["s1",2],"subscriptionType":null,"rateLimitTier":5}})");
    ASSERT_TRUE(sparse.ok());
    EXPECT_EQ(*sparse, (ClaudeOAuthCredential{"a", "r", Date::fromSince1970(0), {}, std::nullopt, std::nullopt}));
}

TEST(ClaudeCredentialDocument, rewriteChangesOnlyTokensExpiryAndScopes)
{
    const std::string stored =
        R"({"claudeAiOauth":{"accessToken":"old","refreshToken":"old-r","expiresAt":1,)"
        R"("scopes":[],"subscriptionType":"max","rateLimitTier":"t","extra":{"k":[1,2.5,null,true]}},)"
        R"("mcpOAuth":{"server":{"token":"keep"}},"big":18446744073709551615})";
    const ClaudeOAuthCredential renewed{"new",      "new-r",   Date::fromSince1970(1750003600.0129),
                                        {"a", "b"}, "ignored", std::nullopt};
    const auto rewritten = rewriteClaudeCredentialDocument(stored, renewed);
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(*rewritten,
              R"({"claudeAiOauth":{"accessToken":"new","refreshToken":"new-r","expiresAt":1750003600012,)"
              R"("scopes":["a","b"],"subscriptionType":"max","rateLimitTier":"t","extra":{"k":[1,2.5,null,true]}},)"
              R"("mcpOAuth":{"server":{"token":"keep"}},"big":18446744073709551615})");

    EXPECT_FALSE(rewriteClaudeCredentialDocument(R"({"claudeAiOauth":[]})", renewed).has_value());
    EXPECT_FALSE(rewriteClaudeCredentialDocument("nope", renewed).has_value());
}

TEST_F(ClaudeCredentialsTest, writeBackNeverTouchesTheFileAndSkipsARotatedItem)
{
    const auto path = writeFile(document("file", nowSeconds - 10));
    const auto fromFile = store.loadCredentials();
    ASSERT_TRUE(fromFile.ok());
    const ClaudeOAuthCredential renewed{"new", "new-r", Date::fromSince1970(nowSeconds + 3600),
                                        {},    "max",   std::nullopt};
    EXPECT_EQ(store.writeBack(renewed, *fromFile), std::nullopt);
    EXPECT_EQ(home.read(".claude/.credentials.json"), document("file", nowSeconds - 10));
    for (const auto& call : secrets.calls)
        EXPECT_NE(call.operation, Operation::update);

    // An item whose stored refresh token is no longer the one spent was rotated by Claude Code.
    std::filesystem::remove(path);
    secrets.seed(plainService, account, document("item", nowSeconds - 10), Date::fromSince1970(nowSeconds));
    const auto fromItem = store.loadCredentials();
    ASSERT_TRUE(fromItem.ok());
    secrets.items[0].secret = document("rotated", nowSeconds + 3600);
    EXPECT_EQ(store.writeBack(renewed, *fromItem), std::nullopt);
    EXPECT_EQ(secrets.items[0].secret, document("rotated", nowSeconds + 3600));
}

} // namespace
} // namespace tarnwick::limits
