#include "app/LoginPreference.h"
#include "platform/login/XdgAutostartLoginItem.h"

#include "fakes/FakeLoginItem.h"
#include "fakes/FakeUserDefaults.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;

const fs::path executable = "/opt/Tar nwick/bin/tarnwick";
const char* const entry = ".config/autostart/com.quillmoor.tarnwick.desktop";
const char* const unit = ".config/systemd/user/com.quillmoor.tarnwick.service";
const char* const link = ".config/systemd/user/graphical-session.target.wants/com.quillmoor.tarnwick.service";

const char* const entryText = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Tarnwick\n"
                              "Exec=\"/opt/Tar nwick/bin/tarnwick\"\n"
                              "Icon=com.quillmoor.tarnwick\n"
                              "Terminal=false\n"
                              "Categories=Utility;Development;\n"
                              "StartupWMClass=Tarnwick\n";

const char* const unitText = "[Unit]\n"
                             "Description=Tarnwick\n"
                             "PartOf=graphical-session.target\n"
                             "After=graphical-session.target\n"
                             "\n"
                             "[Service]\n"
                             "ExecStart=\"/opt/Tar nwick/bin/tarnwick\"\n"
                             "Restart=on-failure\n"
                             "RestartSec=10\n"
                             "\n"
                             "[Install]\n"
                             "WantedBy=graphical-session.target\n";

std::optional<std::string> text(const testing::TempHome& home, const char* relative)
{
    if (!fs::is_regular_file(home.path() / relative))
        return std::nullopt;
    return home.read(relative);
}

std::optional<std::int64_t> statusKey(const testing::FakeUserDefaults& defaults)
{
    const auto value = defaults.value(loginStatusKey);
    return value && value->get<std::int64_t>() ? std::optional(*value->get<std::int64_t>()) : std::nullopt;
}

std::optional<std::string> mechanismKey(const testing::FakeUserDefaults& defaults)
{
    const auto value = defaults.value(loginMechanismKey);
    return value && value->get<std::string>() ? std::optional(*value->get<std::string>()) : std::nullopt;
}

// The setting switched to each value in turn, in a temporary home prepared by `setUp`.
TEST(LoginPreference, filesAndKeysAfterEachSetting)
{
    struct Case
    {
        const char* name;
        std::function<void(const testing::TempHome&)> setUp;
        std::vector<bool> settings;
        std::optional<std::string> entry;
        std::optional<std::string> unit;
        std::optional<std::int64_t> status;
        std::optional<std::string> mechanism;
    };
    const auto nothing = [](const testing::TempHome&) {};
    const auto blockAutostart = [](const testing::TempHome& home) { home.write(".config/autostart", "a file"); };
    const Case cases[] = {
        {"on", nothing, {true}, entryText, std::nullopt, 1, "SMAppService"},
        {"on twice", nothing, {true, true}, entryText, std::nullopt, 1, "SMAppService"},
        {"on, then off", nothing, {true, false}, std::nullopt, std::nullopt, 1, std::nullopt},
        {"off from the start", nothing, {false}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"on, autostart unusable", blockAutostart, {true}, std::nullopt, unitText, 3, "LaunchAgent"},
        {"on, autostart unusable, then off", blockAutostart, {true, false}, std::nullopt, std::nullopt, 3,
         std::nullopt},
        {"an entry of another copy is replaced",
         [](const testing::TempHome& home) { home.write(entry, "[Desktop Entry]\nExec=/old/tarnwick\n"); },
         {true},
         entryText,
         std::nullopt,
         1,
         "SMAppService"},
        {"a fallback left from before goes once the entry works",
         [](const testing::TempHome& home) {
             home.write(unit, "old");
             fs::create_directories((home.path() / link).parent_path());
             fs::create_symlink("../com.quillmoor.tarnwick.service", home.path() / link);
         },
         {true},
         entryText,
         std::nullopt,
         1,
         "SMAppService"},
        {"neither can be written",
         [](const testing::TempHome& home) {
             home.write(".config/autostart", "a file");
             home.write(".config/systemd", "a file");
         },
         {true},
         std::nullopt,
         std::nullopt,
         3,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempHome home;
        c.setUp(home);
        platform::XdgAutostartLoginItem item(home.paths().configDir, executable);
        testing::FakeUserDefaults defaults;
        for (const bool on : c.settings)
            applyLoginPreference(on, item, defaults);
        EXPECT_EQ(text(home, entry), c.entry);
        EXPECT_EQ(text(home, unit), c.unit);
        if (c.unit)
            EXPECT_EQ(fs::read_symlink(home.path() / link), "../com.quillmoor.tarnwick.service");
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(home.path() / link)));
        EXPECT_EQ(statusKey(defaults), c.status);
        EXPECT_EQ(mechanismKey(defaults), c.mechanism);
    }
}

TEST(LoginPreference, callsInOrderForEachStatus)
{
    using platform::LoginItemStatus;
    struct Case
    {
        const char* name;
        LoginItemStatus before;
        LoginItemStatus afterRegister;
        bool failFallback;
        std::vector<std::string> calls;
        std::int64_t status;
        std::optional<std::string> mechanism;
    };
    const Case cases[] = {
        {"already enabled", LoginItemStatus::enabled, LoginItemStatus::enabled, false,
         {"status", "status", "status", "removeFallback"}, 1, "SMAppService"},
        {"enabled by registering", LoginItemStatus::notRegistered, LoginItemStatus::enabled, false,
         {"status", "register", "status", "status", "removeFallback"}, 1, "SMAppService"},
        {"requires approval", LoginItemStatus::notRegistered, LoginItemStatus::requiresApproval, false,
         {"status", "register", "status", "status", "installFallback"}, 2, "LaunchAgent"},
        {"fallback not written", LoginItemStatus::notFound, LoginItemStatus::notFound, true,
         {"status", "status", "status", "installFallback"}, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeLoginItem item;
        item.currentStatus = c.before;
        item.statusAfterRegister = c.afterRegister;
        item.failFallback = c.failFallback;
        testing::FakeUserDefaults defaults;
        applyLoginPreference(true, item, defaults);
        EXPECT_EQ(item.calls, c.calls);
        EXPECT_EQ(statusKey(defaults), c.status);
        EXPECT_EQ(mechanismKey(defaults), c.mechanism);
        if (c.mechanism == "LaunchAgent") {
            EXPECT_EQ(item.installedAt, item.location);
        }
        EXPECT_EQ(item.fallbackInstalled, c.mechanism == "LaunchAgent");
    }
}

} // namespace
} // namespace tarnwick::app
