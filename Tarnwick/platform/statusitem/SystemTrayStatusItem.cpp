#include "platform/statusitem/SystemTrayStatusItem.h"

#include "platform/statusitem/StatusImageQt.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace tarnwick::platform {

struct SystemTrayStatusItem::State
{
    QMenu menu; // outlives the icon that shows it
    QSystemTrayIcon icon;
    ClickHandler onClick;
    bool visible = true;
};

SystemTrayStatusItem::SystemTrayStatusItem() : m_state(std::make_unique<State>())
{
    m_state->icon.setIcon(QIcon::fromTheme(QStringLiteral("com.quillmoor.tarnwick")));
    QObject::connect(&m_state->icon, &QSystemTrayIcon::activated, &m_state->icon,
                     [state = m_state.get()](QSystemTrayIcon::ActivationReason reason) {
                         // A right click opens the menu, where there is one.
                         if (!state->onClick || (reason == QSystemTrayIcon::Context && !state->menu.isEmpty()))
                             return;
                         const QPoint at = QCursor::pos();
                         if (reason == QSystemTrayIcon::Trigger)
                             state->onClick({StatusClick::Button::left, at.x(), at.y()});
                         else if (reason == QSystemTrayIcon::Context)
                             state->onClick({StatusClick::Button::right, at.x(), at.y()});
                     });
    showWhenReady();
}

// A tray icon without a picture is not shown: the toolkit would only warn.
void SystemTrayStatusItem::showWhenReady()
{
    m_state->icon.setVisible(m_state->visible && !m_state->icon.icon().isNull());
}

SystemTrayStatusItem::~SystemTrayStatusItem() = default;

void SystemTrayStatusItem::setImage(const std::vector<StatusImage>& squares)
{
    QIcon icon;
    for (const StatusImage& square : squares)
        if (!square.isNull())
            icon.addPixmap(QPixmap::fromImage(toQImage(square)));
    if (!icon.isNull())
        m_state->icon.setIcon(icon);
    showWhenReady();
}

// The tooltip is all such a tray shows of the item in words: the short reading heads it, as the
// notifier item's tooltip title does.
void SystemTrayStatusItem::setToolTip(const std::string& title, const std::string& text)
{
    const QString heading = QString::fromStdString(title);
    m_state->icon.setToolTip(text.empty() ? heading : heading + QLatin1Char('\n') + QString::fromStdString(text));
}

void SystemTrayStatusItem::setMenu(std::vector<StatusMenuEntry> entries)
{
    m_state->menu.clear();
    for (auto& entry : entries) {
        if (entry.isSeparator()) {
            m_state->menu.addSeparator();
            continue;
        }
        const QString label = QString::fromStdString(entry.label).replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = m_state->menu.addAction(label);
        QObject::connect(action, &QAction::triggered, action, std::move(entry.action));
        if (m_state->menu.actions().size() == 1)
            m_state->menu.setDefaultAction(action);
    }
    m_state->icon.setContextMenu(m_state->menu.isEmpty() ? nullptr : &m_state->menu);
}

void SystemTrayStatusItem::setTitle(const std::string&) {}

void SystemTrayStatusItem::setAccessibleName(const std::string&) {}

void SystemTrayStatusItem::setVisible(bool visible)
{
    m_state->visible = visible;
    showWhenReady();
}

StatusItemForm SystemTrayStatusItem::form() const
{
    return StatusItemForm::systemTray;
}

void SystemTrayStatusItem::setClickHandler(ClickHandler handler)
{
    m_state->onClick = std::move(handler);
}

void SystemTrayStatusItem::setFormHandler(FormHandler) {}

void SystemTrayStatusItem::setTrayStartingHandler(std::function<void()>) {}

} // namespace tarnwick::platform
