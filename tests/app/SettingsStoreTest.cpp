#include "app/SettingsStore.h"
#include "fakes/FakeUserDefaults.h"
#include "fakes/TempHome.h"
#include "platform/defaults/JsonFileUserDefaults.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace tarnwick::app {
namespace {

using platform::DefaultsValue;
using testing::FakeUserDefaults;

TEST(SettingsStore, emptyDefaultsGiveDefaultValuesAndWriteNothing)
{
    FakeUserDefaults defaults;
    SettingsStore store(defaults);
    EXPECT_EQ(store.menuBarStyle.get(), MenuBarStyle::stack);
    EXPECT_EQ(store.appearance.get(), AppearanceSetting::system);
    EXPECT_TRUE(store.colorizeOnlyWhenLow.get());
    EXPECT_TRUE(store.hideQuietProviders.get());
    EXPECT_FALSE(store.showRunwayText.get());
    EXPECT_FALSE(store.showInDock.get());
    EXPECT_TRUE(store.launchAtLogin.get());
    EXPECT_TRUE(store.notifyThresholds.get());
    EXPECT_TRUE(store.notifyResets.get());
    EXPECT_TRUE(store.notifyDeals.get());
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
        {"com.quillmoor.tarnwick.menubar-style", "ring", [](const SettingsStore& s) { return s.menuBarStyle.get() == MenuBarStyle::ring; }},
        {"com.quillmoor.tarnwick.menubar-style", "Ring", [](const SettingsStore& s) { return s.menuBarStyle.get() == MenuBarStyle::stack; }},
        {"com.quillmoor.tarnwick.menubar-style", DefaultsValue(std::int64_t{1}),
         [](const SettingsStore& s) { return s.menuBarStyle.get() == MenuBarStyle::stack; }},
        {"com.quillmoor.tarnwick.appearance", "dark", [](const SettingsStore& s) { return s.appearance.get() == AppearanceSetting::dark; }},
        {"com.quillmoor.tarnwick.appearance", "Dark", [](const SettingsStore& s) { return s.appearance.get() == AppearanceSetting::system; }},
        {"com.quillmoor.tarnwick.colorize-low", "false", [](const SettingsStore& s) { return s.colorizeOnlyWhenLow.get(); }},
        {"com.quillmoor.tarnwick.colorize-low", false, [](const SettingsStore& s) { return !s.colorizeOnlyWhenLow.get(); }},
        {"com.quillmoor.tarnwick.show-in-dock", DefaultsValue(std::int64_t{1}), [](const SettingsStore& s) { return !s.showInDock.get(); }},
        {"com.quillmoor.tarnwick.notify-deals", DefaultsValue(DefaultsValue::Array{}), [](const SettingsStore& s) { return s.notifyDeals.get(); }},
        {"com.quillmoor.tarnwick.notify-resets", false, [](const SettingsStore& s) { return !s.notifyResets.get(); }},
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
    auto dockConnection = store.showInDock.willChange.connect([&](bool value) {
        events.push_back(std::string("dock=") + (value ? "true" : "false") +
                         " stored=" + (store.showInDock.get() ? "true" : "false"));
    });
    store.showInDock.set(false); // unchanged value still signals and writes
    EXPECT_EQ(events, (std::vector<std::string>{"store", "dock=false stored=false"}));
    EXPECT_EQ(defaults.value("com.quillmoor.tarnwick.show-in-dock"), DefaultsValue(false));

    store.showInDock.set(true);
    EXPECT_EQ(events.back(), "dock=true stored=false");
    EXPECT_TRUE(store.showInDock.get());

    std::optional<MenuBarStyle> announced;
    auto styleConnection = store.menuBarStyle.willChange.connect([&](MenuBarStyle s) { announced = s; });
    store.menuBarStyle.set(MenuBarStyle::runway);
    EXPECT_EQ(announced, MenuBarStyle::runway);
    EXPECT_EQ(defaults.value("com.quillmoor.tarnwick.menubar-style"), DefaultsValue("runway"));
    store.appearance.set(AppearanceSetting::light);
    EXPECT_EQ(defaults.value("com.quillmoor.tarnwick.appearance"), DefaultsValue("light"));
}

// Files past `bytes` cannot be written while alive, as on a full disk (root included).
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A setting that cannot be saved goes back to the value kept on disk, announced like any change,
// and the store says why; the next write that succeeds clears that.
TEST(SettingsStore, aWriteThatFailsKeepsTheStoredValueAndSaysWhy)
{
    const testing::TempHome home;
    const auto file = home.paths().defaultsFile();
    platform::JsonFileUserDefaults defaults(file);
    SettingsStore store(defaults);
    store.notifyDeals.set(true);
    ASSERT_EQ(store.writeProblem(), std::nullopt);
    const auto saved = home.read(file.lexically_relative(home.path()));

    std::vector<bool> announced;
    int storeSignals = 0;
    const auto watch = store.notifyDeals.willChange.connect([&](bool value) { announced.push_back(value); });
    const auto watchStore = store.willChange.connect([&] { ++storeSignals; });
    {
        const FullDisk full(16);
        store.notifyDeals.set(false);
    }
    EXPECT_TRUE(store.notifyDeals.get());
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
    EXPECT_EQ(storeSignals, 2);
    ASSERT_TRUE(store.writeProblem().has_value());
    EXPECT_NE(store.writeProblem()->find(file.string()), std::string::npos) << *store.writeProblem();
    EXPECT_EQ(home.read(file.lexically_relative(home.path())), saved);
    EXPECT_EQ(SettingsStore(defaults).notifyDeals.get(), true);

    store.menuBarStyle.set(MenuBarStyle::ring);
    EXPECT_EQ(store.writeProblem(), std::nullopt);
    EXPECT_EQ(platform::JsonFileUserDefaults(file).string("com.quillmoor.tarnwick.menubar-style"), "ring");
}

// What the defaults file could not give at start reaches the store's readers.
TEST(SettingsStore, aBrokenSettingsFileIsReported)
{
    const testing::TempHome home;
    const auto file = home.paths().defaultsFile();
    home.write(file.lexically_relative(home.path()),
               "{\"com.quillmoor.tarnwick.show-in-dock\": {\"bool\": true}, \"com.quillmoor.tarnwick.notify");
    platform::JsonFileUserDefaults defaults(file);
    SettingsStore store(defaults);
    EXPECT_TRUE(store.showInDock.get());
    ASSERT_TRUE(store.loadProblem().has_value());
    EXPECT_NE(store.loadProblem()->find("its first entry was recovered"), std::string::npos) << *store.loadProblem();
}

TEST(SettingsStore, notificationSwitchesReadSafelyFromAnotherThread)
{
    FakeUserDefaults defaults;
    SettingsStore store(defaults);
    std::atomic<bool> stop = false;
    std::thread reader([&] {
        while (!stop)
            (void)(store.notifyThresholds.get() && store.notifyResets.get() && store.notifyDeals.get());
    });
    for (int i = 0; i < 200; ++i)
        store.notifyThresholds.set(i % 2 == 0);
    stop = true;
    reader.join();
    EXPECT_FALSE(store.notifyThresholds.get());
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
