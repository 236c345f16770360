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

// A steady clock the test moves; it counts the readings taken since it last moved, so a test knows
// a waiting caller has seen the new time.
class DrivenClock
{
public:
    KeyringGate::SteadyNow function()
    {
        return [this] {
            const std::lock_guard lock(m_mutex);
            ++m_reads;
            m_read.notify_all();
            return std::chrono::steady_clock::time_point() + m_offset;
        };
    }
    // Moves the clock, then waits until it was read `reads` times since (a waiting caller reads it
    // once each time it looks, and not after it gave up).
    void advance(std::chrono::milliseconds by, int reads = 2)
    {
        std::unique_lock lock(m_mutex);
        m_offset += by;
        m_reads = 0;
        ASSERT_TRUE(m_read.wait_for(lock, 20s, [&] { return m_reads >= reads; }));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_read;
    std::chrono::milliseconds m_offset{0};
    int m_reads = 0;
};

// A person answering the keyring's prompt is no keyring that does not answer: the caller waits past
// its wait for the answer, whatever it is, and only once the prompt closed does the wait count again.
TEST(KeyringGate, anOpenPromptHoldsNoDeadlineAndTheWaitStartsAfreshWhenItCloses)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "answered" : "cancelled");
        DrivenClock clock;
        KeyringGate gate(clock.function());
        std::promise<void> opened;
        std::promise<bool> answer;
        std::promise<void> serviceAnswers;
        auto caller = std::async(std::launch::async, [&] {
            return gate.run<std::string>(5s, [&](KeyringGate::Call& call) -> Result<std::string> {
                call.promptOpened();
                opened.set_value();
                const bool unlocked = answer.get_future().get();
                call.promptClosed();
                if (!unlocked)
                    return Error{std::string(SecretsStatus::domain), SecretsStatus::userCanceled, "Dismissed"};
                serviceAnswers.get_future().wait(); // the service's own answer, after the prompt
                return std::string("saved");
            });
        });
        opened.get_future().wait();
        EXPECT_TRUE(gate.isPrompting());
        clock.advance(1h);
        EXPECT_EQ(caller.wait_for(0s), std::future_status::timeout) << "an hour into the prompt, still waiting";

        answer.set_value(saved);
        if (saved) {
            clock.advance(4s);
            EXPECT_FALSE(gate.isPrompting());
            EXPECT_EQ(caller.wait_for(0s), std::future_status::timeout) << "the wait counts from the prompt's end";
            serviceAnswers.set_value();
            const auto result = caller.get();
            ASSERT_TRUE(result.ok()) << result.error().message;
            EXPECT_EQ(*result, "saved");
        } else {
            const auto result = caller.get();
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().code, SecretsStatus::userCanceled) << "the person's answer, never timedOut";
        }
    }

    // A service that answers nothing, no prompt open: the wait ends it.
    DrivenClock clock;
    KeyringGate gate(clock.function());
    std::promise<void> started;
    std::promise<void> release;
    auto caller = std::async(std::launch::async, [&] {
        return gate.run<int>(5s, [&](KeyringGate::Call&) -> Result<int> {
            started.set_value();
            release.get_future().wait();
            return 1;
        });
    });
    started.get_future().wait();
    clock.advance(6s, 1);
    const auto result = caller.get();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, SecretsStatus::timedOut);
    release.set_value();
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
