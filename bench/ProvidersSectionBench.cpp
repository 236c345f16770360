// The settings pane's providers section with all 35 tiles in a 1140 × 780 window at scale 2: a full
// frame (rebuild, layout, display list, paint) and the frame a tile hover shows (the pointer
// moves from one tile to the next: two tiles change, the tooltip moves).
#include "OffscreenBenchmarks.h"
#include "app/AppModelFakes.h"
#include "app/AppModelKey.h"
#include "dashboard/DashboardView.h"
#include "design/TarnwickStyle.h"
#include "design/TarnwickType.h"
#include "design/kit/SednikRoot.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"
#include "limits/ConnectedProvidersStore.h"
#include "ui/DisplayListPainter.h"
#include "ui/RenderCache.h"
#include "ui/Scene.h"
#include "ui/Views.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace tarnwick;

constexpr QSizeF windowSize{1140, 780};
constexpr double scale = 2;

struct Section
{
    testing::ModelFixture fixture;
    std::shared_ptr<app::AppModel> model = fixture.makeModel();
    ui::Scene scene{ui::Scene::Options{nullptr, true}};
    ui::RenderCache cache;
    QImage image{int(windowSize.width() * scale), int(windowSize.height() * scale),
                 QImage::Format_ARGB32_Premultiplied};

    Section()
    {
        image.setDevicePixelRatio(scale);
        model->activeTab = app::AppTab::settings;
        scene.setEnvironment(
            ui::Environment().with<ui::ColorSchemeKey>(design::ColorScheme::dark).with<app::AppModelKey>(model));
        scene.setContent(
            design::sednikTheme(ui::component(dashboard::DashboardView{}), design::TarnwickStyle::theme()));
        scene.setContainerSize(windowSize);
        draw();
    }
    void draw()
    {
        while (scene.needsUpdate())
            scene.update();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ui::paintDisplayList(painter, scene.displayList(), cache);
    }
    QPointF centreOf(const char* key) { return scene.frameOf(ui::IdKey(key)).value_or(QRectF()).center(); }
};

void BM_ProvidersSectionFullFrame(benchmark::State& state)
{
    Section section;
    for (auto _ : state) {
        section.scene.invalidate();
        section.draw();
    }
    state.counters["nodes"] = double(section.scene.nodeCount());
}
BENCHMARK(BM_ProvidersSectionFullFrame)->Unit(benchmark::kMillisecond);

// The two halves of a full frame: rebuild and layout with the display list, then the paint alone.
void BM_ProvidersSectionRebuild(benchmark::State& state)
{
    Section section;
    for (auto _ : state) {
        section.scene.invalidate();
        section.scene.update();
        benchmark::DoNotOptimize(section.scene.displayList().items.size());
    }
}
BENCHMARK(BM_ProvidersSectionRebuild)->Unit(benchmark::kMillisecond);

void BM_ProvidersSectionPaint(benchmark::State& state)
{
    Section section;
    for (auto _ : state)
        section.draw();
}
BENCHMARK(BM_ProvidersSectionPaint)->Unit(benchmark::kMillisecond);

void BM_ProviderTileHoverFrame(benchmark::State& state)
{
    Section section;
    const QPointF first = section.centreOf("minimax-0");
    const QPointF second = section.centreOf("kimi-0");
    bool onFirst = false;
    for (auto _ : state) {
        onFirst = !onFirst;
        section.scene.pointerMoved(onFirst ? first : second);
        section.draw();
    }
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
