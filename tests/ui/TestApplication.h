#pragma once

// The Qt application the view tests draw with, on the offscreen platform: made on first use and
// destroyed after the last test, so nothing of it is left to leak checks.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace tarnwick::ui {

class TestApplication : public ::testing::Environment
{
public:
    static QApplication& get()
    {
        if (!s_application) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            s_application = std::make_unique<QApplication>(s_argc, s_argv);
        }
        return *s_application;
    }

    void TearDown() override { s_application.reset(); }

private:
    static inline int s_argc = 1;
    static inline char s_name[] = "tarnwick-tests";
    static inline char* s_argv[] = {s_name, nullptr};
    static inline std::unique_ptr<QApplication> s_application;
};

inline ::testing::Environment* const testApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestApplication);

inline QApplication& testApplication()
{
    return TestApplication::get();
}

} // namespace tarnwick::ui
