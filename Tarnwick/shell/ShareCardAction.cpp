#include "shell/ShareCardAction.h"

#include "dashboard/overview/ShareCardRenderer.h"
#include "platform/files/FileIO.h"

#include <QBuffer>
#include <QImageWriter>
#include <cerrno>
#include <system_error>

namespace tarnwick::app {

ShareCardAction::ShareCardAction(std::shared_ptr<platform::DownloadsFolder> downloads,
                                 std::shared_ptr<platform::Clipboard> clipboard,
                                 std::shared_ptr<platform::Desktop> desktop, platform::MainExecutor& main,
                                 const platform::Clock& clock)
    : m_downloads(std::move(downloads)), m_clipboard(std::move(clipboard)), m_desktop(std::move(desktop)), m_main(main),
      m_clock(clock), m_queue(std::make_unique<platform::SerialQueue>("tarnwick.share-card"))
{
}

ShareCardAction::~ShareCardAction()
{
    m_alive.reset();
    m_queue.reset();
}

platform::Result<ShareCardAction::Saved>
ShareCardAction::save(const QImage& card, const platform::DownloadsFolder& downloads, platform::Date now)
{
    if (card.isNull())
        return platform::Error{"share", EINVAL, "The card could not be drawn"};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(card) || png.isEmpty())
        return platform::Error{"share", EINVAL, "The card could not be encoded as PNG"};

    const auto folder = downloads.location();
    if (!folder || folder->empty())
        return platform::Error{"share", ENOENT, "This computer names no Downloads folder"};
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error)
        return platform::posixError(error.value(), "Could not make the folder", *folder);
    const auto file = *folder / dashboard::ShareCardRenderer::fileName(now);
    std::string bytes(png.constData(), static_cast<std::size_t>(png.size()));
    if (auto written = platform::writeFileAtomically(file, bytes, 0644, platform::Durability::unsynced); !written)
        return written.error();
    return Saved{file, std::move(bytes)};
}

void ShareCardAction::share(QImage card, dashboard::ShareReplies replies)
{
    const auto now = m_clock.now();
    m_queue->post([this, card = std::move(card), replies = std::move(replies), now,
                   alive = std::weak_ptr<int>(m_alive)]() mutable {
        auto saved = m_downloads ? save(card, *m_downloads, now)
                                 : platform::Result<Saved>(platform::Error{"share", ENOENT, "No Downloads folder"});
        m_main.post([this, alive, saved = std::move(saved), replies = std::move(replies)]() mutable {
            if (!alive.lock())
                return;
            if (!saved) {
                replies.saved(saved.error());
                return;
            }
            // The clipboard belongs to the UI thread; both only after the file is in place.
            if (m_clipboard)
                m_clipboard->setPngImage(saved->png, dashboard::ShareCardRenderer::scale);
            // The card is saved and copied whether or not a file manager shows it.
            replies.saved(saved->file);
            if (m_desktop)
                m_desktop->revealFile(saved->file, std::move(replies.notShown));
        });
    });
}

} // namespace tarnwick::app
