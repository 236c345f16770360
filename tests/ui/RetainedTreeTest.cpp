#include "TestApplication.h"
#include "fakes/FakeClock.h"
#include "ui/Layout.h"
#include "ui/Scene.h"
#include "ui/Transaction.h"
#include "ui/Views.h"
#include "ui/engine/Node.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

using design::Color;

// A one-child layout that counts how often it is measured (its node's cache missed).
class MeasureCounting : public Layout
{
public:
    explicit MeasureCounting(int& measures) : m_measures(&measures) {}
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override
    {
        ++*m_measures;
        return subviews.front().sizeThatFits(proposal);
    }
    void placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const override
    {
        subviews.front().place(bounds.topLeft(), {}, ProposedSize::of(bounds.size()));
    }
    // The same counter, so a build that gives it again keeps the node's answers.
    bool operator==(const MeasureCounting&) const = default;

private:
    int* m_measures;
};

// A one-child layout that counts how often it places its child.
class PlaceCounting : public Layout
{
public:
    explicit PlaceCounting(int& placed) : m_placed(&placed) {}
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override
    {
        return subviews.front().sizeThatFits(proposal);
    }
    void placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const override
    {
        ++*m_placed;
        subviews.front().place(bounds.topLeft(), {}, ProposedSize::of(bounds.size()));
    }
    bool operator==(const PlaceCounting&) const = default;

private:
    int* m_placed;
};

class RetainedTree : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    void show(const View& view, QSizeF size = {200, 300})
    {
        scene.setContainerSize(size);
        scene.setContent(view);
        scene.update();
    }
    void at(double seconds)
    {
        clock.advance(seconds - elapsed);
        elapsed = seconds;
        scene.advance();
    }
    std::optional<DrawnText> shownText(const std::string& text) { return scene.displayList().text(text); }

    testing::FakeClock clock;
    double elapsed = 0;
    Scene scene{Scene::Options{&clock, false}};
};

// Rows that each count in view state of their own, in a scroll view under a title.
View countedRows(int rows, const std::string& title, std::map<int, Binding<int>>& counters)
{
    std::vector<View> list;
    for (int i = 0; i < rows; ++i)
        list.push_back(component([&counters, i](Context& c) {
                           auto count = c.state(0);
                           counters.insert_or_assign(i, count);
                           return hstack({text("row " + std::to_string(i)), text("#" + std::to_string(count.get()))})
                               .frame({.height = 20});
                       })
                           .id(IdKey(i)));
    return vstack({.spacing = 0}, {text(title), scrollView(vstack({.spacing = 0}, std::move(list)))});
}

TEST_F(RetainedTree, aTreeGivenAgainUpdatesItsNodesInPlace)
{
    std::map<int, Binding<int>> counters;
    show(countedRows(40, "before", counters));
    counters.at(3).set(7);
    scene.update();
    ASSERT_TRUE(scene.scroll({100, 150}, {0, -100}));
    const auto row10 = scene.frameOf(IdKey(10));
    ASSERT_TRUE(row10);

    const auto made = Node::madeCount();
    scene.setContent(countedRows(40, "after", counters));
    scene.update();
    // Every view found its node: the changed title updated its own, and nothing new was made.
    EXPECT_EQ(Node::madeCount(), made);
    EXPECT_TRUE(shownText("after"));
    EXPECT_FALSE(shownText("before"));
    // What the nodes and views hold stays: the count and the scroll offset.
    EXPECT_TRUE(shownText("#7"));
    EXPECT_EQ(scene.frameOf(IdKey(10)), row10);
}

TEST_F(RetainedTree, anUnchangedLongListBuiltWholeMakesNoNode)
{
    std::map<int, Binding<int>> counters;
    show(countedRows(3000, "rows", counters));
    const auto made = Node::madeCount();
    const auto measured = Node::measureCount();
    scene.setContent(countedRows(3000, "rows", counters));
    scene.update();
    EXPECT_EQ(Node::madeCount(), made);
    EXPECT_EQ(Node::measureCount(), measured);
}

// An overlay's layer keyed by id is the view of that key: a new key is a new view, with fresh state.
TEST_F(RetainedTree, anOverlaysKeyedLayerIsTheViewOfItsKey)
{
    std::optional<Binding<int>> counter;
    const auto keyed = [&counter](int key) {
        return text("base").overlay(component([&counter](Context& c) {
                                        auto count = c.state(0);
                                        counter = count;
                                        return text("#" + std::to_string(count.get()));
                                    }).id(IdKey(key)));
    };
    show(keyed(1));
    counter->set(5);
    scene.update();
    ASSERT_TRUE(shownText("#5"));

    scene.setContent(keyed(1));
    scene.update();
    EXPECT_TRUE(shownText("#5"));

    scene.setContent(keyed(2));
    scene.update();
    EXPECT_TRUE(shownText("#0"));
    EXPECT_FALSE(shownText("#5"));
}

// A view whose kind changes in place (same identity) is a new subtree: the old one leaves under
// the change's animation and the new one comes in.
TEST_F(RetainedTree, aViewThatChangesKindIsReplacedWithItsTransitions)
{
    std::optional<Binding<bool>> asShape;
    show(component([&asShape](Context& c) {
        auto shape = c.state(false);
        asShape = shape;
        const View changing = shape.get() ? color(Color::black()).frame({.width = 10, .height = 10}) : text("word");
        return vstack({.spacing = 0}, {color(Color::white()).frame({.width = 10, .height = 10}),
                                       changing.id(IdKey("changing"))});
    }));
    ASSERT_TRUE(shownText("word"));

    withAnimation(Animation::linear(1), [&] { asShape->set(true); });
    scene.update();
    at(0.5);
    ASSERT_TRUE(shownText("word")); // leaving
    EXPECT_NEAR(shownText("word")->opacity, 0.5, 1e-9);
    const auto squares = scene.displayList().drawnOf<FillOp>();
    ASSERT_EQ(squares.size(), 2u); // the white one and the black one coming in
    EXPECT_NEAR(squares[1].second.opacity, 0.5, 1e-9);

    at(1);
    EXPECT_FALSE(shownText("word"));
    EXPECT_EQ(scene.displayList().drawnOf<FillOp>()[1].second.opacity, 1);
}

// A change below a view whose size is its own lays out again up to that view: what is outside it
// is placed again but not measured again.
TEST_F(RetainedTree, aLayoutChangeStopsAtAViewWhoseSizeIsItsOwn)
{
    struct Case
    {
        const char* name;
        std::function<View(View)> around;
        bool stops;
    };
    const std::vector<Case> cases = {
        {"fixed frame", [](View v) { return v.frame({.width = 150, .height = 100}); }, true},
        {"scroll view", [](View v) { return scrollView(v).frame({.maxHeight = 100}); }, true},
        {"frame of fixed width only", [](View v) { return v.frame({.width = 150}); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(whole ? "whole build" : "holder build");
            int outside = 0;
            std::optional<Binding<int>> lines;
            auto tree = [&] {
                const View inner = component([&lines](Context& ctx) {
                    auto count = ctx.state(1);
                    lines = count;
                    std::vector<View> rows;
                    for (int i = 0; i < count.get(); ++i)
                        rows.push_back(text("line " + std::to_string(i)));
                    return vstack(std::move(rows));
                });
                return layout(std::make_shared<MeasureCounting>(outside),
                              {vstack({text("header"), c.around(inner), text("footer")})});
            };
            Scene measured{Scene::Options{nullptr, true}};
            measured.setContainerSize({200, 300});
            measured.setContent(tree());
            measured.update();
            ASSERT_GT(outside, 0);

            outside = 0;
            lines->set(3);
            if (whole)
                measured.setContent(tree());
            measured.update();
            EXPECT_TRUE(measured.displayList().text("line 2"));
            EXPECT_EQ(outside == 0, c.stops) << outside;
        }
    }
}

// A kept pane's state changes in the same turn as the container's size: the frame builds nothing
// but still lays out for the new size.
TEST_F(RetainedTree, aFrameWithOnlyKeptHoldersDirtyKeepsItsPendingLayout)
{
    std::optional<Binding<int>> hiddenCount;
    show(zstack({text("shown").frame({.maxWidth = infinity}).id(IdKey("shown")),
                 component([&hiddenCount](Context& c) {
                     auto count = c.state(0);
                     hiddenCount = count;
                     return text("kept " + std::to_string(count.get()));
                 }).opacity(0)}),
         {200, 100});
    ASSERT_EQ(scene.frameOf(IdKey("shown"))->width(), 200);

    hiddenCount->set(1);
    scene.setContainerSize({300, 100});
    scene.update();
    EXPECT_EQ(scene.frameOf(IdKey("shown"))->width(), 300);
}

// Holders dirty together are built outermost first: one inside another, or inside a tree given
// again, runs its body once, with the state it was given.
TEST_F(RetainedTree, nestedDirtyHoldersAreBuiltOnceOutermostFirst)
{
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "tree given again" : "holder around it");
        Scene scene{Scene::Options{&clock, false}};
        std::optional<Binding<int>> outer, inner;
        int innerBuilds = 0;
        const auto tree = [&] {
            return component([&](Context& c) {
                outer = c.state(0);
                return vstack({text("outer " + std::to_string(outer->get())), component([&](Context& c) {
                                   ++innerBuilds;
                                   inner = c.state(0);
                                   return text("inner " + std::to_string(inner->get()));
                               })});
            });
        };
        scene.setContainerSize({200, 300});
        scene.setContent(tree());
        scene.update();
        innerBuilds = 0;

        // The inner one changes first, so it is the first dirty one either way.
        inner->set(2);
        if (whole)
            scene.setContent(tree());
        else
            outer->set(1);
        scene.update();
        EXPECT_EQ(innerBuilds, 1);
        EXPECT_TRUE(scene.displayList().text("inner 2"));
        EXPECT_TRUE(scene.displayList().text(whole ? "outer 0" : "outer 1"));
    }
}

// A body that no longer fits its holder (it became two views) has the holder around it built
// again, not the whole tree: what is outside keeps its nodes and does not run.
TEST_F(RetainedTree, aBodyThatNoLongerFitsBuildsTheHolderAroundIt)
{
    std::optional<Binding<bool>> open;
    std::optional<Binding<int>> outer;
    int siblingBuilds = 0;
    int outerBuilds = 0;
    show(vstack({component([&](Context& c) {
                      ++siblingBuilds;
                      auto count = c.state(5);
                      return text("sibling " + std::to_string(count.get()));
                  }),
                  component([&](Context& c) {
                      ++outerBuilds;
                      outer = c.state(0);
                      return vstack({text("outer " + std::to_string(outer->get())), component([&](Context& c) {
                                         open = c.state(false);
                                         return open->get() ? group({text("first"), text("second")}) : text("closed");
                                     })});
                  })}));
    outer->set(3);
    scene.update();
    const auto made = Node::madeCount();

    open->set(true);
    scene.update();
    EXPECT_EQ(siblingBuilds, 1);
    EXPECT_EQ(outerBuilds, 3);
    EXPECT_TRUE(shownText("first"));
    EXPECT_TRUE(shownText("second"));
    EXPECT_FALSE(shownText("closed"));
    EXPECT_TRUE(shownText("outer 3"));
    EXPECT_TRUE(shownText("sibling 5"));
    // The texts that joined the stack; the rest of the body kept its nodes.
    EXPECT_LE(Node::madeCount() - made, 4u);

    // And back to one view, which a holder holds again.
    open->set(false);
    scene.update();
    EXPECT_TRUE(shownText("closed"));
    EXPECT_FALSE(shownText("first"));
    EXPECT_TRUE(shownText("outer 3"));
}

// A text input given again keeps its size unless what sizes it changed: whether it takes several
// lines, and the font.
TEST_F(RetainedTree, aTextInputGivenAgainKeepsItsSizeUnlessItsFontOrLinesChanged)
{
    struct Case
    {
        const char* name;
        TextInputOptions options;
        double fontSize;
        bool measuredAgain;
    };
    const std::vector<Case> cases = {
        {"unchanged", {}, 13, false},
        {"another placeholder", {.placeholder = "Name"}, 13, false},
        {"several lines", {.multiline = true}, 13, true},
        {"another font", {}, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int measures = 0;
        std::string value = "text";
        const Binding<std::string> binding([&value] { return value; }, [&value](std::string v) { value = std::move(v); });
        const auto tree = [&](const TextInputOptions& options, double size) {
            return layout(std::make_shared<MeasureCounting>(measures),
                          {textInput(binding, options).font(design::FontDescription{.size = size})});
        };
        Scene scene{Scene::Options{nullptr, true}};
        scene.setContainerSize({200, 100});
        scene.setContent(tree({}, 13));
        scene.update();
        measures = 0;
        scene.setContent(tree(c.options, c.fontSize));
        scene.update();
        EXPECT_EQ(measures > 0, c.measuredAgain) << measures;
    }
}

// A tree given again unchanged is not placed again; what placing does besides still happens: a
// geometry reader builds its new content, a new scroll target is scrolled to.
TEST_F(RetainedTree, anUnchangedTreeBuiltAgainIsPlacedOnlyWhereItMust)
{
    int placed = 0;
    const auto tree = [&placed](const std::string& measured, std::optional<IdKey> target) {
        std::vector<View> rows;
        for (int i = 0; i < 30; ++i)
            rows.push_back(layout(std::make_shared<PlaceCounting>(placed), {text("row " + std::to_string(i))})
                               .frame({.height = 20})
                               .id(IdKey(i)));
        return vstack({geometryReader([measured](const GeometryProxy&) { return text(measured); }).frame({.height = 20}),
                       scrollView(vstack({.spacing = 0}, std::move(rows)), {.scrollTarget = target})
                           .frame({.height = 100})});
    };
    show(tree("first", std::nullopt));
    ASSERT_GT(placed, 0);

    placed = 0;
    scene.setContent(tree("second", std::nullopt));
    scene.update();
    EXPECT_EQ(placed, 0);
    EXPECT_TRUE(shownText("second"));

    scene.setContent(tree("second", IdKey(20)));
    scene.update();
    EXPECT_TRUE(shownText("row 20"));
    EXPECT_FALSE(shownText("row 0"));
}

} // namespace
} // namespace tarnwick::ui
