// The view layer on a quick-panel-sized tree (about 300 nodes): building the view value, resolving
// and laying it out, recording the display list, and painting it, as a host view does on every rebuild.
#include "OffscreenBenchmarks.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickStyle.h"
#include "design/kit/Hairline.h"
#include "design/kit/MeterBar.h"
#include "design/kit/SednikButton.h"
#include "design/kit/SednikButtonStyle.h"
#include "design/kit/SednikRoot.h"
#include "ui/Scene.h"
#include "ui/Views.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace tarnwick;
using design::Color;
using design::FontDescription;
using design::FontWeight;

FontDescription system(double size, FontWeight weight = FontWeight::regular)
{
    FontDescription font;
    font.size = size;
    font.weight = weight;
    return font;
}

ui::View windowRow(const design::TarnwickPalette& palette, int card, int row, bool binding)
{
    return ui::hstack({.spacing = 7},
                      {ui::text("Window " + std::to_string(row))
                           .font(system(11, binding ? FontWeight::semibold : FontWeight::regular))
                           .foreground(binding ? palette.text : palette.secondary)
                           .lineLimit(1),
                       ui::when(binding, ui::text("the limiter")
                                             .font(system(8.5, FontWeight::bold))
                                             .kerning(0.6)
                                             .textCase(ui::TextCase::uppercase)
                                             .padding({.top = 1.5, .leading = 5, .bottom = 1.5, .trailing = 5})
                                             .overlay(ui::Shape::roundedRectangle(4).stroke(palette.codex, 1))),
                       ui::spacer(4),
                       ui::text(std::to_string(90 - card * 10 - row) + "% left")
                           .font(system(11, FontWeight::semibold))
                           .monospacedDigit(),
                       ui::text("· resets in " + std::to_string(row + 1) + " h")
                           .font(system(10))
                           .foreground(palette.tertiary)})
        .id(ui::IdKey(row));
}

ui::View providerCard(const design::TarnwickPalette& palette, int card)
{
    std::vector<ui::View> rows;
    for (int row = 0; row < 5; ++row)
        rows.push_back(windowRow(palette, card, row, row == 0));
    return ui::vstack(
               {.spacing = 9},
               {ui::hstack(
                    {.spacing = 10},
                    {ui::Shape::circle().fill(palette.codex).frame({.width = 25, .height = 25}),
                     ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1},
                                {ui::text("Provider " + std::to_string(card)).font(system(13.5, FontWeight::semibold)),
                                 ui::text("Pro plan").font(system(10.5)).foreground(palette.tertiary)}),
                     ui::spacer(),
                     ui::vstack({.alignment = ui::HorizontalAlignment::trailing, .spacing = 1},
                                {ui::text(std::to_string(60 - card * 7) + "% left").font(system(16, FontWeight::bold)),
                                 ui::text("this week").font(system(10)).foreground(palette.tertiary)})}),
                design::meterBar(
                    {.fraction = 0.6 - card * 0.07, .identity = limits::ProviderIdentity::codex(), .height = 6}),
                ui::vstack({.spacing = 5}, std::move(rows))})
        .padding(11)
        .background(palette.surface, ui::Shape::roundedRectangle(12))
        .overlay(ui::Shape::roundedRectangle(12).stroke(palette.border, 1))
        .id(ui::IdKey(card));
}

ui::View quietRow(const design::TarnwickPalette& palette)
{
    std::vector<ui::View> logos;
    for (int i = 0; i < 3; ++i)
        logos.push_back(ui::Shape::circle().fill(palette.claude).frame({.width = 17, .height = 17}).id(ui::IdKey(i)));
    return ui::hstack({.spacing = 8},
                      {ui::hstack({.spacing = -5}, std::move(logos)),
                       ui::text("Alpha · Beta · Gamma — plenty left").font(system(11)).foreground(palette.secondary),
                       ui::spacer()})
        .padding(ui::Edges::horizontal, 6);
}

ui::View quickPanel(int generation)
{
    const auto palette = design::TarnwickPalette::light();
    std::vector<ui::View> cards;
    for (int card = 0; card < 4; ++card)
        cards.push_back(providerCard(palette, card));
    return design::sednikTheme(
        ui::vstack(
            {.spacing = 0},
            {ui::vstack(
                 {.spacing = 11},
                 {ui::hstack({.alignment = ui::VerticalAlignment::bottom, .spacing = 12},
                             {ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 3},
                                         {ui::text("Runway")
                                              .font(system(10, FontWeight::bold))
                                              .kerning(1.3)
                                              .textCase(ui::TextCase::uppercase),
                                          ui::text("You're set — nothing runs out soon")
                                              .font(system(15.5, FontWeight::semibold))
                                              .lineLimit(2)
                                              .fixedSize(false, true)}),
                              ui::spacer(8),
                              ui::text(std::to_string(40 + generation % 10) + "%").font(system(32, FontWeight::bold))})
                      .padding(ui::Edges::horizontal, 4),
                  ui::group(std::move(cards)), quietRow(palette)})
                 .padding({.top = 12, .leading = 14, .bottom = 12, .trailing = 14}),
             design::hairline(),
             ui::hstack({.spacing = 10},
                        {ui::button([] {}, ui::text("Open Tarnwick"))
                             .buttonStyle(design::SednikButtonStyle::sednik(
                                 {.variant = design::SednikButtonVariant::secondary, .fillsWidth = true})),
                         ui::Shape::circle().fill(palette.good).frame({.width = 6, .height = 6}),
                         ui::text("live").font(system(10)), design::SednikButton::icon("ellipsis", [] {})})
                 .padding({.top = 11, .leading = 14, .bottom = 11, .trailing = 14})})
            .frame({.width = 372})
            .fixedSize(false, true)
            .background(Color{0.976, 0.976, 0.98, 0.99}, ui::Shape::roundedRectangle(17))
            .overlay(ui::Shape::roundedRectangle(17).stroke(Color::black(0.14), 1))
            .foreground(palette.text),
        design::TarnwickStyle::theme());
}

// A rebuild as a host runs it: new view value, build, layout, display list.
void BM_QuickPanelBuildAndLayout(benchmark::State& state)
{
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setProposal(ui::ProposedSize::unspecified());
    int generation = 0;
    for (auto _ : state) {
        scene.setContent(quickPanel(++generation));
        scene.update();
        benchmark::DoNotOptimize(scene.displayList().items.size());
    }
    state.counters["nodes"] = double(scene.nodeCount());
    state.counters["drawItems"] = double(scene.displayList().items.size());
}
BENCHMARK(BM_QuickPanelBuildAndLayout)->Unit(benchmark::kMicrosecond);

// The same, then painted into an image at scale 1 and 2 (device pixels per point).
void BM_QuickPanelBuildLayoutAndPaint(benchmark::State& state)
{
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setProposal(ui::ProposedSize::unspecified());
    ui::RenderCache cache;
    scene.setContent(quickPanel(0));
    scene.update();
    const double scale = double(state.range(0));
    QImage image(int(scene.size().width() * scale) + 2, int(scene.size().height() * scale) + 2,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    int generation = 0;
    for (auto _ : state) {
        scene.setContent(quickPanel(++generation));
        scene.update();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ui::paintDisplayList(painter, scene.displayList(), cache);
    }
    state.counters["nodes"] = double(scene.nodeCount());
}
BENCHMARK(BM_QuickPanelBuildLayoutAndPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A scroll view of `count` rows, each a component with its own hover state, as lists of sessions
// or days are built; the viewport shows about twenty rows.
ui::View hoverRow(const design::TarnwickPalette& palette, int index)
{
    return ui::component([palette, index](ui::Context& context) {
        auto hovered = context.state(false);
        return ui::hstack({.spacing = 8}, {ui::Shape::circle().fill(palette.codex).frame({.width = 8, .height = 8}),
                                           ui::text("Session " + std::to_string(index)).font(system(11)), ui::spacer(),
                                           ui::text(std::to_string(index * 37 % 1000) + " tokens")
                                               .font(system(11))
                                               .foreground(palette.secondary)
                                               .monospacedDigit()})
            .padding({.top = 4, .leading = 8, .bottom = 4, .trailing = 8})
            .background(hovered.get() ? palette.border : design::Color::black(0), ui::Shape::roundedRectangle(6))
            .contentShape(ui::Shape::rectangle())
            .onHover([hovered](bool inside) mutable { hovered.set(inside); });
    });
}

ui::View rowList(int count)
{
    const auto palette = design::TarnwickPalette::light();
    std::vector<ui::View> rows;
    rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(hoverRow(palette, i).id(ui::IdKey(i)));
    return ui::scrollView(ui::vstack({.spacing = 2}, std::move(rows))).frame({.width = 360, .height = 500});
}

constexpr double rowPitch = 25; // about one row and its spacing, in points

// Building, laying out and recording the whole list again (a new view value, as after a model
// change); the texts were shaped by the first build.
void BM_ScrollRowsBuild(benchmark::State& state)
{
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setProposal(ui::ProposedSize::unspecified());
    const int count = int(state.range(0));
    scene.setContent(rowList(count));
    scene.update();
    for (auto _ : state) {
        scene.setContent(rowList(count));
        scene.update();
        benchmark::DoNotOptimize(scene.displayList().items.size());
    }
    state.counters["nodes"] = double(scene.nodeCount());
    state.counters["perNode"] = benchmark::Counter(
        double(scene.nodeCount()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollRowsBuild)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// The first build of the list in a new scene: every text is shaped.
void BM_ScrollRowsFirstBuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::size_t nodes = 0;
    for (auto _ : state) {
        auto scene = std::make_unique<ui::Scene>(ui::Scene::Options{nullptr, true});
        scene->setProposal(ui::ProposedSize::unspecified());
        scene->setContent(rowList(count));
        scene->update();
        benchmark::DoNotOptimize(scene->displayList().items.size());
        // The scene's teardown is not part of the build.
        state.PauseTiming();
        nodes = scene->nodeCount();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
    state.counters["perNode"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollRowsFirstBuild)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// The pointer moves from one row to the next: two hover changes, an update and a new display list.
void BM_ScrollRowsHover(benchmark::State& state)
{
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setProposal(ui::ProposedSize::unspecified());
    scene.setContent(rowList(int(state.range(0))));
    scene.update();
    int step = 0;
    for (auto _ : state) {
        scene.pointerMoved(QPointF(100, 10 + rowPitch * (1 + step++ % 8)));
        scene.update();
        benchmark::DoNotOptimize(scene.displayList().items.size());
    }
}
BENCHMARK(BM_ScrollRowsHover)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// One wheel step down (or back up at the end) and the new display list.
void BM_ScrollRowsWheel(benchmark::State& state)
{
    ui::Scene scene(ui::Scene::Options{nullptr, true});
    scene.setProposal(ui::ProposedSize::unspecified());
    scene.setContent(rowList(int(state.range(0))));
    scene.update();
    double direction = -40;
    for (auto _ : state) {
        if (!scene.scroll(QPointF(100, 100), QPointF(0, direction))) {
            direction = -direction;
            scene.scroll(QPointF(100, 100), QPointF(0, direction));
        }
        if (scene.needsUpdate())
            scene.update();
        benchmark::DoNotOptimize(scene.displayList().items.size());
    }
}
BENCHMARK(BM_ScrollRowsWheel)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv);
}
