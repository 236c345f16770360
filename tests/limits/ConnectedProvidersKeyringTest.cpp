// Runs under with-keyring.sh: a private session bus and a gnome-keyring of its own. The
// connected-providers store against the real Secret Service and a real defaults file.
#include "fakes/TempHome.h"
#include "limits/ConnectedProvidersStore.h"
#include "platform/defaults/JsonFileUserDefaults.h"
#include "platform/secrets/LibsecretSecrets.h"

#include <gtest/gtest.h>

namespace tarnwick::limits {
namespace {

using namespace std::chrono_literals;

constexpr const char* service = "com.quillmoor.tarnwick.provider.openrouter";

class ConnectedProvidersKeyringTest : public ::testing::Test
{
protected:
    void TearDown() override { (void)secrets.remove(service, account); }

    platform::LibsecretSecrets secrets{20s};
    const std::string account = platform::loginUserName();
    testing::TempHome home;
    platform::JsonFileUserDefaults defaults{home.paths().defaultsFile()};
    ConnectedProvidersStore store{defaults, secrets, account};
};

TEST_F(ConnectedProvidersKeyringTest, keysAreSavedReplacedAndRemovedInTheKeyring)
{
    ASSERT_FALSE(account.empty());
    EXPECT_FALSE(store.hasKey("openrouter"));

    EXPECT_TRUE(store.setAPIKey("sk-or-v1-first\n", "openrouter").ok());
    const auto item = secrets.get(service, account);
    ASSERT_TRUE(item.ok()) << item.error().message;
    EXPECT_EQ(item->secret, "sk-or-v1-first\n");
    EXPECT_EQ(store.apiKey("openrouter"), "sk-or-v1-first\n");

    EXPECT_TRUE(store.setAPIKey("sk-or-v1-second", "openrouter").ok());
    EXPECT_EQ(store.apiKey("openrouter"), "sk-or-v1-second");
    const auto listed = secrets.list(service, account);
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed->size(), 1u);

    // The enabled list went to the defaults file and reads back from a fresh store.
    platform::JsonFileUserDefaults reread{home.paths().defaultsFile()};
    EXPECT_TRUE(ConnectedProvidersStore(reread, secrets, account).isEnabled("openrouter"));

    EXPECT_TRUE(store.setAPIKey(std::nullopt, "openrouter").ok());
    EXPECT_FALSE(store.hasKey("openrouter"));
    EXPECT_FALSE(store.isEnabled("openrouter"));
    EXPECT_EQ(secrets.get(service, account).error().code, platform::SecretsStatus::itemNotFound);
}

TEST_F(ConnectedProvidersKeyringTest, anItemThatIsNotTextReadsAsNoKey)
{
    ASSERT_TRUE(secrets.set(service, account, std::string("\xc3\x28 bad", 6)).ok());
    EXPECT_EQ(store.apiKey("openrouter"), std::nullopt);
    EXPECT_FALSE(store.hasKey("openrouter"));
}

} // namespace
} // namespace tarnwick::limits
