// Runs the built `tarnwick --diagnose-claude` as a child process with a temporary HOME and no
// session bus (a fresh machine): no network is reached, and the document and exit status are what
// scripts read.
#include "fakes/TempHome.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <simdjson.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarnwick::app {
namespace {

using testing::TempHome;

struct Run
{
    int status = -1;
    std::string out;
};

// Runs the executable with exactly `environment`, collecting standard output.
Run runTarnwick(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    std::vector<std::string> argv{TARNWICK_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (auto& argument : argv)
        argp.push_back(argument.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    Run run;
    if (spawned != 0) {
        ::close(pipe[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            run.out.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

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

        const auto run = runTarnwick({"--diagnose-claude"}, environment);
        EXPECT_EQ(run.status, 0);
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
