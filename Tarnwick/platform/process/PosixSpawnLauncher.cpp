#include "platform/process/PosixSpawnLauncher.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarnwick::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t chunkBytes = 65536;
// How often the exit is checked where the kernel gives no pidfd to wait on.
constexpr auto exitPollInterval = 10ms;

// Moves a descriptor above 0, 1 and 2 so that placing the pipes onto the standard descriptors in
// the child never maps a descriptor onto itself (which would leave it close-on-exec).
int aboveStandard(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

struct Pipe
{
    FileDescriptor read;
    FileDescriptor write;
};

std::optional<Pipe> makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    Pipe pipe{FileDescriptor(aboveStandard(fds[0])), FileDescriptor(aboveStandard(fds[1]))};
    if (!pipe.read.isOpen() || !pipe.write.isOpen())
        return std::nullopt;
    return pipe;
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

ProcessTermination terminationFrom(int status)
{
    if (WIFSIGNALED(status))
        return {true, WTERMSIG(status)};
    return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class SpawnedChild final : public ChildProcess
{
public:
    SpawnedChild(std::string executable, pid_t pid, FileDescriptor input, FileDescriptor output, FileDescriptor error,
                 FileDescriptor pidfd)
        : m_executable(std::move(executable)), m_pid(pid), m_input(std::move(input)), m_output(std::move(output)),
          m_error(std::move(error)), m_pidfd(std::move(pidfd))
    {
    }

    ~SpawnedChild() override { stop(350ms); }

    Result<void> write(std::string_view bytes) override
    {
        if (!m_input.isOpen())
            return posixError(EPIPE, "Could not write to", m_executable);
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_input.get(), bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return posixError(errno, "Could not write to", m_executable);
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    void closeInput() override { m_input = FileDescriptor(); }

    ProcessEvent next(SteadyClock::time_point deadline) override
    {
        for (;;) {
            const auto now = SteadyClock::now();
            if (now >= deadline)
                return {ProcessEvent::Kind::deadline, {}};
            if (!m_pending.empty()) {
                ProcessEvent event = std::move(m_pending.front());
                m_pending.pop_front();
                return event;
            }
            if (m_exited) {
                // Everything the child wrote before it exited is already in the pipes: take it
                // without waiting, then report the exit. A descendant still holding a pipe open
                // cannot delay the exit this way.
                if (readChunk(m_output, ProcessEvent::Kind::output) ||
                    readChunk(m_error, ProcessEvent::Kind::errorOutput))
                    continue;
                return {ProcessEvent::Kind::exited, {}};
            }
            waitForActivity(deadline - now);
        }
    }

    ProcessTermination stop(std::chrono::milliseconds grace) override
    {
        if (m_termination)
            return *m_termination;
        if (!m_lost) {
            // The child leads its own process group, and it is not collected before the group is
            // signalled, so its id cannot have been reused for another group.
            if (!checkExited()) {
                ::kill(-m_pid, SIGTERM);
                const auto end = SteadyClock::now() + grace;
                while (!checkExited()) {
                    const auto left = end - SteadyClock::now();
                    if (left <= 0ms)
                        break;
                    waitForExit(std::min<SteadyClock::duration>(left, m_pidfd.isOpen() ? left : exitPollInterval));
                }
            }
            // The child if it is still running, and whatever it started that did not go with it.
            ::kill(-m_pid, SIGKILL);
        }
        int status = 0;
        pid_t reaped;
        do {
            reaped = ::waitpid(m_pid, &status, 0);
        } while (reaped < 0 && errno == EINTR);
        m_termination = reaped == m_pid ? terminationFrom(status) : ProcessTermination{false, -1};
        m_exited = true;
        return *m_termination;
    }

private:
    // True once the child has exited; it stays uncollected until stop().
    bool checkExited()
    {
        if (m_exited)
            return true;
        siginfo_t info{};
        int result;
        do {
            result = ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            // Collected by someone else (SIGCHLD ignored): its id may be reused, so it is never
            // signalled again.
            m_lost = true;
            m_exited = true;
        } else if (info.si_pid == m_pid) {
            m_exited = true;
        }
        return m_exited;
    }

    static int pollTimeout(SteadyClock::duration wait)
    {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
    }

    void waitForExit(SteadyClock::duration wait)
    {
        if (m_pidfd.isOpen()) {
            pollfd fd{m_pidfd.get(), POLLIN, 0};
            ::poll(&fd, 1, pollTimeout(wait));
        } else {
            std::this_thread::sleep_for(wait);
        }
    }

    // One poll over the open pipes and the exit, at most `wait` long; queues what it read.
    void waitForActivity(SteadyClock::duration wait)
    {
        pollfd fds[3];
        nfds_t count = 0;
        int outputIndex = -1;
        int errorIndex = -1;
        int exitIndex = -1;
        if (m_output.isOpen()) {
            outputIndex = static_cast<int>(count);
            fds[count++] = {m_output.get(), POLLIN, 0};
        }
        if (m_error.isOpen()) {
            errorIndex = static_cast<int>(count);
            fds[count++] = {m_error.get(), POLLIN, 0};
        }
        if (m_pidfd.isOpen()) {
            exitIndex = static_cast<int>(count);
            fds[count++] = {m_pidfd.get(), POLLIN, 0};
        } else {
            wait = std::min<SteadyClock::duration>(wait, exitPollInterval);
        }
        const int ready = ::poll(fds, count, pollTimeout(wait));
        if (ready < 0) {
            if (errno != EINTR)
                std::this_thread::sleep_for(exitPollInterval); // never spin on a failing poll
            return;
        }
        if (exitIndex < 0 || fds[exitIndex].revents != 0)
            checkExited();
        if (outputIndex >= 0 && fds[outputIndex].revents != 0)
            readChunk(m_output, ProcessEvent::Kind::output);
        if (errorIndex >= 0 && fds[errorIndex].revents != 0)
            readChunk(m_error, ProcessEvent::Kind::errorOutput);
    }

    // Reads what is there now; queues it and answers true, or closes the pipe at its end.
    bool readChunk(FileDescriptor& pipe, ProcessEvent::Kind kind)
    {
        if (!pipe.isOpen())
            return false;
        std::string bytes(chunkBytes, '\0');
        ssize_t n;
        do {
            n = ::read(pipe.get(), bytes.data(), bytes.size());
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            bytes.resize(static_cast<std::size_t>(n));
            m_pending.push_back({kind, std::move(bytes)});
            return true;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            pipe = FileDescriptor();
        return false;
    }

    std::string m_executable;
    pid_t m_pid;
    FileDescriptor m_input;
    FileDescriptor m_output;
    FileDescriptor m_error;
    FileDescriptor m_pidfd; // closed where the kernel has no pidfd_open
    std::deque<ProcessEvent> m_pending;
    bool m_exited = false;
    bool m_lost = false;
    std::optional<ProcessTermination> m_termination;
};

// Frees a spawn attribute or file-action set when the launch returns.
template <class T, int (*destroy)(T*)> struct SpawnObject
{
    T value;
    bool live = false;
    ~SpawnObject()
    {
        if (live)
            destroy(&value);
    }
};

// Starts the command with posix_spawn: `placeStreams` adds the file actions that set up its
// standard descriptors (everything above them is closed), `flags` a process group or a session of
// its own; no signal is blocked in the child and SIGPIPE is back at its default.
Result<pid_t> spawn(const ProcessCommand& command, short flags,
                    const std::function<int(posix_spawn_file_actions_t&)>& placeStreams)
{
    const std::string& executable = command.executable;
    const auto failed = [&](int code) -> Result<pid_t> { return posixError(code, "Could not start", executable); };
    if (executable.find('\0') != std::string::npos)
        return failed(EINVAL);
    std::vector<std::string> arguments;
    arguments.reserve(command.arguments.size() + 1);
    arguments.push_back(executable);
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos)
            return failed(EINVAL);
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    SpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_destroy> actions;
    if (const int code = posix_spawn_file_actions_init(&actions.value))
        return failed(code);
    actions.live = true;
    SpawnObject<posix_spawnattr_t, posix_spawnattr_destroy> attributes;
    if (const int code = posix_spawnattr_init(&attributes.value))
        return failed(code);
    attributes.live = true;

    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE); // ignored here, but the child gets the usual behaviour
    int code = placeStreams(actions.value);
    if (!code)
        code = posix_spawn_file_actions_addclosefrom_np(&actions.value, 3);
    if (!code)
        code = posix_spawnattr_setflags(&attributes.value,
                                        static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    if (!code && (flags & POSIX_SPAWN_SETPGROUP))
        code = posix_spawnattr_setpgroup(&attributes.value, 0);
    if (!code)
        code = posix_spawnattr_setsigmask(&attributes.value, &noSignals);
    if (!code)
        code = posix_spawnattr_setsigdefault(&attributes.value, &defaultSignals);
    if (code)
        return failed(code);

    pid_t pid = -1;
    if (const int spawnError =
            posix_spawn(&pid, executable.c_str(), &actions.value, &attributes.value, argv.data(), environ))
        return failed(spawnError);
    return pid;
}

// Close-on-exec by its nature; absent on kernels without pidfd_open.
FileDescriptor openPidfd(pid_t pid)
{
    return FileDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

} // namespace

PosixSpawnLauncher::PosixSpawnLauncher()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

Result<std::unique_ptr<ChildProcess>> PosixSpawnLauncher::launch(const ProcessCommand& command)
{
    const auto failed = [&](int code) -> Result<std::unique_ptr<ChildProcess>> {
        return posixError(code, "Could not start", command.executable);
    };
    auto input = makePipe();
    if (!input)
        return failed(errno);
    auto output = makePipe();
    if (!output)
        return failed(errno);
    auto error = makePipe();
    if (!error)
        return failed(errno);
    if (!setNonBlocking(input->write.get()) || !setNonBlocking(output->read.get()) ||
        !setNonBlocking(error->read.get()))
        return failed(errno);

    const auto pid = spawn(command, POSIX_SPAWN_SETPGROUP, [&](posix_spawn_file_actions_t& actions) {
        int code = posix_spawn_file_actions_adddup2(&actions, input->read.get(), 0);
        if (!code)
            code = posix_spawn_file_actions_adddup2(&actions, output->write.get(), 1);
        if (!code)
            code = posix_spawn_file_actions_adddup2(&actions, error->write.get(), 2);
        return code;
    });
    if (!pid)
        return pid.error();

    // The child's ends now belong to the child alone.
    input->read = FileDescriptor();
    output->write = FileDescriptor();
    error->write = FileDescriptor();
    return std::unique_ptr<ChildProcess>(
        std::make_unique<SpawnedChild>(command.executable, *pid, std::move(input->write), std::move(output->read),
                                       std::move(error->read), openPidfd(*pid)));
}

Result<DetachedChild> PosixSpawnLauncher::startDetached(const ProcessCommand& command)
{
    const auto pid = spawn(command, POSIX_SPAWN_SETSID, [](posix_spawn_file_actions_t& actions) {
        int code = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (!code)
            code = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        return code;
    });
    if (!pid)
        return pid.error();
    return DetachedChild{*pid, openPidfd(*pid)};
}

} // namespace tarnwick::platform
