#pragma once

// A scene for the settings pane's tests: the dashboard scene with a fresh settings store over fake
// defaults as the shared one (rebuilt whenever a setting is about to change, as the shell does), a
// fake keyring and advertiser behind the companion settings, and helpers that find a row's switch and write
// screenshots as test artefacts.
#include "DashboardScene.h"
#include "app/SettingsStore.h"
#include "companion/CompanionPairingCode.h"
#include "companion/CompanionPublisher.h"
#include "companion/CompanionSettings.h"
#include "dashboard/DashboardView.h"
#include "dashboard/settings/CompanionCard.h"
#include "dashboard/settings/SettingsPane.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeServiceAdvertiser.h"
#include "fakes/FakeUserDefaults.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QDir>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace tarnwick::dashboard {

class SettingsScene : public DashboardScene
{
protected:
    SettingsScene()
    {
        // One shared store for the process (a replaced one is never freed), reset for every test.
        static testing::FakeUserDefaults* installed = nullptr;
        if (installed != defaults) {
            app::SettingsStore::replaceShared(std::make_unique<app::SettingsStore>(*defaults));
            installed = defaults;
        }
        auto& settings = app::SettingsStore::shared();
        settings.menuBarStyle.set(app::MenuBarStyle::stack);
        settings.appearance.set(app::AppearanceSetting::system);
        for (app::Setting<bool> app::SettingsStore::*on :
             {&app::SettingsStore::colorizeOnlyWhenLow, &app::SettingsStore::hideQuietProviders,
              &app::SettingsStore::launchAtLogin, &app::SettingsStore::notifyThresholds,
              &app::SettingsStore::notifyResets, &app::SettingsStore::notifyDeals})
            (settings.*on).set(true);
        settings.showRunwayText.set(false);
        settings.showInDock.set(false);
        defaults->values.clear();
        defaults->failWrites.reset();
        settingsChange = app::SettingsStore::shared().willChange.connect([this] { scene.invalidate(); });
        companion = std::make_shared<companion::CompanionSettings>(
            *defaults, pairingCode, fixture->main, &advertiser);
    }
    ~SettingsScene() override
    {
        settingsChange = {};
        // Lets queued pairing reads finish while the scene still exists.
        companion.reset();
        dropModel();
    }

    // The settings pane with the section selected, in a dashboard-sized container.
    void showSection(app::SettingsSection section, design::ColorScheme scheme = design::ColorScheme::light,
                     InstallationInfo installation = {false, "/usr/local/bin/tarnwick"})
    {
        if (!model)
            model = fixture->makeModel();
        model->activeTab = app::AppTab::settings;
        model->settingsSection = section;
        show(pane(installation), {900, 900}, scheme);
        runMain();
    }
    ui::View pane(const InstallationInfo& installation) const
    {
        return ui::component(SettingsPane{})
            .environment<CompanionSettingsKey>(companion)
            .environment<InstallationInfoKey>(installation);
    }
    // Runs what the companion settings' worker hands back to the main thread, then rebuilds.
    void runMain(const std::function<bool()>& until = nullptr)
    {
        if (until)
            EXPECT_TRUE(fixture->runUntil(until));
        else
            fixture->main.drain();
        settle();
        advance(2);
    }
    // Waits for the card to show the current pairing code, once it differs from `previous`.
    void waitForCode(const std::string& previous = {})
    {
        runMain([this, &previous] {
            fixture->main.drain();
            settle();
            const std::string code = pairingCode.current();
            return code != previous && drawn(code).has_value();
        });
    }

    // The small switch on the row titled `title`: the 24 × 14 capsule nearest below the title's top.
    std::optional<QPointF> switchBeside(const std::string& title)
    {
        const auto label = drawn(title);
        if (!label)
            return std::nullopt;
        std::optional<QPointF> best;
        double distance = 40;
        for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>()) {
            const QRectF box = item.bounds;
            if (item.opacity <= 0 || std::abs(box.width() - 24) > 0.5 || std::abs(box.height() - 14) > 0.5 ||
                box.left() < label->frame.right())
                continue;
            const double gap = std::abs(box.center().y() - label->frame.bottom());
            if (gap < distance) {
                distance = gap;
                best = box.center();
            }
        }
        return best;
    }
    void clickSwitch(const std::string& title)
    {
        const auto at = switchBeside(title);
        ASSERT_TRUE(at) << "no switch beside " << title;
        click(*at);
    }

    // The settings tab with the section, as a dashboard window of that size in points shows it,
    // written at 2× as "<name>.png" among the test artefacts.
    void writeArtifact(const std::string& name, app::SettingsSection section, design::ColorScheme scheme,
                       QSize window = {1140, 780})
    {
        model->activeTab = app::AppTab::settings;
        model->settingsSection = section;
        (void)defaults->set(companion::CompanionPublisher::portKey, 52'000); // as a listening publisher does
        show(ui::component(DashboardView{})
                 .environment<CompanionSettingsKey>(companion)
                 .environment<InstallationInfoKey>(InstallationInfo{true, "/usr/bin/tarnwick"}),
             QSizeF(window), scheme);
        runMain();
        if (section == app::SettingsSection::companion)
            waitForCode();
        QImage image(window * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        {
            ui::RenderCache cache;
            QPainter painter(&image);
            ui::paintDisplayList(painter, scene.displayList(), cache);
        }
        const char* dir = std::getenv("TARNWICK_TEST_ARTIFACTS");
        const QString folder = dir && *dir ? QString::fromUtf8(dir) : QDir::current().filePath("test-artifacts");
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath(QString::fromStdString(name + ".png"))));
    }

    static testing::FakeUserDefaults* sharedDefaults()
    {
        static testing::FakeUserDefaults values;
        return &values;
    }

    testing::FakeUserDefaults* defaults = sharedDefaults();
    testing::FakeSecrets secrets;
    int draws = 0;
    companion::CompanionPairingCode pairingCode{secrets, *defaults, "ana", [this] {
                                                    // Distinct codes, leading zeros included.
                                                    return std::optional<std::uint32_t>(4711 + 1000 * draws++);
                                                }};
    std::optional<std::string> hostName = "Ana's Laptop";
    testing::FakeServiceAdvertiser advertiser;
    std::shared_ptr<companion::CompanionSettings> companion;
    platform::Connection settingsChange;
};

} // namespace tarnwick::dashboard
