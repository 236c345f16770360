#include "design/kit/SednikButton.h"
#include "design/kit/SednikCheckbox.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikSelect.h"
#include "design/kit/SednikSlider.h"
#include "design/kit/SednikSwitch.h"
#include "design/kit/SednikTabs.h"

#include "FloatingPanels.h"
#include "KitScene.h"
#include "ui/paint/DisplayListPainter.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>

namespace tarnwick::design {
namespace {

template <class T> struct Counted
{
    T value;
    int writes = 0;
    ui::Binding<T> binding(ui::Scene& scene)
    {
        return ui::Binding<T>([this] { return value; },
                              [this, &scene](T v) {
                                  value = v;
                                  ++writes;
                                  scene.invalidate();
                              });
    }
};

class SednikKeyboard : public KitScene
{
protected:
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        scene.keyPressed(key, modifiers);
        settle();
        at(elapsed + 1); // past any animation
    }
    // The focus ring's strokes drawn, as (colour, width, the rectangle each outline lies on, its kind).
    // An open select's border has the ring's colour too, never its faint outer stroke.
    std::vector<std::tuple<Color, double, QRectF, ui::Shape::Kind>> rings(ColorScheme scheme = ColorScheme::light)
    {
        std::vector<std::tuple<Color, double, QRectF, ui::Shape::Kind>> found;
        const Color ring = sednikStrongRing(palette(scheme));
        bool faint = false;
        for (const auto& [op, item] : strokes()) {
            const auto color = op->paint.color();
            faint = faint || (color && *color == ring.opacity(0.5));
            if (color && (*color == ring || *color == ring.opacity(0.5)))
                found.emplace_back(*color, op->style.lineWidth, op->shape.drawnRect(op->rect), op->shape.kind());
        }
        if (!faint)
            found.clear();
        return found;
    }
    void saveArtifact(const std::string& name, ColorScheme scheme)
    {
        const char* dir = std::getenv("TARNWICK_TEST_ARTIFACTS");
        const auto directory = dir && *dir ? std::filesystem::path(dir)
                                           : std::filesystem::current_path() / "test-artifacts";
        std::filesystem::create_directories(directory);
        QImage image((scene.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(2, 2);
        ui::RenderCache cache;
        ui::paintDisplayList(painter, scene.displayList(), cache);
        painter.end();
        const auto file = directory / (name + (scheme == ColorScheme::dark ? "-dark.png" : "-light.png"));
        EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
    }
};

TEST_F(SednikKeyboard, tabShowsTheTextFieldsRingAroundEachControlsOutline)
{
    Counted<bool> on{false};
    Counted<bool> checked{false};
    Counted<double> level{0.5};
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(int(scheme));
        const ui::View form =
            ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 16},
                       {SednikButton::titled("Save", {}, [] {}).id("button"),
                        sednikSwitch(on.binding(scene)).id("switch"),
                        sednikCheckbox(checked.binding(scene)).id("checkbox"),
                        sednikSlider(level.binding(scene)).frame({.width = 160}).id("slider")})
                .padding(16)
                .background(palette(scheme).background);
        show(ui::View(), std::nullopt, scheme); // nothing focused
        show(form, std::nullopt, scheme);
        const SednikPalette p = palette(scheme);
        const double radius = TarnwickStyle::theme().radius.md();
        const ui::FocusRing expected = sednikFocusRingStyle(p, ui::Shape::roundedRectangle(radius));
        ASSERT_EQ(expected.strokes.size(), 2u);

        for (const char* control : {"button", "switch", "checkbox", "slider"}) {
            SCOPED_TRACE(control);
            press(Qt::Key_Tab);
            const QRectF frame = *scene.frameOf(control);
            const auto drawn = rings(scheme);
            ASSERT_EQ(drawn.size(), 2u);
            // The text field's look: 1 point half a point out, and a faint 3 points 2 points out,
            // along the control's own outline.
            const auto kind = std::get<3>(drawn[0]);
            EXPECT_EQ(kind, std::string(control) == "button"     ? ui::Shape::Kind::roundedRectangle
                            : std::string(control) == "checkbox" ? ui::Shape::Kind::roundedRectangle
                                                                 : ui::Shape::Kind::capsule);
            EXPECT_EQ(drawn[0], std::make_tuple(sednikStrongRing(p), 1.0, frame.adjusted(-0.5, -0.5, 0.5, 0.5), kind));
            EXPECT_EQ(drawn[1], std::make_tuple(sednikStrongRing(p).opacity(0.5), 3.0, frame.adjusted(-2, -2, 2, 2), kind));
            if (std::string(control) == "switch")
                saveArtifact("kit-focus-switch", scheme);
        }
        press(Qt::Key_Tab); // wraps to the button
        EXPECT_EQ(scene.focusedFrame(), scene.frameOf("button"));
        saveArtifact("kit-focus-button", scheme);
    }
}

TEST_F(SednikKeyboard, spaceAndReturnPressButtonsAndToggleSwitchesAndCheckboxes)
{
    int saves = 0;
    Counted<bool> on{false};
    Counted<bool> checked{true};
    show(ui::vstack({SednikButton::titled("Save", {}, [&] { ++saves; }), sednikSwitch(on.binding(scene)),
                     sednikCheckbox(checked.binding(scene))}));
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(on.value);
    EXPECT_EQ(on.writes, 1);
    EXPECT_FALSE(checked.value);
    EXPECT_EQ(checked.writes, 1);
}

TEST_F(SednikKeyboard, arrowsMoveTheTabsSelectionWritingEachChangeOnce)
{
    Counted<int> selection{1};
    show(sednikTabs<int>(selection.binding(scene), {{1, "Day"}, {2, "Week"}, {3, "Month"}}));
    press(Qt::Key_Tab);
    press(Qt::Key_Left); // already the first
    EXPECT_EQ(selection.writes, 0);
    press(Qt::Key_Right);
    EXPECT_EQ(selection.value, 2);
    EXPECT_EQ(selection.writes, 1);
    press(Qt::Key_Right);
    press(Qt::Key_Right); // already the last
    EXPECT_EQ(selection.value, 3);
    EXPECT_EQ(selection.writes, 2);
    press(Qt::Key_Left);
    EXPECT_EQ(selection.value, 2);
    EXPECT_EQ(selection.writes, 3);
    // The row is one stop: Tab leaves it.
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Right, Qt::ShiftModifier));
}

TEST_F(SednikKeyboard, slidersStepWithArrowsAndJumpWithHomeAndEnd)
{
    Counted<double> level{0.5};
    show(sednikSlider(level.binding(scene), {.step = 0.1}).frame({.width = 160}));
    press(Qt::Key_Tab);
    press(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(level.value, 0.6);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_DOUBLE_EQ(level.value, 0.4);
    press(Qt::Key_End);
    press(Qt::Key_Up); // at the end already: no write
    EXPECT_DOUBLE_EQ(level.value, 1);
    press(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(level.value, 0);
    EXPECT_EQ(level.writes, 5);
}

TEST_F(SednikKeyboard, anOpenSelectTakesArrowsReturnAndEscape)
{
    Counted<std::optional<int>> selection{std::nullopt};
    const auto root = [&] {
        return sednikSelect("Pick a period", selection.binding(scene),
                            std::vector<SednikSelect<int>::Option>{{1, "Daily"}, {2, "Weekly"}, {3, "Monthly"}})
            .id("select")
            .padding({.top = 20, .leading = 20})
            .frame({.width = 400, .height = 300, .alignment = ui::Alignment::topLeading});
    };
    // The highlighted row: the one drawn over an accent fill.
    const auto highlighted = [&]() -> std::string {
        for (const char* row : {"Daily", "Weekly", "Monthly"})
            if (const auto text = scene.displayList().text(row))
                for (const auto& [fill, item] : fills())
                    if (fill->paint == ui::Paint(palette().accent) && item.bounds.contains(text->frame.center()))
                        return row;
        return "";
    };
    show(root(), QSizeF(400, 300));
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    ASSERT_TRUE(floatingPanel(scene.displayList(), palette()));
    EXPECT_EQ(highlighted(), "Daily");
    EXPECT_TRUE(rings().empty()); // a highlighted row, not a ring
    press(Qt::Key_Down);
    EXPECT_EQ(highlighted(), "Weekly");
    press(Qt::Key_Return);
    EXPECT_EQ(selection.value, 2);
    EXPECT_EQ(selection.writes, 1);
    EXPECT_FALSE(floatingPanel(scene.displayList(), palette()));
    // Focus is back on the trigger, ringed.
    EXPECT_EQ(scene.focusedFrame(), scene.frameOf("select"));
    EXPECT_EQ(rings().size(), 2u);

    press(Qt::Key_Return);
    ASSERT_TRUE(floatingPanel(scene.displayList(), palette()));
    press(Qt::Key_Up);
    EXPECT_EQ(highlighted(), "Monthly");
    press(Qt::Key_Escape);
    EXPECT_FALSE(floatingPanel(scene.displayList(), palette()));
    EXPECT_EQ(selection.writes, 1);
    EXPECT_EQ(scene.focusedFrame(), scene.frameOf("select"));
}

} // namespace
} // namespace tarnwick::design
