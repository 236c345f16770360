#include "platform/desktop/FreedesktopDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <cerrno>

namespace tarnwick::platform {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

QUrl fileUrl(const std::filesystem::path& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

} // namespace

Result<void> FreedesktopDesktop::openUrl(const std::string& url)
{
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid())
        return Error{"desktop", EINVAL, "the address is not valid"};
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return Error{"desktop", ENOENT, "no web browser could be started on this computer"};
    // Starting the desktop's opener takes tens of milliseconds: never on the main thread.
    QThreadPool::globalInstance()->start([opener, text = address.toString(QUrl::FullyEncoded)] {
        QProcess::startDetached(opener, {text});
    });
    return {};
}

Result<void> FreedesktopDesktop::revealFile(const std::filesystem::path& file)
{
    auto bus = QDBusConnection::sessionBus();
    const auto* names = bus.isConnected() ? bus.interface() : nullptr;
    // The file manager may be started by the bus on demand, so an activatable name counts too.
    const bool available = names && (names->isServiceRegistered(fileManagerService).value() ||
                                     names->activatableServiceNames().value().contains(fileManagerService));
    if (available) {
        auto call = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                   fileManagerService, QStringLiteral("ShowItems"));
        call << QStringList{fileUrl(file).toString(QUrl::FullyEncoded)} << QString();
        if (bus.send(call))
            return {};
    }
    if (!QDesktopServices::openUrl(fileUrl(file.parent_path())))
        return Error{"desktop", ENOENT, "no file manager could be started on this computer"};
    return {};
}

} // namespace tarnwick::platform
