#include "dashboard/settings/ProviderLogos.h"

#include "design/ResourcesDirectory.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <system_error>

namespace tarnwick::dashboard {
namespace {

// Our logo files are a few kilobytes; anything far larger is not one of them.
constexpr qint64 maximumFileBytes = 256 * 1024;

bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0)
                return true;
    }
    return false;
}

} // namespace

ProviderLogos::ProviderLogos(std::optional<std::filesystem::path> directory) : m_directory(std::move(directory)) {}

const std::shared_ptr<ProviderLogos>& ProviderLogos::shared()
{
    static const auto logos = [] {
        const auto resources = design::resourcesDirectory();
        return std::make_shared<ProviderLogos>(resources ? std::optional(*resources / "logos") : std::nullopt);
    }();
    return logos;
}

std::optional<QImage> ProviderLogos::logo(std::string_view id)
{
    const std::string key(id);
    if (auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    auto image = load(id);
    ++m_fileLookups;
    return m_cache.emplace(key, std::move(image)).first->second;
}

QImage ProviderLogos::variant(std::string_view id, std::string_view colorHex, design::ColorScheme scheme,
                              const std::function<QImage()>& make)
{
    auto [entry, made] = m_variants.try_emplace({std::string(id), std::string(colorHex), scheme});
    if (made)
        entry->second = make();
    return entry->second;
}

void ProviderLogos::release()
{
    m_cache.clear();
    m_variants.clear();
}

std::optional<QImage> ProviderLogos::load(std::string_view id) const
{
    // An id is a catalogue key; one that could leave the folder names no logo.
    if (!m_directory || id.empty() || id.find_first_of("/\\") != std::string_view::npos || id.front() == '.')
        return std::nullopt;
    const auto path = *m_directory / ("logo-" + std::string(id) + ".svg");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileBytes)
        return std::nullopt;
    QSvgRenderer svg(file.readAll());
    if (!svg.isValid())
        return std::nullopt;

    // Fitted into the square with its own aspect ratio, centred.
    QSizeF shape = svg.viewBoxF().size();
    if (shape.isEmpty())
        shape = QSizeF(svg.defaultSize());
    if (shape.isEmpty())
        return std::nullopt;
    shape.scale(pixelSize, pixelSize, Qt::KeepAspectRatio);
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF((pixelSize - shape.width()) / 2, (pixelSize - shape.height()) / 2, shape.width(),
                                    shape.height()));
    }
    if (!hasInk(image))
        return std::nullopt;
    return image;
}

} // namespace tarnwick::dashboard
