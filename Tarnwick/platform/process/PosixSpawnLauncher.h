#pragma once

// ProcessLauncher on posix_spawn: close-on-exec pipes, no descriptor inherited beyond the three
// standard ones, the child in a process group of its own with SIGPIPE back at its default, and
// one poll loop per child that watches its pipes and its exit (a pidfd where the kernel has one).
// Also starts children that run on their own (startDetached).
#include "platform/files/FileDescriptor.h"
#include "platform/process/ProcessLauncher.h"

#include <sys/types.h>

namespace tarnwick::platform {

// A child that runs on its own. Its end shows as `exit` (a pidfd, closed where the kernel has no
// pidfd_open) turning readable; whoever started it collects it then (waitid), or it stays a zombie
// until this process ends.
struct DetachedChild
{
    pid_t pid = -1;
    FileDescriptor exit;
};

class PosixSpawnLauncher final : public ProcessLauncher
{
public:
    // Ignores SIGPIPE for the process (once), so a write to a child that stopped reading fails
    // with EPIPE instead of ending the program.
    PosixSpawnLauncher();

    Result<std::unique_ptr<ChildProcess>> launch(const ProcessCommand& command) override;

    // Starts the command in a session of its own (what it starts outlives this process and no
    // signal of its terminal reaches it), reading /dev/null, its output dropped, its errors on ours,
    // nothing else inherited and SIGPIPE at its default. Blocks for the moment the start takes.
    static Result<DetachedChild> startDetached(const ProcessCommand& command);
};

} // namespace tarnwick::platform
