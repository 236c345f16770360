#pragma once

// A scene for the quick panel's views: the application theme at the root, a fake clock, shared
// settings over in-memory defaults, and readings made to order.
#include "../ui/TestApplication.h"
#include "../ui/UiPrinters.h"
#include "app/SettingsStore.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeUserDefaults.h"
#include "limits/LimitsState.h"
#include "ui/Scene.h"
#include "ui/Views.h"

#include <QDir>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::menubar {

inline const platform::Date testNow = platform::Date::fromSinceReference(800000000);

// A provider with a reading: `remaining` percent left, read live at testNow, one window per title.
inline limits::ProviderSnapshot reading(limits::ProviderIdentity identity, double remaining,
                                        std::vector<limits::UsageWindow> windows = {})
{
    limits::ProviderSnapshot snapshot;
    snapshot.provider = std::move(identity);
    snapshot.plan = "Pro";
    snapshot.generalUsedPercent = 100 - remaining;
    snapshot.windows = std::move(windows);
    snapshot.updatedAt = testNow;
    snapshot.isLive = true;
    return snapshot;
}

inline limits::ProviderIdentity catalogueIdentity(std::string id, std::string name, std::string colorHex = "10B981")
{
    return {std::move(id), std::move(name), std::move(colorHex), limits::ProviderGlyph::letter, std::nullopt};
}

inline limits::UsageWindow window(std::string title, double used, std::optional<double> resetInSeconds = std::nullopt)
{
    limits::UsageWindow w{std::move(title), used, std::nullopt};
    if (resetInSeconds)
        w.resetsAt = testNow.adding(*resetInSeconds);
    return w;
}

inline QString artifactsDirectory()
{
    if (const char* dir = std::getenv("TARNWICK_TEST_ARTIFACTS"); dir && *dir)
        return QString::fromUtf8(dir);
    return QDir::current().filePath("test-artifacts");
}

class PanelScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ui::testApplication();
        static testing::FakeUserDefaults defaults;
        static bool replaced = false;
        if (!replaced) {
            app::SettingsStore::replaceShared(std::make_unique<app::SettingsStore>(defaults));
            replaced = true;
        }
    }
    void SetUp() override { app::SettingsStore::shared().hideQuietProviders.set(true); }

    void show(const ui::View& view, std::optional<QSizeF> container = std::nullopt,
              design::ColorScheme scheme = design::ColorScheme::light, ui::Environment environment = {})
    {
        scene.setEnvironment(environment.with<ui::ColorSchemeKey>(scheme));
        scene.setContent(design::sednikTheme(view, design::TarnwickStyle::theme()));
        if (container)
            scene.setContainerSize(*container);
        else
            scene.setProposal(ui::ProposedSize::unspecified());
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 5 && scene.needsUpdate(); ++i)
            scene.update();
    }
    void at(double seconds)
    {
        clock.advance(seconds - elapsed);
        elapsed = seconds;
        scene.advance();
        settle();
    }
    bool drawsText(const std::string& text) { return scene.displayList().text(text).has_value(); }
    void tap(const QPointF& point)
    {
        scene.pointerMoved(point);
        scene.pointerPressed(point);
        scene.pointerReleased(point);
        settle();
    }

    testing::FakeClock clock;
    double elapsed = 0;
    ui::Scene scene{ui::Scene::Options{&clock, false}};
};

} // namespace tarnwick::menubar
