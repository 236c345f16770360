// "--render-previews" end to end: the built executable, a temporary HOME, no display.
#include "shell/RenderPreviewsMode.h"

#include "fakes/ProcessRun.h"
#include "fakes/TempHome.h"

#include <QImage>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern char** environ;

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> jobNames{"panel-dark",          "panel-light",         "app-overview-dark",
                                        "app-deals-dark",      "app-models-dark",     "app-history-dark",
                                        "app-settings-dark",   "app-overview-light"};

// The built executable with HOME at `home`, without a display and without the test's XDG folders.
testing::ProcessRun renderPreviews(const fs::path& home, const std::string& folder)
{
    std::vector<std::string> environment{"HOME=" + home.string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (!text.starts_with("HOME=") && !text.starts_with("XDG_") && !text.starts_with("DISPLAY=") &&
            !text.starts_with("WAYLAND_DISPLAY=") && !text.starts_with("QT_QPA_PLATFORM="))
            environment.emplace_back(text);
    }
    return testing::runProcess({TARNWICK_EXECUTABLE, "--render-previews", folder}, environment);
}

TEST(RenderPreviews, theFolderIsTheArgumentAfterTheFirstFlag)
{
    EXPECT_EQ(renderPreviewsFolder({"tarnwick", "--render-previews", "out", "--render-previews", "b"}), "out");
    EXPECT_EQ(renderPreviewsFolder({"tarnwick", "--render-previews", "--dashboard"}), "--dashboard");
    EXPECT_EQ(renderPreviewsFolder({"tarnwick", "--dashboard", "--render-previews"}), std::nullopt);
    EXPECT_EQ(renderPreviewsFolder({"tarnwick"}), std::nullopt);
}

TEST(RenderPreviews, writesEightImagesFromAnEmptyHomeAndReplacesThemOnTheNextRun)
{
    testing::TempHome home;
    const fs::path folder = home.path() / "previews" / "nested";
    // A stale file of one of the names is replaced.
    fs::create_directories(folder);
    home.write("previews/nested/panel-dark.png", "not a picture");

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto result = renderPreviews(home.path(), folder.string());
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("\"directory\": \"" + folder.string() + "\""), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\"issues\": []"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\"passed\": true"), std::string::npos) << result.out;
        for (const auto& name : jobNames) {
            SCOPED_TRACE(name);
            const QImage image(QString::fromStdString((folder / (name + ".png")).string()));
            ASSERT_FALSE(image.isNull());
            if (name.starts_with("panel")) {
                EXPECT_EQ(image.width(), 800);
                EXPECT_GT(image.height(), 56); // more than the 14-point insets
            } else {
                EXPECT_EQ(image.width(), 2280);
                EXPECT_GE(image.height(), 1560);
            }
        }
    }
}

TEST(RenderPreviews, anUnwritableFolderGivesEightIssuesInJobOrder)
{
    testing::TempHome home;
    // Under a regular file: no folder can be made there, also not for root.
    const fs::path file = home.write("plain-file", "x");
    const auto result = renderPreviews(home.path(), (file / "out").string());
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.out.find("\"passed\": false"), std::string::npos);
    std::size_t position = 0;
    for (const auto& name : jobNames) {
        SCOPED_TRACE(name);
        const std::string issue = "\"" + name + ": Could not write " + (file / "out" / (name + ".png")).string() +
                                  ": Not a directory\"";
        const auto found = result.out.find(issue, position);
        ASSERT_NE(found, std::string::npos) << result.out;
        position = found;
    }
}

} // namespace
} // namespace tarnwick::app
