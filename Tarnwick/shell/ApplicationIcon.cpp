#include "shell/ApplicationIcon.h"

#include "design/ResourcesDirectory.h"

#include <QString>
#include <filesystem>
#include <system_error>

namespace tarnwick::app {

QIcon applicationIcon()
{
    static const QIcon icon = [] {
        const QString name = QStringLiteral("com.quillmoor.tarnwick");
        if (const auto resources = design::resourcesDirectory()) {
            const auto file = *resources / "icons" / (name.toStdString() + ".svg");
            std::error_code error;
            if (std::filesystem::is_regular_file(file, error)) {
                QIcon fromFile(QString::fromStdString(file.string()));
                if (!fromFile.pixmap(32).isNull())
                    return fromFile;
            }
        }
        return QIcon::fromTheme(name);
    }();
    return icon;
}

} // namespace tarnwick::app
