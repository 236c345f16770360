#pragma once

// A scene drawn offscreen for tests and benchmarks: shows a view under the application's theme in a
// colour scheme, brings it up to date, moves its animations on a fake clock, and finds and clicks
// what was drawn. Fixtures and benchmarks hold one (or derive from it) and add what they need.
#include "design/ColorScheme.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "fakes/FakeClock.h"
#include "ui/Scene.h"
#include "ui/Views.h"

#include <QPointF>
#include <QSizeF>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::testing {

class SceneHarness
{
public:
    struct Options
    {
        // Every change lands at once: for benchmarks, which measure frames, not motion.
        bool instantAnimations = false;
    };

    SceneHarness() : SceneHarness(Options{}) {}
    explicit SceneHarness(Options options) : scene(ui::Scene::Options{&clock, options.instantAnimations}) {}
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    // Shows `view` under the application's theme in `scheme`, with `environment` around it: in a
    // container of that size, else at the view's own size.
    void show(const ui::View& view, std::optional<QSizeF> container = std::nullopt,
              design::ColorScheme scheme = design::ColorScheme::light, ui::Environment environment = {})
    {
        scene.setEnvironment(environment.with<ui::ColorSchemeKey>(scheme));
        scene.setContent(design::sednikTheme(view, design::TarnwickStyle::theme()));
        if (container)
            scene.setContainerSize(*container);
        else
            scene.setProposal(ui::ProposedSize::unspecified());
        settle();
    }
    // Brings the scene up to date; a few passes at most, so a scene that never settles fails its
    // test instead of hanging it.
    void settle()
    {
        for (int i = 0; i < 5 && scene.needsUpdate(); ++i)
            scene.update();
    }
    // Moves the fake clock to `seconds` after the start, presents the animations there and settles.
    void at(double seconds)
    {
        clock.advance(seconds - elapsed);
        elapsed = seconds;
        scene.advance();
        settle();
    }
    // Moves the fake clock on by `seconds`.
    void advance(double seconds) { at(elapsed + seconds); }

    // The first visible drawn text equal to `text`.
    std::optional<ui::DrawnText> drawn(const std::string& text)
    {
        for (const auto& found : scene.displayList().texts())
            if (found.text == text && found.opacity > 0)
                return found;
        return std::nullopt;
    }
    bool drawsText(const std::string& text) { return scene.displayList().text(text).has_value(); }
    // What the scene has for screen readers to speak as results, in reading order.
    std::vector<std::string> announced()
    {
        std::vector<std::string> said;
        for (const auto& e : scene.accessibilityElements())
            if (ui::hasTrait(e.traits, ui::AccessibilityTraits::announcement))
                said.push_back(e.label);
        return said;
    }
    // A pointer that moves to `point`, presses and releases there.
    void tap(QPointF point)
    {
        scene.pointerMoved(point);
        scene.pointerPressed(point);
        scene.pointerReleased(point);
        settle();
    }

    FakeClock clock;
    double elapsed = 0; // seconds the clock moved since the start
    ui::Scene scene;
};

} // namespace tarnwick::testing
