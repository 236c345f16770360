#pragma once

// A scene for the quick panel's views: the shared harness, shared settings over in-memory defaults,
// and readings made to order.
#include "../ui/TestApplication.h"
#include "../ui/UiPrinters.h"
#include "PanelReadings.h"
#include "app/SettingsStore.h"
#include "fakes/FakeUserDefaults.h"
#include "fakes/SceneHarness.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace tarnwick::menubar {

class PanelScene : public ::testing::Test, protected tarnwick::testing::SceneHarness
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
};

} // namespace tarnwick::menubar
