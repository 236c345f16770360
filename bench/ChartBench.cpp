// The overview's charts as a host draws them: a cumulative chart of 1,100 days built, laid out and
// painted at scale 2, the models pane's daily worth the same way (and painted again unchanged),
// and one frame of the heatmap following the pointer from cell to cell.
#include "DamagedFrame.h"
#include "OffscreenBenchmarks.h"
#include "analytics/DashboardCalendar.h"
#include "dashboard/GeneratedHistory.h"
#include "dashboard/models/ModelCharts.h"
#include "dashboard/overview/ActivityHeatmap.h"
#include "dashboard/overview/CumulativeChart.h"
#include "ui/Scene.h"
#include "ui/Views.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tarnwick;
namespace Calendar = analytics::DashboardCalendar;

constexpr Calendar::DayNumber firstDay = 19'700; // 2023-12-09

std::vector<analytics::HeatmapDay> heatmap(int count)
{
    std::vector<analytics::HeatmapDay> days;
    for (int i = 0; i < count; ++i) {
        analytics::HeatmapDay d;
        d.date = Calendar::dayStart(firstDay + i);
        d.day = Calendar::dayKey(firstDay + i);
        d.tokens = i % 5 == 0 ? 0 : 1'000'000u * static_cast<unsigned>(i % 13 + 1);
        d.apiEquivalent = static_cast<double>(i % 13) * 3.5;
        d.intensity = std::sqrt(static_cast<double>(i % 13 + 1) / 13);
        days.push_back(d);
    }
    return days;
}

// The daily points of a generated three-year history, both providers.
auto threeYearsOfDays()
{
    return analytics::DashboardCalculator::make(dashboard::testing::generatedHistory(1100),
                                                dashboard::testing::generatedLimits(), analytics::ProviderFilter::both,
                                                analytics::HistoryRange::all, dashboard::testing::generatedNow())
        .daily;
}

QImage canvas(QSizeF size, double scale)
{
    QImage image(int(size.width() * scale) + 2, int(size.height() * scale) + 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return image;
}

// A new chart value each time (as when the snapshot changes), built, laid out and painted at 2×.
void BM_CumulativeChart1100Days(benchmark::State& state)
{
    const auto points = threeYearsOfDays();
    const QSizeF size(760, 260);
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setContainerSize(size);
    ui::RenderCache cache;
    QImage image = canvas(size, 2);
    int generation = 0;
    for (auto _ : state) {
        scene.setContent(ui::component(dashboard::CumulativeChart(points, "Both|All|" + std::to_string(++generation % 2))));
        scene.update();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ui::paintDisplayList(painter, scene.displayList(), cache);
    }
    state.counters["nodes"] = double(scene.nodeCount());
    state.counters["days"] = double(points.size());
}
BENCHMARK(BM_CumulativeChart1100Days)->Unit(benchmark::kMillisecond);

void BM_CumulativeChart1100DaysNoPaint(benchmark::State& state)
{
    const auto points = threeYearsOfDays();
    const QSizeF size(760, 260);
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setContainerSize(size);
    int generation = 0;
    for (auto _ : state) {
        scene.setContent(ui::component(dashboard::CumulativeChart(points, "Both|All|" + std::to_string(++generation % 2))));
        scene.update();
        benchmark::DoNotOptimize(scene.displayList().items.size());
    }
}
BENCHMARK(BM_CumulativeChart1100DaysNoPaint)->Unit(benchmark::kMillisecond);

// The models pane's daily worth chart over "All" (about 1,100 spiky days), built, laid out and
// painted at 2× in the pane's card.
void BM_DailyWorthChart1100Days(benchmark::State& state)
{
    const auto points = threeYearsOfDays();
    const QSizeF size(900, 150);
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setContainerSize(size);
    ui::RenderCache cache;
    QImage image = canvas(size, 2);
    for (auto _ : state) {
        scene.setContent(ui::component(dashboard::DailyWorthChart{design::ColorScheme::dark, points}));
        scene.update();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ui::paintDisplayList(painter, scene.displayList(), cache);
    }
    state.counters["drawItems"] = double(scene.displayList().items.size());
    state.counters["days"] = double(points.size());
}
BENCHMARK(BM_DailyWorthChart1100Days)->Unit(benchmark::kMillisecond);

// The same chart painted again without a rebuild (a window exposed): the chart's image is kept.
// The frame above, where the chart is new, is the one that counts.
void BM_DailyWorthChart1100DaysRepaint(benchmark::State& state)
{
    const auto points = threeYearsOfDays();
    const QSizeF size(900, 150);
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setContainerSize(size);
    scene.setContent(ui::component(dashboard::DailyWorthChart{design::ColorScheme::dark, points}));
    scene.update();
    ui::RenderCache cache;
    QImage image = canvas(size, 2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ui::paintDisplayList(painter, scene.displayList(), cache);
    }
}
BENCHMARK(BM_DailyWorthChart1100DaysRepaint)->Unit(benchmark::kMillisecond);

// The pointer moves to the next cell: the lens, sheen, glow and tooltip change, then what changed
// is repainted at 2×, as a host does.
void BM_HeatmapHoverFrame(benchmark::State& state)
{
    const QSizeF size(380, 170);
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setContainerSize(size);
    scene.setContent(dashboard::activityHeatmap(heatmap(84)));
    bench::DamagedFrame frame(scene, size, 2);
    frame.paintAll();
    const auto g = dashboard::ActivityHeatmap::geometry(84, {size.width(), 120});
    std::size_t cell = 0;
    double area = 0;
    std::size_t painted = 0;
    for (auto _ : state) {
        cell = (cell + 8) % 84;
        scene.pointerMoved(g.cellRect(cell).center());
        painted += frame.paintChanged();
        const QRect bounds = frame.region().boundingRect();
        area += double(bounds.width()) * bounds.height();
    }
    state.counters["nodes"] = double(scene.nodeCount());
    state.counters["drawItems"] = double(scene.displayList().items.size());
    state.counters["paintedItems"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
    // Milliseconds per frame in each step.
    state.counters["updateMs"] = benchmark::Counter(frame.updateSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["damageMs"] = benchmark::Counter(frame.damageSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["paintMs"] = benchmark::Counter(frame.paintSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["damagedShare"] =
        benchmark::Counter(area / (size.width() * size.height()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeatmapHoverFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("TZ", "America/New_York", 1);
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv);
}
