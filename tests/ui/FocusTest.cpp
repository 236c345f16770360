#include "TestApplication.h"
#include "ui/FocusRing.h"
#include "ui/Scene.h"
#include "ui/Views.h"
#include "ui/host/HostView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

using design::Color;

View box(double width = 40)
{
    return color(Color::black()).frame({.width = width, .height = 20});
}

class SceneFocus : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    void show(const View& view)
    {
        scene.setContent(view);
        scene.setContainerSize({200, 400});
        scene.update();
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        scene.keyPressed(key, modifiers);
        scene.update();
    }
    // The name of the focused view among the given ones, by frame.
    std::string focusedName(const std::vector<std::string>& names)
    {
        const auto frame = scene.focusedFrame();
        if (!frame)
            return "none";
        for (const auto& name : names)
            if (scene.frameOf(IdKey(name)) == frame)
                return name;
        return "other";
    }
    std::vector<std::string> tabs(int count, const std::vector<std::string>& names, bool forward = true)
    {
        std::vector<std::string> visited;
        for (int i = 0; i < count; ++i) {
            press(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            visited.push_back(focusedName(names));
        }
        return visited;
    }
    std::vector<const StrokeOp*> strokesOf(const Color& color)
    {
        std::vector<const StrokeOp*> found;
        for (const auto& [op, drawn] : scene.displayList().drawnOf<StrokeOp>())
            if (op->paint.color() && *op->paint.color() == color)
                found.push_back(op);
        return found;
    }

    Scene scene{Scene::Options{nullptr, true}};
};

const std::vector<std::string> formNames = {"save",  "disabled", "hidden", "toggle",
                                            "field", "inert",    "faded",  "cancel"};

TEST_F(SceneFocus, tabVisitsFocusableViewsInReadingOrderSkippingDisabledHiddenAndInertOnes)
{
    auto text = std::make_shared<std::string>();
    Binding<std::string> binding([text] { return *text; }, [text](const std::string& v) { *text = v; });
    show(vstack({button([] {}, box()).id("save"), button([] {}, box()).disabled().id("disabled"),
                 vstack({button([] {}, box())}).hidden().id("hidden"),
                 box().onTapGesture([] {}).focusable().id("toggle"),
                 hstack({textInput(binding).frame({.width = 80, .height = 20})}).id("field"),
                 hstack({button([] {}, box())}).allowsHitTesting(false).id("inert"),
                 hstack({button([] {}, box())}).opacity(0).id("faded"), button([] {}, box(60)).id("cancel")}));
    EXPECT_EQ(scene.focusedIdentity(), std::nullopt);

    EXPECT_EQ(tabs(5, formNames), (std::vector<std::string>{"save", "toggle", "other", "cancel", "save"}));
    EXPECT_EQ(tabs(3, formNames, false), (std::vector<std::string>{"cancel", "other", "toggle"}));
    EXPECT_TRUE(scene.isFocusVisible());
}

TEST_F(SceneFocus, tabStartsFromTheEndWhenNothingHoldsFocusAndFailsWithNothingToFocus)
{
    show(vstack({button([] {}, box()).id("first"), button([] {}, box(60)).id("last")}));
    EXPECT_EQ(tabs(1, {"first", "last"}, false), (std::vector<std::string>{"last"}));

    show(vstack({box(), text("nothing to press")}));
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Tab, Qt::NoModifier));
    EXPECT_EQ(scene.focusedIdentity(), std::nullopt);
}

TEST_F(SceneFocus, spaceAndReturnPressTheFocusedControlOnly)
{
    std::vector<std::string> ran;
    bool on = false;
    show(vstack({button([&] { ran.push_back("save"); }, box()).id("save"),
                 box().onTapGesture([&] { on = !on; }).focusable().id("switch"),
                 box().onTapGesture([&] { ran.push_back("double"); }, 2).focusable().id("double")}));
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Space, Qt::NoModifier)); // nothing focused yet

    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    press(Qt::Key_Enter);
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Space, Qt::ControlModifier));
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    EXPECT_TRUE(on);
    press(Qt::Key_Return);
    EXPECT_FALSE(on);
    press(Qt::Key_Tab);
    // A double-tap action is not a press.
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Space, Qt::NoModifier));
    EXPECT_EQ(ran, (std::vector<std::string>{"save", "save", "save"}));
}

// A form whose button counts its presses in view state: each press builds the form again.
struct Counter
{
    bool showsSecond = true;
    View body(Context& context) const
    {
        auto count = context.state(0);
        return vstack({text(std::to_string(count.get())),
                       button([count] { count.set(count.get() + 1); }, box()).id("count"),
                       when(showsSecond, button([] {}, box(60)).id("second"))});
    }
};

TEST_F(SceneFocus, focusIsKeptAcrossRebuildsByIdentityAndMovesOnWhenTheViewLeaves)
{
    int changes = 0;
    scene.onFocusChange = [&] { ++changes; };
    show(component(Counter{}));
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    ASSERT_TRUE(scene.displayList().text("2"));
    EXPECT_EQ(focusedName({"count", "second"}), "count");
    EXPECT_EQ(strokesOf(FocusRingKey::defaultValue().strokes.front().color).size(), 1u);

    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName({"count", "second"}), "second");
    // The keyboard's focus is not dropped: it goes to the first stop of what is left around it.
    show(component(Counter{false}));
    EXPECT_EQ(focusedName({"count", "second"}), "count");
    EXPECT_EQ(strokesOf(FocusRingKey::defaultValue().strokes.front().color).size(), 1u);
    EXPECT_EQ(changes, 3);
}

// A button that is busy with what it started (Sync, Rebuild): disabled by its own press.
struct BusyButton
{
    View body(Context& context) const
    {
        auto busy = context.state(false);
        return vstack({button([] {}, box()).id("before"),
                       button([busy] { busy.set(true); }, box()).disabled(busy.get()).id("busy"),
                       button([busy] { busy.set(false); }, box(60)).id("after")});
    }
};

TEST_F(SceneFocus, aButtonDisabledByItsOwnPressKeepsFocusAndTabMovesOnFromIt)
{
    const std::vector<std::string> names{"before", "busy", "after"};
    show(component(BusyButton{}));
    tabs(2, names);
    press(Qt::Key_Space);
    EXPECT_EQ(focusedName(names), "busy");
    EXPECT_TRUE(scene.isFocusVisible());
    // Pressing it again does nothing while it is disabled; Tab and Shift+Tab go on from its place.
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Space, Qt::NoModifier));
    EXPECT_EQ(tabs(1, names), (std::vector<std::string>{"after"}));
    // Once it left focus, a disabled view is no stop.
    EXPECT_EQ(tabs(1, names, false), (std::vector<std::string>{"before"}));
}

TEST_F(SceneFocus, theKeyboardShowsTheRingAndAClickFocusesWithoutItOrClearsFocus)
{
    const FocusRing ring{Shape::roundedRectangle(6), {{Color{1, 0, 0, 1}, 1, 0.5}, {Color{1, 0, 0, 0.5}, 3, 2}}};
    show(vstack({button([] {}, box()).id("a"), button([] {}, box(60)).id("b"), box().id("plain")})
             .environment<FocusRingKey>(ring));
    press(Qt::Key_Tab);
    const auto outer = strokesOf(Color{1, 0, 0, 0.5});
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer.front()->rect, *scene.frameOf("a"));
    EXPECT_EQ(outer.front()->style.lineWidth, 3);
    // Drawn in a rectangle grown by the outset: the stroke lies outside the control.
    EXPECT_EQ(outer.front()->shape.drawnRect(outer.front()->rect), scene.frameOf("a")->adjusted(-2, -2, 2, 2));
    EXPECT_EQ(strokesOf(Color{1, 0, 0, 1}).size(), 1u);

    scene.pointerPressed(scene.frameOf("b")->center());
    scene.pointerReleased(scene.frameOf("b")->center());
    scene.update();
    EXPECT_EQ(focusedName({"a", "b"}), "b");
    EXPECT_FALSE(scene.isFocusVisible());
    EXPECT_TRUE(strokesOf(Color{1, 0, 0, 1}).empty());
    press(Qt::Key_Tab); // on from where the click left focus
    EXPECT_EQ(focusedName({"a", "b"}), "a");

    scene.pointerPressed(scene.frameOf("plain")->center());
    scene.update();
    EXPECT_EQ(scene.focusedIdentity(), std::nullopt);
    EXPECT_TRUE(strokesOf(Color{1, 0, 0, 1}).empty());
}

// A menu: a trigger that opens a scope of items; each item writes its choice and closes the menu.
struct Menu
{
    std::vector<std::string>* chosen;
    View body(Context& context) const
    {
        auto open = context.state(false);
        std::vector<View> items;
        for (std::string name : {"one", "two", "three"})
            items.push_back(button(
                                [open, name, chosen = chosen] {
                                    chosen->push_back(name);
                                    open.set(false);
                                },
                                box())
                                .id(IdKey(name)));
        return vstack({button([open] { open.set(!open.get()); }, box()).id("trigger"),
                       when(open.get(), vstack(std::move(items)).focusScope({.onExit = [open] { open.set(false); }})),
                       button([] {}, box(60)).id("after")});
    }
};

TEST_F(SceneFocus, arrowsMoveWithinAnOpenMenuReturnChoosesAndEscapeClosesBackToTheTrigger)
{
    std::vector<std::string> chosen;
    const std::vector<std::string> names = {"trigger", "one", "two", "three", "after"};
    show(component(Menu{&chosen}));
    press(Qt::Key_Tab);
    press(Qt::Key_Space); // opens, and the first item takes focus
    EXPECT_EQ(focusedName(names), "one");
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(focusedName(names), "three");
    press(Qt::Key_Down); // wraps
    EXPECT_EQ(focusedName(names), "one");
    press(Qt::Key_Up);
    EXPECT_EQ(focusedName(names), "three");
    EXPECT_EQ(tabs(1, names), (std::vector<std::string>{"one"})); // Tab stays in the menu
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<std::string>{"two"}));
    EXPECT_EQ(focusedName(names), "trigger");
    EXPECT_TRUE(scene.isFocusVisible());

    press(Qt::Key_Return);
    EXPECT_EQ(focusedName(names), "one");
    press(Qt::Key_Escape);
    EXPECT_FALSE(scene.frameOf("one"));
    EXPECT_EQ(focusedName(names), "trigger");
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(SceneFocus, aMenuOpenedByThePointerHoldsFocusWithoutAnItemUntilAnArrow)
{
    std::vector<std::string> chosen;
    const std::vector<std::string> names = {"trigger", "one", "two", "three", "after"};
    show(component(Menu{&chosen}));
    scene.pointerPressed(scene.frameOf("trigger")->center());
    scene.pointerReleased(scene.frameOf("trigger")->center());
    scene.update();
    EXPECT_EQ(focusedName(names), "other"); // the menu itself
    press(Qt::Key_Return);
    EXPECT_TRUE(chosen.empty());
    press(Qt::Key_Up);
    EXPECT_EQ(focusedName(names), "three");
    press(Qt::Key_Escape);
    EXPECT_EQ(focusedName(names), "trigger");
}

TEST_F(SceneFocus, aFocusBindingFollowsFocusAndMovesIt)
{
    auto focused = std::make_shared<bool>(false);
    Binding<bool> binding([focused] { return *focused; }, [focused](bool v) { *focused = v; });
    show(vstack({button([] {}, box()).id("a"), box(60).focusable({.focused = binding}).id("bound")}));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_TRUE(*focused);
    press(Qt::Key_Tab);
    EXPECT_FALSE(*focused);

    *focused = true;
    scene.invalidate();
    scene.update();
    EXPECT_EQ(focusedName({"a", "bound"}), "bound");
}

// A binding that asks for focus until its view holds it (a request that outlasts rebuilds) hears
// when the view takes focus, so the request ends there and does not pull focus back later.
TEST_F(SceneFocus, aFocusRequestEndsWhenItsViewTakesFocus)
{
    struct Request
    {
        bool asked = false;
        bool holding = false;
    };
    auto request = std::make_shared<Request>();
    Binding<bool> binding([request] { return request->asked || request->holding; },
                          [request](bool holds) {
                              request->holding = holds;
                              if (holds)
                                  request->asked = false;
                          });
    auto other = std::make_shared<bool>(false);
    Binding<bool> otherBinding([other] { return *other; }, [other](bool v) { *other = v; });
    const std::vector<std::string> names = {"requested", "next", "bound"};
    show(vstack({box(60).focusable({.focused = binding}).id("requested"), button([] {}, box()).id("next"),
                 box(80).focusable({.focused = otherBinding}).id("bound")}));

    request->asked = true;
    scene.invalidate();
    scene.update();
    ASSERT_EQ(focusedName(names), "requested");
    EXPECT_FALSE(request->asked);
    EXPECT_TRUE(request->holding);

    // Focus moves on; a rebuild later (here one that the next bound view's focus causes) leaves it there.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(names), "next");
    press(Qt::Key_Tab);
    scene.invalidate();
    scene.update();
    EXPECT_EQ(focusedName(names), "bound");
    EXPECT_FALSE(request->holding);
}

TEST_F(SceneFocus, keysTheFocusedViewLeavesGoToTheViewsHoldingIt)
{
    std::vector<int> keys;
    show(hstack({button([] {}, box()).id("a"), button([] {}, box()).id("b")})
             .focusable({.onKeyPress = [&](const KeyPress& k) {
                 keys.push_back(k.key);
                 return k.key == Qt::Key_Left;
             }}));
    press(Qt::Key_Tab);
    // The row is one stop: the buttons inside it are not reached on their own.
    EXPECT_EQ(tabs(1, {"a", "b"}), (std::vector<std::string>{"other"}));
    keys.clear();
    EXPECT_TRUE(scene.keyPressed(Qt::Key_Left, Qt::NoModifier));
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Right, Qt::NoModifier));
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Left, Qt::Key_Right}));
}

TEST_F(SceneFocus, theKeyboardScrollsWhatItFocusesIntoView)
{
    std::vector<View> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back(button([] {}, box()).id(IdKey(i)));
    scene.setContent(scrollView(vstack({.spacing = 0}, std::move(rows))));
    scene.setContainerSize({100, 100});
    scene.update();
    const QRectF viewport(0, 0, 100, 100);
    for (int i = 0; i < 10; ++i)
        press(Qt::Key_Tab);
    ASSERT_TRUE(scene.focusedFrame());
    EXPECT_EQ(scene.focusedFrame()->bottom(), 100); // the least scroll: the tenth row at the bottom edge
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(viewport.contains(*scene.focusedFrame()));
    for (int i = 0; i < 8; ++i)
        press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(*scene.focusedFrame(), QRectF(30, 0, 40, 20)); // the first row, scrolled back to the top
    press(Qt::Key_Backtab, Qt::ShiftModifier); // wraps to the last row
    EXPECT_EQ(*scene.focusedFrame(), QRectF(30, 80, 40, 20));

    // A control inside groups that layout left unplaced far below is placed, then scrolled to.
    scene.setContent(scrollView(vstack({color(Color::black()).frame({.width = 40, .height = 1000}),
                                        hstack({vstack({box(), button([] {}, box()).id("deep")}).padding(4)})})));
    scene.update();
    press(Qt::Key_Tab);
    ASSERT_TRUE(scene.focusedFrame());
    EXPECT_TRUE(viewport.contains(*scene.focusedFrame())) << scene.focusedFrame()->y();
}

// A bar laid over the viewport's top (and a strip over its bottom) hides what lies under them: the
// keyboard brings each view it focuses out from under them, going down and coming back up.
TEST_F(SceneFocus, theKeyboardKeepsWhatItFocusesClearOfWhatCoversTheViewport)
{
    std::vector<View> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back(button([] {}, box()).id(IdKey(i)));
    scene.setContent(scrollView(vstack({.spacing = 0}, std::move(rows)).padding({.top = 30, .bottom = 10}),
                                {.revealInsets = {.top = 30, .bottom = 10}})
                         .overlay(color(Color::white()).frame({.height = 30}), Alignment::top));
    scene.setContainerSize({100, 200});
    scene.update();
    const QRectF clear(0, 30, 100, 160);
    const auto walk = [&](int presses, bool forward) {
        for (int i = 0; i < presses; ++i) {
            press(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            ASSERT_TRUE(scene.focusedFrame());
            EXPECT_TRUE(clear.contains(*scene.focusedFrame())) << (forward ? "down to " : "up to ") << scene.focusedFrame()->y();
        }
    };
    walk(30, true);
    EXPECT_EQ(scene.focusedFrame()->bottom(), 190); // the last row, just above the bottom strip
    walk(29, false);
    EXPECT_EQ(*scene.focusedFrame(), QRectF(30, 30, 40, 20)); // the first row, back at the top
}

TEST(HostViewFocus, tabMovesTheKeyboardIntoAndOutOfTextInputWidgets)
{
    testApplication();
    auto text = std::make_shared<std::string>();
    Binding<std::string> binding([text] { return *text; }, [text](const std::string& v) { *text = v; });
    int announced = 0;
    HostView host(
        vstack({button([] {}, box()), textInput(binding).frame({.width = 80, .height = 20}), button([] {}, box(60))}));
    host.onFocusChanged = [&] { ++announced; };
    host.resize(200, 200);
    host.show();
    host.activateWindow();
    QCoreApplication::processEvents();
    host.flush();
    auto* field = host.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);

    auto tab = [&](QWidget* target) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(target, &key);
        host.flush();
        QCoreApplication::processEvents();
    };
    tab(&host);
    EXPECT_FALSE(field->hasFocus());
    tab(&host);
    EXPECT_TRUE(field->hasFocus());
    tab(field);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(host.hasFocus());
    EXPECT_TRUE(host.scene().isFocusVisible());
    EXPECT_EQ(announced, 3);
}

// A key field opened by a button: Escape in it closes it and gives the keyboard back to the button.
struct KeyField
{
    View body(Context& context) const
    {
        auto open = context.state(false);
        auto fieldFocused = context.state(false);
        auto buttonFocused = context.state(false);
        auto text = context.state<std::string>("");
        if (open.get())
            return textInput(text, {.focused = fieldFocused,
                                    .onCancel = [open, buttonFocused] {
                                        open.set(false);
                                        buttonFocused.set(true);
                                    }})
                .frame({.width = 80, .height = 20});
        return button([open, fieldFocused] {
                   open.set(true);
                   fieldFocused.set(true);
               },
                      box())
            .focusable({.focused = buttonFocused})
            .id("connect");
    }
};

TEST(HostViewFocus, escapeInAFieldThatCancelsGivesTheKeyboardBackAndNoWindowShortcutRuns)
{
    testApplication();
    QWidget window;
    int shortcuts = 0;
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, [&] { ++shortcuts; });
    auto* host = new HostView(component(KeyField{}), &window);
    host->resize(200, 100);
    window.resize(200, 100);
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    host->flush();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(host, &tab);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(host, &space);
    for (int i = 0; i < 3; ++i) {
        host->flush();
        QCoreApplication::processEvents();
    }
    auto* field = host->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    for (int i = 0; i < 3; ++i) {
        host->flush();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(shortcuts, 0);
    EXPECT_TRUE(host->hasFocus());
    EXPECT_EQ(host->scene().focusedFrame(), host->scene().frameOf(IdKey("connect")));
    EXPECT_TRUE(host->scene().isFocusVisible()) << "the keyboard brought it there, so the ring shows";
}

// Another program's dialog (a keyring's password prompt) takes the activation while a field holds
// the keyboard. When it closes, the keyboard is where the scene has it: on the field, or on the
// button that asked for it when the field closed meanwhile (a key saved); one Tab goes on from there.
TEST(HostViewFocus, theKeyboardWaitsInTheSceneWhileAnotherWindowIsActive)
{
    testApplication();
    for (const bool fieldCloses : {false, true}) {
        SCOPED_TRACE(fieldCloses ? "the field closes meanwhile" : "the field stays");
        struct Shared
        {
            std::string text;
            bool open = true;
            bool fieldFocused = false;
            bool afterFocused = false;
        };
        auto shared = std::make_shared<Shared>();
        const auto flag = [shared](bool Shared::*member) {
            return Binding<bool>([shared, member] { return (*shared).*member; },
                                 [shared, member](bool value) { (*shared).*member = value; });
        };
        QWidget window;
        auto* host = new HostView(
            component([shared, flag](Context&) {
                return hstack({
                    when(shared->open,
                         textInput(Binding<std::string>([shared] { return shared->text; },
                                                        [shared](std::string t) { shared->text = std::move(t); }),
                                   {.focused = flag(&Shared::fieldFocused)})
                             .frame({.width = 80, .height = 20})),
                    button([] {}, box()).focusable({.focused = flag(&Shared::afterFocused)}).id("after"),
                    button([] {}, box()).id("last"),
                });
            }),
            &window);
        host->resize(200, 100);
        window.resize(200, 100);
        window.show();
        QApplication::setActiveWindow(&window);
        const auto settle = [&] {
            for (int i = 0; i < 3; ++i) {
                host->flush();
                QCoreApplication::processEvents();
            }
        };
        settle();
        auto* field = host->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::MouseFocusReason);
        settle();
        ASSERT_TRUE(shared->fieldFocused);

        QWidget prompt;
        prompt.resize(100, 50);
        prompt.show();
        QApplication::setActiveWindow(&prompt);
        settle();
        EXPECT_TRUE(shared->fieldFocused) << "the field's ring stays, as a button's does";
        if (fieldCloses) {
            shared->open = false;
            shared->afterFocused = true;
            host->scene().invalidate();
            settle();
        }
        EXPECT_EQ(window.focusWidget(), fieldCloses ? static_cast<QWidget*>(host) : field)
            << "what the window gives the keyboard to when it is active again";

        prompt.hide();
        QApplication::setActiveWindow(&window);
        settle();
        if (fieldCloses)
            EXPECT_EQ(host->scene().focusedFrame(), host->scene().frameOf(IdKey("after")));
        else
            EXPECT_TRUE(field->hasFocus() && shared->fieldFocused);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        settle();
        EXPECT_EQ(host->scene().focusedFrame(), host->scene().frameOf(IdKey(fieldCloses ? "last" : "after")));
    }
}

TEST(HostViewFocus, tabCrossesTheHostsOfAWindowInTheirOrderAndWrapsOnlyAtItsEnds)
{
    testApplication();
    QWidget window;
    // Three hosts: two buttons, nothing to focus, one button; the chain as set.
    auto* first = new HostView(hstack({button([] {}, box()).id("a"), button([] {}, box()).id("b")}), &window);
    auto* empty = new HostView(text("nothing to press"), &window);
    auto* last = new HostView(button([] {}, box()).id("c"), &window);
    first->setGeometry(0, 0, 200, 40);
    empty->setGeometry(0, 40, 200, 40);
    last->setGeometry(0, 80, 200, 40);
    window.resize(200, 120);
    window.show();
    QApplication::setActiveWindow(&window);
    const std::vector<HostView*> hosts{first, empty, last};
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            for (auto* host : hosts)
                host->flush();
        }
    };
    settle();
    const auto focused = [&] {
        std::string names;
        for (auto* host : hosts)
            if (const auto frame = host->scene().focusedFrame())
                for (const char* name : {"a", "b", "c"})
                    if (host->scene().frameOf(IdKey(name)) == frame)
                        names += name;
        return names;
    };
    const auto key = [&](bool forward) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QKeyEvent press(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::sendEvent(target, &press);
        settle();
        return focused();
    };
    first->setFocus(Qt::OtherFocusReason);
    settle();
    std::vector<std::string> forward, backward;
    for (int i = 0; i < 4; ++i)
        forward.push_back(key(true));
    for (int i = 0; i < 4; ++i)
        backward.push_back(key(false));
    // One ring at a time, the empty host passed over, round the window's ends.
    EXPECT_EQ(forward, (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(backward, (std::vector<std::string>{"c", "b", "a", "c"}));
    EXPECT_TRUE(last->hasFocus());
    EXPECT_TRUE(last->scene().isFocusVisible());
}

TEST_F(SceneFocus, keyboardFocusWhoseViewLeavesGoesToTheSectionThatTookItsPlace)
{
    bool second = false;
    const auto content = [&] {
        return vstack({button([] {}, box()).id("top"),
                       vstack({second ? vstack({button([] {}, box()).id("back"), button([] {}, box()).id("item")})
                                      : vstack({button([&] { second = true; }, box()).id("open")})})
                           .id("section")});
    };
    show(component([&](Context&) { return content(); }));
    const std::vector<std::string> names{"top", "open", "back", "item"};
    tabs(2, names);
    ASSERT_EQ(focusedName(names), "open");
    press(Qt::Key_Return);
    scene.invalidate();
    scene.update();
    EXPECT_EQ(focusedName(names), "back");
    EXPECT_TRUE(scene.isFocusVisible());
    // Focus a click gave is dropped as before.
    scene.pointerPressed(scene.frameOf(IdKey("item"))->center());
    scene.pointerReleased(scene.frameOf(IdKey("item"))->center());
    second = false;
    scene.invalidate();
    scene.update();
    EXPECT_EQ(focusedName(names), "none");
}

} // namespace
} // namespace tarnwick::ui
