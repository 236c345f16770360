// The tray item's registration with a StatusNotifierWatcher, on a fake clock: the bus calls it
// asks for are recorded, and the test answers them as a watcher would.
#include "platform/statusitem/StatusNotifierRegistration.h"

#include "platform/dispatch/ManualExecutor.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnwick::platform {
namespace {

using namespace std::chrono_literals;
using Answer = StatusNotifierRegistration::Answer;

class RegistrationTest : public ::testing::Test
{
protected:
    RegistrationTest()
        : registration(timers, {
                                   .sendRegistration = [this] { calls.push_back("register"); },
                                   .readRegisteredItems = [this] { calls.push_back("readItems"); },
                                   .askWhetherAHostShows = [this] { calls.push_back("askHost"); },
                                   .announce = [this] { calls.push_back("announce"); },
                                   .announceLabel = [this] { calls.push_back("announceLabel"); },
                                   .showingChanged = [this](bool showing) { shown.push_back(showing); },
                                   .watcherReturned = [this] { calls.push_back("watcherReturned"); },
                                   .mayShowChanged = [this](bool mayShow) { mayShowTold.push_back(mayShow); },
                               })
    {
    }

    // What was asked since the last look.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    void advance(std::chrono::milliseconds by)
    {
        timers.advance(by);
        timers.drain();
    }
    // Registers and answers as a watcher with a host does.
    void registerFully()
    {
        registration.nameSettled();
        registration.registrationAnswered(Answer::registered);
        registration.hostShowsAnswered(true);
        take();
    }

    ManualExecutor timers;
    std::vector<std::string> calls;
    std::vector<bool> shown;
    std::vector<bool> mayShowTold;
    StatusNotifierRegistration registration;
};

// The watcher's appearance and its host's registration arrive together at every shell start: one
// call goes out, and the second request is met by its answer.
TEST_F(RegistrationTest, twoTriggersAtOnceGiveOneCall)
{
    registerFully();
    registration.watcherVanished();
    take();
    registration.watcherAppeared();
    registration.hostRegistered();
    registration.hostRegistered();
    EXPECT_EQ(take(), (std::vector<std::string>{"watcherReturned", "register"}));
    EXPECT_TRUE(registration.isInFlight());
    registration.registrationAnswered(Answer::registered);
    EXPECT_EQ(take(), (std::vector<std::string>{"announce", "askHost"}));
    registration.hostShowsAnswered(true);
    EXPECT_TRUE(registration.isShowing());
    // The host registering just after the answer finds the item listed: no second call either.
    registration.hostRegistered();
    EXPECT_EQ(take(), (std::vector<std::string>{"announce", "askHost"}));
    advance(StatusNotifierRegistration::checks.back());
    for (const auto& call : take())
        EXPECT_NE(call, "register");

    // A watcher that changed while the call was in flight is asked again once it is answered.
    registration.hostRegistered();
    registration.watcherVanished();
    registration.watcherAppeared();
    EXPECT_EQ(take(), (std::vector<std::string>{"register", "watcherReturned"}));
    registration.registrationAnswered(Answer::registered);
    EXPECT_EQ(take(), std::vector<std::string>{"register"});
}

// A restarted watcher takes the item before its host is up: the item shows once the host comes.
TEST_F(RegistrationTest, aHostThatComesJustAfterTheRegistrationShowsTheItem)
{
    registration.nameSettled();
    registration.registrationAnswered(Answer::registered);
    registration.hostShowsAnswered(false);
    EXPECT_FALSE(registration.isShowing());
    take();
    registration.hostRegistered();
    EXPECT_EQ(take(), (std::vector<std::string>{"announce", "askHost"}));
    registration.hostShowsAnswered(true);
    EXPECT_TRUE(registration.isShowing());
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

// A watcher that drops the item (a shell's indicator set-up failing) says so, or only lists it no
// more: either way the item registers again, at once the first time and then backing off.
TEST_F(RegistrationTest, aDroppedItemRegistersAgain)
{
    registerFully();
    registration.itemUnregistered(false); // another program's item
    EXPECT_TRUE(take().empty());
    registration.itemUnregistered(true);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(take(), std::vector<std::string>{"register"});
    registration.registrationAnswered(Answer::registered);
    registration.hostShowsAnswered(true);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));

    // The first look at the watcher's list finds the item missing: registered again, after a wait.
    take();
    advance(StatusNotifierRegistration::checks.front());
    EXPECT_EQ(take(), std::vector<std::string>{"readItems"});
    registration.registeredItemsRead(false);
    EXPECT_FALSE(registration.isShowing());
    EXPECT_TRUE(take().empty());
    advance(StatusNotifierRegistration::firstLossBackoff);
    EXPECT_EQ(take(), std::vector<std::string>{"register"});
    registration.registrationAnswered(Answer::registered);
    registration.hostShowsAnswered(true);

    // Listed at both looks: it stayed, and a later drop is answered at once again.
    take();
    advance(StatusNotifierRegistration::checks.front());
    registration.registeredItemsRead(true);
    advance(StatusNotifierRegistration::checks.back());
    registration.registeredItemsRead(true);
    // Each look that finds it tells its label again, which a host setting it up may have missed.
    EXPECT_EQ(take(), (std::vector<std::string>{"readItems", "announceLabel", "readItems", "announceLabel"}));
    registration.itemUnregistered(true);
    EXPECT_EQ(take(), std::vector<std::string>{"register"});
}

// A watcher that cannot list its items is taken at its word; a drop reported while a call is in
// flight is left to the call's answer and the looks after it.
TEST_F(RegistrationTest, unknownListsAndDropsDuringACallChangeNothing)
{
    registerFully();
    advance(StatusNotifierRegistration::hostSettle); // past the first look, and no longer fresh
    EXPECT_EQ(take(), std::vector<std::string>{"readItems"});
    registration.registeredItemsRead(std::nullopt);
    EXPECT_TRUE(registration.isShowing());
    registration.hostRegistered();
    EXPECT_EQ(take(), std::vector<std::string>{"register"});
    registration.itemUnregistered(true);
    EXPECT_TRUE(take().empty());
}

TEST_F(RegistrationTest, failedCallsAreTriedAgainAtAWideningPace)
{
    registration.nameSettled();
    EXPECT_EQ(take(), std::vector<std::string>{"register"});
    std::vector<std::chrono::milliseconds> paces;
    for (int attempt = 0; attempt < 5; ++attempt) {
        registration.registrationAnswered(Answer::failed);
        std::chrono::milliseconds pace{};
        while (take().empty() && pace < 10s) {
            advance(10ms);
            pace += 10ms;
        }
        paces.push_back(pace);
    }
    EXPECT_EQ(shown, std::vector<bool>{false}); // the first outcome, told once
    // The executor's clock also runs in real time, so a pace can only come out shorter.
    EXPECT_LE(paces[0], 50ms);
    EXPECT_LE(paces[2], 1000ms);
    for (const auto pace : {paces[3], paces[4]}) {
        EXPECT_GE(pace, 1000ms);
        EXPECT_LE(pace, StatusNotifierRegistration::slowRetry);
    }

    // Nobody owns the watcher's name: after the quick tries, its appearance is waited for.
    StatusNotifierRegistration alone(timers, {.sendRegistration = [this] { calls.push_back("alone"); }});
    alone.nameSettled();
    for (int attempt = 0; attempt < 4; ++attempt) {
        alone.registrationAnswered(Answer::noWatcher);
        advance(5s);
    }
    take();
    advance(60s);
    EXPECT_TRUE(take().empty());
    alone.watcherAppeared();
    EXPECT_EQ(take(), std::vector<std::string>{"alone"});
}

// Whether a watcher may still show the item decides whether a classic tray icon is made beside it:
// yes while a watcher owns its name and has not said that no host shows items.
TEST_F(RegistrationTest, aWatcherMayShowTheItemUntilItGoesOrSaysNoHostShows)
{
    EXPECT_TRUE(registration.mayShow());
    registerFully();
    EXPECT_TRUE(registration.mayShow());

    registration.watcherVanished();
    EXPECT_FALSE(registration.mayShow());
    registration.watcherAppeared(); // the call is in flight: still on its way
    EXPECT_TRUE(registration.mayShow());
    registration.registrationAnswered(Answer::registered);
    registration.hostShowsAnswered(false);
    EXPECT_FALSE(registration.mayShow());

    // A new watcher is asked again.
    registration.watcherVanished();
    registration.watcherAppeared();
    EXPECT_TRUE(registration.mayShow());
    EXPECT_EQ(mayShowTold, (std::vector<bool>{false, true, false, true}));
}

TEST_F(RegistrationTest, aCallThatFindsNoWatcherMeansNoneMayShowTheItem)
{
    registration.nameSettled();
    registration.registrationAnswered(Answer::noWatcher);
    EXPECT_FALSE(registration.mayShow());
    EXPECT_EQ(mayShowTold, std::vector<bool>{false});
    registration.watcherAppeared();
    EXPECT_TRUE(registration.mayShow());

    // A watcher that appeared while the call was on its way is the one that counts.
    advance(5s);
    take();
    registration.watcherVanished();
    registration.watcherAppeared();
    registration.registrationAnswered(Answer::noWatcher);
    EXPECT_TRUE(registration.mayShow());
    EXPECT_EQ(take(), (std::vector<std::string>{"watcherReturned", "register"}));

    registration.busLost();
    registration.watcherAppeared();
    EXPECT_FALSE(registration.mayShow());
}

TEST_F(RegistrationTest, aLostBusShowsNothingAndTriesNothing)
{
    registerFully();
    registration.busLost();
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    registration.hostRegistered();
    registration.watcherAppeared();
    advance(60s);
    for (const auto& call : take())
        EXPECT_NE(call, "register");
}

} // namespace
} // namespace tarnwick::platform
