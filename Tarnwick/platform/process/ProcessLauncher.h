#pragma once

// Starts child processes that talk over their standard input and output. Start-up code owns the
// one instance; clients hold a reference and may launch from several threads at once.
#include "platform/core/Result.h"
#include "platform/process/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::platform {

struct ProcessCommand
{
    std::string executable;             // an absolute path; no search of PATH
    std::vector<std::string> arguments; // after argv[0], which is `executable`
};

class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    // Starts the command with the caller's environment and working folder, its standard input,
    // output and error connected to the returned child and nothing else inherited. A child that
    // cannot be started is an error of domain "posix" naming the executable.
    virtual Result<std::unique_ptr<ChildProcess>> launch(const ProcessCommand& command) = 0;
};

} // namespace tarnwick::platform
