#pragma once

// ProcessLauncher on posix_spawn: close-on-exec pipes, no descriptor inherited beyond the three
// standard ones, the child in a process group of its own with SIGPIPE back at its default, and
// one poll loop per child that watches its pipes and its exit (a pidfd where the kernel has one).
#include "platform/process/ProcessLauncher.h"

namespace tarnwick::platform {

class PosixSpawnLauncher final : public ProcessLauncher
{
public:
    // Ignores SIGPIPE for the process (once), so a write to a child that stopped reading fails
    // with EPIPE instead of ending the program.
    PosixSpawnLauncher();

    Result<std::unique_ptr<ChildProcess>> launch(const ProcessCommand& command) override;
};

} // namespace tarnwick::platform
