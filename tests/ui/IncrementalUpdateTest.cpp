#include "TestApplication.h"
#include "ui/Layout.h"
#include "ui/Scene.h"
#include "ui/Views.h"
#include "ui/engine/Node.h"

#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

using design::Color;

// A one-child layout that counts how often each row is placed.
class CountingLayout : public Layout
{
public:
    CountingLayout(std::map<int, int>& placed, int row) : m_placed(placed), m_row(row) {}
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override
    {
        return subviews.front().sizeThatFits(proposal);
    }
    void placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const override
    {
        ++m_placed[m_row];
        subviews.front().place(bounds.topLeft(), {}, ProposedSize::of(bounds.size()));
    }

private:
    std::map<int, int>& m_placed;
    int m_row;
};

class IncrementalUpdates : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    void show(const View& view, QSizeF size)
    {
        scene.setContent(view);
        scene.setContainerSize(size);
        scene.update();
    }
    bool shows(const std::string& text)
    {
        for (const auto& t : scene.displayList().texts())
            if (t.text == text)
                return true;
        return false;
    }

    // Rows 20 points high, each a component with its own hover flag, counting its builds.
    View row(int index)
    {
        return component([this, index](Context& context) {
                   ++builds[index];
                   auto hovered = context.state(false);
                   return layout(std::make_shared<CountingLayout>(placed, index),
                                 {text("row " + std::to_string(index) + (hovered.get() ? " *" : ""))
                                      .frame({.maxWidth = infinity, .minHeight = 20, .maxHeight = 20})})
                       .contentShape(Shape::rectangle())
                       .onHover([hovered](bool inside) mutable { hovered.set(inside); });
               })
            .id(IdKey(index));
    }
    View list(int count)
    {
        return component([this, count](Context&) {
            ++listBuilds;
            std::vector<View> rows;
            for (int i = 0; i < count; ++i)
                rows.push_back(row(i));
            return scrollView(vstack({.spacing = 0}, std::move(rows)), {.showsIndicators = false});
        });
    }

    Scene scene{Scene::Options{nullptr, true}};
    std::map<int, int> builds;
    std::map<int, int> placed;
    int listBuilds = 0;
};

TEST_F(IncrementalUpdates, aHoverRebuildsTheHoveredRowsOnly)
{
    show(list(50), {200, 100});
    ASSERT_EQ(builds.size(), 50u);
    builds.clear();

    scene.pointerMoved({50, 30}); // row 1
    scene.update();
    EXPECT_EQ(builds, (std::map<int, int>{{1, 1}}));
    EXPECT_TRUE(shows("row 1 *"));

    scene.pointerMoved({50, 50}); // row 2: row 1 loses its hover, row 2 gains it
    scene.update();
    EXPECT_EQ(builds, (std::map<int, int>{{1, 2}, {2, 1}}));
    EXPECT_TRUE(shows("row 1"));
    EXPECT_TRUE(shows("row 2 *"));
    EXPECT_EQ(listBuilds, 1);
    EXPECT_FALSE(scene.needsUpdate());
}

TEST_F(IncrementalUpdates, aRowBuiltAgainAloneKeepsTheEnvironmentAroundIt)
{
    const Color accent{0.8, 0.1, 0.1, 1};
    show(list(5).foreground(accent).font({std::nullopt, 15}), {200, 100});
    const double height = scene.displayList().texts().front().frame.height();
    builds.clear();

    scene.pointerMoved({50, 30}); // row 1
    scene.update();
    ASSERT_EQ(builds, (std::map<int, int>{{1, 1}}));
    int found = 0;
    for (const auto& t : scene.displayList().texts())
        if (t.text == "row 1 *") {
            ++found;
            EXPECT_EQ(t.paint, Paint(accent));
            EXPECT_EQ(t.font.size, 15);
            EXPECT_EQ(t.frame.height(), height);
        }
    EXPECT_EQ(found, 1);
}

TEST_F(IncrementalUpdates, rowsOutsideTheViewportAreNotLaidOut)
{
    show(list(100), {200, 100});
    // Rows 0 to 4 show; a few more below are laid out in the margin; the rest wait.
    EXPECT_EQ(placed.count(0), 1u);
    EXPECT_EQ(placed.count(4), 1u);
    EXPECT_EQ(placed.count(20), 0u);
    EXPECT_EQ(placed.count(99), 0u);
    EXPECT_TRUE(shows("row 4"));
    EXPECT_FALSE(shows("row 20"));

    // Scrolled to the end, the last rows are laid out, drawn and hit; the first are no longer drawn.
    EXPECT_TRUE(scene.scroll({50, 50}, {0, -5000}));
    EXPECT_EQ(placed.count(99), 1u);
    EXPECT_EQ(placed.count(50), 0u);
    EXPECT_TRUE(shows("row 99"));
    EXPECT_FALSE(shows("row 0"));
    scene.pointerMoved({50, 90}); // the last row, 80 to 100
    scene.update();
    EXPECT_TRUE(shows("row 99 *"));

    // Back at the top, rows placed before are not placed again.
    const int firstPlacements = placed[0];
    EXPECT_TRUE(scene.scroll({50, 50}, {0, 5000}));
    EXPECT_EQ(placed[0], firstPlacements);
    EXPECT_TRUE(shows("row 0"));
}

TEST_F(IncrementalUpdates, keptPanesAreNotRebuilt)
{
    std::map<std::string, int> paneBuilds;
    std::optional<Binding<int>> tab;
    std::map<std::string, Binding<int>> counts;
    auto pane = [&](const std::string& name) {
        return component([&, name](Context& context) {
                   ++paneBuilds[name];
                   auto count = context.state(0);
                   counts.insert_or_assign(name, count);
                   return text(name + " " + std::to_string(count.get()));
               })
            .id(IdKey(name));
    };
    show(component([&](Context& context) {
             tab = context.state(0);
             // Panes stay in the tree, transparent and inert while not shown.
             auto layer = [&](const std::string& name, bool shown) {
                 return pane(name).opacity(shown ? 1 : 0).allowsHitTesting(shown);
             };
             return zstack({layer("a", tab->get() == 0), layer("b", tab->get() == 1)});
         }),
         {200, 100});
    EXPECT_EQ(paneBuilds, (std::map<std::string, int>{{"a", 1}, {"b", 1}}));

    // A change in the shown pane builds that pane alone.
    counts.at("a").set(1);
    scene.update();
    EXPECT_EQ(paneBuilds, (std::map<std::string, int>{{"a", 2}, {"b", 1}}));
    EXPECT_TRUE(shows("a 1"));

    // A change in the kept pane waits until it shows.
    counts.at("b").set(5);
    scene.update();
    EXPECT_EQ(paneBuilds, (std::map<std::string, int>{{"a", 2}, {"b", 1}}));
    tab->set(1);
    scene.update();
    ASSERT_TRUE(scene.displayList().text("b 5"));
    EXPECT_EQ(scene.displayList().text("b 5")->opacity, 1);
    EXPECT_FALSE(scene.displayList().text("a 1")); // a transparent pane draws nothing
}

// A model change builds the whole tree again but passes over hidden content: it keeps its nodes and
// its state (that of a body of several views too) until it shows, and is then built with what the
// model says by then, its change actions running for what changed meanwhile.
TEST_F(IncrementalUpdates, aWholeBuildPassesOverKeptContentUntilItShows)
{
    int model = 0;
    int tab = 0;
    std::map<std::string, int> paneBuilds;
    std::map<std::string, Binding<int>> counts;
    std::optional<Binding<int>> loose;
    std::vector<int> seen;
    auto pane = [&](const std::string& name) {
        return component([&, name](Context& context) {
            ++paneBuilds[name];
            auto count = context.state(0);
            counts.insert_or_assign(name, count);
            std::vector<View> rows{text(name + " " + std::to_string(model) + " " + std::to_string(count.get()))};
            if (name == "b")
                rows.push_back(component([&loose](Context& c) {
                    loose = c.state(0);
                    return group({text("loose " + std::to_string(loose->get())), text("second")});
                }));
            return vstack(std::move(rows)).onChange(model, [&seen, name](int value) {
                if (name == "b")
                    seen.push_back(value);
            });
        });
    };
    show(component([&](Context&) {
             auto layer = [&](const std::string& name, bool shown) {
                 return pane(name).opacity(shown ? 1 : 0).allowsHitTesting(shown).id(IdKey(name));
             };
             return zstack({layer("a", tab == 0), layer("b", tab == 1)});
         }),
         {200, 100});
    ASSERT_EQ(paneBuilds, (std::map<std::string, int>{{"a", 1}, {"b", 1}}));

    // The body of several views has no holder: its change builds the whole tree.
    counts.at("b").set(3);
    loose->set(4);
    scene.update();
    for (int change = 1; change <= 3; ++change) {
        model = change;
        scene.invalidate();
        scene.update();
    }
    EXPECT_EQ(paneBuilds, (std::map<std::string, int>{{"a", 5}, {"b", 1}}));
    EXPECT_TRUE(shows("a 3 0"));
    EXPECT_TRUE(seen.empty());

    tab = 1;
    scene.invalidate();
    scene.update();
    EXPECT_EQ(paneBuilds, (std::map<std::string, int>{{"a", 5}, {"b", 2}}));
    EXPECT_TRUE(shows("b 3 3"));
    EXPECT_TRUE(shows("loose 4"));
    EXPECT_FALSE(shows("a 3 0"));
    EXPECT_EQ(seen, std::vector<int>{3});

    // The pane just hidden keeps its state through builds too, and shows the model of its return.
    counts.at("a").set(2);
    model = 5;
    scene.invalidate();
    scene.update();
    EXPECT_EQ(paneBuilds, (std::map<std::string, int>{{"a", 5}, {"b", 3}}));
    tab = 0;
    scene.invalidate();
    scene.update();
    EXPECT_TRUE(shows("a 5 2"));
    EXPECT_FALSE(scene.needsUpdate());
}

TEST_F(IncrementalUpdates, hiddenMeasuringContentFollowsEveryBuildAroundItAndItsOwnState)
{
    // Unlike kept (faded-out) content, `hidden` content is laid out for its size, so it stays current.
    std::string label = "ab";
    std::optional<Binding<std::string>> own;
    show(component([&](Context&) {
             return vstack({text(label).fixedSize().hidden().id(IdKey(7)),
                            component([&](Context& context) {
                                own = context.state(std::string("ab"));
                                return text(own->get()).fixedSize().id(IdKey(8));
                            }).hidden()});
         }),
         {400, 100});
    const double narrow = scene.frameOf(IdKey(7))->width();
    ASSERT_EQ(scene.frameOf(IdKey(8))->width(), narrow);
    label = "abcdefghij";
    scene.invalidate();
    scene.update();
    EXPECT_GT(scene.frameOf(IdKey(7))->width(), narrow + 10);
    own->set("abcdefghij");
    scene.update();
    EXPECT_GT(scene.frameOf(IdKey(8))->width(), narrow + 10);
}

TEST_F(IncrementalUpdates, aHoveredTileRaisedAboveItsNeighboursRebuildsItselfOnly)
{
    // Two overlapping tiles; the hovered one draws above the other.
    int parentBuilds = 0;
    auto tile = [this](int index, std::string name) {
        return component([this, index, name](Context& context) {
                   ++builds[index];
                   auto hovered = context.state(false);
                   return text(name)
                       .frame({.width = 40, .height = 20})
                       .contentShape(Shape::rectangle())
                       .zIndex(hovered.get() ? 5 : 0)
                       .onHover([hovered](bool inside) mutable { hovered.set(inside); });
               })
            .id(IdKey(index));
    };
    show(component([&](Context&) {
             ++parentBuilds;
             return hstack({.spacing = -20}, {tile(0, "a"), tile(1, "b")});
         }),
         {200, 100});
    auto order = [this] {
        std::string drawn;
        for (const auto& t : scene.displayList().texts())
            drawn += t.text;
        return drawn;
    };
    ASSERT_EQ(order(), "ab");
    const QPointF onlyFirst = scene.frameOf(IdKey(0))->topLeft() + QPointF(5, 10);
    builds.clear();

    scene.pointerMoved(onlyFirst);
    scene.update();
    EXPECT_EQ(order(), "ba");
    EXPECT_EQ(builds, (std::map<int, int>{{0, 1}}));

    scene.pointerMoved({199, 99});
    scene.update();
    EXPECT_EQ(order(), "ab");
    EXPECT_EQ(parentBuilds, 1);
}

TEST_F(IncrementalUpdates, aBodyThatChangesItsShapeRebuildsItsParent)
{
    std::optional<Binding<bool>> open;
    int parentBuilds = 0;
    show(component([&](Context&) {
             ++parentBuilds;
             return vstack({text("top"), component([&](Context& context) {
                                open = context.state(false);
                                // Closed: one view; open: two views that join the stack.
                                return open->get() ? group({text("first"), text("second")}) : text("closed");
                            })});
         }),
         {200, 200});
    open->set(true);
    scene.update();
    EXPECT_EQ(parentBuilds, 2);
    EXPECT_TRUE(shows("first"));
    EXPECT_TRUE(shows("second"));
    EXPECT_FALSE(shows("closed"));
}

// A text's size does not depend on the height it is offered, nor a fixed frame's on what it fixes:
// stacks and frames offering such views other heights, as they measure and then place them, get
// the first answer again instead of measuring the subtree anew.
TEST_F(IncrementalUpdates, viewsAreNotMeasuredAgainForLengthsTheyIgnore)
{
    const auto palette = Color::black(0.1);
    auto textRow = [&](int i) {
        return text("row " + std::to_string(i)).padding(4).background(palette, Shape::roundedRectangle(4)).id(IdKey(i));
    };
    auto fixedRow = [&](int i) {
        return hstack({Shape::circle().fill(Color::black(1)).frame({.width = 8, .height = 8}), text("row " + std::to_string(i))})
            .frame({.height = 20})
            .id(IdKey(i));
    };
    struct Case
    {
        const char* name;
        std::function<View()> view;
    };
    const std::vector<Case> cases = {
        {"texts in a stack of fixed width", [&] { return vstack({text("a"), text("b")}).frame({.width = 120}); }},
        {"padded rows with backgrounds in a scroll view",
         [&] {
             std::vector<View> rows;
             for (int i = 0; i < 60; ++i)
                 rows.push_back(textRow(i));
             return scrollView(vstack({.spacing = 2}, std::move(rows)));
         }},
        {"texts filling the width in a scroll view",
         [&] {
             std::vector<View> rows;
             for (int i = 0; i < 60; ++i)
                 rows.push_back(text("row " + std::to_string(i)).frame({.maxWidth = infinity}).id(IdKey(i)));
             return scrollView(vstack(std::move(rows)));
         }},
        {"rows of a fixed height in a scroll view",
         [&] {
             std::vector<View> rows;
             for (int i = 0; i < 60; ++i)
                 rows.push_back(fixedRow(i));
             return scrollView(vstack(std::move(rows)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh{Scene::Options{nullptr, true}};
        fresh.setContent(c.view());
        fresh.setContainerSize({200, 100});
        const auto before = Node::measureCount();
        fresh.update();
        // At most twice each: for what its parent offers, and again at the size it took when its
        // parent is placed (offering every height a stack tries would take three to five).
        EXPECT_LE(Node::measureCount() - before, 2 * fresh.nodeCount());
        EXPECT_TRUE(fresh.displayList().text("row 0") || fresh.displayList().text("a"));
    }
}

// A part built again may no longer ignore the heights it is offered: what its ancestors knew of
// their content is forgotten with their sizes.
TEST_F(IncrementalUpdates, aRebuiltPartThatNowFillsItsHeightIsLaidOutAgain)
{
    std::optional<Binding<bool>> fills;
    auto part = component([&](Context& context) {
                    fills = context.state(false);
                    if (fills->get())
                        return Shape::rectangle().fill(Color::black(1)).frame({.width = 50});
                    return text("fixed").frame({.height = 20});
                }).id(IdKey("part"));
    // The inner stack is offered the outer one's shortest and tallest heights before its share.
    show(vstack({.spacing = 0}, {vstack({.spacing = 0}, {text("top").frame({.height = 20}), part}),
                                 text("bottom").frame({.height = 20})}),
         {200, 100});
    ASSERT_TRUE(scene.frameOf(IdKey("part")));
    EXPECT_EQ(scene.frameOf(IdKey("part"))->height(), 20);

    fills->set(true);
    scene.update();
    ASSERT_TRUE(scene.frameOf(IdKey("part")));
    EXPECT_EQ(scene.frameOf(IdKey("part"))->height(), 60);
}

// A whole tree built again starts from the sizes its old nodes measured wherever nothing that sizes
// them changed, and measures the rest: every change below lays out as a fresh scene does.
TEST_F(IncrementalUpdates, aTreeBuiltAgainKeepsTheLayoutOfWhatDidNotChange)
{
    struct Variant
    {
        std::string label = "row 3";
        double padding = 4;
        double spacing = 2;
        std::optional<double> width;
        double gap = 0;
        double priority = 0;
        int rows = 8;
        int imageSide = 6;
    };
    auto tree = [](const Variant& v) {
        QImage picture(v.imageSide, v.imageSide, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        std::vector<View> rows;
        for (int i = 0; i < v.rows; ++i) {
            const std::string label = i == 3 ? v.label : "row " + std::to_string(i);
            rows.push_back(hstack({.spacing = 4}, {image(picture), text(label).layoutPriority(i == 5 ? v.priority : 0),
                                                   spacer(v.gap), text("a longer tail " + std::to_string(i))})
                               .padding(v.padding)
                               .frame({.width = v.width})
                               .background(Color::black(0.1), Shape::roundedRectangle(4))
                               .id(IdKey(i)));
        }
        return scrollView(vstack({.spacing = v.spacing}, std::move(rows))).frame({.width = 150});
    };
    auto laidOut = [](Scene& scene) {
        std::vector<std::pair<std::string, QRectF>> texts;
        for (const auto& t : scene.displayList().texts())
            texts.emplace_back(t.text, t.frame);
        std::vector<QRectF> shapes;
        for (const auto& d : scene.displayList().drawn())
            shapes.push_back(d.bounds);
        return std::pair(texts, shapes);
    };
    struct Case
    {
        const char* name;
        std::function<void(Variant&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Variant&) {}},
        {"one text", [](Variant& v) { v.label = "row three, now much longer than it was"; }},
        {"padding", [](Variant& v) { v.padding = 9; }},
        {"stack spacing", [](Variant& v) { v.spacing = 7; }},
        {"fixed width", [](Variant& v) { v.width = 120; }},
        {"spacer length", [](Variant& v) { v.gap = 30; }},
        {"layout priority", [](Variant& v) { v.priority = 1; }},
        {"image size", [](Variant& v) { v.imageSide = 14; }},
        {"a row more", [](Variant& v) { v.rows = 9; }},
        {"a row less", [](Variant& v) { v.rows = 7; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant changed;
        c.change(changed);
        Scene rebuilt{Scene::Options{nullptr, true}};
        rebuilt.setContainerSize({150, 400});
        rebuilt.setContent(tree(Variant{}));
        rebuilt.update();
        rebuilt.setContent(tree(changed));
        const auto before = Node::measureCount();
        rebuilt.update();
        const auto measured = Node::measureCount() - before;

        Scene fresh{Scene::Options{nullptr, true}};
        fresh.setContainerSize({150, 400});
        fresh.setContent(tree(changed));
        fresh.update();
        EXPECT_EQ(laidOut(rebuilt), laidOut(fresh));
        if (std::string(c.name) == "nothing")
            EXPECT_LE(measured, 4u); // the scroll view and what holds it; every row kept its size
    }
}

} // namespace
} // namespace tarnwick::ui
