// The overview pane of a three-year history (about 10,000 records) in a 1140 × 780 window at
// scale 2: a full frame (rebuild, layout, display list and paint of what is visible), a pointer
// move over the cumulative chart and over the heatmap (the update, the damage and a repaint of
// what changed), and the share image written to a folder.
#include "OffscreenBenchmarks.h"
#include "SceneFrames.h"
#include "dashboard/DashboardView.h"
#include "dashboard/GeneratedHistory.h"
#include "dashboard/overview/ShareCardRenderer.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "fakes/AppModelFakes.h"
#include "model/AppModelKey.h"
#include "ui/Views.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace tarnwick;

constexpr QSizeF windowSize{1140, 780};

// The generated history with each model's records repeated under four model names.
std::shared_ptr<const analytics::AnalyticsReport> largeReport()
{
    auto report = dashboard::testing::generatedHistory();
    const auto base = report.records;
    report.records.clear();
    for (const auto& record : base)
        for (int copy = 0; copy < 4; ++copy) {
            auto variant = record;
            if (copy > 0)
                variant.model += "-v" + std::to_string(copy);
            report.records.push_back(std::move(variant));
        }
    report.sourceBytes = 3'400'000'000;
    return std::make_shared<const analytics::AnalyticsReport>(std::move(report));
}

std::shared_ptr<app::AppModel> overviewModel(testing::ModelFixture& fixture,
                                             const std::shared_ptr<const analytics::AnalyticsReport>& report)
{
    auto model = fixture.makeModel();
    model->report = report;
    model->dashboard = analytics::DashboardCalculator::make(report, dashboard::testing::generatedLimits(),
                                                            analytics::ProviderFilter::both,
                                                            analytics::HistoryRange::all,
                                                            dashboard::testing::generatedNow());
    return model;
}

struct Overview
{
    testing::ModelFixture fixture;
    std::shared_ptr<const analytics::AnalyticsReport> report = largeReport();
    std::shared_ptr<app::AppModel> model = overviewModel(fixture, report);
    bench::SceneFrames frames{
        windowSize, 2,
        ui::Environment().with<ui::ColorSchemeKey>(design::ColorScheme::dark).with<app::AppModelKey>(model),
        design::sednikTheme(ui::component(dashboard::DashboardView{}), design::TarnwickStyle::theme())};
};

void BM_OverviewFullFrame(benchmark::State& state)
{
    Overview overview;
    for (auto _ : state)
        overview.frames.rebuiltFrame();
    // Milliseconds per frame in each step.
    state.counters["rebuildMs"] =
        benchmark::Counter(overview.frames.rebuildSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["paintMs"] =
        benchmark::Counter(overview.frames.paintSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["records"] = double(overview.report->records.size());
    state.counters["nodes"] = double(overview.frames.scene.nodeCount());
}
BENCHMARK(BM_OverviewFullFrame)->Unit(benchmark::kMillisecond);

// Each iteration moves the pointer a few points across the area below a card's title; the host
// then repaints only where the drawing changed.
void pointerMoves(benchmark::State& state, const std::string& title, QPointF offset, double span)
{
    Overview overview;
    const QRectF anchor = overview.frames.textFrame(title);
    if (anchor.isNull()) {
        state.SkipWithError("card not shown");
        return;
    }
    const QPointF start = anchor.bottomLeft() + offset;
    double x = 0;
    double area = 0;
    std::size_t painted = 0;
    for (auto _ : state) {
        x = x + 7 > span ? 0 : x + 7;
        overview.frames.scene.pointerMoved(start + QPointF(x, 0));
        painted += overview.frames.changedFrame();
        const QRect bounds = overview.frames.frame().region().boundingRect();
        area += double(bounds.width()) * bounds.height();
    }
    state.counters["paintedItems"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
    // Milliseconds per frame in each step.
    const auto& frame = overview.frames.frame();
    state.counters["updateMs"] = benchmark::Counter(frame.updateSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["damageMs"] = benchmark::Counter(frame.damageSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["paintMs"] = benchmark::Counter(frame.paintSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["damagedShare"] =
        benchmark::Counter(area / (windowSize.width() * windowSize.height()), benchmark::Counter::kAvgIterations);
}

void BM_PointerMoveOverChart(benchmark::State& state)
{
    pointerMoves(state, "WORTH VS WHAT YOU PAID", {60, 120}, 480);
}
BENCHMARK(BM_PointerMoveOverChart)->Unit(benchmark::kMillisecond);

void BM_PointerMoveOverHeatmap(benchmark::State& state)
{
    pointerMoves(state, "LAST 12 WEEKS", {24, 40}, 220);
}
BENCHMARK(BM_PointerMoveOverHeatmap)->Unit(benchmark::kMillisecond);

// What "Share card" still does on the UI thread: drawing the card (saving it runs on a worker).
void BM_ShareCardDrawn(benchmark::State& state)
{
    Overview overview;
    const auto& snapshot = *overview.model->dashboard.get();
    const auto week = analytics::DashboardCalculator::weekSummary(*overview.report, snapshot.planAssumptions,
                                                                  dashboard::testing::generatedNow());
    for (auto _ : state)
        if (dashboard::ShareCardRenderer::render(week, snapshot).isNull())
            state.SkipWithError("not drawn");
}
BENCHMARK(BM_ShareCardDrawn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv);
}
