// Pictures of the deals, models and history panes in the dashboard window over a generated
// three-year history with three deal events, in both schemes, written as test artefacts
// (pane-<tab>-<scheme>.png) to $TARNWICK_TEST_ARTIFACTS, else ./test-artifacts.
#include "GeneratedHistory.h"
#include "dashboard/DashboardView.h"
#include "design/TarnwickStyle.h"
#include "design/TarnwickType.h"
#include "design/kit/PreviewRender.h"
#include "design/kit/SednikRoot.h"
#include "fakes/AppModelFakes.h"
#include "fakes/TestArtifacts.h"
#include "model/AppModelKey.h"
#include "ui/RenderToImage.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

} // namespace
} // namespace tarnwick::dashboard
