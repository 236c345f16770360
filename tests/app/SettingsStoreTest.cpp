#include "app/SettingsStore.h"
#include "fakes/FakeUserDefaults.h"

#include <gtest/gtest.h>

#include <thread>

namespace tarnwick::app {
namespace {

using platform::DefaultsValue;
using testing::FakeUserDefaults;

TEST(SettingsStore, emptyDefaultsGiveDefaultValuesAndWriteNothing)
{
    FakeUserDefaults defaults;
    SettingsStore store(defaults);
    EXPECT_EQ(store.menuBarStyle(), MenuBarStyle::stack);
    EXPECT_EQ(store.appearance(), AppearanceSetting::system);
    EXPECT_TRUE(store.colorizeOnlyWhenLow());
    EXPECT_TRUE(store.hideQuietProviders());
    EXPECT_FALSE(store.showRunwayText());
    EXPECT_FALSE(store.showInDock());
    EXPECT_TRUE(store.launchAtLogin());
    EXPECT_TRUE(store.notifyThresholds());
    EXPECT_TRUE(store.notifyResets());
    EXPECT_TRUE(store.notifyDeals());
    EXPECT_EQ(defaults.writes, 0);
}

TEST(SettingsStore, storedValuesAreReadStrictly)
{
    struct Case
    {
        const char* key;
        DefaultsValue stored;
        bool (*check)(const SettingsStore&);
    } cases[] = {
        {SettingsKeys::menuBarStyle, "ring", [](const SettingsStore& s) { return s.menuBarStyle() == MenuBarStyle::ring; }},
        {SettingsKeys::menuBarStyle, "Ring", [](const SettingsStore& s) { return s.menuBarStyle() == MenuBarStyle::stack; }},
        {SettingsKeys::menuBarStyle, DefaultsValue(std::int64_t{1}),
         [](const SettingsStore& s) { return s.menuBarStyle() == MenuBarStyle::stack; }},
        {SettingsKeys::appearance, "dark", [](const SettingsStore& s) { return s.appearance() == AppearanceSetting::dark; }},
        {SettingsKeys::appearance, "Dark", [](const SettingsStore& s) { return s.appearance() == AppearanceSetting::system; }},
        {SettingsKeys::colorizeOnlyWhenLow, "false", [](const SettingsStore& s) { return s.colorizeOnlyWhenLow(); }},
        {SettingsKeys::colorizeOnlyWhenLow, false, [](const SettingsStore& s) { return !s.colorizeOnlyWhenLow(); }},
        {SettingsKeys::showInDock, DefaultsValue(std::int64_t{1}), [](const SettingsStore& s) { return !s.showInDock(); }},
        {SettingsKeys::notifyDeals, DefaultsValue(DefaultsValue::Array{}), [](const SettingsStore& s) { return s.notifyDeals(); }},
        {SettingsKeys::notifyResets, false, [](const SettingsStore& s) { return !s.notifyResets(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        FakeUserDefaults defaults;
        defaults.values.insert_or_assign(c.key, c.stored);
        SettingsStore store(defaults);
        EXPECT_TRUE(c.check(store));
        EXPECT_EQ(defaults.writes, 0);
    }
}

TEST(SettingsStore, everySetSignalsBeforeStoringAndWritesItsKey)
{
    FakeUserDefaults defaults;
    SettingsStore store(defaults);
    std::vector<std::string> events;
    auto storeConnection = store.willChange.connect([&] { events.push_back("store"); });
    auto dockConnection = store.showInDockSetting.willChange.connect([&](bool value) {
        events.push_back(std::string("dock=") + (value ? "true" : "false") +
                         " stored=" + (store.showInDock() ? "true" : "false"));
    });
    store.setShowInDock(false); // unchanged value still signals and writes
    EXPECT_EQ(events, (std::vector<std::string>{"store", "dock=false stored=false"}));
    EXPECT_EQ(defaults.value(SettingsKeys::showInDock), DefaultsValue(false));

    store.setShowInDock(true);
    EXPECT_EQ(events.back(), "dock=true stored=false");
    EXPECT_TRUE(store.showInDock());

    std::optional<MenuBarStyle> announced;
    auto styleConnection = store.menuBarStyleWillChange().connect([&](MenuBarStyle s) { announced = s; });
    store.setMenuBarStyle(MenuBarStyle::runway);
    EXPECT_EQ(announced, MenuBarStyle::runway);
    EXPECT_EQ(defaults.value(SettingsKeys::menuBarStyle), DefaultsValue("runway"));
    store.setAppearance(AppearanceSetting::light);
    EXPECT_EQ(defaults.value(SettingsKeys::appearance), DefaultsValue("light"));
}

TEST(SettingsStore, notificationSwitchesReadSafelyFromAnotherThread)
{
    FakeUserDefaults defaults;
    SettingsStore store(defaults);
    std::atomic<bool> stop = false;
    std::thread reader([&] {
        while (!stop)
            (void)(store.notifyThresholds() && store.notifyResets() && store.notifyDeals());
    });
    for (int i = 0; i < 200; ++i)
        store.setNotifyThresholds(i % 2 == 0);
    stop = true;
    reader.join();
    EXPECT_FALSE(store.notifyThresholds());
}

TEST(SettingsChoices, rawValuesNamesAndOrder)
{
    std::vector<std::string_view> styles;
    for (const auto s : allMenuBarStyles)
        styles.push_back(rawValue(s));
    EXPECT_EQ(styles, (std::vector<std::string_view>{"stack", "ring", "runway", "quiet"}));
    EXPECT_EQ(displayName(MenuBarStyle::stack), "Signal Stack");
    EXPECT_EQ(detail(MenuBarStyle::quiet), "Silent until something runs low");
    EXPECT_EQ(menuBarStyleFromRaw("quiet"), MenuBarStyle::quiet);
    EXPECT_EQ(menuBarStyleFromRaw("Quiet"), std::nullopt);

    std::vector<std::string_view> appearances;
    for (const auto a : allAppearanceSettings)
        appearances.push_back(rawValue(a));
    EXPECT_EQ(appearances, (std::vector<std::string_view>{"system", "light", "dark"}));
    EXPECT_EQ(colorScheme(AppearanceSetting::system), std::nullopt);
    EXPECT_EQ(colorScheme(AppearanceSetting::dark), ColorScheme::dark);
    EXPECT_EQ(displayName(AppearanceSetting::light), "Light");
}

} // namespace
} // namespace tarnwick::app
