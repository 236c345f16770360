#include "platform/downloads/StandardDownloadsFolder.h"

#include <QStandardPaths>
#include <QString>

namespace tarnwick::platform {

std::optional<std::filesystem::path> StandardDownloadsFolder::location() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        return std::nullopt;
    return std::filesystem::path(folder.toStdString());
}

} // namespace tarnwick::platform
