#include "ui/MainQueue.h"

#include "TestApplication.h"
#include "fakes/FakeClock.h"
#include "ui/Scene.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

using design::Color;

class MainQueues : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    // A component that hands out its scene's queue and shows a count kept in its state.
    View counter()
    {
        return component([this](Context& c) {
            queue = c.mainQueue();
            count = c.state(0);
            return text("count " + std::to_string(count->get()));
        });
    }
    void show(const View& view)
    {
        scene.setContent(view);
        scene.setProposal(ProposedSize::unspecified());
        scene.update();
    }
    void at(double seconds)
    {
        clock.advance(seconds - elapsed);
        elapsed = seconds;
        scene.advance();
    }
    bool shows(const std::string& text) { return scene.displayList().text(text).has_value(); }

    testing::FakeClock clock;
    double elapsed = 0;
    std::optional<MainQueue> queue;
    std::optional<Binding<int>> count;
    Scene scene{Scene::Options{&clock, false}};
};

TEST_F(MainQueues, jobsRunOnTheFrameTheyFallDueInTheOrderScheduled)
{
    show(counter());
    std::vector<int> ran;
    int changes = 0;
    scene.onChange = [&] { ++changes; };
    queue->after(0.4, [&] {
        ran.push_back(1);
        count->set(count->get() + 1);
    });
    queue->after(0.4, [&] { ran.push_back(2); });
    queue->after(-3, [&] { ran.push_back(0); });
    EXPECT_EQ(changes, 3);    // the host learns a frame may be due sooner
    EXPECT_TRUE(ran.empty()); // never inside the call
    EXPECT_EQ(scene.nextFrameDelay(), 0.0);
    at(0.01);
    EXPECT_EQ(ran, std::vector<int>{0});
    EXPECT_NEAR(*scene.nextFrameDelay(), 0.39, 1e-9);
    at(0.39);
    EXPECT_EQ(ran, std::vector<int>{0});
    at(0.4);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(shows("count 1")); // the job's state change is built in the same frame
    EXPECT_FALSE(scene.nextFrameDelay());
}

TEST_F(MainQueues, anAnnouncementIsTakenBackByItsOwnTimerWithoutABuild)
{
    int builds = 0;
    Announcer announcer;
    show(component([&](Context& c) {
        ++builds;
        announcer = c.announcer();
        return text("Models").accessibilityAnnouncement(announcer);
    }));
    int changes = 0;
    scene.onAccessibilityChange = [&] { ++changes; };
    const auto said = [this] {
        for (const auto& e : scene.accessibilityElements())
            if (hasTrait(e.traits, AccessibilityTraits::announcement))
                return e.label;
        return std::string("(none)");
    };
    EXPECT_EQ(said(), "(none)") << "nothing said: no element";

    announcer.say("Models selected");
    at(1);
    announcer.say("History selected");
    at(2);
    announcer.say("Models selected");
    EXPECT_EQ(changes, 3);

    const struct
    {
        double at;
        const char* says;
    } steps[] = {
        {5.5, "Models selected"}, // the first timer finds a later result in its place
        {6.5, "Models selected"},
        {7.5, "(none)"},          // five seconds after the last
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        at(step.at);
        EXPECT_EQ(said(), step.says);
    }
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(builds, 1) << "what is said changes no view";
    EXPECT_FALSE(scene.needsUpdate());

    announcer.say("Saved");
    announcer.silence();
    EXPECT_EQ(said(), "(none)");
    at(13);
    EXPECT_EQ(changes, 6) << "a silenced result's timer has nothing to take back";
}

TEST_F(MainQueues, jobsOfAGoneSceneAreDroppedAndADefaultQueueDropsEverything)
{
    bool ran = false;
    {
        auto gone = std::make_unique<Scene>(Scene::Options{&clock, false});
        gone->setContent(counter());
        gone->update();
    }
    queue->after(0, [&] { ran = true; });
    MainQueue().after(0, [&] { ran = true; });
    show(text("other"));
    at(1);
    EXPECT_FALSE(ran);
}

// Items published by presenters and drawn by a layer at the root, like the kit's overlay layer.
struct BoxesKey
{
    using Value = std::vector<std::string>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, Value next) { value.insert(value.end(), next.begin(), next.end()); }
};

TEST_F(MainQueues, layerContentMovesWithTheAnimationOfTheChangeThatBuiltIt)
{
    std::optional<Binding<bool>> open;
    const auto presenter = component([&open](Context& c) {
        auto isOpen = c.state(false);
        open = isOpen;
        const auto box = text("trigger");
        return isOpen.get() ? box.preference<BoxesKey>({"item"}) : box;
    });
    show(vstack({presenter}).overlayPreferenceValue<BoxesKey>([](const BoxesKey::Value& items, const GeometryProxy&) {
        std::vector<View> boxes;
        for (const auto& item : items)
            boxes.push_back(text(item).id(IdKey(item)));
        return zstack(std::move(boxes));
    }));
    withAnimation(Animation::linear(1), [&] { open->set(true); });
    scene.update();
    at(0.5);
    ASSERT_TRUE(scene.displayList().text("item"));
    EXPECT_NEAR(scene.displayList().text("item")->opacity, 0.5, 1e-9);

    at(1);
    withAnimation(Animation::linear(1), [&] { open->set(false); });
    scene.update();
    at(1.25);
    ASSERT_TRUE(scene.displayList().text("item")); // still leaving
    EXPECT_NEAR(scene.displayList().text("item")->opacity, 0.75, 1e-9);
    at(2);
    EXPECT_FALSE(scene.displayList().text("item"));

    // Without an animation the layer changes at once.
    open->set(true);
    scene.update();
    EXPECT_EQ(scene.displayList().text("item")->opacity, 1);
}

} // namespace
} // namespace tarnwick::ui
