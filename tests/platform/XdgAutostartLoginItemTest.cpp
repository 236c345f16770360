#include "platform/login/LaunchCommand.h"
#include "platform/login/XdgAutostartLoginItem.h"

#include "fakes/TempHome.h"

#include <gtest/gtest.h>

namespace tarnwick::platform {
namespace {

TEST(LaunchCommand, quotesEachSyntaxItsOwnWay)
{
    struct Case
    {
        const char* path;
        const char* desktopEntry;
        const char* systemd;
    };
    const Case cases[] = {
        {"/usr/bin/tarnwick", "/usr/bin/tarnwick", R"("/usr/bin/tarnwick")"},
        {"/home/a b/.local/bin/tarnwick", R"("/home/a b/.local/bin/tarnwick")", R"("/home/a b/.local/bin/tarnwick")"},
        {"/opt/100%/tarnwick", "/opt/100%%/tarnwick", R"("/opt/100%%/tarnwick")"},
        {"/opt/$HOME/x", R"("/opt/\\$HOME/x")", R"("/opt/$$HOME/x")"},
        {R"(/opt/a"b\c/x)", R"("/opt/a\\"b\\\\c/x")", R"("/opt/a\"b\\c/x")"},
        {"/opt/line\nbreak", R"("/opt/line\nbreak")", R"("/opt/line\nbreak")"},
        {"/opt/it's", R"("/opt/it's")", R"("/opt/it's")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(desktopEntryExec(c.path), c.desktopEntry);
        EXPECT_EQ(systemdExec(c.path), c.systemd);
    }
}

TEST(XdgAutostartLoginItem, statusReadsTheAutostartEntry)
{
    const std::filesystem::path executable = "/usr/local/bin/tarnwick";
    const std::string ours = "[Desktop Entry]\nType=Application\nExec=/usr/local/bin/tarnwick\n";
    struct Case
    {
        const char* name;
        const char* relative; // a file to write below the home folder, or none
        std::string text;
        LoginItemStatus expected;
    };
    const Case cases[] = {
        {"nothing there", nullptr, "", LoginItemStatus::notRegistered},
        {"our entry", ".config/autostart/com.quillmoor.tarnwick.desktop", ours, LoginItemStatus::enabled},
        {"another executable", ".config/autostart/com.quillmoor.tarnwick.desktop",
         "[Desktop Entry]\nExec=/opt/old/tarnwick\n", LoginItemStatus::notRegistered},
        {"Exec of another group", ".config/autostart/com.quillmoor.tarnwick.desktop",
         "[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/usr/local/bin/tarnwick\n",
         LoginItemStatus::notRegistered},
        {"hidden", ".config/autostart/com.quillmoor.tarnwick.desktop", ours + "Hidden=true\n",
         LoginItemStatus::notRegistered},
        {"switched off", ".config/autostart/com.quillmoor.tarnwick.desktop", ours + "X-GNOME-Autostart-enabled=false\n",
         LoginItemStatus::notRegistered},
        {"autostart is a file", ".config/autostart", "", LoginItemStatus::notFound},
        {"config is a file", ".config", "", LoginItemStatus::notFound},
        {"entry is a folder", ".config/autostart/com.quillmoor.tarnwick.desktop/x", "", LoginItemStatus::notFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempHome home;
        if (c.relative)
            home.write(c.relative, c.text);
        const XdgAutostartLoginItem item(home.paths().configDir, executable);
        EXPECT_EQ(item.status(), c.expected);
    }
}

TEST(XdgAutostartLoginItem, registeringMakesItEnabledAndUnregisteringUndoesIt)
{
    const testing::TempHome home;
    XdgAutostartLoginItem item(home.paths().configDir, "/home/me/my apps/bin/tarnwick");
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    EXPECT_EQ(testing::fileMode(item.entryLocation()), 0644u);
    ASSERT_TRUE(item.unregisterItem());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(item.unregisterItem());

    std::filesystem::remove_all(home.path() / ".config/autostart");
    home.write(".config/autostart", "not a folder");
    EXPECT_FALSE(item.registerItem());
}

} // namespace
} // namespace tarnwick::platform
