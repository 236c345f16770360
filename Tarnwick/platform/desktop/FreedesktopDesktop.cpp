#include "platform/desktop/FreedesktopDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

namespace tarnwick::platform {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

QUrl fileUrl(const std::filesystem::path& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

} // namespace

void FreedesktopDesktop::openUrl(const std::string& url)
{
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid())
        return;
    // Starting the desktop's opener takes tens of milliseconds: never on the main thread.
    QThreadPool::globalInstance()->start([text = address.toString(QUrl::FullyEncoded)] {
        QProcess::startDetached(QStringLiteral("xdg-open"), {text});
    });
}

void FreedesktopDesktop::revealFile(const std::filesystem::path& file)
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
            return;
    }
    QDesktopServices::openUrl(fileUrl(file.parent_path()));
}

} // namespace tarnwick::platform
