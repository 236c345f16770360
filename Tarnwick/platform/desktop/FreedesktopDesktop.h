#pragma once

// Desktop services of a freedesktop session. Addresses open with xdg-open, started off the main
// thread in a session of its own; its end is then watched by the main loop (a pidfd, no thread
// waits for it), and an opener that ends saying it opened nothing is reported as one that could
// not be started is (xdg-open ends with 3 when nothing is set up to open the address). Files are
// shown by the file manager's FileManager1 interface on the session bus or, when no file manager
// answers it, by opening their folder the same way. Where the kernel has no pidfd_open, an opener
// that started is taken as having opened. Needs the application's event loop; used on the main thread.
#include "platform/desktop/Desktop.h"
#include "platform/dispatch/MainExecutor.h"

#include <QObject>
#include <memory>
#include <optional>

namespace tarnwick::platform {

class FreedesktopDesktop final : public Desktop
{
public:
    // What an opener is asked to show, for the words of its failure.
    enum class Opening
    {
        page,
        folder,
    };

    explicit FreedesktopDesktop(MainExecutor& main);
    ~FreedesktopDesktop() override;
    FreedesktopDesktop(const FreedesktopDesktop&) = delete;
    FreedesktopDesktop& operator=(const FreedesktopDesktop&) = delete;

    void openUrl(const std::string& url, Failed failed) override;
    void revealFile(const std::filesystem::path& file, Failed failed) override;

    // No opener could be started.
    static Error noOpener(Opening opening);
    // What the opener's end says: none for a clean exit, else why nothing opened (from its exit
    // status, or the signal that ended it when `signaled`).
    static std::optional<Error> openerFailure(Opening opening, bool signaled, int code);

private:
    // Starts xdg-open on `target` (an address, or a local path) and reports its failure.
    void open(std::string target, Opening opening, Failed failed);

    MainExecutor& m_main;
    std::unique_ptr<QObject> m_watches; // parent of the exit watches and bus calls under way
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace tarnwick::platform
