#pragma once

// The program's place in the desktop's tray: owns the status item and everything it shows (the
// meter drawn at each tray size, the runway title, the tooltip, the words for screen readers, the
// menu), and follows whether a tray shows it. The item's presence is unknown until it first
// settles, shown while a tray shows it, lost while the tray has gone and its grace runs, and gone
// once the grace has passed without a tray: noTrayGrace at the start, trayLossGrace after a tray
// that showed the item went, counted again from the moment its watcher is back on the bus (a
// shell restarting on a busy machine). The owner hears only when the tray goes (past the grace)
// and when it comes back, and every click on the item. Main thread.
#include "app/SettingsStore.h"
#include "limits/LimitsState.h"
#include "platform/appearance/DesktopAppearance.h"
#include "platform/clock/Clock.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/statusitem/StatusItem.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::app {

enum class TrayPresence
{
    unknown,
    shown,
    lost,
    gone,
};

class Tray
{
public:
    // How long a tray host that starts after the program (at login) is waited for.
    static constexpr std::chrono::milliseconds noTrayGrace{3000};
    // How long a tray host that went away (a panel or shell restarting) is waited for, from its
    // going or from its watcher's return, whichever came last.
    static constexpr std::chrono::milliseconds trayLossGrace{15000};

    struct Events
    {
        std::function<void(const platform::StatusClick&)> clicked;
        std::function<void()> gone; // no tray has shown the item within the grace
        std::function<void()> back; // a tray shows it again after it was gone
        std::function<void(std::string_view)> trace;
    };

    struct Look
    {
        const SettingsStore* settings = nullptr;
        const platform::Clock* clock = nullptr;
        // XDG_CURRENT_DESKTOP, for the colour of the title and the panel the meter sits on.
        std::string currentDesktop;
        std::function<platform::DesktopColorScheme()> colorScheme;
    };

    Tray(std::unique_ptr<platform::StatusItem> item, platform::MainExecutor& main, Look look, Events events);
    ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    // Draws the meter of `state` with its title, tooltip and words.
    void show(const limits::LimitsState& state);
    void setMenu(std::vector<platform::StatusMenuEntry> entries);

    TrayPresence presence() const { return m_presence; }
    // Whether the item counts as showing: until it has been gone past its grace.
    bool shows() const { return m_presence != TrayPresence::gone; }
    // Whether a tray shows it at this moment.
    bool isAvailable() const { return m_item->isAvailable(); }
    platform::StatusItem& item() const { return *m_item; }
    // The item's length in points: the meter's, plus the runway title's width and 8.
    double length() const { return m_length; }

private:
    void formChanged(platform::StatusItemForm form);
    void startGrace(std::chrono::milliseconds grace);
    void trace(std::string_view step) const;

    std::unique_ptr<platform::StatusItem> m_item;
    platform::MainExecutor& m_main;
    Look m_look;
    Events m_events;
    TrayPresence m_presence = TrayPresence::unknown;
    unsigned m_grace = 0; // each grace started; only the last one ends
    double m_length = 30;
    std::shared_ptr<Tray*> m_alive;
};

} // namespace tarnwick::app
