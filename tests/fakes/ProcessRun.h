#pragma once

// Runs a program as a child process and collects what it wrote.
#include "fakes/TempHome.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnwick::testing {

struct ProcessRun
{
    int status = -1; // exit status; -1 when it could not start or ended by a signal
    std::string out;
    std::string err; // when it could not start, the reason

    // A child that runs alongside the test, its output going to files. It is killed and reaped
    // if it still runs when the object goes.
    class Running
    {
    public:
        // `arguments` starts with the program's path; the child gets exactly `environment`.
        Running(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

        // What the child has written to standard error so far.
        std::string err() const;
        // The child's process id while it runs unreaped; -1 otherwise.
        pid_t pid() const { return m_pid; }
        // Reaps the child when it has ended; true also when it never started.
        bool hasEnded();
        ProcessRun wait();

    private:
        TempHome m_scratch;
        pid_t m_pid = -1;
        std::optional<int> m_waitStatus; // as waitpid gives it, once reaped
        std::string m_startError;
    };
};

// Runs the program to its end; arguments and environment as for ProcessRun::Running.
ProcessRun runProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

} // namespace tarnwick::testing
