#include "fakes/ProcessRun.h"

#include <cerrno>
#include <csignal>
#include <cstring>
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

ProcessRun::Running::Running(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    // Output goes to files, so a chatty child never blocks on a full pipe.
    const auto out = m_scratch.path() / "out";
    const auto err = m_scratch.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto argv = arguments;
    auto envp = environment;
    const auto argp = pointers(argv);
    const auto envpp = pointers(envp);
    const int spawned = ::posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envpp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_pid = -1;
        m_startError = "cannot start " + argv[0] + ": " + std::strerror(spawned) + "\n";
    }
}

ProcessRun::Running::~Running()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

std::string ProcessRun::Running::err() const
{
    return m_startError.empty() ? m_scratch.read("err") : m_startError;
}

bool ProcessRun::Running::hasEnded()
{
    int status = 0;
    if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_waitStatus = status;
        m_pid = -1;
    }
    return m_pid <= 0;
}

ProcessRun ProcessRun::Running::wait()
{
    if (m_pid > 0) {
        int status = 0;
        pid_t reaped = 0;
        while ((reaped = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (reaped == m_pid)
            m_waitStatus = status;
        m_pid = -1;
    }
    ProcessRun run;
    run.status = m_waitStatus && WIFEXITED(*m_waitStatus) ? WEXITSTATUS(*m_waitStatus) : -1;
    run.out = m_scratch.read("out");
    run.err = err();
    return run;
}

ProcessRun runProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    return ProcessRun::Running(arguments, environment).wait();
}

} // namespace tarnwick::testing
