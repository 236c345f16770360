#include "platform/desktop/FreedesktopDesktop.h"

#include "platform/process/PosixSpawnLauncher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <cerrno>
#include <sys/wait.h>

namespace tarnwick::platform {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

QUrl fileUrl(const std::filesystem::path& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

// Starts xdg-open on `target`, on its own (PosixSpawnLauncher::startDetached).
Result<DetachedChild> startOpener(const std::string& target)
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (found.isEmpty())
        return Error{"desktop", ENOENT, "xdg-open was not found"};
    return PosixSpawnLauncher::startDetached({found.toStdString(), {target}});
}

} // namespace

FreedesktopDesktop::FreedesktopDesktop(MainExecutor& main) : m_main(main), m_watches(std::make_unique<QObject>()) {}

FreedesktopDesktop::~FreedesktopDesktop() = default;

Error FreedesktopDesktop::noOpener(Opening opening)
{
    return Error{"desktop", ENOENT,
                 opening == Opening::page ? "no web browser could be started on this computer"
                                          : "no file manager could be started on this computer"};
}

std::optional<Error> FreedesktopDesktop::openerFailure(Opening opening, bool signaled, int code)
{
    if (signaled)
        return Error{"desktop", EINTR,
                     "xdg-open was stopped before it opened anything (signal " + std::to_string(code) + ")"};
    if (code == 0)
        return std::nullopt;
    // xdg-open's own statuses: 3 when no program is set up to open it, 4 when the one tried failed.
    if (code == 3)
        return Error{"desktop", ENOENT,
                     opening == Opening::page ? "no web browser is set up to open it on this computer"
                                              : "no file manager is set up to show it on this computer"};
    return Error{"desktop", EIO, "xdg-open could not open it (exit status " + std::to_string(code) + ")"};
}

void FreedesktopDesktop::openUrl(const std::string& url, Failed failed)
{
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid()) {
        if (failed)
            failed(Error{"desktop", EINVAL, "the address is not valid"});
        return;
    }
    open(address.toString(QUrl::FullyEncoded).toStdString(), Opening::page, std::move(failed));
}

void FreedesktopDesktop::revealFile(const std::filesystem::path& file, Failed failed)
{
    std::string folder = file.parent_path().string();
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        open(std::move(folder), Opening::folder, std::move(failed));
        return;
    }
    // The bus starts an activatable file manager for the call; one that is missing or refuses
    // answers with an error, and the folder opens instead.
    auto call = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                               fileManagerService, QStringLiteral("ShowItems"));
    call << QStringList{fileUrl(file).toString(QUrl::FullyEncoded)} << QString();
    auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(call), m_watches.get());
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, reply,
                     [this, reply, folder = std::move(folder), failed = std::move(failed)] {
                         reply->deleteLater();
                         if (reply->isError())
                             open(folder, Opening::folder, failed);
                     });
}

void FreedesktopDesktop::open(std::string target, Opening opening, Failed failed)
{
    // Starting a process takes a moment: never on the main thread.
    QThreadPool::globalInstance()->start([this, target = std::move(target), opening, failed = std::move(failed),
                                          alive = std::weak_ptr<int>(m_alive), &main = m_main] {
        auto started = std::make_shared<Result<DetachedChild>>(startOpener(target));
        main.post([this, alive, started, opening, failed] {
            if (!alive.lock())
                return;
            if (!*started) {
                if (failed)
                    failed(noOpener(opening));
                return;
            }
            const pid_t pid = (*started)->pid;
            if (!(*started)->exit.isOpen())
                return;
            auto* watch = new QSocketNotifier((*started)->exit.get(), QSocketNotifier::Read, m_watches.get());
            QObject::connect(watch, &QSocketNotifier::activated, watch, [watch, started, pid, opening, failed] {
                siginfo_t end{};
                const int answer = ::waitid(P_PID, pid, &end, WEXITED | WNOHANG);
                if (answer == 0 && end.si_pid == 0)
                    return; // not ended yet
                watch->setEnabled(false);
                watch->deleteLater(); // with it goes `started`, and its pidfd
                if (answer != 0)
                    return; // collected elsewhere: nothing to tell
                const auto failure = openerFailure(opening, end.si_code != CLD_EXITED, end.si_status);
                if (failure && failed)
                    failed(*failure);
            });
        });
    });
}

} // namespace tarnwick::platform
