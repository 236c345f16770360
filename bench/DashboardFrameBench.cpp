// The dashboard frame at window size: a tab switch between two kept panes (rebuild, layout, display
// list and paint of the frame the switch shows), and one full frame with the overview at scale 2.
#include "OffscreenBenchmarks.h"
#include "dashboard/DashboardView.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "fakes/AppModelFakes.h"
#include "model/AppModelKey.h"
#include "ui/Scene.h"
#include "ui/Views.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace tarnwick;

constexpr QSizeF windowSize{1140, 780};

struct Frame
{
    testing::ModelFixture fixture;
    std::shared_ptr<app::AppModel> model = fixture.makeModel();
    ui::Scene scene{ui::Scene::Options{nullptr, true}};
    ui::RenderCache cache;
    QImage image;

    explicit Frame(double scale)
        : image(int(windowSize.width() * scale), int(windowSize.height() * scale), QImage::Format_ARGB32_Premultiplied)
    {
        image.setDevicePixelRatio(scale);
        scene.setEnvironment(ui::Environment()
                                 .with<ui::ColorSchemeKey>(design::ColorScheme::dark)
                                 .with<app::AppModelKey>(model));
        scene.setContent(design::sednikTheme(ui::component(dashboard::DashboardView{}), design::TarnwickStyle::theme()));
        scene.setContainerSize(windowSize);
        scene.update();
    }
    void draw()
    {
        scene.update();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ui::paintDisplayList(painter, scene.displayList(), cache);
    }
};

// Overview and deals are both built before timing starts; each iteration switches once.
void BM_TabSwitchBetweenKeptPanes(benchmark::State& state)
{
    Frame frame(double(state.range(0)));
    frame.model->activeTab = app::AppTab::deals;
    frame.scene.invalidate();
    frame.draw();
    bool overview = true;
    for (auto _ : state) {
        frame.model->activeTab = overview ? app::AppTab::overview : app::AppTab::deals;
        overview = !overview;
        frame.scene.invalidate();
        frame.draw();
    }
    state.counters["nodes"] = double(frame.scene.nodeCount());
}
BENCHMARK(BM_TabSwitchBetweenKeptPanes)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A full frame of the dashboard with the overview pane, rebuilt as on a model change.
void BM_DashboardFrame(benchmark::State& state)
{
    Frame frame(double(state.range(0)));
    for (auto _ : state) {
        frame.scene.invalidate();
        frame.draw();
    }
    state.counters["nodes"] = double(frame.scene.nodeCount());
}
BENCHMARK(BM_DashboardFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv);
}
