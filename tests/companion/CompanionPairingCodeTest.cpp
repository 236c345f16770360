#include "companion/CompanionPairingCode.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"

#include <gtest/gtest.h>

#include <deque>

namespace tarnwick::companion {
namespace {

using platform::SecretsStatus;
using testing::FakeSecrets;

constexpr const char* service = "com.quillmoor.tarnwick.companion.pairing-code";
constexpr const char* legacyKey = "companionPairingToken";

class CompanionPairingCodeTest : public ::testing::Test
{
protected:
    // The random words the next draws get; none left reads as a failed source.
    std::deque<std::uint32_t> words;
    FakeSecrets secrets;
    testing::FakeUserDefaults defaults;

    CompanionPairingCode::RandomWord random()
    {
        return [this]() -> std::optional<std::uint32_t> {
            if (words.empty())
                return std::nullopt;
            const auto word = words.front();
            words.pop_front();
            return word;
        };
    }

    std::vector<std::string> storedCodes() const
    {
        std::vector<std::string> codes;
        for (const auto& item : secrets.items) {
            EXPECT_EQ(item.service, service);
            EXPECT_EQ(item.account, "ana");
            codes.push_back(item.secret);
        }
        return codes;
    }

    CompanionPairingCode code{secrets, defaults, "ana", random()};
};

TEST_F(CompanionPairingCodeTest, theFirstUseMakesAStoredCodeOfSixDigits)
{
    words = {42};
    EXPECT_EQ(code.current(), "000042");
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"000042"});
    EXPECT_EQ(code.current(), "000042"); // no second draw: none is left
    // A new run finds the same code.
    CompanionPairingCode nextRun(secrets, defaults, "ana", random());
    EXPECT_EQ(nextRun.current(), "000042");
}

TEST_F(CompanionPairingCodeTest, drawsWithoutModuloBias)
{
    // 4294000000 = 2^32 - (2^32 mod 10^6): from there on a word would favour the low codes.
    words = {4'294'000'000u, 4'294'967'295u, 4'293'999'999u};
    EXPECT_EQ(code.current(), "999999");
    EXPECT_TRUE(words.empty());
}

TEST_F(CompanionPairingCodeTest, readsTheKeyringOnceThenAnswersFromMemoryUntilANewCode)
{
    secrets.seed(service, "ana", "123456");
    EXPECT_EQ(code.current(), "123456");
    EXPECT_EQ(code.current(), "123456");
    EXPECT_EQ(secrets.calls.size(), 1u);
    EXPECT_EQ(code.lastReading().source, CompanionPairingCode::Source::stored);

    words = {654321};
    code.regenerate();
    EXPECT_EQ(code.current(), "654321");
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"654321"});
    EXPECT_EQ(secrets.calls.size(), 2u) << "the new code is stored, never read back";
}

TEST_F(CompanionPairingCodeTest, anItemThatIsNoCodeIsReplaced)
{
    secrets.seed(service, "ana", "12345");
    words = {777777};
    EXPECT_EQ(code.current(), "777777");
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"777777"});
}

TEST_F(CompanionPairingCodeTest, takesTheOlderDefaultsCodeOverOnce)
{
    const struct
    {
        const char* name;
        platform::DefaultsValue legacy;
        std::string expected;
        bool keyLeft;
    } cases[] = {
        {"six characters", "007007", "007007", false},
        {"six characters, not digits", "ab\u00e9cd!", "ab\u00e9cd!", false},
        {"too long", "1234567", "000005", false},
        {"empty", "", "000005", false},
        {"not a string", std::int64_t{123456}, "000005", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSecrets keyring;
        testing::FakeUserDefaults store;
        store.values.insert_or_assign(legacyKey, c.legacy);
        words = {5};
        CompanionPairingCode taking(keyring, store, "ana", random());
        EXPECT_EQ(taking.current(), c.expected);
        ASSERT_EQ(keyring.items.size(), 1u);
        EXPECT_EQ(keyring.items[0].secret, c.expected);
        EXPECT_EQ(store.values.contains(legacyKey), c.keyLeft);
    }
}

TEST_F(CompanionPairingCodeTest, regeneratingReplacesTheCodeAndCountsAGeneration)
{
    defaults.values.insert_or_assign(legacyKey, "111111");
    secrets.seed(service, "ana", "222222");
    words = {333333};
    EXPECT_EQ(code.current(), "222222");
    const auto before = code.generation();
    code.regenerate();
    EXPECT_EQ(code.current(), "333333");
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"333333"});
    EXPECT_FALSE(defaults.values.contains(legacyKey));
    EXPECT_EQ(code.generation(), before + 1);
}

TEST_F(CompanionPairingCodeTest, withoutAnyKeyringTheUsersReadMakesACodeForTheRunAndARequestNone)
{
    using Source = CompanionPairingCode::Source;
    secrets.failWith(SecretsStatus::noService);
    words = {123, 456};
    const auto request = code.read(CompanionPairingCode::Asking::quietly);
    EXPECT_TRUE(request.waitsForKeyring()) << "a companion alone never makes a code";
    EXPECT_EQ(request.keyring.state, platform::KeyringState::absent);
    EXPECT_EQ(words.size(), 2u);

    EXPECT_EQ(code.current(), "000123");
    EXPECT_EQ(code.lastReading().source, Source::madeForRun);
    EXPECT_EQ(code.read(CompanionPairingCode::Asking::quietly).code, "000123") << "requests match what the card shows";
    EXPECT_EQ(code.regenerate().outcome, CompanionPairingCode::Outcome::made);
    EXPECT_EQ(code.current(), "000456");
    EXPECT_EQ(code.lastReading().source, Source::madeForRun);
    EXPECT_TRUE(secrets.items.empty());
    EXPECT_EQ(defaults.writes, 0);
}

// A keyring started after the code was made keeps that same code once the user asks, or once it
// is heard coming.
TEST_F(CompanionPairingCodeTest, aCodeMadeForTheRunMovesIntoAKeyringThatCame)
{
    using Source = CompanionPairingCode::Source;
    secrets.failWith(SecretsStatus::noService);
    words = {123};
    EXPECT_EQ(code.current(), "000123");
    secrets.failures.clear();
    EXPECT_EQ(code.read(CompanionPairingCode::Asking::quietly).source, Source::madeForRun);
    EXPECT_TRUE(secrets.items.empty()) << "not asked again until it changes";
    EXPECT_EQ(code.read(CompanionPairingCode::Asking::byTheUser).source, Source::stored);
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"000123"});
}

// The keyring holding the paired code goes away for a moment (restarting, or not up yet): a
// request meanwhile makes no code, and when it is back its code wins, also over a code made for
// the run, and "Try again" or "New code" never store over it.
TEST_F(CompanionPairingCodeTest, aKeyringAwayForAMomentKeepsThePairedCode)
{
    using Source = CompanionPairingCode::Source;
    secrets.seed(service, "ana", "424242");
    words = {1, 2};

    // Seen before in this run, or startable: it is away, and may hold anything.
    secrets.failWith(SecretsStatus::serviceAway);
    for (const auto asking : {CompanionPairingCode::Asking::quietly, CompanionPairingCode::Asking::byTheUser}) {
        const auto read = code.read(asking);
        EXPECT_TRUE(read.waitsForKeyring());
        EXPECT_TRUE(read.keyring.isAway());
    }
    EXPECT_EQ(code.regenerate().outcome, CompanionPairingCode::Outcome::notMade);
    EXPECT_EQ(words.size(), 2u) << "nothing drawn";

    // Back, and heard: the next request reads the stored code first.
    secrets.failures.clear();
    secrets.changedSignal.emit();
    EXPECT_EQ(code.read(CompanionPairingCode::Asking::quietly).code, "424242");
    EXPECT_EQ(code.current(), "424242");
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"424242"});

    // Never seen and not startable at the user's first read: a code for the run; the keyring that
    // comes then wins over it, at a request once heard, or at "Try again".
    for (const bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "heard" : "try again");
        FakeSecrets keyring;
        keyring.seed(service, "ana", "424242");
        keyring.failWith(SecretsStatus::noService);
        words = {777};
        CompanionPairingCode late(keyring, defaults, "ana", random());
        EXPECT_EQ(late.current(), "000777");
        EXPECT_EQ(late.lastReading().source, Source::madeForRun);
        keyring.failures.clear();
        if (heard)
            keyring.changedSignal.emit();
        const auto read = late.read(heard ? CompanionPairingCode::Asking::quietly : CompanionPairingCode::Asking::byTheUser);
        EXPECT_EQ(read.code, "424242");
        EXPECT_EQ(read.source, Source::stored);
        ASSERT_EQ(keyring.items.size(), 1u);
        EXPECT_EQ(keyring.items[0].secret, "424242") << "never written over";
    }

    // "New code" over a code made for the run looks first, and shows what it finds.
    FakeSecrets keyring;
    keyring.seed(service, "ana", "424242");
    keyring.failWith(SecretsStatus::noService);
    words = {777, 888};
    CompanionPairingCode renewing(keyring, defaults, "ana", random());
    EXPECT_EQ(renewing.current(), "000777");
    keyring.failures.clear();
    const auto renewal = renewing.regenerate();
    EXPECT_EQ(renewal.outcome, CompanionPairingCode::Outcome::foundStored);
    EXPECT_EQ(renewal.reading.code, "424242");
    EXPECT_EQ(keyring.items[0].secret, "424242");
    EXPECT_EQ(renewing.regenerate().outcome, CompanionPairingCode::Outcome::made) << "the next press replaces it";
    EXPECT_EQ(keyring.items[0].secret, "000888");
}

// Requests go to the keyring that never prompts, the user's own reads to the one that may.
TEST_F(CompanionPairingCodeTest, onlyTheUsersReadsReachTheKeyringThatMayPrompt)
{
    FakeSecrets prompting;
    FakeSecrets quiet;
    prompting.seed(service, "ana", "424242");
    quiet.seed(service, "ana", "424242");
    quiet.failWith(SecretsStatus::interactionNotAllowed);
    CompanionPairingCode split(prompting, defaults, "ana", random(), &quiet);
    for (int request = 0; request < 3; ++request)
        EXPECT_EQ(split.read(CompanionPairingCode::Asking::quietly).keyring.state, platform::KeyringState::locked);
    EXPECT_TRUE(prompting.calls.empty());
    EXPECT_EQ(quiet.calls.size(), 3u);
    EXPECT_EQ(split.read(CompanionPairingCode::Asking::byTheUser).code, "424242");
    EXPECT_EQ(prompting.calls.size(), 1u);
    EXPECT_EQ(split.read(CompanionPairingCode::Asking::quietly).code, "424242") << "known from then on";
    EXPECT_EQ(quiet.calls.size(), 3u);
}

// A keyring that is locked, dismissed, refusing or not answering may hold the paired code: no
// code is made in its place, and the next read asks again.
TEST_F(CompanionPairingCodeTest, aKeyringThatCannotBeReadMakesNoCodeAndIsAskedAgain)
{
    using platform::KeyringState;
    const struct
    {
        long status;
        KeyringState state;
    } cases[] = {
        {SecretsStatus::interactionNotAllowed, KeyringState::locked},
        {SecretsStatus::userCanceled, KeyringState::locked},
        {SecretsStatus::authorizationFailed, KeyringState::locked},
        {SecretsStatus::timedOut, KeyringState::failed},
        {SecretsStatus::failed, KeyringState::failed},
        {SecretsStatus::serviceAway, KeyringState::absent},
    };
    for (const auto [status, state] : cases) {
        SCOPED_TRACE(status);
        FakeSecrets keyring;
        keyring.seed(service, "ana", "424242");
        keyring.failWith(status, FakeSecrets::Operation::get);
        words = {9};
        CompanionPairingCode reading(keyring, defaults, "ana", random());
        for (int request = 0; request < 2; ++request) {
            const auto read = reading.read(CompanionPairingCode::Asking::quietly);
            EXPECT_EQ(read.code, "");
            EXPECT_TRUE(read.waitsForKeyring());
            EXPECT_EQ(read.keyring.state, state);
            EXPECT_EQ(read.keyring.code, status);
            EXPECT_EQ(read.keyring.reason, "Keyring access failed") << "the keyring's own words";
        }
        EXPECT_EQ(keyring.calls.size(), 2u) << "asked at every read";
        EXPECT_EQ(words.size(), 1u) << "nothing drawn";

        keyring.failures.clear(); // unlocked
        const auto read = reading.read(CompanionPairingCode::Asking::quietly);
        EXPECT_EQ(read.code, "424242");
        EXPECT_FALSE(read.waitsForKeyring());
        EXPECT_EQ(read.keyring.state, KeyringState::open);
        ASSERT_EQ(keyring.items.size(), 1u);
        EXPECT_EQ(keyring.items[0].secret, "424242");
    }
    EXPECT_EQ(defaults.writes, 0);
}

// No item, and a keyring that would not store one now: the code, new or older, waits for it.
TEST_F(CompanionPairingCodeTest, aCodeTheKeyringCannotKeepNowWaitsForIt)
{
    defaults.values.insert_or_assign(legacyKey, "135790");
    secrets.failWith(SecretsStatus::interactionNotAllowed, FakeSecrets::Operation::set);
    EXPECT_TRUE(code.read(CompanionPairingCode::Asking::quietly).waitsForKeyring());
    EXPECT_EQ(defaults.string(legacyKey), "135790") << "nothing lost";
    secrets.failures.clear();
    EXPECT_EQ(code.current(), "135790");
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"135790"});
    EXPECT_FALSE(defaults.values.contains(legacyKey));
}

// "New code" while the keyring cannot keep it: the code in use, which the keyring still holds,
// stays, so the next start does not bring back another.
TEST_F(CompanionPairingCodeTest, aNewCodeTheKeyringCannotKeepIsNotMade)
{
    secrets.seed(service, "ana", "424242");
    EXPECT_EQ(code.current(), "424242");
    const auto before = code.generation();
    secrets.failWith(SecretsStatus::interactionNotAllowed, FakeSecrets::Operation::set);
    words = {1};
    const auto renewal = code.regenerate();
    EXPECT_EQ(renewal.outcome, CompanionPairingCode::Outcome::notMade);
    EXPECT_EQ(renewal.reading.code, "424242") << "the code in use";
    EXPECT_EQ(renewal.reading.keyring.state, platform::KeyringState::locked);
    EXPECT_EQ(code.current(), "424242");
    EXPECT_EQ(code.generation(), before);
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"424242"});
}

TEST_F(CompanionPairingCodeTest, aKeyringThatLocksLaterKeepsTheCodeInUse)
{
    secrets.seed(service, "ana", "424242");
    EXPECT_EQ(code.current(), "424242");
    secrets.failWith(SecretsStatus::interactionNotAllowed, FakeSecrets::Operation::get);
    EXPECT_EQ(code.current(), "424242");
    EXPECT_EQ(code.current(), "424242");
}

TEST_F(CompanionPairingCodeTest, aFailedRandomSourceGivesNoCodeAndStoresNothing)
{
    EXPECT_EQ(code.current(), "");
    EXPECT_TRUE(secrets.items.empty());
    EXPECT_FALSE(CompanionPairingCode::matches("", ""));
}

TEST(CompanionPairingCodeMatches, comparesExactly)
{
    const struct
    {
        const char* presented;
        const char* code;
        bool matches;
    } cases[] = {
        {"012345", "012345", true}, {"12345", "012345", false}, {"0123456", "012345", false},
        {"012346", "012345", false}, {"", "012345", false},     {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.presented) + " vs " + c.code);
        EXPECT_EQ(CompanionPairingCode::matches(c.presented, c.code), c.matches);
    }
}

} // namespace
} // namespace tarnwick::companion
