// Pictures of the dashboard's panes over a generated three-year history with three deal events,
// in both schemes, written as test artefacts (pane-<tab>-<scheme>[-<size>].png) to
// $TARNWICK_TEST_ARTIFACTS, else ./test-artifacts; at every size from the window's minimum up
// each pane fits: no card leaves the pane area and no text leaves its card.
#include "GeneratedHistory.h"
#include "dashboard/DashboardView.h"
#include "dashboard/frame/SidebarView.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickStyle.h"
#include "design/TarnwickType.h"
#include "design/kit/PreviewRender.h"
#include "design/kit/SednikRoot.h"
#include "fakes/AppModelFakes.h"
#include "fakes/TestArtifacts.h"
#include "model/AppModelKey.h"
#include "ui/RenderToImage.h"
#include "ui/Scene.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"

#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::dashboard {
namespace {

using design::ColorScheme;

std::vector<limits::DealEvent> sampleDeals(platform::Date now)
{
    using limits::DealKind;
    using limits::ProviderKind;
    return {
        {"reset|codex|Session", DealKind::reset, ProviderKind::codex, "Codex: limits reset early",
         "Session went from 82% used to 3% ahead of the scheduled reset. Free tank \u2014 use it.",
         "Detected: usage dropped before the scheduled reset", now.adding(-30), now.adding(4 * 3600)},
        {"capchange|claude|Weekly", DealKind::boost, ProviderKind::claude, "Claude: weekly window changed",
         "The reset moved to a later day without usage falling \u2014 the provider changed how this limit works.",
         "Detected: reset schedule shifted", now.adding(-3 * 3600), now.adding(7 * 86400)},
        {"nerf|claude|Weekly", DealKind::nerf, ProviderKind::claude, "Claude: weekly cap looks tighter",
         "The weekly window filled faster than its history suggests for the same work.",
         "Detected: usage climbed faster than the window's history", now.adding(-3 * 86400), std::nullopt},
    };
}

TEST(PaneGallery, rendersTheThreePanesInBothSchemes)
{
    ui::testApplication();
    design::TarnwickType::registerBundledFonts();
    tarnwick::testing::ModelFixture fixture;
    fixture.limits.events = sampleDeals(fixture.clock.now());
    const auto model = fixture.makeModel();
    model->report = std::make_shared<const analytics::AnalyticsReport>(testing::generatedHistory());
    model->dashboard = testing::generatedSnapshot(analytics::HistoryRange::thirtyDays);

    const std::filesystem::path directory = tarnwick::testing::artifactsDirectory().toStdString();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    ASSERT_FALSE(error) << directory << ": " << error.message();
    for (const auto tab : {app::AppTab::deals, app::AppTab::models, app::AppTab::history}) {
        for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            model->activeTab = tab;
            const auto view = design::sednikTheme(ui::component(DashboardView{})
                                                      .environment<app::AppModelKey>(model)
                                                      .colorScheme(scheme)
                                                      .environment<design::IsPreviewRenderKey>(true),
                                                  design::TarnwickStyle::theme())
                                  .frame(ui::View::Frame{.width = 1140})
                                  .frame(ui::View::FlexibleFrame{.minHeight = 780})
                                  .colorScheme(scheme);
            const QImage image = ui::renderToImage(view, 2);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.width(), 2280);
            EXPECT_GE(image.height(), 1560);
            const auto file = directory / ("pane-" + std::string(app::rawValue(tab)) + "-" +
                                           (scheme == ColorScheme::dark ? "dark" : "light") + ".png");
            EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
        }
    }
}

// The rounded cards (section cards) a scene shows.
std::vector<QRectF> cardsOf(const ui::DisplayList& list)
{
    std::vector<QRectF> cards;
    for (const auto& [op, drawn] : list.drawnOf<ui::StrokeOp>())
        if (drawn.opacity > 0 && op->shape == ui::Shape::roundedRectangle(13))
            cards.push_back(drawn.bounds);
    return cards;
}

bool inside(const QRectF& inner, const QRectF& outer)
{
    return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
}

// Every pane laid out in the window at its minimum size and larger: each card lies in the pane
// area (right of the sidebar, inside the window) and every text inside the card it starts in.
TEST(PaneGallery, everyPaneFitsFromTheMinimumWindowUp)
{
    ui::testApplication();
    design::TarnwickType::registerBundledFonts();
    tarnwick::testing::ModelFixture fixture;
    fixture.limits.events = sampleDeals(fixture.clock.now());
    const auto model = fixture.makeModel();
    model->report = std::make_shared<const analytics::AnalyticsReport>(testing::generatedHistory());
    model->dashboard = testing::generatedSnapshot(analytics::HistoryRange::thirtyDays);
    model->analyticsError = std::string("Analytics failed: the Claude Code projects folder could not be read");

    const std::filesystem::path directory = tarnwick::testing::artifactsDirectory().toStdString();
    for (const QSize size : {QSize(980, 640), QSize(1140, 780), QSize(1600, 1000)}) {
        for (const auto tab : app::allAppTabs) {
            for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
                const std::string name = std::string(app::rawValue(tab)) + "-" +
                                         (scheme == ColorScheme::dark ? "dark" : "light") + "-" +
                                         std::to_string(size.width()) + "x" + std::to_string(size.height());
                SCOPED_TRACE(name);
                model->activeTab = tab;
                const auto view = design::sednikTheme(ui::component(DashboardView{})
                                                          .environment<app::AppModelKey>(model)
                                                          .colorScheme(scheme)
                                                          .environment<design::IsPreviewRenderKey>(true),
                                                      design::TarnwickStyle::theme())
                                      .colorScheme(scheme);
                ui::Scene scene{ui::Scene::Options{nullptr, true}};
                scene.setContent(view);
                scene.setContainerSize(QSizeF(size));
                for (int i = 0; i < 5 && scene.needsUpdate(); ++i)
                    scene.update(); // the entrances

                // Content taller than the window is not cut here: only the sides count.
                const QRectF paneArea(SidebarView::width, -1e6, size.width() - SidebarView::width, 2e6);
                const auto cards = cardsOf(scene.displayList());
                EXPECT_FALSE(cards.empty());
                for (const auto& card : cards)
                    EXPECT_TRUE(inside(card, paneArea)) << "card at " << card.x() << ", " << card.y() << " is "
                                                        << card.width() << " wide";
                for (const auto& text : scene.displayList().texts()) {
                    if (!(text.opacity > 0) || text.frame.left() < SidebarView::width - 0.5)
                        continue; // the sidebar's
                    std::optional<QRectF> home;
                    for (const auto& card : cards)
                        if (card.contains(text.frame.topLeft() + QPointF(0.5, 0.5)) &&
                            (!home || home->width() * home->height() > card.width() * card.height()))
                            home = card;
                    EXPECT_TRUE(inside(text.frame, home.value_or(paneArea)))
                        << "\"" << text.text << "\" at " << text.frame.x() << ", " << text.frame.y() << " is "
                        << text.frame.width() << " wide";
                }
                if (size.width() != 1140) {
                    const QImage image = ui::renderToImage(view.frame(ui::View::Frame{.width = double(size.width())})
                                                               .frame(ui::View::FlexibleFrame{.minHeight = double(size.height())}),
                                                           1);
                    image.save(QString::fromStdString((directory / ("pane-" + name + ".png")).string()));
                }
            }
        }
    }
}

// A 1440 × 900 screen at scale 2 gives the window 660 × 410 points, below its minimum: the
// overview keeps the layout it has at the minimum width, and the pane scrolls sideways to the rest.
TEST(PaneGallery, aWindowBelowItsMinimumKeepsTheMinimumLayout)
{
    ui::testApplication();
    design::TarnwickType::registerBundledFonts();
    tarnwick::testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    model->report = std::make_shared<const analytics::AnalyticsReport>(testing::generatedHistory());
    model->dashboard = testing::generatedSnapshot(analytics::HistoryRange::thirtyDays);
    const auto layOut = [&](QSizeF size) {
        auto scene = std::make_unique<ui::Scene>(ui::Scene::Options{nullptr, true});
        scene->setContent(design::sednikTheme(ui::component(DashboardView{}).environment<app::AppModelKey>(model),
                                              design::TarnwickStyle::theme()));
        scene->setContainerSize(size);
        for (int i = 0; i < 5 && scene->needsUpdate(); ++i)
            scene->update(); // the entrances
        return scene;
    };
    const auto minimum = layOut({980, 410});
    const auto small = layOut({660, 410});
    int compared = 0;
    for (const auto& text : small->displayList().texts()) {
        const auto there = minimum->displayList().text(text.text);
        if (!there || !(text.opacity > 0))
            continue;
        ++compared;
        EXPECT_EQ(text.frame.size(), there->frame.size()) << text.text;
    }
    EXPECT_GT(compared, 5);
    const auto title = small->displayList().text("WORTH VS WHAT YOU PAID");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame, minimum->displayList().text("WORTH VS WHAT YOU PAID")->frame);
    // Scrolled sideways, the pane shows what lay past the small window's edge.
    const auto column = minimum->displayList().text("BEST BANG FOR BUCK");
    ASSERT_TRUE(column);
    ASSERT_GT(column->frame.right(), 660);
    if (const auto before = small->displayList().text("BEST BANG FOR BUCK"))
        EXPECT_GT(before->frame.right(), 660);
    // Its picture, at scale 2 as on that screen.
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto view = design::sednikTheme(ui::component(DashboardView{}).environment<app::AppModelKey>(model),
                                              design::TarnwickStyle::theme())
                              .frame(ui::View::Frame{.width = 660, .height = 410})
                              .colorScheme(scheme);
        ui::renderToImage(view, 2).save(QDir(tarnwick::testing::artifactsDirectory())
                                            .filePath(QString("window-660x410@2-") +
                                                      (scheme == ColorScheme::dark ? "dark" : "light") + ".png"));
    }
    EXPECT_TRUE(small->scroll({400, 300}, {-400, 0}));
    small->update();
    const auto scrolled = small->displayList().text("BEST BANG FOR BUCK");
    ASSERT_TRUE(scrolled);
    EXPECT_LT(scrolled->frame.right(), 660);
}

} // namespace
} // namespace tarnwick::dashboard
