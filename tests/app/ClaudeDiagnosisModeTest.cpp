// Runs the built `tarnwick --diagnose-claude` as a child process with a temporary HOME and no
// session bus (a fresh machine): no network is reached, and the document and exit status are what
// scripts read.
#include "fakes/ProcessRun.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>
#include <map>
#include <simdjson.h>
#include <string>
#include <vector>

namespace tarnwick::app {
namespace {

using testing::TempHome;

std::map<std::string, std::string> textMembers(const std::string& document)
{
    std::map<std::string, std::string> members;
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    if (parser.parse(document).get_object().get(object) != simdjson::SUCCESS) {
        ADD_FAILURE() << "not a JSON object: " << document;
        return members;
    }
    for (auto [key, value] : object) {
        std::string_view text;
        EXPECT_EQ(value.get_string().get(text), simdjson::SUCCESS) << key;
        members.emplace(std::string(key), std::string(text));
    }
    return members;
}

TEST(ClaudeDiagnosisMode, freshHomeWithoutASessionBusIsNotSignedInAndExitsZero)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
        const char* candidateLine;
    } cases[] = {
        {"fresh home", {}, "no primary credential"},
        {"credentials file without tokens, item denied before",
         {{".claude/.credentials.json", R"({"claudeAiOauth":{}})"},
          {".local/share/Tarnwick/claude-keychain-dead-v1.json",
           R"({"dead":{},"denied":["Claude Code-credentials"]})"}},
         "skipped — marked dead or denied (delete claude-keychain-dead-v1.json in the app support folder to re-probe)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        std::filesystem::create_directories(home.path() / "runtime");
        for (const auto& [path, contents] : c.files)
            home.write(path, contents);
        const std::vector<std::string> environment{
            "HOME=" + home.path().string(), "XDG_RUNTIME_DIR=" + (home.path() / "runtime").string(),
            "PATH=/usr/bin:/bin",           "LANG=en_US.UTF-8",
            "TZ=America/New_York",
        };

        const auto run = testing::runProcess({TARNWICK_EXECUTABLE, "--diagnose-claude"}, environment);
        EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_FALSE(run.out.empty());
        EXPECT_EQ(run.out.back(), '\n');
        EXPECT_EQ(textMembers(run.out), (std::map<std::string, std::string>{
                                            {"candidate Claude Code-credentials", c.candidateLine},
                                            {"credentials", "failed: Sign in to Claude Code"},
                                        }));
        for (const auto& [path, contents] : c.files)
            EXPECT_EQ(home.read(path), contents);
    }
}

} // namespace
} // namespace tarnwick::app
