#include "platform/secrets/KeyringGate.h"

#include "platform/secrets/Secrets.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace tarnwick::platform {
namespace {

using namespace std::chrono_literals;

// A keyring that is locked until its prompt is answered: a call that finds it locked shows the
// prompt (counted) and waits for the test's answer; what follows the prompt is skipped once the
// caller has given up, as the real implementation does.
class PromptingKeyring
{
public:
    Result<std::string> read(KeyringGate::Call& call)
    {
        call.onAbandon([this] { abandoned.fetch_add(1); });
        std::unique_lock lock(m_mutex);
        if (m_locked) {
            ++m_prompts;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_answer.has_value(); });
            m_locked = !*m_answer;
            m_answer.reset();
            if (m_locked)
                return Error{std::string(SecretsStatus::domain), SecretsStatus::interactionNotAllowed,
                             "The keyring is locked and was not unlocked"};
        }
        ++m_reads;
        if (call.isAbandoned())
            return Error{std::string(SecretsStatus::domain), SecretsStatus::timedOut, "Given up"};
        return std::string("secret");
    }

    void answer(bool unlock)
    {
        const std::lock_guard lock(m_mutex);
        m_answer = unlock;
        m_changed.notify_all();
    }
    void waitForPrompts(int count)
    {
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(m_changed.wait_for(lock, 10s, [&] { return m_prompts >= count; }));
    }
    int prompts()
    {
        const std::lock_guard lock(m_mutex);
        return m_prompts;
    }
    bool isLocked()
    {
        const std::lock_guard lock(m_mutex);
        return m_locked;
    }

    std::atomic<int> abandoned{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_locked = true;
    int m_prompts = 0;
    int m_reads = 0;
    std::optional<bool> m_answer;
};

// A gate in front of the keyring, and callers on threads of their own.
struct Rig
{
    std::future<Result<std::string>> readAsync(std::chrono::milliseconds wait)
    {
        return std::async(std::launch::async, [this, wait] { return read(wait); });
    }
    Result<std::string> read(std::chrono::milliseconds wait)
    {
        return gate.run<std::string>(wait, [this](KeyringGate::Call& call) { return keyring.read(call); });
    }
    // Every call the gate started has ended.
    void waitForCalls(std::uint64_t count)
    {
        for (int i = 0; i < 1000 && gate.finishedCalls() < count; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(gate.finishedCalls(), count);
    }

    KeyringGate gate;
    PromptingKeyring keyring;
};

class KeyringGateTest : public ::testing::Test, protected Rig
{
};

TEST(KeyringGate, concurrentCallersShareOnePromptAndItsAnswer)
{
    for (const bool unlock : {true, false}) {
        SCOPED_TRACE(unlock ? "unlocked" : "dismissed");
        Rig rig;
        auto first = rig.readAsync(30s);
        rig.keyring.waitForPrompts(1);
        auto second = rig.readAsync(30s);
        auto third = rig.readAsync(30s);
        std::this_thread::sleep_for(100ms); // they would have prompted by now if the gate let them in
        EXPECT_EQ(rig.keyring.prompts(), 1);
        rig.keyring.answer(unlock);

        for (auto* caller : {&first, &second, &third}) {
            const auto result = caller->get();
            EXPECT_EQ(result.ok(), unlock);
            if (!unlock)
                EXPECT_EQ(result.error().code, SecretsStatus::interactionNotAllowed);
        }
        EXPECT_EQ(rig.keyring.prompts(), 1);
        EXPECT_EQ(rig.keyring.isLocked(), !unlock);
    }
}

TEST_F(KeyringGateTest, aCallerThatStopsWaitingLeavesThePromptOpenAndItsAnswerServesTheNextCall)
{
    const auto gaveUp = read(200ms);
    ASSERT_FALSE(gaveUp.ok());
    EXPECT_EQ(gaveUp.error().code, SecretsStatus::timedOut);
    EXPECT_EQ(keyring.abandoned.load(), 1);
    EXPECT_EQ(keyring.prompts(), 1);

    // Another caller meanwhile waits its own time and opens no second prompt.
    EXPECT_FALSE(read(100ms).ok());
    EXPECT_EQ(keyring.prompts(), 1);

    // The user answers long after the first caller left: the keyring is unlocked for good.
    keyring.answer(true);
    waitForCalls(1);
    EXPECT_FALSE(keyring.isLocked());
    const auto later = read(5s);
    ASSERT_TRUE(later.ok()) << later.error().message;
    EXPECT_EQ(*later, "secret");
    EXPECT_EQ(keyring.prompts(), 1);
}

TEST_F(KeyringGateTest, aJobThatThrowsEndsAsAFailureAndFreesTheGate)
{
    const auto thrown = gate.run<int>(5s, [](KeyringGate::Call&) -> Result<int> { throw std::runtime_error("x"); });
    ASSERT_FALSE(thrown.ok());
    EXPECT_EQ(thrown.error().code, SecretsStatus::failed);
    const auto next = gate.run<int>(5s, [](KeyringGate::Call&) -> Result<int> { return 7; });
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(*next, 7);
}

} // namespace
} // namespace tarnwick::platform
