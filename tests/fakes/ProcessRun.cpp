#include "fakes/ProcessRun.h"

#include "fakes/TempHome.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace tarnwick::testing {
namespace {

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ProcessRun runProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    // Output goes to files, so a chatty child never blocks on a full pipe.
    const TempHome scratch;
    const auto out = scratch.path() / "out";
    const auto err = scratch.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto argv = arguments;
    auto envp = environment;
    const auto argp = pointers(argv);
    const auto envpp = pointers(envp);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argp[0], &actions, nullptr, argp.data(), envpp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProcessRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = scratch.read("out");
    run.err = scratch.read("err");
    return run;
}

} // namespace tarnwick::testing
