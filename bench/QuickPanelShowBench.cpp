// From a tray click to the quick panel's first painted frame, as the delegate shows it: the panel
// placed next to the click, its content (the quick panel with four providers) resolved, laid out
// and painted. Offscreen platform; "first" makes the panel anew for every show (the first click
// after launch), "again" shows the same panel after it was closed.
#include "OffscreenBenchmarks.h"
#include "menubar/QuickPanelView.h"
#include "model/AppModel.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/Desktop.h"
#include "platform/dispatch/QtMainExecutor.h"
#include "services/ProductionServices.h"
#include "shell/ModelHosting.h"
#include "shell/QuickPanelWindow.h"
#include "ui/Views.h"

#include <QApplication>
#include <QPaintEvent>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>

namespace {

using namespace tarnwick;

limits::ProviderSnapshot reading(limits::ProviderIdentity provider, double used, platform::Date now)
{
    limits::ProviderSnapshot snapshot;
    snapshot.provider = std::move(provider);
    snapshot.plan = "Pro";
    snapshot.generalUsedPercent = used;
    snapshot.windows = {{"5-hour", used, now.adding(3 * 3600)}, {"Weekly", used / 2, now.adding(4 * 86400)}};
    snapshot.updatedAt = now;
    snapshot.isLive = true;
    return snapshot;
}

class FixedLimits final : public app::LimitsService
{
public:
    explicit FixedLimits(platform::Date now)
        : m_state{{reading(limits::ProviderIdentity::codex(), 62, now), reading(limits::ProviderIdentity::claude(), 88, now),
                   reading({"openrouter", "OpenRouter", "7755FF"}, 30, now), reading({"zai", "Z.ai", "22AA66"}, 12, now)}}
    {
    }
    const limits::LimitsState& state() const override { return m_state; }
    void refresh(bool, Completion completion) override { completion(m_state); }
    void refreshClaudeFast(Completion completion) override { completion(m_state); }
    std::vector<limits::DealEvent> dealEvents() const override { return {}; }
    std::size_t recentDealCount() const override { return 0; }

private:
    limits::LimitsState m_state;
};

class NoDesktop final : public platform::Desktop
{
public:
    void openUrl(const std::string&, Failed) override {}
    void revealFile(const std::filesystem::path&, Failed) override {}
};

// Counts paint events of the panel's content.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Setup
{
    platform::QtMainExecutor main;
    platform::SystemClock clock;
    std::shared_ptr<app::AppModel> model;

    Setup()
    {
        const auto paths = platform::Paths::forHome("/nonexistent");
        model = app::AppModel::create({std::make_unique<FixedLimits>(clock.now()), app::storeHistory(paths, clock),
                                       app::cursorReader(paths), app::dashboardCalculator(),
                                       std::make_unique<NoDesktop>()},
                                      main, clock);
    }

    std::unique_ptr<app::QuickPanelWindow> panel()
    {
        menubar::QuickPanelView view{[] {}, [] {}, [] {}, [](double) {}};
        return std::make_unique<app::QuickPanelWindow>(clock, [view] { return ui::component(view); });
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// A click near the top right of the screen; returns once the panel's content has painted.
void showAndPaint(app::QuickPanelWindow& panel, PaintCounter& counter)
{
    // At its resting size, as the delegate places it.
    const auto placement = app::panelFrame({700, 5}, {0, 0, 800, 600}, QSizeF(panel.restingSize()));
    counter.paints = 0;
    panel.present(placement, false);
    while (counter.paints == 0)
        QApplication::processEvents(QEventLoop::AllEvents);
}

void BM_FirstShow(benchmark::State& state)
{
    auto& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = s.panel();
        auto connection = app::hostModel(panel->host().hosting(), s.model);
        PaintCounter counter;
        panel->host().hosting().installEventFilter(&counter);
        QApplication::processEvents();
        if (state.range(0) >= 1)
            panel->prepare();

        state.ResumeTiming();
        showAndPaint(*panel, counter);
        state.PauseTiming();
        panel->dismiss(true);
        panel.reset();
        state.ResumeTiming();
    }
}
// Without and with the drawing prepared offscreen beforehand, as the delegate does after launch.
BENCHMARK(BM_FirstShow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowAgain(benchmark::State& state)
{
    auto& s = setup();
    auto panel = s.panel();
    auto connection = app::hostModel(panel->host().hosting(), s.model);
    PaintCounter counter;
    panel->host().hosting().installEventFilter(&counter);
    showAndPaint(*panel, counter);
    for (auto _ : state) {
        state.PauseTiming();
        panel->dismiss(true);
        QApplication::processEvents();
        state.ResumeTiming();
        showAndPaint(*panel, counter);
    }
}
BENCHMARK(BM_ShowAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv);
}
