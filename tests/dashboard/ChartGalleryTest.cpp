// Pictures of the charts and the heatmap over a generated three-year history, in both schemes,
// written as test artefacts (chart-gallery-light.png, chart-gallery-dark.png, and the daily worth
// of all the days in daily-worth-all-light.png, daily-worth-all-dark.png) to
// $TARNWICK_TEST_ARTIFACTS, else ./test-artifacts.
#include "GeneratedHistory.h"
#include "dashboard/models/ModelCharts.h"
#include "dashboard/overview/ActivityHeatmap.h"
#include "dashboard/overview/CumulativeChart.h"
#include "design/QtConversion.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickType.h"
#include "fakes/TestArtifacts.h"
#include "ui/RenderToImage.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tarnwick::dashboard {
namespace {

using design::ColorScheme;
using design::TarnwickPalette;
using ui::View;

View card(const std::string& title, View trailing, View content, const TarnwickPalette& palette)
{
    const auto shape = ui::Shape::roundedRectangle(14);
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                      {
                          ui::hstack({ui::text(title).font({.size = 13, .weight = design::FontWeight::semibold}),
                                      ui::spacer(), std::move(trailing)}),
                          std::move(content),
                      })
        .padding(16)
        .background(shape.fill(palette.surfaceRaised))
        .overlay(shape.strokeBorder(palette.border, 1));
}

View gallery(const analytics::DashboardSnapshot& snapshot, ColorScheme scheme)
{
    const auto palette = TarnwickPalette::resolve(scheme);
    const auto model = *snapshot.selectedModelDefault();
    const auto last30 = std::vector<analytics::DailyValuePoint>(snapshot.daily.end() - 30, snapshot.daily.end());
    const View worth = card("Worth vs what you paid", chartLegend(), cumulativeChart(snapshot).frame({.height = 260}), palette);
    const View heatmap = card("Last 12 weeks", View(), activityHeatmap(snapshot.heatmap).frame({.height = 150}), palette);
    const View daily = card("Worth per day", View(), ui::component(DailyWorthChart{scheme, last30}).frame({.height = 150}),
                            palette);
    const View sparkline =
        card("Last 7 days", View(),
             ui::component(ModelSparkline{scheme, analytics::DashboardCalculator::modelDaily(model, snapshot),
                                          palette.chartAccent(model.provider)})
                 .frame({.height = 96}),
             palette);
    return ui::vstack({.spacing = 14},
                      {
                          worth,
                          ui::hstack({.alignment = ui::VerticalAlignment::top, .spacing = 14},
                                     {heatmap.frame({.width = 393}), ui::vstack({.spacing = 14}, {daily, sparkline})
                                                                          .frame({.width = 393})}),
                      })
        .frame({.width = 800})
        .padding(20)
        .background(palette.background, ui::Shape::rectangle())
        .colorScheme(scheme);
}

TEST(ChartGallery, rendersAThreeYearHistoryInBothSchemes)
{
    ui::testApplication();
    design::TarnwickType::registerBundledFonts();
    const auto snapshot = testing::generatedSnapshot();
    ASSERT_GT(snapshot.daily.size(), 1000u);
    const std::filesystem::path directory = tarnwick::testing::artifactsDirectory().toStdString();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    ASSERT_FALSE(error) << directory << ": " << error.message();
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = ui::renderToImage(gallery(snapshot, scheme), 2);
        ASSERT_FALSE(image.isNull());
        const auto file = directory / (scheme == ColorScheme::dark ? "chart-gallery-dark.png" : "chart-gallery-light.png");
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;

        // The models pane's daily worth over all three years: drawn in strips, it must look as one line.
        const auto palette = TarnwickPalette::resolve(scheme);
        const QImage all = ui::renderToImage(
            card("Daily worth \u00B7 all", View(),
                 ui::component(DailyWorthChart{scheme, snapshot.daily}).frame({.width = 900, .height = 150}), palette)
                .padding(20)
                .background(palette.background, ui::Shape::rectangle())
                .colorScheme(scheme),
            2);
        ASSERT_FALSE(all.isNull());
        const auto allFile =
            directory / (scheme == ColorScheme::dark ? "daily-worth-all-dark.png" : "daily-worth-all-light.png");
        EXPECT_TRUE(all.save(QString::fromStdString(allFile.string()))) << allFile;
    }
}

} // namespace
} // namespace tarnwick::dashboard
