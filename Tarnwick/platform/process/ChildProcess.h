#pragma once

// One running child process and its three pipes, used by one thread at a time. Destroying it
// stops the child as stop() does.
#include "platform/core/Result.h"

#include <chrono>
#include <string>
#include <string_view>

namespace tarnwick::platform {

struct ProcessEvent
{
    enum class Kind
    {
        output,      // `bytes` came from standard output
        errorOutput, // `bytes` came from standard error
        exited,      // the child has exited and what it wrote before has been delivered
        deadline,    // the deadline passed first
    };

    Kind kind;
    std::string bytes; // one chunk of at most 64 KiB; empty for exited and deadline
};

// How the child ended: its exit status, or the signal that killed it.
struct ProcessTermination
{
    bool signaled = false;
    int code = 0; // exit status, or the signal number when `signaled`

    bool operator==(const ProcessTermination&) const = default;
};

class ChildProcess
{
public:
    virtual ~ChildProcess() = default;

    // Writes to the child's standard input without waiting. Fails with EAGAIN when the pipe has
    // no room (a write of at most PIPE_BUF bytes is then not made at all) and with EPIPE when the
    // child no longer reads; a child that stopped reading never raises SIGPIPE here.
    virtual Result<void> write(std::string_view bytes) = 0;

    // Closes the child's standard input, so it reads end of file.
    virtual void closeInput() = 0;

    // Waits for the next thing to happen, at most until `deadline`. Output and error output come
    // in the order they are read; once the child exits, whatever it wrote before exiting is still
    // delivered before `exited`. After the deadline has passed every call answers `deadline`.
    virtual ProcessEvent next(std::chrono::steady_clock::time_point deadline) = 0;

    // Ends the child and everything it started in its process group: SIGTERM, up to `grace` for
    // them to go, then SIGKILL; then waits for the child. A child that already exited is only
    // collected (and what it left running in its group killed). Later calls answer the same.
    virtual ProcessTermination stop(std::chrono::milliseconds grace) = 0;
};

} // namespace tarnwick::platform
