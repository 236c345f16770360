// The connected-providers store over a fake keyring and in-memory defaults.
#include "limits/ConnectedProvidersStore.h"

#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"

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
    store.setAPIKey("sk-or-1", "openrouter");
    ASSERT_EQ(secrets.items.size(), 1u);
    EXPECT_EQ(secrets.items[0].service, openRouterService);
    EXPECT_EQ(secrets.items[0].account, account);
    EXPECT_EQ(secrets.items[0].secret, "sk-or-1");
    EXPECT_EQ(stored(), DefaultsValue(DefaultsValue::Array{"openrouter"}));
    EXPECT_TRUE(store.hasKey("openrouter"));

    // A second key replaces the first: delete, then add; the list keeps one entry.
    secrets.calls.clear();
    store.setAPIKey("sk-or-2", "openrouter");
    EXPECT_EQ(secrets.calls, (std::vector<FakeSecrets::Call>{{Operation::remove, openRouterService, account, ""},
                                                             {Operation::set, openRouterService, account, ""}}));
    ASSERT_EQ(secrets.items.size(), 1u);
    EXPECT_EQ(store.apiKey("openrouter"), "sk-or-2");
    EXPECT_EQ(store.enabledIDs(), (std::set<std::string>{"openrouter"}));
}

TEST_F(ConnectedProvidersStoreTest, anEmptyOrAbsentKeyRemovesTheItemAndDisables)
{
    for (const auto& key : {std::optional<std::string>(""), std::optional<std::string>()}) {
        store.setAPIKey("sk-or-1", "openrouter");
        store.setAPIKey("sk-1", "other");
        store.setAPIKey(key, "openrouter");
        EXPECT_FALSE(store.hasKey("openrouter"));
        EXPECT_EQ(store.enabledIDs(), (std::set<std::string>{"other"}));
        EXPECT_EQ(secrets.items.size(), 1u);
    }
}

TEST_F(ConnectedProvidersStoreTest, keysAreKeptExactly)
{
    for (const std::string key : {"sk-or-1 ", "sk-or-1\n", "   ", "ключ"}) {
        store.setAPIKey(key, "openrouter");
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

TEST_F(ConnectedProvidersStoreTest, aFailedAddLeavesTheProviderEnabledWithoutAKey)
{
    secrets.failWith(platform::SecretsStatus::failed, Operation::set);
    store.setAPIKey("sk-or-1", "openrouter");
    EXPECT_TRUE(store.isEnabled("openrouter"));
    EXPECT_FALSE(store.hasKey("openrouter"));
}

TEST_F(ConnectedProvidersStoreTest, enablingIsIdempotentAndEveryChangeRewritesTheList)
{
    store.setEnabled("openrouter", true);
    store.setEnabled("openrouter", true);
    EXPECT_EQ(stored(), DefaultsValue(DefaultsValue::Array{"openrouter"}));
    const int writes = defaults.writes;
    store.setEnabled("zai", false);
    EXPECT_EQ(defaults.writes, writes + 1);
    EXPECT_EQ(stored(), DefaultsValue(DefaultsValue::Array{"openrouter"}));
    store.setEnabled("openrouter", false);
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
        store.setEnabled("zai", true);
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
    ConnectedProvidersStore::shared().setAPIKey("sk-or-1", "openrouter");
    EXPECT_EQ(sharedSecrets.items.size(), 1u);
    EXPECT_TRUE(ConnectedProvidersStore(sharedDefaults, sharedSecrets, account).isEnabled("openrouter"));
}

} // namespace
} // namespace tarnwick::limits
