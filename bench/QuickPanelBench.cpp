// The tray meter and the quick panel as the tray program makes them on every change of the limits:
// the meter image drawn at twice the scale in each style, and the panel with four providers built,
// laid out, recorded and painted at twice the scale.
#include "OffscreenBenchmarks.h"
#include "app/SettingsStore.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "fakes/AppModelFakes.h"
#include "fakes/FakeUserDefaults.h"
#include "menubar/PanelEnvironment.h"
#include "menubar/PanelReadings.h"
#include "menubar/QuickPanelView.h"
#include "menubar/StatusMeterRenderer.h"
#include "ui/Scene.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace tarnwick;

using menubar::reading;
using menubar::testNow;
using menubar::window;

limits::LimitsState fourProviders(int generation)
{
    const double drift = generation % 7;
    return limits::LimitsState{{
        reading(limits::ProviderIdentity::codex(), 62.5 - drift,
                {window("5-hour session", 37.5 + drift, 7200), window("Weekly", 20, 400000)}),
        reading(limits::ProviderIdentity::claude(), 18,
                {window("Current session", 40, 10800), window("All models · Weekly", 82, 216000),
                 window("Opus · Weekly", 60, 216000), window("Sonnet · Weekly", 30, 216000)}),
        reading({"openrouter", "OpenRouter", "6467F2", limits::ProviderGlyph::letter, std::nullopt}, 40,
                {window("Credits", 60, 900000)}),
        reading({"cursor", "Cursor", "111111", limits::ProviderGlyph::cursor, std::nullopt}, 55,
                {window("Requests", 45, 1200000)}),
    }};
}

void BM_MeterImageAtTwiceTheScale(benchmark::State& state)
{
    const auto style = app::allMenuBarStyles[static_cast<std::size_t>(state.range(0))];
    const auto limits = fourProviders(0);
    const design::Color label = design::Color::white();
    for (auto _ : state) {
        const auto rendered = menubar::StatusMeterRenderer::render(limits, style, false, testNow);
        QImage image = rendered.image.render(2, label);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::string(app::rawValue(style)));
}
BENCHMARK(BM_MeterImageAtTwiceTheScale)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_QuickPanelFourProviders(benchmark::State& state)
{
    testing::ModelFixture fixture;
    fixture.limits.current = fourProviders(0);
    const auto model = fixture.makeModel();
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setEnvironment(ui::Environment().with<menubar::AppModelKey>(model));
    scene.setProposal(ui::ProposedSize::unspecified());
    ui::RenderCache cache;
    const auto panel = [] {
        return design::sednikTheme(menubar::quickPanelView([] {}, [] {}, [] {}, [](double) {}),
                                   design::TarnwickStyle::theme());
    };
    scene.setContent(panel());
    scene.update();
    const double scale = 2;
    QImage image(int(scene.size().width() * scale) + 2, int(scene.size().height() * scale) + 2,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    int generation = 0;
    for (auto _ : state) {
        model->limits = fourProviders(++generation);
        scene.setContent(panel());
        scene.update();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ui::paintDisplayList(painter, scene.displayList(), cache);
    }
    state.counters["nodes"] = double(scene.nodeCount());
}
BENCHMARK(BM_QuickPanelFourProviders)->Unit(benchmark::kMicrosecond);

// The same without painting: building, layout and the display list only.
void BM_QuickPanelFourProvidersLayoutOnly(benchmark::State& state)
{
    testing::ModelFixture fixture;
    fixture.limits.current = fourProviders(0);
    const auto model = fixture.makeModel();
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setEnvironment(ui::Environment().with<menubar::AppModelKey>(model));
    scene.setProposal(ui::ProposedSize::unspecified());
    int generation = 0;
    for (auto _ : state) {
        model->limits = fourProviders(++generation);
        scene.setContent(design::sednikTheme(menubar::quickPanelView([] {}, [] {}, [] {}, [](double) {}),
                                             design::TarnwickStyle::theme()));
        scene.update();
        benchmark::DoNotOptimize(scene.displayList().items.size());
    }
}
BENCHMARK(BM_QuickPanelFourProvidersLayoutOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv, [] {
        static testing::FakeUserDefaults defaults;
        app::SettingsStore::replaceShared(std::make_unique<app::SettingsStore>(defaults));
    });
}
