#pragma once

// Follows the classic (XEmbed) system tray of the X screen for as long as it lives: the owner of
// the selection _NET_SYSTEM_TRAY_S<screen>, told by the MANAGER message a tray sends when it starts
// and by the destruction of its window when it ends. An owner that only hands icons on to a
// notifier watcher (Plasma's XEmbed bridge) is no tray. Without an X11 display it never finds one.
// Needs the GUI application; main thread.
#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

namespace tarnwick::platform {

class ClassicTrayWatcher final : public QAbstractNativeEventFilter
{
public:
    ClassicTrayWatcher();
    ~ClassicTrayWatcher() override;
    ClassicTrayWatcher(const ClassicTrayWatcher&) = delete;
    ClassicTrayWatcher& operator=(const ClassicTrayWatcher&) = delete;

    // A tray holds the selection and is no bridge that hands icons on to a notifier watcher.
    bool isAvailable() const { return m_owner != 0 && !m_ownerIsBridge; }
    // Called after the tray appears or goes away.
    void setChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Reads the selection's owner and follows its window; tells a change.
    void lookAgain();

    std::uint32_t m_selection = 0; // the atom _NET_SYSTEM_TRAY_S<screen>
    std::uint32_t m_manager = 0;   // the atom MANAGER
    std::uint32_t m_root = 0;
    std::uint32_t m_owner = 0;
    bool m_ownerIsBridge = false;
    std::function<void()> m_onChange;
};

} // namespace tarnwick::platform
