#include "dashboard/overview/ShareCardRenderer.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/overview/ShareCardView.h"
#include "platform/files/FileIO.h"
#include "ui/RenderToImage.h"
#include "ui/Views.h"

#include <QBuffer>
#include <QImageWriter>

namespace tarnwick::dashboard::ShareCardRenderer {

std::string fileName(platform::Date now)
{
    return "Tarnwick-week-" + analytics::TarnwickFormat::dayKey(now) + ".png";
}

QImage image(const analytics::DashboardCalculator::WeekSummary& week, const analytics::DashboardSnapshot& snapshot)
{
    return ui::renderToImage(ui::component(ShareCardView{week, snapshot.apiEquivalent, snapshot.planEquivalent}),
                             scale);
}

std::optional<std::filesystem::path> render(const analytics::DashboardCalculator::WeekSummary& week,
                                            const analytics::DashboardSnapshot& snapshot, const ShareTargets& targets,
                                            platform::Date now)
{
    const QImage drawn = image(week, snapshot);
    if (drawn.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(drawn) || png.isEmpty())
        return std::nullopt;

    if (!targets.downloads)
        return std::nullopt;
    const auto folder = targets.downloads->location();
    if (!folder || folder->empty())
        return std::nullopt;
    const auto file = *folder / fileName(now);
    // Written beside and renamed into place, so a failed write never leaves half an image.
    const std::string_view bytes(png.constData(), static_cast<std::size_t>(png.size()));
    if (!platform::writeFileAtomically(file, bytes, 0644, platform::Durability::unsynced))
        return std::nullopt;

    if (targets.clipboard)
        targets.clipboard->setPngImage(std::string(bytes), scale);
    if (targets.desktop)
        targets.desktop->revealFile(file);
    return file;
}

} // namespace tarnwick::dashboard::ShareCardRenderer
