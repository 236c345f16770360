// The settings pane's providers section with all 35 tiles in a 1140 × 780 window at scale 2: a full
// frame (rebuild, layout, display list, paint) and the frame a tile hover shows (the pointer
// moves from one tile to the next: two tiles change, the tooltip moves; only that is repainted).
#include "OffscreenBenchmarks.h"
#include "SceneFrames.h"
#include "dashboard/DashboardView.h"
#include "design/TarnwickStyle.h"
#include "design/TarnwickType.h"
#include "design/kit/SednikRoot.h"
#include "fakes/AppModelFakes.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"
#include "limits/ConnectedProvidersStore.h"
#include "model/AppModelKey.h"
#include "ui/Views.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace tarnwick;

constexpr QSizeF windowSize{1140, 780};
constexpr double scale = 2;

ui::Environment sectionEnvironment(const std::shared_ptr<app::AppModel>& model)
{
    return ui::Environment().with<ui::ColorSchemeKey>(design::ColorScheme::dark).with<app::AppModelKey>(model);
}

struct Section
{
    testing::ModelFixture fixture;
    std::shared_ptr<app::AppModel> model = settingsModel(fixture);
    bench::SceneFrames frames{windowSize, scale, sectionEnvironment(model),
                              design::sednikTheme(ui::component(dashboard::DashboardView{}),
                                                  design::TarnwickStyle::theme())};

    static std::shared_ptr<app::AppModel> settingsModel(testing::ModelFixture& fixture)
    {
        auto model = fixture.makeModel();
        model->activeTab = app::AppTab::settings;
        return model;
    }
};

void BM_ProvidersSectionFullFrame(benchmark::State& state)
{
    Section section;
    for (auto _ : state)
        section.frames.rebuiltFrame();
    state.counters["nodes"] = double(section.frames.scene.nodeCount());
}
BENCHMARK(BM_ProvidersSectionFullFrame)->Unit(benchmark::kMillisecond);

// The two halves of a full frame: rebuild and layout with the display list, then the paint alone.
void BM_ProvidersSectionRebuild(benchmark::State& state)
{
    Section section;
    auto& scene = section.frames.scene;
    for (auto _ : state) {
        scene.invalidate();
        scene.update();
        benchmark::DoNotOptimize(scene.displayList().items.size());
    }
}
BENCHMARK(BM_ProvidersSectionRebuild)->Unit(benchmark::kMillisecond);

void BM_ProvidersSectionPaint(benchmark::State& state)
{
    Section section;
    for (auto _ : state)
        section.frames.fullFrame();
}
BENCHMARK(BM_ProvidersSectionPaint)->Unit(benchmark::kMillisecond);

// The pointer moves from one tile to the next: the scene updates, and what changed is repainted.
void BM_ProviderTileHoverFrame(benchmark::State& state)
{
    Section section;
    const QPointF first = section.frames.centreOf("minimax-0");
    const QPointF second = section.frames.centreOf("kimi-0");
    bool onFirst = false;
    double area = 0;
    std::size_t painted = 0;
    for (auto _ : state) {
        onFirst = !onFirst;
        section.frames.scene.pointerMoved(onFirst ? first : second);
        painted += section.frames.changedFrame();
        const QRect bounds = section.frames.frame().region().boundingRect();
        area += double(bounds.width()) * bounds.height();
    }
    state.counters["paintedItems"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
    state.counters["damagedShare"] =
        benchmark::Counter(area / (windowSize.width() * windowSize.height()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProviderTileHoverFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv, [] {
        design::TarnwickType::registerBundledFonts();
        // The keyring of this machine stays out of the measurement.
        static testing::FakeUserDefaults defaults;
        static testing::FakeSecrets secrets;
        limits::ConnectedProvidersStore::replaceShared(
            std::make_unique<limits::ConnectedProvidersStore>(defaults, secrets, "bench"));
    });
}
