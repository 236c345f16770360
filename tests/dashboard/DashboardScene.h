#pragma once

// A scene for the dashboard frame's tests: the shared harness with the app model on fakes in the
// environment, and helpers that click what was drawn.
#include "fakes/AppModelFakes.h"
#include "fakes/SceneHarness.h"
#include "model/AppModelKey.h"
#include "ui/TestApplication.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <Qt>
#include <string>

namespace tarnwick::dashboard {

class DashboardScene : public ::testing::Test, protected tarnwick::testing::SceneHarness
{
protected:
    static void SetUpTestSuite() { ui::testApplication(); }

    DashboardScene() { ui::testApplication(); }

    // Shows the view in a container of the given size, rebuilt whenever the model changes.
    void show(const ui::View& view, QSizeF container = {1100, 760},
              design::ColorScheme scheme = design::ColorScheme::light, bool reduceMotion = false)
    {
        if (!model)
            model = fixture->makeModel();
        rebuild = model->willChange.connect([this] { scene.invalidate(); });
        SceneHarness::show(view, container, scheme,
                           ui::Environment().with<ui::ReduceMotionKey>(reduceMotion).with<app::AppModelKey>(model));
    }
    // Clicks and lets the animations it starts finish.
    void click(QPointF point)
    {
        scene.pointerPressed(point);
        scene.pointerReleased(point);
        settle();
        advance(2);
    }
    // Clicks the middle of the first drawn text equal to the given one.
    void clickText(const std::string& text)
    {
        const auto found = drawn(text);
        ASSERT_TRUE(found) << "no text " << text;
        click(found->frame.center());
    }

    // The label of the element that holds keyboard focus; empty when none does.
    std::string focusedLabel()
    {
        for (const auto& e : scene.accessibilityElements())
            if (e.focused)
                return e.label;
        return {};
    }
    // Presses Tab until the element labelled `label` holds focus; false when a round finds none.
    bool tabTo(const std::string& label)
    {
        for (int i = 0; i < 400; ++i) {
            if (!scene.moveFocus(true))
                return false;
            settle();
            if (focusedLabel() == label)
                return true;
        }
        return false;
    }
    // A key press as the window hands it on, and what it started settled.
    bool press(int key)
    {
        const bool taken = scene.keyPressed(key, Qt::NoModifier);
        settle();
        advance(2);
        return taken;
    }

    // A new model on new fakes, set up by `prepare` first (fakes are moved into the model).
    void freshModel(const std::function<void(testing::ModelFixture&)>& prepare = nullptr)
    {
        dropModel();
        fixture = std::make_unique<testing::ModelFixture>();
        if (prepare)
            prepare(*fixture);
        model = fixture->makeModel();
    }

    ~DashboardScene() override { dropModel(); }

    // Lets a running scan finish and lets go of the model (its queue is joined) while its fakes exist.
    void dropModel()
    {
        rebuild = {};
        if (model)
            fixture->runUntil([this] { return !model->isIndexingHistory.get(); });
        scene.setContent({});
        scene.setEnvironment({});
        settle();
        model.reset();
    }

    std::unique_ptr<testing::ModelFixture> fixture = std::make_unique<testing::ModelFixture>();
    std::shared_ptr<app::AppModel> model;
    platform::Connection rebuild;
};

} // namespace tarnwick::dashboard
