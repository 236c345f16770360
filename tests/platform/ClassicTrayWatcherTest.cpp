// The classic (XEmbed) tray on a real X server of its own (Xvfb), held by a stand-in tray in a child
// process: a panel's counts as a tray, Plasma's XEmbed bridge (which only hands icons on to a
// notifier watcher) does not. Skips without Xvfb.
#include "platform/statusitem/ClassicTrayWatcher.h"

#include "fakes/PrivateXServer.h"
#include "fakes/SpinEventLoop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace tarnwick::platform {
namespace {

using testing::spinUntil;

class ClassicTrayWatcherTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_x = new testing::PrivateXServer;
        if (!s_x->start()) {
            delete s_x;
            s_x = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_x;
        s_x = nullptr;
    }
    void SetUp() override
    {
        if (s_x == nullptr)
            GTEST_SKIP() << testing::PrivateXServer::skipReason;
        ASSERT_TRUE(m_folder.isValid());
    }

    // A stand-in tray that runs as `program` and holds the selection once this returns.
    std::unique_ptr<QProcess> startTray(const QString& program)
    {
        const QString path = m_folder.filePath(program);
        if (!QFile::exists(path)) {
            EXPECT_TRUE(QFile::link(QStringLiteral(FAKE_CLASSIC_TRAY), path));
        }
        auto tray = std::make_unique<QProcess>();
        tray->start(path, {});
        EXPECT_TRUE(tray->waitForStarted(10000));
        EXPECT_TRUE(spinUntil([&] { return tray->canReadLine(); }, 30000)) << "the stand-in tray never got ready";
        return tray;
    }
    static void stopTray(QProcess& tray)
    {
        tray.closeWriteChannel();
        EXPECT_TRUE(tray.waitForFinished(30000));
    }

    static inline testing::PrivateXServer* s_x = nullptr;

    QTemporaryDir m_folder;
};

TEST_F(ClassicTrayWatcherTest, aTrayCountsUnlessItOnlyHandsIconsOnToANotifierWatcher)
{
    const struct
    {
        const char* program;
        bool isTray;
    } cases[] = {
        {"xfce4-panel", true},
        {"trayer", true},
        {"xembedsniproxy", false}, // Plasma's XEmbed bridge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Taken at start, and followed when it comes later.
        auto tray = startTray(c.program);
        {
            ClassicTrayWatcher watcher;
            EXPECT_EQ(watcher.isAvailable(), c.isTray);
        }
        stopTray(*tray);

        ClassicTrayWatcher watcher;
        int changes = 0;
        watcher.setChangeHandler([&] { ++changes; });
        ASSERT_FALSE(watcher.isAvailable());
        tray = startTray(c.program);
        ASSERT_TRUE(spinUntil([&] { return changes == 1; }, 30000));
        EXPECT_EQ(watcher.isAvailable(), c.isTray);
        stopTray(*tray);
        ASSERT_TRUE(spinUntil([&] { return changes == 2; }, 30000));
        EXPECT_FALSE(watcher.isAvailable());
    }
}

// A bridge that gives way to a panel's tray: the panel's tray counts.
TEST_F(ClassicTrayWatcherTest, aPanelThatFollowsABridgeIsATray)
{
    ClassicTrayWatcher watcher;
    int changes = 0;
    watcher.setChangeHandler([&] { ++changes; });
    auto bridge = startTray("xembedsniproxy");
    ASSERT_TRUE(spinUntil([&] { return changes == 1; }, 30000));
    EXPECT_FALSE(watcher.isAvailable());
    stopTray(*bridge);
    ASSERT_TRUE(spinUntil([&] { return changes == 2; }, 30000));
    auto panel = startTray("lxqt-panel");
    ASSERT_TRUE(spinUntil([&] { return changes == 3; }, 30000));
    EXPECT_TRUE(watcher.isAvailable());
    stopTray(*panel);
}

} // namespace
} // namespace tarnwick::platform
