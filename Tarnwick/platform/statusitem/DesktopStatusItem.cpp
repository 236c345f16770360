#include "platform/statusitem/DesktopStatusItem.h"

#include "platform/statusitem/ClassicTrayWatcher.h"
#include "platform/statusitem/StatusNotifierItem.h"
#include "platform/statusitem/SystemTrayStatusItem.h"

#include <QTimer>
#include <chrono>

namespace tarnwick::platform {
namespace {

// A shell or panel that restarts brings back its classic tray and its notifier watcher together,
// the classic tray often a moment first. Where a notifier host has shown the item, a classic tray
// that comes while none does is taken only after this long without a watcher coming back.
constexpr std::chrono::milliseconds classicSettle{3000};

} // namespace

struct DesktopStatusItem::State
{
    StatusNotifierItem notifierItem;
    ClassicTrayWatcher classicTray;
    std::unique_ptr<SystemTrayStatusItem> trayIcon;
    QTimer classicHold;
    bool notifierShowed = false; // a notifier host has shown the item in this run
    std::vector<StatusImage> squares;
    std::string toolTipTitle = "Tarnwick";
    std::string toolTip;
    std::vector<StatusMenuEntry> menu;
    std::string title;
    std::string accessibleName = "Tarnwick";
    bool visible = true;
    ClickHandler onClick;
    FormHandler onForm;
    std::function<void()> onTrayStarting;
    StatusItemForm form = StatusItemForm::none;
    bool settled = false;

    void apply(StatusItem& item) const
    {
        item.setImage(squares);
        item.setToolTip(toolTipTitle, toolTip);
        item.setMenu(menu);
        item.setTitle(title);
        item.setAccessibleName(accessibleName);
        item.setVisible(visible);
    }

    template <class Change>
    void forEachShown(const Change& change)
    {
        change(notifierItem);
        if (trayIcon)
            change(*trayIcon);
    }

    // Where a notifier host showed the item, a classic tray that comes or goes, or the notifier
    // item's loss, holds a new toolkit icon back for a while.
    void holdClassic()
    {
        if (notifierShowed && notifierItem.form() != StatusItemForm::statusNotifierItem)
            classicHold.start();
    }

    // Called when the notifier item's registration changes, when a classic tray comes or goes, and
    // when a hold ends. While a watcher may still show the notifier item no toolkit icon is made:
    // it would be a second icon in the same tray (the toolkit hands it to that watcher too).
    void chooseForm()
    {
        StatusItemForm next = notifierItem.form();
        if (next == StatusItemForm::statusNotifierItem) {
            notifierShowed = true;
            classicHold.stop();
            trayIcon.reset();
        } else if (classicTray.isAvailable() &&
                   (trayIcon || (!notifierItem.watcherMayShow() && !classicHold.isActive()))) {
            if (!trayIcon) {
                trayIcon = std::make_unique<SystemTrayStatusItem>();
                apply(*trayIcon);
                trayIcon->setClickHandler([this](const StatusClick& click) {
                    if (onClick)
                        onClick(click);
                });
            }
            next = StatusItemForm::systemTray;
        } else {
            trayIcon.reset();
        }
        // The first outcome is told even when it is none: no tray at all.
        if (settled && next == form)
            return;
        settled = true;
        form = next;
        if (onForm)
            onForm(form);
    }
};

DesktopStatusItem::DesktopStatusItem() : m_state(std::make_unique<State>())
{
    State* state = m_state.get();
    state->notifierItem.setClickHandler([state](const StatusClick& click) {
        if (state->onClick)
            state->onClick(click);
    });
    // Until the notifier item has settled the form stays none, so that a desktop with a watcher
    // never sees the toolkit's icon come and go.
    state->classicHold.setSingleShot(true);
    state->classicHold.setInterval(classicSettle);
    QObject::connect(&state->classicHold, &QTimer::timeout, [state] { state->chooseForm(); });
    state->notifierItem.setFormHandler([state](StatusItemForm) {
        state->holdClassic();
        state->chooseForm();
    });
    state->notifierItem.setWatcherMayShowHandler([state] {
        if (state->settled)
            state->chooseForm();
    });
    state->notifierItem.setTrayStartingHandler([state] {
        if (state->onTrayStarting)
            state->onTrayStarting();
    });
    // A classic tray is followed only once the notifier item has settled, as above.
    state->classicTray.setChangeHandler([state] {
        if (!state->settled)
            return;
        state->holdClassic();
        state->chooseForm();
    });
}

DesktopStatusItem::~DesktopStatusItem() = default;

void DesktopStatusItem::setImage(const std::vector<StatusImage>& squares)
{
    m_state->squares = squares;
    m_state->forEachShown([&](StatusItem& item) { item.setImage(squares); });
}

void DesktopStatusItem::setToolTip(const std::string& title, const std::string& text)
{
    m_state->toolTipTitle = title;
    m_state->toolTip = text;
    m_state->forEachShown([&](StatusItem& item) { item.setToolTip(title, text); });
}

void DesktopStatusItem::setMenu(std::vector<StatusMenuEntry> entries)
{
    m_state->menu = std::move(entries);
    m_state->forEachShown([&](StatusItem& item) { item.setMenu(m_state->menu); });
}

void DesktopStatusItem::setTitle(const std::string& title)
{
    m_state->title = title;
    m_state->forEachShown([&](StatusItem& item) { item.setTitle(title); });
}

void DesktopStatusItem::setAccessibleName(const std::string& name)
{
    m_state->accessibleName = name;
    m_state->forEachShown([&](StatusItem& item) { item.setAccessibleName(name); });
}

void DesktopStatusItem::setVisible(bool visible)
{
    m_state->visible = visible;
    m_state->forEachShown([&](StatusItem& item) { item.setVisible(visible); });
}

StatusItemForm DesktopStatusItem::form() const
{
    return m_state->form;
}

void DesktopStatusItem::setClickHandler(ClickHandler handler)
{
    m_state->onClick = std::move(handler);
}

void DesktopStatusItem::setFormHandler(FormHandler handler)
{
    m_state->onForm = std::move(handler);
}

void DesktopStatusItem::setTrayStartingHandler(std::function<void()> handler)
{
    m_state->onTrayStarting = std::move(handler);
}

} // namespace tarnwick::platform
