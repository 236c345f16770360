#pragma once

// The program's icon in the desktop's tray: the meter picture, a tooltip, the runway title
// beside it where the tray shows one, and the clicks on it. Owned by the application delegate;
// every member runs on the main thread. When no tray exists on this desktop the item keeps what
// it is given and shows it as soon as a tray appears.
#include "platform/statusitem/StatusImage.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tarnwick::platform {

// The sides in pixels of the square icons trays ask for, smallest first.
inline constexpr std::array<int, 6> trayIconSides{16, 22, 24, 32, 44, 48};

struct StatusClick
{
    enum class Button
    {
        left,
        right,
    };
    Button button = Button::left;
    // Where the click happened, in the GUI's screen coordinates (device-independent pixels, y
    // growing downwards): the place the quick panel opens next to.
    int x = 0;
    int y = 0;

    bool operator==(const StatusClick&) const = default;
};

// One entry of the item's menu: a label and what it does, or a separator (an empty label).
struct StatusMenuEntry
{
    std::string label;
    std::function<void()> action;

    bool isSeparator() const { return label.empty(); }
};

// How the item currently shows.
enum class StatusItemForm
{
    statusNotifierItem, // our own item, shown by the tray host on the session bus
    systemTray,         // the toolkit's tray icon, for trays without such a host
    none,               // no tray on this desktop
};

class StatusItem
{
public:
    using ClickHandler = std::function<void(const StatusClick&)>;
    using FormHandler = std::function<void(StatusItemForm)>;

    virtual ~StatusItem() = default;

    // The meter as square icons, one for each side of trayIconSides in that order, each drawn at
    // its own size; a tray shows the one that fits its panel.
    virtual void setImage(const std::vector<StatusImage>& squares) = 0;
    // A short first line ("Tarnwick — Codex 20% left") and the full lines below it, joined by "\n"
    // (empty for none).
    virtual void setToolTip(const std::string& title, const std::string& text) = 0;
    // The runway title shown beside the icon by trays that show labels; empty for none.
    virtual void setTitle(const std::string& title) = 0;
    // What screen readers say for the icon: the program's name and the meter's state in words
    // ("Tarnwick: Codex 40% left, …"). A new item reads "Tarnwick".
    virtual void setAccessibleName(const std::string& name) = 0;
    // The menu trays open on a right click, top to bottom; the first entry is the default. Actions run
    // on the main thread after the tray's call has been answered.
    virtual void setMenu(std::vector<StatusMenuEntry> entries) = 0;
    // Shown or hidden in the tray; a new item is visible.
    virtual void setVisible(bool visible) = 0;

    virtual StatusItemForm form() const = 0;
    bool isAvailable() const { return form() != StatusItemForm::none; }

    // Called for every left click on the icon, and for a right click where the tray shows no menu.
    virtual void setClickHandler(ClickHandler handler) = 0;
    // Called with the first outcome of showing the item (also when it is none: no tray at all), then
    // whenever the tray appears, goes away or changes its kind.
    virtual void setFormHandler(FormHandler handler) = 0;
    // Called when a tray that went away is seen starting again (its watcher is back on the bus),
    // before it shows the item: a tray slow to start is waited for from then.
    virtual void setTrayStartingHandler(std::function<void()> handler) = 0;
};

} // namespace tarnwick::platform
