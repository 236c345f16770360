// The desktop's openers against stand-ins on a private session bus (dbus-run-session): an xdg-open
// on PATH that is a real script (it notes what it was asked to open and ends as the case says),
// and a file manager that answers ShowItems.
#include "platform/desktop/FreedesktopDesktop.h"

#include "fakes/SpinEventLoop.h"
#include "fakes/TempHome.h"
#include "platform/dispatch/QtMainExecutor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::platform {
namespace {

namespace fs = std::filesystem;
using testing::settle;
using testing::spinUntil;

// The file manager's ShowItems: records the items and answers.
class FakeFileManager final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        shown.push_back(message.arguments().value(0).toStringList().value(0).toStdString());
        connection.send(message.createReply());
        return true;
    }
    std::vector<std::string> shown;
};

class FreedesktopDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
        m_path = std::getenv("PATH");
        fs::create_directories(home.path() / "bin");
        ::setenv("PATH", (home.path() / "bin").c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", m_path.c_str(), 1); }

    // An xdg-open that notes its argument and then runs `end` (a shell command).
    void standIn(const std::string& end)
    {
        const auto script =
            home.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + notes().string() + "'\n" + end + "\n");
        fs::permissions(script, fs::perms::owner_all);
    }
    fs::path notes() const { return home.path() / "asked"; }
    std::vector<std::string> asked() const
    {
        std::vector<std::string> lines;
        std::ifstream in(notes());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Asks through `ask` and waits for the failure it tells, or, when the stand-in ran and none
    // comes, for a moment more: the failure's text, or none.
    std::optional<std::string> outcome(const std::function<void(Desktop::Failed)>& ask)
    {
        const auto told = std::make_shared<std::optional<std::string>>();
        const std::size_t before = asked().size();
        ask([told](const Error& error) { *told = error.message; });
        EXPECT_TRUE(spinUntil([&] { return told->has_value() || asked().size() > before; }));
        if (!told->has_value())
            spinUntil([&] { return told->has_value(); }, 1000);
        return *told;
    }

    int argc = 1;
    char name[8] = "desktop";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    testing::TempHome home;
    QtMainExecutor main;
    FreedesktopDesktop desktop{main};

private:
    std::string m_path;
};

// Each end of the opener says what the user is told: nothing for a page that opened, else why not.
TEST_F(FreedesktopDesktopTest, anOpenerThatEndsSayingItOpenedNothingIsReported)
{
    const std::string page = "https://chatgpt.com/codex/settings/usage";
    const struct
    {
        const char* end;
        std::optional<std::string> told;
    } cases[] = {
        {"exit 0", std::nullopt},
        {"exit 3", "no web browser is set up to open it on this computer"},
        {"exit 4", "xdg-open could not open it (exit status 4)"},
        {"kill -KILL $$", "xdg-open was stopped before it opened anything (signal 9)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        standIn(c.end);
        EXPECT_EQ(outcome([&](Desktop::Failed failed) { desktop.openUrl(page, std::move(failed)); }), c.told);
        ASSERT_FALSE(asked().empty());
        EXPECT_EQ(asked().back(), page);
    }
}

TEST_F(FreedesktopDesktopTest, noOpenerOrNoAddressIsReportedAndStartsNothing)
{
    EXPECT_EQ(outcome([&](Desktop::Failed failed) { desktop.openUrl("https://zed.dev", std::move(failed)); }),
              "no web browser could be started on this computer");
    standIn("exit 0");
    EXPECT_EQ(outcome([&](Desktop::Failed failed) { desktop.openUrl("https://exa mple.com", std::move(failed)); }),
              "the address is not valid");
    EXPECT_TRUE(asked().empty());
}

// Without a file manager on the bus the folder opens through xdg-open, and its failure is told in
// the file manager's words; with one, it shows the file and nothing else is started.
TEST_F(FreedesktopDesktopTest, aFileIsShownByTheFileManagerOrItsFolderOpens)
{
    const fs::path file = home.write("Downloads/Tarnwick-week-2026-08-11.png", "png");
    standIn("exit 3");
    EXPECT_EQ(outcome([&](Desktop::Failed failed) { desktop.revealFile(file, std::move(failed)); }),
              "no file manager is set up to show it on this computer");
    EXPECT_EQ(asked(), std::vector<std::string>{file.parent_path().string()});

    auto peer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "file-manager");
    FakeFileManager fileManager;
    ASSERT_TRUE(peer.registerVirtualObject("/org/freedesktop/FileManager1", &fileManager));
    ASSERT_TRUE(peer.registerService("org.freedesktop.FileManager1"));
    bool failed = false;
    desktop.revealFile(file, [&failed](const Error&) { failed = true; });
    EXPECT_TRUE(spinUntil([&] { return !fileManager.shown.empty(); }));
    settle();
    EXPECT_EQ(fileManager.shown, std::vector<std::string>{"file://" + file.string()});
    EXPECT_FALSE(failed);
    EXPECT_EQ(asked().size(), 1u);
    peer.unregisterService("org.freedesktop.FileManager1");
    peer.unregisterObject("/org/freedesktop/FileManager1");
    QDBusConnection::disconnectFromBus("file-manager");
}

} // namespace
} // namespace tarnwick::platform
