#pragma once

// The share action of the week strip: encodes the drawn card as PNG and saves it as
// "Tarnwick-week-<day>.png" in the Downloads folder on a worker of its own (the folder is made when
// missing; the file is written beside and renamed into place, so a failed write leaves nothing),
// then, on the main thread, puts the image on the clipboard, shows the file in the file manager
// and tells the view. One instance, owned by the delegate; its services outlive it.
#include "dashboard/overview/ShareAction.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/Desktop.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/downloads/DownloadsFolder.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarnwick::app {

class ShareCardAction
{
public:
    struct Saved
    {
        std::filesystem::path file;
        std::string png;
    };

    ShareCardAction(std::shared_ptr<platform::DownloadsFolder> downloads,
                    std::shared_ptr<platform::Clipboard> clipboard, std::shared_ptr<platform::Desktop> desktop,
                    platform::MainExecutor& main, const platform::Clock& clock);
    // Finishes a save already asked for; its answer is dropped.
    ~ShareCardAction();
    ShareCardAction(const ShareCardAction&) = delete;
    ShareCardAction& operator=(const ShareCardAction&) = delete;

    // As the week strip calls it: `replies.saved` runs on the main thread once the file is saved
    // and copied and the file manager is asked to show it, or with why it was not saved (then
    // nothing is copied or shown); `replies.notShown` when no file manager showed it.
    void share(QImage card, dashboard::ShareReplies replies);

    // The part that runs on the worker: encodes the card and writes it under the day's name.
    static platform::Result<Saved> save(const QImage& card, const platform::DownloadsFolder& downloads,
                                        platform::Date now);

private:
    std::shared_ptr<platform::DownloadsFolder> m_downloads;
    std::shared_ptr<platform::Clipboard> m_clipboard;
    std::shared_ptr<platform::Desktop> m_desktop;
    platform::MainExecutor& m_main;
    const platform::Clock& m_clock;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // Last, so its job finishes while what it uses still exists.
    std::unique_ptr<platform::SerialQueue> m_queue;
};

} // namespace tarnwick::app
