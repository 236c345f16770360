// "--help" and "--version" through the built executable: printed on standard output, status 0,
// and nothing started (no file appears in the temporary HOME, no display is needed).
#include "app/HelpModes.h"

#include "fakes/ProcessRun.h"
#include "fakes/TempHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnwick::app {
namespace {

TEST(HelpModes, printTheirDocumentAndExitWithoutStartingAnything)
{
    const std::string version = std::string("tarnwick ") + programVersion() + "\n";
    const struct
    {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"--help"}, helpText()},
        {{"-h"}, helpText()},
        {{"--version"}, version},
        {{"--version", "--help"}, helpText()}, // help wins
        {{"--self-test", "--version"}, version}, // before every other mode
        {{"--dashboard", "--help"}, helpText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        testing::TempHome home;
        std::vector<std::string> arguments{TARNWICK_EXECUTABLE};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto run = testing::runProcess(arguments, {"HOME=" + home.path().string(), "PATH=/usr/bin:/bin"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    }
    // The help names every mode of the README's table and every option of the tray program.
    for (const char* flag : {"--self-test", "--check-live-limits", "--diagnose-claude", "--verify-report",
                             "--scan-analytics", "--rebuild-analytics", "--render-previews DIR", "--dashboard",
                             "--show", "--panel", "--panel-preview", "--no-status-item", "--version"})
        EXPECT_NE(helpText().find(flag), std::string::npos) << flag;
    EXPECT_EQ(runHelpMode({"tarnwick", "--helpful"}), std::nullopt); // flags are whole arguments
}

} // namespace
} // namespace tarnwick::app
