#include "design/TarnwickType.h"

#include "design/ResourcesDirectory.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <mutex>
#include <string>

namespace tarnwick::design {

void TarnwickType::registerBundledFonts()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    static std::once_flag once;
    std::call_once(once, [] {
        const auto resources = resourcesDirectory();
        if (!resources)
            return;
        for (const char* face : {"Geist-Medium", "Geist-SemiBold", "Geist-Bold"}) {
            const auto file = *resources / "fonts" / (std::string(face) + ".otf");
            // Failure (-1) leaves the face to the platform's fallback.
            QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
        }
    });
}

FontDescription TarnwickType::display(double size, FontWeight weight)
{
    registerBundledFonts();
    FontWeight face = FontWeight::semibold;
    switch (weight) {
    case FontWeight::bold:
    case FontWeight::heavy:
    case FontWeight::black:
        face = FontWeight::bold;
        break;
    case FontWeight::regular:
    case FontWeight::medium:
        face = FontWeight::medium;
        break;
    default:
        break;
    }
    return {family, size, face, FontDescription::Design::standard};
}

} // namespace tarnwick::design
