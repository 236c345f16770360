// The connected-providers store over a fake keyring and in-memory defaults.
#include "limits/ConnectedProvidersStore.h"

#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"
#include "fakes/TempHome.h"
#include "platform/defaults/JsonFileUserDefaults.h"

#include <gtest/gtest.h>

namespace tarnwick::limits {
namespace {

using testing::FakeSecrets;
using Operation = FakeSecrets::Operation;
using platform::DefaultsValue;

constexpr const char* account = "ada";
constexpr const char* openRouterService = "com.quillmoor.tarnwick.provider.openrouter";

class ConnectedProvidersStoreTest : public ::testing::Test
{
protected:
    std::optional<DefaultsValue> stored() const { return defaults.value(ConnectedProvidersStore::enabledKey); }

    testing::FakeUserDefaults defaults;
    FakeSecrets secrets;
    ConnectedProvidersStore store{defaults, secrets, account};
};

TEST_F(ConnectedProvidersStoreTest, aFreshInstallHasNothing)
{
    EXPECT_TRUE(store.enabledIDs().empty());
    EXPECT_FALSE(store.isEnabled("openrouter"));
    EXPECT_FALSE(store.hasKey("openrouter"));
    EXPECT_EQ(store.apiKey("openrouter"), std::nullopt);
    EXPECT_EQ(defaults.writes, 0);
}

TEST_F(ConnectedProvidersStoreTest, savingAKeyStoresOneItemAndEnablesTheProvider)
{
    EXPECT_TRUE(store.setAPIKey("sk-or-1", "openrouter").ok());
    ASSERT_EQ(secrets.items.size(), 1u);
    EXPECT_EQ(secrets.items[0].service, openRouterService);
    EXPECT_EQ(secrets.items[0].account, account);
    EXPECT_EQ(secrets.items[0].secret, "sk-or-1");
    EXPECT_EQ(stored(), DefaultsValue(DefaultsValue::Array{"openrouter"}));
    EXPECT_TRUE(store.hasKey("openrouter"));

    // A second key replaces the first in place (the old one is never deleted first); the list
    // keeps one entry.
    secrets.calls.clear();
    EXPECT_TRUE(store.setAPIKey("sk-or-2", "openrouter").ok());
    EXPECT_EQ(secrets.calls, (std::vector<FakeSecrets::Call>{{Operation::set, openRouterService, account, ""}}));
    ASSERT_EQ(secrets.items.size(), 1u);
    EXPECT_EQ(store.apiKey("openrouter"), "sk-or-2");
    EXPECT_EQ(store.enabledIDs(), (std::set<std::string>{"openrouter"}));
}

TEST_F(ConnectedProvidersStoreTest, anEmptyOrAbsentKeyRemovesTheItemAndDisables)
{
    for (const auto& key : {std::optional<std::string>(""), std::optional<std::string>()}) {
        EXPECT_TRUE(store.setAPIKey("sk-or-1", "openrouter").ok());
        EXPECT_TRUE(store.setAPIKey("sk-1", "other").ok());
        EXPECT_TRUE(store.setAPIKey(key, "openrouter").ok());
        EXPECT_FALSE(store.hasKey("openrouter"));
        EXPECT_EQ(store.enabledIDs(), (std::set<std::string>{"other"}));
        EXPECT_EQ(secrets.items.size(), 1u);
    }
}

TEST_F(ConnectedProvidersStoreTest, keysAreKeptExactly)
{
    for (const std::string key : {"sk-or-1 ", "sk-or-1\n", "   ", "ключ"}) {
        EXPECT_TRUE(store.setAPIKey(key, "openrouter").ok());
        EXPECT_EQ(store.apiKey("openrouter"), key);
    }
}

TEST_F(ConnectedProvidersStoreTest, unreadableKeysReadAsNone)
{
    secrets.seed(openRouterService, account, "\xff\xfe not text");
    EXPECT_EQ(store.apiKey("openrouter"), std::nullopt);
    EXPECT_FALSE(store.hasKey("openrouter"));

    secrets.items.clear();
    secrets.seed(openRouterService, account, "");
    EXPECT_EQ(store.apiKey("openrouter"), "") << "an item without bytes is the empty key";

    secrets.failWith(platform::SecretsStatus::interactionNotAllowed, Operation::get);
    EXPECT_EQ(store.apiKey("openrouter"), std::nullopt);
    // Another user's item is not ours.
    secrets.failures.clear();
    secrets.items.clear();
    secrets.seed(openRouterService, "grace", "sk-x");
    EXPECT_FALSE(store.hasKey("openrouter"));
}

TEST_F(ConnectedProvidersStoreTest, aKeyTheKeyringRefusesIsReportedAndChangesNothing)
{
    struct Case
    {
        long status;
        const char* reason;
    } cases[] = {
        {platform::SecretsStatus::itemNotFound, "no keyring is running"},
        {platform::SecretsStatus::interactionNotAllowed, "the keyring is locked"},
        {platform::SecretsStatus::timedOut, "the keyring did not answer"},
        {platform::SecretsStatus::failed, "the keyring failed (Keyring access failed)"},
        {platform::SecretsStatus::userCanceled, "the keyring refused it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        secrets.items.clear();
        secrets.failures.clear();
        defaults.values.clear();
        ASSERT_TRUE(store.setAPIKey("sk-or-old", "openrouter").ok());
        EXPECT_TRUE(store.setEnabled("openrouter", false).ok());

        secrets.failWith(c.status, Operation::set);
        const auto saved = store.setAPIKey("sk-or-new", "openrouter");
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(ConnectedProvidersStore::keyringReason(saved.error()), c.reason);
        EXPECT_FALSE(store.isEnabled("openrouter")) << "enabled only once the key is stored";
        EXPECT_EQ(store.apiKey("openrouter"), "sk-or-old") << "the old key is kept";
    }
}

TEST_F(ConnectedProvidersStoreTest, storedKeyTellsNoKeyFromAKeyringThatCannotBeAsked)
{
    EXPECT_EQ(*store.storedKey("openrouter"), std::nullopt) << "a running keyring without the item";
    secrets.failWith(platform::SecretsStatus::itemNotFound);
    const auto none = store.storedKey("openrouter");
    ASSERT_FALSE(none.ok()) << "no keyring at all: the listing fails too";
    EXPECT_EQ(ConnectedProvidersStore::keyringReason(none.error()), "no keyring is running");

    secrets.failures.clear();
    secrets.failWith(platform::SecretsStatus::interactionNotAllowed, Operation::get);
    ASSERT_FALSE(store.storedKey("openrouter").ok());
}

TEST_F(ConnectedProvidersStoreTest, removingDisablesEvenWhenTheKeyringRefuses)
{
    ASSERT_TRUE(store.setAPIKey("sk-or-1", "openrouter").ok());
    secrets.failWith(platform::SecretsStatus::interactionNotAllowed, Operation::remove);
    EXPECT_FALSE(store.setAPIKey(std::nullopt, "openrouter").ok());
    EXPECT_FALSE(store.isEnabled("openrouter"));
}

TEST_F(ConnectedProvidersStoreTest, enablingIsIdempotentAndEveryChangeRewritesTheList)
{
    EXPECT_TRUE(store.setEnabled("openrouter", true).ok());
    EXPECT_TRUE(store.setEnabled("openrouter", true).ok());
    EXPECT_EQ(stored(), DefaultsValue(DefaultsValue::Array{"openrouter"}));
    const int writes = defaults.writes;
    EXPECT_TRUE(store.setEnabled("zai", false).ok());
    EXPECT_EQ(defaults.writes, writes + 1);
    EXPECT_EQ(stored(), DefaultsValue(DefaultsValue::Array{"openrouter"}));
    EXPECT_TRUE(store.setEnabled("openrouter", false).ok());
    EXPECT_EQ(stored(), DefaultsValue(DefaultsValue::Array{}));
}

TEST_F(ConnectedProvidersStoreTest, aStoredListOfTheWrongTypeReadsAsEmptyAndIsReplaced)
{
    const DefaultsValue wrong[] = {
        DefaultsValue("openrouter"),
        DefaultsValue(DefaultsValue::Array{"openrouter", 3}),
        DefaultsValue(DefaultsValue::Dictionary{{"openrouter", true}}),
    };
    for (const auto& value : wrong) {
        ASSERT_TRUE(defaults.set(ConnectedProvidersStore::enabledKey, value).ok());
        EXPECT_TRUE(store.enabledIDs().empty());
        EXPECT_FALSE(store.isEnabled("openrouter"));
        EXPECT_TRUE(store.setEnabled("zai", true).ok());
        EXPECT_EQ(stored(), DefaultsValue(DefaultsValue::Array{"zai"}));
    }
    ASSERT_TRUE(defaults.set(ConnectedProvidersStore::enabledKey, DefaultsValue::Array{"b", "a", "b"}).ok());
    EXPECT_EQ(store.enabledIDs(), (std::set<std::string>{"a", "b"}));
}

TEST(ConnectedProvidersStoreShared, canBeReplaced)
{
    // The shared instance outlives the test, and so do its fakes.
    static testing::FakeUserDefaults sharedDefaults;
    static FakeSecrets sharedSecrets;
    auto replacement = std::make_unique<ConnectedProvidersStore>(sharedDefaults, sharedSecrets, account);
    auto* expected = replacement.get();
    ConnectedProvidersStore::replaceShared(std::move(replacement));
    EXPECT_EQ(&ConnectedProvidersStore::shared(), expected);
    EXPECT_TRUE(ConnectedProvidersStore::shared().setAPIKey("sk-or-1", "openrouter").ok());
    EXPECT_EQ(sharedSecrets.items.size(), 1u);
    EXPECT_TRUE(ConnectedProvidersStore(sharedDefaults, sharedSecrets, account).isEnabled("openrouter"));
}

// Over a settings file whose folder cannot be written: the list keeps what it holds and each change
// says why; a provider is never left on without its key.
TEST(ConnectedProvidersStoreFiles, onAReadOnlyFolderTheListKeepsItsValueAndSaysWhy)
{
    const testing::TempHome home;
    const auto file = home.paths().defaultsFile();
    platform::JsonFileUserDefaults defaults(file);
    FakeSecrets secrets;
    ConnectedProvidersStore store(defaults, secrets, account);
    ASSERT_TRUE(store.setAPIKey("sk-or-1", "openrouter").ok());
    const testing::ReadOnlyFolder readOnly(file.parent_path());
    if (!readOnly.holds())
        GTEST_SKIP() << "this file system cannot keep root from writing";

    const auto enabling = store.setAPIKey("sk-zai-1", "zai");
    ASSERT_FALSE(enabling.ok());
    EXPECT_TRUE(enabling.error().message.starts_with("Could not save the setting: ")) << enabling.error().message;
    EXPECT_FALSE(store.isEnabled("zai"));
    EXPECT_EQ(store.apiKey("zai"), "sk-zai-1") << "the key itself is kept";

    const auto removing = store.setAPIKey(std::nullopt, "openrouter");
    ASSERT_FALSE(removing.ok());
    EXPECT_TRUE(store.isEnabled("openrouter"));
    EXPECT_EQ(store.apiKey("openrouter"), "sk-or-1") << "nothing changed";
    EXPECT_EQ(platform::JsonFileUserDefaults(file).array(ConnectedProvidersStore::enabledKey),
              DefaultsValue::Array{"openrouter"});
}

} // namespace
} // namespace tarnwick::limits
