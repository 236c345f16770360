// The main thread's longest stall while the keyring is in each state a user meets: working, none
// running, locked behind an unlock prompt that stays open for 3 s and is then dismissed, failing
// every call, and never answering. This thread plays the main thread: it shows the settings pane's
// providers section, saves an API key, removes it, shows the companion section and makes a new
// pairing code, and between those runs what the workers hand back, as the event loop would. Every
// piece of main-thread work after the first frame (a click with the rebuild and layout it causes,
// the jobs handed back and the frame they cause) is timed; the counter `longestStallMs` is the
// longest, `firstFrameMs` the first frame, which builds the pane whatever the keyring does.
// Keyring calls go through the same gate as the real keyring's, with its 5 s wait.
#include "OffscreenBenchmarks.h"
#include "companion/CompanionPairingCode.h"
#include "companion/CompanionSettings.h"
#include "dashboard/DashboardView.h"
#include "dashboard/settings/CompanionCard.h"
#include "dashboard/settings/ProvidersCard.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "fakes/AppModelFakes.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"
#include "limits/ConnectedProvidersStore.h"
#include "limits/ProviderKeys.h"
#include "model/AppModelKey.h"
#include "platform/secrets/KeyringGate.h"
#include "ui/Scene.h"
#include "ui/Views.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace tarnwick;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class KeyringState
{
    working,
    none,
    locked,
    erroring,
    hung,
};

// A keyring in one state behind the gate every keyring call passes.
class SimulatedKeyring final : public platform::Secrets
{
public:
    explicit SimulatedKeyring(KeyringState state) : m_state(state) {}
    ~SimulatedKeyring() override { release(); }

    // Lets a hung keyring answer, so the workers can finish.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    platform::Result<std::vector<platform::SecretListing>> list(std::string_view prefix,
                                                                std::string_view account) override
    {
        return call<std::vector<platform::SecretListing>>([&] { return m_items.list(prefix, account); });
    }
    platform::Result<platform::StoredSecret> get(std::string_view service, std::string_view account) override
    {
        return call<platform::StoredSecret>([&] { return m_items.get(service, account); });
    }
    platform::Result<std::string> read(std::string_view reference) override
    {
        return call<std::string>([&] { return m_items.read(reference); });
    }
    platform::Result<void> update(std::string_view reference, std::string_view secret) override
    {
        return call<void>([&] { return m_items.update(reference, secret); });
    }
    platform::Result<void> set(std::string_view service, std::string_view account, std::string_view secret) override
    {
        return call<void>([&] { return m_items.set(service, account, secret); });
    }
    platform::Result<void> remove(std::string_view service, std::string_view account) override
    {
        return call<void>([&] { return m_items.remove(service, account); });
    }

private:
    template <class T, class Work> platform::Result<T> call(Work work)
    {
        return m_gate.run<T>(5s, [this, work](platform::KeyringGate::Call&) -> platform::Result<T> {
            switch (m_state) {
            case KeyringState::working:
                return work();
            case KeyringState::none:
                return failure(platform::SecretsStatus::itemNotFound);
            case KeyringState::erroring:
                return failure(platform::SecretsStatus::failed);
            case KeyringState::locked: {
                std::unique_lock lock(m_mutex);
                m_changed.wait_for(lock, 3s, [this] { return m_released; });
                return failure(platform::SecretsStatus::interactionNotAllowed);
            }
            case KeyringState::hung: {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_released; });
                return failure(platform::SecretsStatus::interactionNotAllowed);
            }
            }
            return failure(platform::SecretsStatus::failed);
        });
    }
    static platform::Error failure(long status)
    {
        return platform::Error{std::string(platform::SecretsStatus::domain), status, "simulated"};
    }

    const KeyringState m_state;
    testing::FakeSecrets m_items;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    platform::KeyringGate m_gate;
};

// The main thread: every piece of work on it timed.
struct MainThread
{
    platform::ManualExecutor& main;
    ui::Scene& scene;
    Clock::duration longest{};
    std::string longestStep;

    template <class Work> void timed(const std::string& step, Work work)
    {
        const auto start = Clock::now();
        work();
        while (scene.needsUpdate())
            scene.update();
        (void)scene.displayList();
        if (const auto took = Clock::now() - start; took > longest) {
            longest = took;
            longestStep = step;
        }
    }
    // Runs what the workers hand back, for a while, as the event loop would between events.
    void idle(Clock::duration span)
    {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            timed("answers", [this] { main.drain(); });
            std::this_thread::sleep_for(5ms);
        }
    }
    void click(const std::string& text)
    {
        timed("click " + text, [&] {
            if (const auto found = scene.displayList().text(text)) {
                scene.pointerPressed(found->frame.center());
                scene.pointerReleased(found->frame.center());
            }
        });
    }
};

void BM_MainThreadStallByKeyringState(benchmark::State& state)
{
    const auto keyringState = static_cast<KeyringState>(state.range(0));
    double longestMs = 0;
    double firstFrameMs = 0;
    for (auto _ : state) {
        SimulatedKeyring keyring(keyringState);
        testing::FakeUserDefaults defaults;
        limits::ConnectedProvidersStore store(defaults, keyring, "bench");
        companion::CompanionPairingCode pairingCode(keyring, defaults, "bench");
        testing::ModelFixture fixture;
        auto model = fixture.makeModel();
        model->activeTab = app::AppTab::settings;
        model->settingsSection = app::SettingsSection::providers;
        {
            auto keys = std::make_shared<limits::ProviderKeys>(store, fixture.main);
            auto companionSettings = std::make_shared<companion::CompanionSettings>(defaults, pairingCode, fixture.main);
            ui::Scene scene{ui::Scene::Options{nullptr, true}};
            MainThread thread{fixture.main, scene};
            auto rebuild = model->willChange.connect([&scene] { scene.invalidate(); });

            // The first frame builds the whole pane whatever the keyring does; it is counted apart.
            const auto firstFrameStart = Clock::now();
            {
                scene.setEnvironment(ui::Environment()
                                         .with<ui::ColorSchemeKey>(design::ColorScheme::dark)
                                         .with<app::AppModelKey>(model)
                                         .with<dashboard::ProviderKeysKey>(keys)
                                         .with<dashboard::CompanionSettingsKey>(companionSettings));
                scene.setContent(
                    design::sednikTheme(ui::component(dashboard::DashboardView{}), design::TarnwickStyle::theme()));
                scene.setContainerSize({1140, 780});
                while (scene.needsUpdate())
                    scene.update();
                (void)scene.displayList();
            }
            firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - firstFrameStart).count();
            thread.idle(500ms);
            thread.click("Connect");
            thread.timed("typing", [&] {
                const auto inputs = scene.textInputs();
                if (!inputs.empty())
                    inputs[0].text.set("sk-bench");
            });
            thread.click("Save");
            thread.idle(1s);
            thread.click("Remove");
            thread.idle(500ms);

            thread.timed("companion section", [&] { model->settingsSection = app::SettingsSection::companion; });
            thread.idle(500ms);
            thread.click("New code");
            thread.idle(1s);
            longestMs = std::chrono::duration<double, std::milli>(thread.longest).count();
            state.SetLabel("longest: " + thread.longestStep);

            // Lets the workers finish before what they use goes away.
            keyring.release();
            scene.setContent({});
            companionSettings.reset();
            keys.reset();
        }
    }
    state.counters["longestStallMs"] = longestMs;
    state.counters["firstFrameMs"] = firstFrameMs;
}
BENCHMARK(BM_MainThreadStallByKeyringState)
    ->ArgName("keyring")
    ->Arg(int(KeyringState::working))
    ->Arg(int(KeyringState::none))
    ->Arg(int(KeyringState::locked))
    ->Arg(int(KeyringState::erroring))
    ->Arg(int(KeyringState::hung))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tarnwick::bench::runOffscreenBenchmarks(argc, argv);
}
