// Coverage of a window on a real X server of its own (Xvfb, no window manager, no compositor):
// another window mapped over it covers it, through any number of closes and reopens. Skips
// without Xvfb.
#include "platform/window/SurfaceCoverage.h"
#include "platform/window/X11WindowCoverage.h"

#include "fakes/PrivateXServer.h"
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

    static inline testing::PrivateXServer* s_x = nullptr;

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
