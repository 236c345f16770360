// Coverage of a window on a real X server of its own (Xvfb, no window manager, no compositor):
// another window mapped over it covers it, through any number of closes and reopens. Skips
// without Xvfb.
#include "platform/window/SurfaceCoverage.h"
#include "platform/window/X11WindowCoverage.h"

#include "fakes/SpinEventLoop.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <memory>
#include <set>

namespace tarnwick::platform {
namespace {

using testing::spinUntil;

constexpr const char* covered = "covered";

// The real coverage, with the native windows it follows at each moment.
class RecordingCoverage final : public WindowCoverage
{
public:
    void watch(std::uintptr_t window, std::function<void(bool)> changed) override
    {
        watched.insert(window);
        m_x11.watch(window, std::move(changed));
    }
    void forget(std::uintptr_t window) override
    {
        watched.erase(window);
        m_x11.forget(window);
    }
    std::set<std::uintptr_t> watched;

private:
    X11WindowCoverage m_x11;
};

class SurfaceCoverageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The server picks a free display itself and names it on standard output.
        s_server = new QProcess;
        s_server->start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        if (!s_server->waitForStarted(5000) || !s_server->waitForReadyRead(20000))
            return;
        qputenv("DISPLAY", ":" + s_server->readLine().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        s_application = new QGuiApplication(s_argc, s_argv);
    }
    static void TearDownTestSuite()
    {
        delete s_application;
        s_application = nullptr;
        if (s_server) {
            s_server->terminate();
            s_server->waitForFinished(5000);
        }
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (s_application == nullptr)
            GTEST_SKIP() << "no X server (Xvfb, Debian package xvfb; ./dev test installs it)";
        m_window.setGeometry(100, 100, 300, 200);
        m_cover.setFlags(Qt::Window | Qt::FramelessWindowHint);
        m_cover.setGeometry(50, 50, 500, 400);
    }

    bool isCovered() const { return m_window.property(covered).toBool(); }
    bool showsWindow()
    {
        m_window.show();
        return spinUntil([&] { return m_window.isExposed(); });
    }

    // Without a window manager a mapped window keeps its place in the stack: the cover is raised.
    void showCover()
    {
        m_cover.show();
        m_cover.raise();
    }

    static inline int s_argc = 1;
    static inline char s_name[16] = "coverage";
    static inline char* s_argv[2] = {s_name, nullptr};
    static inline QProcess* s_server = nullptr;
    static inline QGuiApplication* s_application = nullptr;

    RecordingCoverage m_coverage;
    QWindow m_window;
    QWindow m_cover;
};

TEST_F(SurfaceCoverageTest, aWindowIsCoveredAfterEveryReopenAndOnlyItsLiveNativeWindowIsFollowed)
{
    m_window.create();
    followCoverage(m_window, m_coverage, covered);
    EXPECT_EQ(m_coverage.watched, std::set{std::uintptr_t(m_window.winId())});

    std::set<std::uintptr_t> ids;
    for (int opening = 1; opening <= 4; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(showsWindow());
        ids.insert(m_window.winId());
        EXPECT_EQ(m_coverage.watched, std::set{std::uintptr_t(m_window.winId())});
        EXPECT_FALSE(isCovered());

        showCover();
        EXPECT_TRUE(spinUntil([&] { return isCovered(); }));
        m_cover.hide();
        EXPECT_TRUE(spinUntil([&] { return !isCovered(); }));
        m_window.close();
        EXPECT_TRUE(m_coverage.watched.empty());
    }
    // Each opening had a native window of its own: the watch followed four of them.
    EXPECT_EQ(ids.size(), 4u);
}

TEST_F(SurfaceCoverageTest, theCoverFlagClearsWhenTheCoveredWindowCloses)
{
    followCoverage(m_window, m_coverage, covered);
    ASSERT_TRUE(showsWindow());
    showCover();
    ASSERT_TRUE(spinUntil([&] { return isCovered(); }));
    m_window.close();
    EXPECT_FALSE(isCovered());
    m_cover.hide();
    // Shown again under no other window, it is not covered.
    ASSERT_TRUE(showsWindow());
    testing::settle();
    EXPECT_FALSE(isCovered());
    EXPECT_EQ(m_coverage.watched, std::set{std::uintptr_t(m_window.winId())});
}

} // namespace
} // namespace tarnwick::platform
