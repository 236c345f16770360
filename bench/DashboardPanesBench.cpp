// The models and history panes in a 1140 × 780 dashboard window at scale 2 over a generated
// three-year history: a full frame (rebuild, layout, display list and paint of what is visible)
// with 60 models (the table shows the leaders and the folded row), the same for the history pane, and the frame after the pointer
// moves from one table row to the next (only the two rows' hover state changes).
#include "GeneratedHistory.h"
#include "OffscreenBenchmarks.h"
#include "SceneFrames.h"
#include "dashboard/DashboardView.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "fakes/AppModelFakes.h"
#include "model/AppModelKey.h"
#include "ui/Views.h"
#include "ui/engine/Node.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

namespace {

using namespace tarnwick;

constexpr QSizeF windowSize{1140, 780};
constexpr double scale = 2;

// The generated three-year history with its records spread over 60 models (15 per generated one).
std::shared_ptr<const analytics::AnalyticsReport> historyWithSixtyModels()
{
    auto report = dashboard::testing::generatedHistory();
    for (std::size_t i = 0; i < report.records.size(); ++i)
        report.records[i].model += "-v" + std::to_string(i % 15);
    return std::make_shared<const analytics::AnalyticsReport>(std::move(report));
}

std::shared_ptr<app::AppModel> paneModel(testing::ModelFixture& fixture, app::AppTab tab,
                                         analytics::HistoryRange range)
{
    auto model = fixture.makeModel();
    model->report = historyWithSixtyModels();
    model->dashboard = analytics::DashboardCalculator::make(model->report.get(), dashboard::testing::generatedLimits(),
                                                            analytics::ProviderFilter::both, range,
                                                            dashboard::testing::generatedNow());
    model->activeTab = tab;
    return model;
}

struct Frame
{
    testing::ModelFixture fixture;
    std::shared_ptr<app::AppModel> model;
    bench::SceneFrames frames;

    explicit Frame(app::AppTab tab, analytics::HistoryRange range = analytics::HistoryRange::all, bool animated = false)
        : model(paneModel(fixture, tab, range)),
          frames(windowSize, scale,
                 ui::Environment().with<ui::ColorSchemeKey>(design::ColorScheme::dark).with<app::AppModelKey>(model),
                 design::sednikTheme(ui::component(dashboard::DashboardView{}), design::TarnwickStyle::theme()),
                 animated)
    {
    }
};

void fullFrame(benchmark::State& state, app::AppTab tab, analytics::HistoryRange range = analytics::HistoryRange::all)
{
    Frame frame(tab, range);
    for (auto _ : state)
        frame.frames.rebuiltFrame();
    // Milliseconds per frame in each step.
    state.counters["rebuildMs"] =
        benchmark::Counter(frame.frames.rebuildSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["paintMs"] = benchmark::Counter(frame.frames.paintSeconds() * 1000, benchmark::Counter::kAvgIterations);
    state.counters["nodes"] = double(frame.frames.scene.nodeCount());
}

// Three years ("All"): the daily worth chart strokes one curve through 1,100 days.
void BM_ModelsPaneFrame(benchmark::State& state)
{
    fullFrame(state, app::AppTab::models);
}
BENCHMARK(BM_ModelsPaneFrame)->Unit(benchmark::kMillisecond);

void BM_ModelsPaneFrame30Days(benchmark::State& state)
{
    fullFrame(state, app::AppTab::models, analytics::HistoryRange::thirtyDays);
}
BENCHMARK(BM_ModelsPaneFrame30Days)->Unit(benchmark::kMillisecond);

void BM_HistoryPaneFrame(benchmark::State& state)
{
    fullFrame(state, app::AppTab::history);
}
BENCHMARK(BM_HistoryPaneFrame)->Unit(benchmark::kMillisecond);

// Each iteration moves the pointer onto the other of two neighbouring rows (30 days, 36 models):
// with paint 0, the scene's update and display list (the two rows rebuild, not the pane); with
// paint 1, also the damage and the paint of the changed region at 2×, as the host does.
void BM_ModelRowHover(benchmark::State& state)
{
    Frame frame(app::AppTab::models, analytics::HistoryRange::thirtyDays);
    const auto& models = frame.model->dashboard.get()->displayModels;
    state.counters["models"] = double(frame.model->dashboard.get()->models.size());
    // The rows' token counts, which differ from row to row.
    const QPointF points[] = {frame.frames.textCentre(analytics::TarnwickFormat::tokens(models[1].tokens)),
                              frame.frames.textCentre(analytics::TarnwickFormat::tokens(models[2].tokens))};
    if (points[0].isNull() || points[1].isNull()) {
        state.SkipWithError("rows not drawn");
        return;
    }
    auto& scene = frame.frames.scene;
    const bool paint = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        scene.pointerMoved(points[i++ % 2]);
        if (paint) {
            frame.frames.changedFrame();
        } else {
            scene.update();
            benchmark::DoNotOptimize(scene.displayList().items.size());
        }
    }
}
BENCHMARK(BM_ModelRowHover)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A tab switch as the window makes it, models and history both built and shown before: each
// iteration switches to the other pane (the model changes, the scene builds, the damaged region
// is painted: the switch's first repaint), then runs the cross-fade's frames at 60 Hz until it
// rests. Counters: the first frame's update and paint, and all the frames of the switch.
void BM_TabSwitchModelsHistory(benchmark::State& state)
{
    Frame frame(app::AppTab::models, analytics::HistoryRange::all, true);
    auto& frames = frame.frames;
    const auto show = [&](app::AppTab tab) {
        frame.model->activeTab = tab;
        frames.scene.invalidate();
        frames.changedFrame();
        while (frames.scene.isAnimating()) {
            frames.advance(1.0 / 60);
            frames.changedFrame();
        }
    };
    show(app::AppTab::history);
    show(app::AppTab::models);
    const auto& steps = frames.frame();
    const double updated = steps.updateSeconds(), damaged = steps.damageSeconds(), painted = steps.paintSeconds();
    using Clock = std::chrono::steady_clock;
    double first = 0, advancing = 0;
    std::size_t ticks = 0;
    const std::uint64_t made = ui::Node::madeCount();
    bool history = true;
    for (auto _ : state) {
        const auto begin = Clock::now();
        frame.model->activeTab = history ? app::AppTab::history : app::AppTab::models;
        history = !history;
        frames.scene.invalidate();
        frames.changedFrame();
        first += std::chrono::duration<double>(Clock::now() - begin).count();
        while (frames.scene.isAnimating()) {
            const auto tick = Clock::now();
            frames.advance(1.0 / 60);
            advancing += std::chrono::duration<double>(Clock::now() - tick).count();
            frames.changedFrame();
            ++ticks;
        }
    }
    state.counters["firstFrameMs"] = benchmark::Counter(first * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ticks"] = benchmark::Counter(double(ticks), benchmark::Counter::kAvgIterations);
    // The clock's ticks of the fade (the scene's present at each), and the nodes a switch makes:
    // a pane that arrives is built whole.
    state.counters["tickMs"] = benchmark::Counter(advancing * 1000, benchmark::Counter::kAvgIterations);
    state.counters["nodesMade"] =
        benchmark::Counter(double(ui::Node::madeCount() - made), benchmark::Counter::kAvgIterations);
    // Milliseconds a switch in each step of its frames, the first one's included.
    const auto perSwitch = [](double seconds) {
        return benchmark::Counter(seconds * 1000, benchmark::Counter::kAvgIterations);
    };
    state.counters["updateMs"] = perSwitch(steps.updateSeconds() - updated);
    state.counters["damageMs"] = perSwitch(steps.damageSeconds() - damaged);
    state.counters["paintMs"] = perSwitch(steps.paintSeconds() - painted);
    state.counters["nodes"] = double(frames.scene.nodeCount());
}
BENCHMARK(BM_TabSwitchModelsHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("TZ", "America/New_York", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv);
}
