#include "design/BundledFonts.h"

#include "design/ResourcesDirectory.h"
#include "design/TarnwickType.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QString>

namespace tarnwick::design {
namespace {

// Medium, SemiBold and Bold are the display faces.
constexpr const char* textFaces[] = {
    "Geist-Regular.ttf",    "Geist-UltraBlack.ttf",   "GeistMono-Regular.ttf",
    "GeistMono-Medium.ttf", "GeistMono-SemiBold.ttf", "GeistMono-Bold.ttf",
};
constexpr const char* displayFaces[] = {"Geist-Medium.otf", "Geist-SemiBold.otf", "Geist-Bold.otf"};

} // namespace

void BundledFonts::registerFonts()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    // An application's font database goes with it; a later application registers again.
    static QPointer<QGuiApplication> registeredWith;
    if (registeredWith == application)
        return;
    registeredWith = application;
    TarnwickType::registerBundledFonts();
    const auto resources = resourcesDirectory();
    if (!resources)
        return;
    for (const char* face : textFaces)
        QFontDatabase::addApplicationFont(QString::fromStdString((*resources / "fonts" / face).string()));
}

std::vector<std::filesystem::path> BundledFonts::files()
{
    std::vector<std::filesystem::path> result;
    const auto resources = resourcesDirectory();
    if (!resources)
        return result;
    auto add = [&](const char* face) {
        std::error_code error;
        auto file = *resources / "fonts" / face;
        if (std::filesystem::is_regular_file(file, error))
            result.push_back(std::move(file));
    };
    for (const char* face : textFaces)
        add(face);
    for (const char* face : displayFaces)
        add(face);
    return result;
}

} // namespace tarnwick::design
