#include "ui/Accessibility.h"

#include "TestApplication.h"
#include "platform/observe/Published.h"
#include "ui/Views.h"
#include "ui/host/HostView.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace tarnwick::ui {
namespace {

using design::Color;
using T = AccessibilityTraits;

View fill(double width, double height)
{
    return color(Color::black()).frame({.width = width, .height = height});
}

const AccessibilityElement* find(const std::vector<AccessibilityElement>& elements, const std::string& label)
{
    for (const auto& e : elements)
        if (e.label == label)
            return &e;
    return nullptr;
}

class AccessibilityElements : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    static std::vector<AccessibilityElement> elementsOf(View view)
    {
        Scene scene(Scene::Options{.instantAnimations = true});
        scene.setContent(std::move(view));
        scene.setProposal(ProposedSize::unspecified());
        scene.update();
        scene.displayList();
        return scene.accessibilityElements();
    }
};

TEST_F(AccessibilityElements, textsButtonsAndMarkedViewsAreElements)
{
    const auto elements = elementsOf(vstack({
        text("Usage").textCase(TextCase::uppercase).accessibilityTraits(T::header), // read as written, not spelt
        button([] {}, hstack({symbol("arrow.clockwise"), text("Sync")})),
        fill(10, 10), // decoration: not read
        fill(10, 10).accessibilityLabel("Codex logo").accessibilityTraits(T::image),
        text("kept out").accessibilityHidden(),
        vstack({text("inside")}).hidden(),
        text("in 3h").help("Resets at noon"),
    }));
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].label, "Usage");
    EXPECT_EQ(elements[0].traits, T::header | T::staticText);
    EXPECT_EQ(elements[1].label, "Sync");
    EXPECT_EQ(elements[1].traits, T::button);
    EXPECT_TRUE(elements[1].pressable);
    EXPECT_TRUE(elements[1].children.empty()); // a button reads its label as one
    EXPECT_EQ(elements[2].label, "Codex logo");
    EXPECT_FALSE(elements[2].pressable);
    EXPECT_EQ(elements[3].hint, "Resets at noon"); // a tooltip reads as the hint
    for (const auto& e : elements)
        EXPECT_FALSE(e.parent);
}

TEST_F(AccessibilityElements, combinedRowsJoinTheirTextsAndIgnoredOnesReadOnlyTheirOwn)
{
    const auto elements = elementsOf(vstack({
        hstack({text("Claude"), text("weekly"), text("62% left").accessibilityValue("62")})
            .accessibilityElement(AccessibilityChildren::combine)
            .accessibilityTraits(T::selected),
        hstack({text("Codex"), text("40%")})
            .accessibilityElement(AccessibilityChildren::combine)
            .accessibilityLabel("Codex, 40% left"),
        zstack({fill(30, 30), text("12")})
            .accessibilityElement()
            .accessibilityLabel("Activity")
            .accessibilityValue("12 active days"),
    }));
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].label, "Claude, weekly, 62% left");
    EXPECT_EQ(elements[0].value, "62");
    EXPECT_EQ(elements[0].traits, T::selected);      // texts inside do not make it static text
    EXPECT_EQ(elements[1].label, "Codex, 40% left"); // a label of its own wins
    EXPECT_EQ(elements[2].label, "Activity");
    EXPECT_EQ(elements[2].value, "12 active days");
    for (const auto& e : elements)
        EXPECT_TRUE(e.children.empty());
}

TEST_F(AccessibilityElements, aLabelledContainerHoldsItsElementsAtTheirFrames)
{
    const auto elements = elementsOf(vstack(VStackOptions{.spacing = 0},
                                            {
                                                fill(50, 20).accessibilityLabel("Top"),
                                                fill(50, 30).accessibilityLabel("Bottom"),
                                            })
                                         .padding(5)
                                         .accessibilityLabel("Navigation"));
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].label, "Navigation");
    EXPECT_EQ(elements[0].frame, QRectF(0, 0, 60, 60));
    EXPECT_EQ(elements[0].children, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(elements[2].parent, 0u);
    EXPECT_EQ(elements[1].frame, QRectF(5, 5, 50, 20));
    EXPECT_EQ(elements[2].frame, QRectF(5, 25, 50, 30));
}

TEST_F(AccessibilityElements, theNearestModifierWinsAndTraitsAddUp)
{
    const auto elements = elementsOf(text("Plan")
                                         .accessibilityLabel("inner")
                                         .accessibilityTraits(T::header)
                                         .accessibilityLabel("outer")
                                         .accessibilityTraits(T::selected));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "inner");
    EXPECT_EQ(elements[0].traits, T::header | T::selected | T::staticText);
}

TEST_F(AccessibilityElements, pressPerformsTheTapOfTheElementUnlessDisabled)
{
    int synced = 0;
    int tapped = 0;
    int disabled = 0;
    Scene scene(Scene::Options{.instantAnimations = true});
    scene.setContent(vstack({
        button([&] { ++synced; }, text("Sync")),
        text("Row").onTapGesture([&] { ++tapped; }),
        button([&] { ++disabled; }, text("Off")).disabled(),
        text("Plain"),
    }));
    scene.setProposal(ProposedSize::unspecified());
    scene.update();
    const auto elements = scene.accessibilityElements();
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_TRUE(scene.accessibilityPress(find(elements, "Sync")->identity));
    EXPECT_TRUE(find(elements, "Row")->pressable);
    EXPECT_TRUE(scene.accessibilityPress(find(elements, "Row")->identity));
    // Only what Tab reaches reads as focusable: a tap alone, or a disabled button, is no stop.
    EXPECT_TRUE(find(elements, "Sync")->focusable);
    EXPECT_FALSE(find(elements, "Row")->focusable);
    EXPECT_FALSE(find(elements, "Off")->focusable);
    EXPECT_FALSE(find(elements, "Off")->enabled);
    EXPECT_FALSE(scene.accessibilityPress(find(elements, "Off")->identity));
    EXPECT_FALSE(find(elements, "Plain")->pressable);
    EXPECT_FALSE(scene.accessibilityPress(find(elements, "Plain")->identity));
    EXPECT_EQ(synced, 1);
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(disabled, 0);
}

class HostAccessibilityTree : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    // Records the change events the host reports, as a screen reader's bridge would get them.
    void listen(HostView& host)
    {
        host.accessibility().setEventSink([this](QAccessibleEvent& event) {
            QAccessibleInterface* iface = event.accessibleInterface();
            m_events.push_back({event.type(), iface ? iface->text(QAccessible::Name) : QString()});
        });
    }

    struct Event
    {
        QAccessible::Event type;
        QString name;
    };
    bool saw(QAccessible::Event type, const QString& name = {}) const
    {
        for (const auto& e : m_events)
            if (e.type == type && (name.isEmpty() || e.name == name))
                return true;
        return false;
    }

    // How many times a result with this text was shown to assistive technology (and so spoken).
    long shown(const QString& name) const
    {
        return std::count_if(m_events.begin(), m_events.end(),
                             [&](const Event& e) { return e.type == QAccessible::ObjectShow && e.name == name; });
    }

    std::vector<Event> m_events;
};

TEST_F(HostAccessibilityTree, exposesElementsWithRolesStatesRectanglesAndPress)
{
    int presses = 0;
    HostView host(vstack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 0},
                         {
                             text("Dashboard").accessibilityTraits(T::header),
                             button([&] { ++presses; }, fill(40, 20))
                                 .accessibilityLabel("Overview")
                                 .accessibilityTraits(T::selected),
                             button([] {}, fill(40, 20)).accessibilityLabel("Deals"),
                         })
                      .accessibilityLabel("Navigation")
                      .padding(10)
                      .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading}));
    host.resize(200, 120);
    host.show();
    host.flush();

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 1);
    QAccessibleInterface* nav = root->child(0);
    EXPECT_EQ(nav->text(QAccessible::Name), "Navigation");
    EXPECT_EQ(nav->role(), QAccessible::Grouping);
    EXPECT_EQ(nav->parent(), root);
    ASSERT_EQ(nav->childCount(), 3);

    QAccessibleInterface* header = nav->child(0);
    QAccessibleInterface* overview = nav->child(1);
    QAccessibleInterface* deals = nav->child(2);
    EXPECT_EQ(header->role(), QAccessible::Heading);
    EXPECT_EQ(overview->role(), QAccessible::Button);
    EXPECT_EQ(overview->text(QAccessible::Name), "Overview");
    EXPECT_TRUE(overview->state().selected);
    EXPECT_FALSE(deals->state().selected);
    EXPECT_EQ(nav->indexOfChild(deals), 2);
    EXPECT_EQ(deals->parent(), nav);
    EXPECT_EQ(root->childAt(overview->rect().center().x(), overview->rect().center().y()), nav);
    EXPECT_EQ(nav->childAt(overview->rect().center().x(), overview->rect().center().y()), overview);

    const QPoint origin = host.mapToGlobal(QPoint(0, 0));
    const QRect headerRect = header->rect();
    EXPECT_EQ(overview->rect(), QRect(origin + QPoint(10, 10 + headerRect.height()), QSize(40, 20)));
    EXPECT_EQ(deals->rect().topLeft(), overview->rect().bottomLeft() + QPoint(0, 1));

    auto* actions = overview->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(header->actionInterface()->actionNames().isEmpty());

    // A chart reads as one, with its description.
    HostView chart(fill(80, 40).accessibilityLabel("Worth").accessibilityHint("Worth 12 dollars").accessibilityTraits(T::chart));
    chart.resize(80, 40);
    chart.flush();
    QAccessibleInterface* figures = QAccessible::queryAccessibleInterface(&chart)->child(0);
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->role(), QAccessible::Chart);
    EXPECT_EQ(figures->text(QAccessible::Description), "Worth 12 dollars");
}

TEST_F(HostAccessibilityTree, rebuildsReportWhatChanged)
{
    platform::Published<int> selected{0};
    platform::Published<bool> extra{false};
    HostView host(component([&](Context&) {
        std::vector<View> rows;
        for (int i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "Overview" : "Deals";
            View row = button([] {}, text(name)).id(IdKey(name));
            if (selected.get() == i)
                row = row.accessibilityTraits(T::selected);
            rows.push_back(row);
        }
        rows.push_back(when(extra.get(), text("Settings")));
        return vstack(std::move(rows));
    }));
    host.observe(selected);
    host.observe(extra);
    listen(host);
    host.resize(200, 200);
    host.show();
    host.flush();

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 2);
    QAccessibleInterface* deals = root->child(1);

    selected.set(1);
    host.flush();
    EXPECT_TRUE(saw(QAccessible::StateChanged, "Deals"));
    EXPECT_FALSE(saw(QAccessible::ObjectReorder));
    EXPECT_EQ(root->child(1), deals); // the same element keeps its interface
    EXPECT_TRUE(deals->state().selected);

    extra.set(true);
    host.flush();
    EXPECT_TRUE(saw(QAccessible::ObjectReorder));
    EXPECT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(2)->text(QAccessible::Name), "Settings");
}

// A chosen radio button (a segment, a style card) carries the selected trait as well as checked: it
// reads as checked alone, and a new choice changes only that, so a screen reader says it once.
TEST_F(HostAccessibilityTree, aChosenRadioButtonIsCheckedNotSelected)
{
    platform::Published<int> chosen{0};
    HostView host(component([&](Context&) {
        std::vector<View> views;
        for (int i = 0; i < 2; ++i) {
            const auto choice = chosen.get() == i ? T::selected | T::checked : T::none;
            views.push_back(button([] {}, text(i == 0 ? "Light" : "Dark")).accessibilityTraits(T::radioButton | choice));
        }
        views.push_back(button([] {}, text("Only selected")).accessibilityTraits(T::radioButton | T::selected));
        views.push_back(button([] {}, text("Tab")).accessibilityTraits(T::tab | T::selected));
        views.push_back(button([] {}, text("Row")).accessibilityTraits(T::selected));
        return vstack(std::move(views));
    }));
    host.observe(chosen);
    host.resize(200, 200);
    host.show();
    host.flush();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 5);

    struct Case
    {
        int child;
        bool selectable, selected, checkable, checked;
    };
    for (const Case& c : {Case{0, false, false, true, true}, Case{1, false, false, true, false},
                          Case{2, false, false, true, true}, Case{3, true, true, false, false},
                          Case{4, true, true, false, false}}) {
        const auto state = root->child(c.child)->state();
        SCOPED_TRACE(root->child(c.child)->text(QAccessible::Name).toStdString());
        EXPECT_EQ(state.selectable, c.selectable);
        EXPECT_EQ(state.selected, c.selected);
        EXPECT_EQ(state.checkable, c.checkable);
        EXPECT_EQ(state.checked, c.checked);
    }

    std::vector<std::pair<QString, QAccessible::State>> changes;
    host.accessibility().setEventSink([&](QAccessibleEvent& event) {
        if (event.type() == QAccessible::StateChanged)
            changes.emplace_back(event.accessibleInterface()->text(QAccessible::Name),
                                 static_cast<QAccessibleStateChangeEvent&>(event).changedStates());
    });
    chosen.set(1);
    host.flush();
    ASSERT_EQ(changes.size(), 2u);
    for (const auto& [name, changed] : changes) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(changed.checked);
        EXPECT_FALSE(changed.selected);
    }
}

TEST_F(HostAccessibilityTree, aResultIsShownOnceAsANotificationWhenItAppearsOrChanges)
{
    platform::Published<std::string> result{""};
    HostView host(component([&](Context&) {
        return button([] {}, text("Save")).frame({.width = 120, .height = 30}).accessibilityAnnouncement(result.get());
    }));
    host.observe(result);
    listen(host);
    host.resize(200, 100);
    host.show();
    host.flush();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 1) << "nothing to say: no element";

    const struct
    {
        const char* said;
        long shows; // of that text so far
    } steps[] = {
        {"Key saved", 1},
        {"Key saved", 1},        // the same text again is no news
        {"Could not save", 1},   // a changed one is
        {"", 0},                 // cleared: nothing shown
        {"Could not save", 2},   // said again after a silence
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.said);
        result.set(step.said);
        host.flush();
        if (*step.said == 0) {
            EXPECT_EQ(root->childCount(), 1);
            continue;
        }
        ASSERT_EQ(root->childCount(), 2);
        QAccessibleInterface* note = root->child(0)->role() == QAccessible::Notification ? root->child(0) : root->child(1);
        EXPECT_EQ(note->role(), QAccessible::Notification);
        EXPECT_EQ(note->text(QAccessible::Name), step.said);
        EXPECT_FALSE(note->state().focusable);
        EXPECT_EQ(shown(step.said), step.shows);
    }
    QAccessibleInterface* save = root->child(0)->role() == QAccessible::Button ? root->child(0) : root->child(1);
    EXPECT_EQ(save->text(QAccessible::Name), "Save") << "the view it lies behind is unchanged";
}

TEST_F(HostAccessibilityTree, anAnnouncersResultIsShownOnceTheTurnEndsWithoutBuildingAgain)
{
    int builds = 0;
    Announcer announcer;
    HostView host(component([&](Context& c) {
        ++builds;
        announcer = c.announcer();
        return button([] {}, text("Save")).frame({.width = 120, .height = 30}).accessibilityAnnouncement(announcer);
    }));
    listen(host);
    host.resize(200, 100);
    host.show();
    host.flush();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 1);

    announcer.say("Key saved");
    announcer.say("Could not save"); // within one turn: the last result is the one read
    QCoreApplication::processEvents();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(shown("Could not save"), 1);
    EXPECT_EQ(shown("Key saved"), 0);

    announcer.silence();
    QCoreApplication::processEvents();
    EXPECT_EQ(root->childCount(), 1);

    host.hide();
    announcer.say("Synced");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown("Synced"), 0) << "nothing is said from a window nobody sees";
    host.show();
    host.flush();
    EXPECT_EQ(shown("Synced"), 1) << "it is said once the window shows";
    EXPECT_EQ(builds, 1) << "a result changes what is read, not what is built";
}

TEST_F(HostAccessibilityTree, valuesTravelInTheDescriptionWhichAtSpiPassesOn)
{
    HostView host(vstack({fill(40, 20).accessibilityLabel("Volume").accessibilityValue("40%"),
                          fill(40, 20).accessibilityLabel("Chart").accessibilityValue("3 days").accessibilityHint("Press for more"),
                          fill(40, 20).accessibilityLabel("Same").accessibilityValue("3 days").accessibilityHint("Over 3 days"),
                          fill(40, 20).accessibilityLabel("Plain").accessibilityHint("Only a hint")}));
    host.resize(100, 100);
    host.show();
    host.flush();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 4);
    const char* expected[] = {"40%", "3 days. Press for more", "Over 3 days", "Only a hint"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(root->child(i)->text(QAccessible::Description), expected[i]) << i;
}

TEST_F(HostAccessibilityTree, nothingIsReportedUntilAsked)
{
    platform::Published<int> count{0};
    HostView host(component([&](Context&) { return text(std::to_string(count.get())); }));
    host.observe(count);
    listen(host);
    host.resize(100, 100);
    host.show();
    host.flush();
    count.set(1);
    host.flush();
    if (!QAccessible::isActive())
        EXPECT_TRUE(m_events.empty());
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 1);
    QAccessibleInterface* label = root->child(0);
    EXPECT_EQ(label->text(QAccessible::Name), "1");
    count.set(2);
    host.flush();
    EXPECT_TRUE(saw(QAccessible::NameChanged, "2"));
}

TEST_F(HostAccessibilityTree, focusMovesAreAnnounced)
{
    HostView host(hstack({
        button([] {}, text("Overview")),
        button([] {}, text("Deals")),
        text("Footer"),
    }));
    listen(host);
    host.resize(300, 60);
    host.show();
    host.flush();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_FALSE(root->child(0)->state().focused);

    ASSERT_TRUE(host.scene().keyPressed(Qt::Key_Tab, Qt::NoModifier));
    host.flush();
    EXPECT_TRUE(saw(QAccessible::Focus, "Overview"));
    EXPECT_TRUE(root->child(0)->state().focused);
    EXPECT_EQ(root->focusChild(), root->child(0));

    m_events.clear();
    ASSERT_TRUE(host.scene().keyPressed(Qt::Key_Tab, Qt::NoModifier));
    host.flush();
    EXPECT_TRUE(saw(QAccessible::Focus, "Deals"));
    EXPECT_FALSE(saw(QAccessible::Focus, "Overview"));
    EXPECT_TRUE(root->child(1)->state().focused);
    EXPECT_FALSE(root->child(0)->state().focused);
}

// A view whose arrows move among its items (a chart's days) keeps the keyboard, and the item it is
// on holds the accessible focus in its place: each item is announced as focus comes to it, and Tab
// leaves the view as before.
TEST_F(HostAccessibilityTree, theItemAFocusedViewIsOnHoldsTheAccessibleFocus)
{
    const View days = component([](Context& context) {
        auto at = context.state<int>(-1);
        const int day = at.get();
        return zstack({fill(80, 40),
                       when(day >= 0, fill(10, 10)
                                          .accessibilityLabel("Day " + std::to_string(day))
                                          .accessibilityTraits(T::activeItem)
                                          .id(IdKey(day)))})
            .focusable({.onKeyPress = [at](const KeyPress& press) {
                if (press.key != Qt::Key_Right)
                    return false;
                at.set(at.get() + 1);
                return true;
            }})
            .accessibilityElement(AccessibilityChildren::contain)
            .accessibilityLabel("Days")
            .accessibilityTraits(T::chart);
    });
    HostView host(hstack({days, button([] {}, text("Next"))}));
    listen(host);
    host.resize(200, 60);
    host.show();
    host.flush();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 2);
    QAccessibleInterface* chart = root->child(0);
    const auto key = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        m_events.clear();
        ASSERT_TRUE(host.scene().keyPressed(key, modifiers));
        host.flush();
    };

    key(Qt::Key_Tab);
    EXPECT_TRUE(saw(QAccessible::Focus, "Days"));
    EXPECT_EQ(root->focusChild(), chart);
    for (const QString day : {"Day 0", "Day 1"}) {
        SCOPED_TRACE(day.toStdString());
        key(Qt::Key_Right);
        EXPECT_TRUE(saw(QAccessible::Focus, day));
        EXPECT_FALSE(saw(QAccessible::Focus, "Days"));
        ASSERT_EQ(chart->childCount(), 1);
        QAccessibleInterface* item = chart->child(0);
        EXPECT_EQ(item->text(QAccessible::Name), day);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_TRUE(item->state().focusable);
        EXPECT_TRUE(item->state().focused);
        EXPECT_FALSE(chart->state().focused);
        EXPECT_EQ(root->focusChild(), item);
    }
    // The keyboard stayed on the view: Tab goes on to the button, Shift+Tab comes back to the item.
    key(Qt::Key_Tab);
    EXPECT_TRUE(saw(QAccessible::Focus, "Next"));
    EXPECT_FALSE(chart->child(0)->state().focused);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(saw(QAccessible::Focus, "Day 1"));
}

// Qt reports a widget that takes focus as focused itself, once the focus change is done: the key
// that moved focus has been handled by then. A screen reader reads the last focus event, so the
// focused element's must come after that point when focus crossed into another host.
TEST(HostAccessibilityFocus, focusCrossingIntoAHostIsReportedOnItsElementAfterTheHost)
{
    testApplication();
    QWidget window;
    auto* bar = new HostView(button([] {}, text("Sync")), &window);
    auto* pane = new HostView(vstack({button([] {}, text("Overview")), button([] {}, text("Deals"))}), &window);
    bar->setGeometry(0, 0, 200, 40);
    pane->setGeometry(0, 40, 200, 80);
    window.resize(200, 120);
    window.show();
    QApplication::setActiveWindow(&window);
    bar->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();

    // The focus events in order, once the tree has been read; "|" marks where Qt reports the widget
    // with focus.
    std::string events;
    for (auto* host : {bar, pane}) {
        QAccessible::queryAccessibleInterface(host)->childCount();
        host->accessibility().setEventSink([&events](QAccessibleEvent& event) {
            if (event.type() == QAccessible::Focus)
                events += event.accessibleInterface()->text(QAccessible::Name).toStdString();
        });
    }
    const auto tab = [&] {
        events.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        events += "|";
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            bar->flush();
            pane->flush();
        }
        return events;
    };
    // Into the bar's button, on into the pane, along it, and round the window's end into the bar.
    const std::vector<std::string> walked{tab(), tab(), tab(), tab()};
    EXPECT_EQ(walked, (std::vector<std::string>{"Sync|", "|Overview", "Deals|", "|Sync"}));
    // The host's focused child is the element, as the bridge reads it.
    QAccessibleInterface* host = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(host->focusChild(), nullptr);
    EXPECT_EQ(host->focusChild()->text(QAccessible::Name), "Sync");
}

} // namespace
} // namespace tarnwick::ui
