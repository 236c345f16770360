// Runs under with-keyring.sh: a private session bus and a gnome-keyring whose login keyring is
// unlocked with $TARNWICK_TEST_KEYRING_PASSWORD. The behaviour both implementations share is
// checked against the real keyring and the fake alike.
#include "platform/secrets/LibsecretSecrets.h"

#include "fakes/FakeSecrets.h"
#include "fakes/HeldPrompter.h"
#include "fakes/LockedKeyring.h"
#include "fakes/TempHome.h"

#define SECRET_API_SUBJECT_TO_CHANGE
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <future>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

using namespace std::chrono_literals;
using testing::drainMainContext;
using testing::FakeSecrets;
using testing::HeldPrompter;
using testing::LockedKeyring;
using testing::TempHome;

constexpr const char* account = "tester";

// A service name no other test uses, so tests sharing one keyring never see each other's items.
std::string uniqueService(std::string_view suffix = {})
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("tarnwick.test.") + info->test_suite_name() + "." + info->name() + std::string(suffix);
}

template <class T> void expectStatus(const Result<T>& result, long status)
{
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain, "secrets");
    EXPECT_EQ(result.error().code, status) << result.error().message;
}

// A Secret Service proxy of the test's own rather than libsecret's cached one, so nothing keeps
// the session connection open between tests.
class OpenedService
{
public:
    OpenedService()
    {
        GError* error = nullptr;
        m_service =
            secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (!m_service) {
            ADD_FAILURE() << "cannot open the Secret Service: " << (error ? error->message : "");
            g_clear_error(&error);
        }
    }
    ~OpenedService()
    {
        if (m_service)
            g_object_unref(m_service);
        drainMainContext();
    }
    OpenedService(const OpenedService&) = delete;
    OpenedService& operator=(const OpenedService&) = delete;

    SecretService* get() const { return m_service; }

private:
    SecretService* m_service = nullptr;
};

// Another program's item: same two attributes, its own schema name and label.
std::string storeAsAnotherProgram(const std::string& service, const std::string& account, const std::string& secret,
                                  const char* schemaName = "org.example.OtherProgram")
{
    const SecretSchema schema = {
        schemaName,
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}},
    };
    const OpenedService opened;
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* error = nullptr;
    const bool stored =
        opened.get() && secret_service_store_sync(opened.get(), &schema, attributes, SECRET_COLLECTION_DEFAULT,
                                                  "Written elsewhere", value, nullptr, &error);
    EXPECT_TRUE(stored) << (error ? error->message : "");
    g_clear_error(&error);
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    return schemaName;
}

struct ItemDescription
{
    std::map<std::string, std::string> attributes;
    std::string label;
};

ItemDescription describe(const std::string& path)
{
    ItemDescription description;
    const OpenedService opened;
    GError* error = nullptr;
    ::SecretItem* item =
        opened.get() ? secret_item_new_for_dbus_path_sync(opened.get(), path.c_str(), SECRET_ITEM_NONE, nullptr, &error)
                     : nullptr;
    if (!item) {
        ADD_FAILURE() << "cannot open " << path << ": " << (error ? error->message : "");
        g_clear_error(&error);
        return description;
    }
    GHashTable* attributes = secret_item_get_attributes(item);
    GHashTableIter iter;
    gpointer key = nullptr;
    gpointer value = nullptr;
    g_hash_table_iter_init(&iter, attributes);
    while (g_hash_table_iter_next(&iter, &key, &value))
        description.attributes[static_cast<const char*>(key)] = static_cast<const char*>(value);
    g_hash_table_unref(attributes);
    gchar* label = secret_item_get_label(item);
    description.label = label;
    g_free(label);
    g_object_unref(item);
    return description;
}

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A unix socket bound at `path`; listening ones take connections into the backlog and never answer.
class UnixSocket
{
public:
    UnixSocket(const std::string& path, bool listening)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(::listen(m_fd, 8), 0);
        }
    }
    ~UnixSocket() { ::close(m_fd); }
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;

private:
    int m_fd = -1;
};

std::vector<std::string> servicesOf(const std::vector<SecretListing>& listings)
{
    std::vector<std::string> services;
    for (const auto& listing : listings)
        services.push_back(listing.service);
    std::sort(services.begin(), services.end());
    return services;
}

// ---- Behaviour shared by the keyring and the fake ----

struct KeyringBackend
{
    LibsecretSecrets secrets{20s};

    void storeElsewhere(const std::string& service, const std::string& secret, const char* schemaName)
    {
        storeAsAnotherProgram(service, account, secret, schemaName);
    }
};

struct FakeBackend
{
    FakeSecrets secrets;

    FakeBackend() { secrets.now = Date::fromSince1970(static_cast<double>(std::time(nullptr))); }
    void storeElsewhere(const std::string& service, const std::string& secret, const char*)
    {
        secrets.seed(service, account, secret, secrets.now);
    }
};

template <class Backend> class SecretsContract : public ::testing::Test
{
protected:
    Backend backend;
    Secrets& secrets = backend.secrets;
};

using Backends = ::testing::Types<KeyringBackend, FakeBackend>;
TYPED_TEST_SUITE(SecretsContract, Backends);

TYPED_TEST(SecretsContract, setGetRemoveRoundTripKeepsEveryByte)
{
    const std::string secrets[] = {
        R"({"claudeAiOauth":{"accessToken":"a","refreshToken":"r"}})",
        "key with a trailing space and line break \n",
        "caf\xc3\xa9",
        std::string("nul\0inside", 10),
        "",
    };
    const auto service = uniqueService();
    for (const auto& secret : secrets) {
        SCOPED_TRACE(::testing::PrintToString(secret));
        ASSERT_TRUE(this->secrets.set(service, account, secret).ok());
        const auto read = this->secrets.get(service, account);
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(read->secret, secret);
        EXPECT_FALSE(read->reference.empty());
        ASSERT_TRUE(this->secrets.remove(service, account).ok());
        expectStatus(this->secrets.get(service, account), SecretsStatus::itemNotFound);
        expectStatus(this->secrets.remove(service, account), SecretsStatus::itemNotFound);
    }
}

TYPED_TEST(SecretsContract, setReplacesInPlaceAndLeavesOneItem)
{
    const auto service = uniqueService();
    this->backend.storeElsewhere(service, "first", "org.example.One");
    this->backend.storeElsewhere(service, "second", "org.example.Two");
    ASSERT_EQ(this->secrets.list(service, account)->size(), 2u);
    const auto before = this->secrets.get(service, account);
    ASSERT_TRUE(before.ok());

    ASSERT_TRUE(this->secrets.set(service, account, "replaced").ok());
    ASSERT_TRUE(this->secrets.set(service, account, "replaced again").ok());

    const auto after = this->secrets.get(service, account);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after->secret, "replaced again");
    EXPECT_EQ(after->reference, before->reference);
    EXPECT_EQ(this->secrets.list(service, account)->size(), 1u);
}

TYPED_TEST(SecretsContract, listMatchesServicePrefixAndAccountOnly)
{
    const auto prefix = uniqueService();
    const auto started = static_cast<double>(std::time(nullptr));
    ASSERT_TRUE(this->secrets.set(prefix, account, "plain").ok());
    ASSERT_TRUE(this->secrets.set(prefix + "-1a2b", account, "suffixed").ok());
    ASSERT_TRUE(this->secrets.set(prefix + "-other", "someone-else", "other account").ok());
    ASSERT_TRUE(this->secrets.set("x" + prefix, account, "prefix inside").ok());
    ASSERT_TRUE(this->secrets.set(prefix.substr(0, prefix.size() - 1), account, "shorter").ok());

    const auto listed = this->secrets.list(prefix, account);
    ASSERT_TRUE(listed.ok()) << listed.error().message;
    EXPECT_EQ(servicesOf(*listed), (std::vector<std::string>{prefix, prefix + "-1a2b"}));
    for (const auto& listing : *listed) {
        SCOPED_TRACE(listing.service);
        ASSERT_TRUE(listing.modified.has_value());
        // Seconds since 1970 from the keyring, not some other epoch or unit.
        EXPECT_NEAR(listing.modified->since1970(), started, 300.0);
    }
    const auto none = this->secrets.list(prefix + "-absent", account);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TYPED_TEST(SecretsContract, updateByReferenceChangesTheSecretOfThatItem)
{
    const auto service = uniqueService();
    this->backend.storeElsewhere(service, "old token", "org.example.OtherProgram");
    const auto read = this->secrets.get(service, account);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->secret, "old token");

    ASSERT_TRUE(this->secrets.update(read->reference, "new token").ok());
    const auto again = this->secrets.get(service, account);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->secret, "new token");
    EXPECT_EQ(again->reference, read->reference);
    EXPECT_EQ(servicesOf(*this->secrets.list(service, account)), std::vector<std::string>{service});
}

TYPED_TEST(SecretsContract, readByReferenceSeesThatItemOnlyAndItsLatestSecret)
{
    const auto service = uniqueService();
    this->backend.storeElsewhere(service, "first item", "org.example.One");
    const auto first = this->secrets.get(service, account);
    ASSERT_TRUE(first.ok()) << first.error().message;
    this->backend.storeElsewhere(service, "second item", "org.example.Two");
    const auto listed = this->secrets.list(service, account);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 2u);

    const auto read = this->secrets.read(first->reference);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, "first item");
    ASSERT_TRUE(this->secrets.update(first->reference, "changed elsewhere").ok());
    EXPECT_EQ(this->secrets.read(first->reference).value(), "changed elsewhere");
}

TYPED_TEST(SecretsContract, staleOrMalformedReferenceIsNotFound)
{
    const auto service = uniqueService();
    ASSERT_TRUE(this->secrets.set(service, account, "s").ok());
    const auto read = this->secrets.get(service, account);
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(this->secrets.remove(service, account).ok());
    for (const std::string& reference : {read->reference, std::string("not a path"), std::string()}) {
        SCOPED_TRACE(reference);
        expectStatus(this->secrets.update(reference, "s2"), SecretsStatus::itemNotFound);
        expectStatus(this->secrets.read(reference), SecretsStatus::itemNotFound);
    }
    expectStatus(this->secrets.get(service, account), SecretsStatus::itemNotFound);
}

// ---- The real keyring only ----

class LibsecretSecretsTest : public ::testing::Test
{
protected:
    LibsecretSecrets secrets{20s};
};

TEST_F(LibsecretSecretsTest, itemsOfAnotherProgramKeepTheirAttributesWhenUpdated)
{
    const auto service = uniqueService();
    const auto schema = storeAsAnotherProgram(service, account, "old");
    const auto listed = secrets.list(service, account);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(servicesOf(*listed), std::vector<std::string>{service});
    const auto read = secrets.get(service, account);
    ASSERT_TRUE(read.ok());
    const auto before = describe(read->reference);

    ASSERT_TRUE(secrets.update(read->reference, "new").ok());
    ASSERT_TRUE(secrets.set(service, account, "newer").ok());

    const auto after = describe(read->reference);
    EXPECT_EQ(after.attributes, before.attributes);
    EXPECT_EQ(after.attributes.at("xdg:schema"), schema);
    EXPECT_EQ(after.label, "Written elsewhere");
    EXPECT_EQ(secrets.get(service, account)->secret, "newer");
}

TEST_F(LibsecretSecretsTest, addedItemsCarryServiceAccountAndTheServiceAsLabel)
{
    const auto service = uniqueService();
    ASSERT_TRUE(secrets.set(service, account, "s").ok());
    const auto read = secrets.get(service, account);
    ASSERT_TRUE(read.ok());
    const auto item = describe(read->reference);
    EXPECT_EQ(item.attributes.at("service"), service);
    EXPECT_EQ(item.attributes.at("account"), account);
    EXPECT_EQ(item.label, service);
}

TEST_F(LibsecretSecretsTest, withoutASessionBusThereIsNoKeyring)
{
    const auto service = uniqueService();
    ASSERT_TRUE(secrets.set(service, account, "present on the real bus").ok());

    TempHome folder;
    const UnixSocket refusing((folder.path() / "refusing").string(), false);
    struct Case
    {
        const char* name;
        std::optional<std::string> address;
    } cases[] = {
        {"no address, no bus in the runtime folder", std::nullopt},
        {"socket path that does not exist", "unix:path=" + (folder.path() / "missing").string()},
        {"socket nobody listens on", "unix:path=" + (folder.path() / "refusing").string()},
    };
    const ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path().c_str());
    const ScopedEnv display("DISPLAY", nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", c.address ? c.address->c_str() : nullptr);
        expectStatus(secrets.get(service, account), SecretsStatus::noService);
        expectStatus(secrets.list(service, account), SecretsStatus::noService);
        expectStatus(secrets.set(service, account, "x"), SecretsStatus::noService);
    }
}

TEST_F(LibsecretSecretsTest, busThatNeverAnswersEndsAtTheDeadlineAsTransientAndCallsRecoverAfter)
{
    const auto service = uniqueService();
    ASSERT_TRUE(secrets.set(service, account, "s").ok());
    {
        TempHome folder;
        const auto path = (folder.path() / "silent").string();
        const UnixSocket silent(path, true);
        const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str());
        LibsecretSecrets impatient(300ms);
        expectStatus(impatient.get(service, account), SecretsStatus::timedOut);
    }
    // The abandoned worker lets go of the dead connection once it sees the cancellation; until
    // then calls may share its failure, afterwards they reach the real bus again.
    // A busy machine can keep the worker from running for a while: the bound is generous.
    bool recovered = false;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!recovered && std::chrono::steady_clock::now() < giveUp) {
        recovered = secrets.get(service, account).ok();
        if (!recovered)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(recovered);
}

TEST_F(LibsecretSecretsTest, lockedKeyringWithoutAPromptIsTransient)
{
    const auto service = uniqueService();
    ASSERT_TRUE(secrets.set(service, account, "behind the lock").ok());
    const auto reference = secrets.get(service, account)->reference;
    {
        const LockedKeyring locked;
        // The keyring's unlock prompt cannot open without a display and reports itself dismissed.
        expectStatus(secrets.get(service, account), SecretsStatus::interactionNotAllowed);
        expectStatus(secrets.update(reference, "x"), SecretsStatus::interactionNotAllowed);
        expectStatus(secrets.read(reference), SecretsStatus::interactionNotAllowed);
        expectStatus(secrets.set(service, account, "x"), SecretsStatus::interactionNotAllowed);
        expectStatus(secrets.remove(service, account), SecretsStatus::interactionNotAllowed);
        // Locked in this session, the items still show their attributes, so listing needs no unlock.
        const auto listed = secrets.list(service, account);
        ASSERT_TRUE(listed.ok()) << listed.error().message;
        EXPECT_EQ(servicesOf(*listed), std::vector<std::string>{service});
    }
    const auto read = secrets.get(service, account);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->secret, "behind the lock");
}

// A prompt the user is answering is waited for past the callers' deadline, by every caller, and
// is the only one; dismissed, it answers them all as locked (never "did not answer"), and nobody
// ever withdraws it.
TEST_F(LibsecretSecretsTest, anUnlockPromptIsWaitedForPastTheDeadlineAndIsTheOnlyOne)
{
    const auto service = uniqueService();
    ASSERT_TRUE(secrets.set(service, account, "behind the lock").ok());
    HeldPrompter prompter;
    {
        const LockedKeyring locked;
        LibsecretSecrets impatient(300ms);
        auto first = std::async(std::launch::async, [&] { return impatient.get(service, account); });
        ASSERT_TRUE(prompter.waitForBegun(1));
        EXPECT_TRUE(impatient.isPrompting());
        // Others meanwhile, of any operation, wait for it and open none of their own.
        std::vector<std::future<Result<StoredSecret>>> others;
        for (int i = 0; i < 3; ++i)
            others.push_back(std::async(std::launch::async, [&] { return impatient.get(service, account); }));
        auto setting = std::async(std::launch::async, [&] { return impatient.set(service, account, "x"); });
        // Well past the 300 ms deadline (a slower machine only waits longer).
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(first.wait_for(0s), std::future_status::timeout) << "still waiting for the person";
        EXPECT_EQ(setting.wait_for(0s), std::future_status::timeout);
        EXPECT_EQ(prompter.begun(), 1);
        EXPECT_EQ(prompter.stopped(), 0) << "no caller withdrew the prompt";

        // The user dismisses it: every caller hears that, and the keyring answers again.
        prompter.close();
        expectStatus(first.get(), SecretsStatus::interactionNotAllowed);
        for (auto& other : others)
            expectStatus(other.get(), SecretsStatus::interactionNotAllowed);
        expectStatus(setting.get(), SecretsStatus::interactionNotAllowed);
        EXPECT_FALSE(impatient.isPrompting());
        EXPECT_EQ(prompter.begun(), 1);
    }
    const auto read = secrets.get(service, account);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->secret, "behind the lock");
}

// Calls that may not prompt find a locked keyring locked, at once: they open no prompt, wait for
// none the user has open, and add nothing to a keyring that would have to be unlocked first.
TEST_F(LibsecretSecretsTest, aCallThatMayNotPromptAnswersLockedWithoutAPrompt)
{
    const auto service = uniqueService();
    ASSERT_TRUE(secrets.set(service, account, "behind the lock").ok());
    const auto reference = secrets.get(service, account)->reference;
    HeldPrompter prompter;
    LibsecretSecrets quiet(20s, LibsecretSecrets::Prompts::never);
    {
        const LockedKeyring locked;
        expectStatus(quiet.get(service, account), SecretsStatus::interactionNotAllowed);
        expectStatus(quiet.read(reference), SecretsStatus::interactionNotAllowed);
        expectStatus(quiet.update(reference, "x"), SecretsStatus::interactionNotAllowed);
        expectStatus(quiet.set(uniqueService("new"), account, "x"), SecretsStatus::interactionNotAllowed);
        expectStatus(quiet.remove(service, account), SecretsStatus::interactionNotAllowed);
        EXPECT_EQ(prompter.begun(), 0);

        // The user's own call shows the prompt; a quiet call meanwhile is answered, not queued.
        auto users = std::async(std::launch::async, [&] { return secrets.get(service, account); });
        ASSERT_TRUE(prompter.waitForBegun(1));
        expectStatus(quiet.get(service, account), SecretsStatus::interactionNotAllowed);
        EXPECT_EQ(users.wait_for(0s), std::future_status::timeout) << "the prompt is still open";
        prompter.close();
        expectStatus(users.get(), SecretsStatus::interactionNotAllowed);
        EXPECT_EQ(prompter.begun(), 1);
    }
    const auto read = quiet.get(service, account);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->secret, "behind the lock");
    EXPECT_FALSE(quiet.list(uniqueService("new"), account)->size()) << "nothing was added while locked";
}

// Whoever shows the keyring's state hears of it locking and unlocking, whoever did it.
TEST_F(LibsecretSecretsTest, changesOfTheKeyringAreHeard)
{
    std::mutex mutex;
    std::condition_variable heard;
    int changes = 0;
    const auto connection = secrets.onChange([&] {
        const std::lock_guard lock(mutex);
        ++changes;
        heard.notify_all();
    });
    const auto waitForMore = [&](int seen) {
        std::unique_lock lock(mutex);
        return heard.wait_for(lock, 20s, [&] { return changes > seen; });
    };
    const auto count = [&] {
        const std::lock_guard lock(mutex);
        return changes;
    };
    // The watch starts with the first listener, and says so once it listens.
    ASSERT_TRUE(waitForMore(0));
    int seen = count();
    {
        const LockedKeyring locked;
        EXPECT_TRUE(waitForMore(seen)) << "locked";
        seen = count();
    }
    EXPECT_TRUE(waitForMore(seen)) << "unlocked";
}

// ---- The fake's own controls ----

TEST(FakeSecrets, failuresMatchByOperationAndServiceAndChangeNothing)
{
    FakeSecrets fake;
    fake.seed("a", account, "secret a");
    fake.seed("b", account, "secret b");
    fake.failWith(SecretsStatus::userCanceled, FakeSecrets::Operation::get, "a");
    fake.failWith(SecretsStatus::interactionNotAllowed, FakeSecrets::Operation::set);

    expectStatus(fake.get("a", account), SecretsStatus::userCanceled);
    EXPECT_EQ(fake.get("b", account)->secret, "secret b");
    expectStatus(fake.set("b", account, "changed"), SecretsStatus::interactionNotAllowed);
    EXPECT_EQ(fake.items[1].secret, "secret b");
    EXPECT_EQ(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls[0], (FakeSecrets::Call{FakeSecrets::Operation::get, "a", account, {}}));
}

} // namespace
} // namespace tarnwick::platform
