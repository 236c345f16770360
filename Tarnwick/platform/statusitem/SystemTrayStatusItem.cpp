#include "platform/statusitem/SystemTrayStatusItem.h"

#include "platform/statusitem/StatusImageQt.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace tarnwick::platform {

struct SystemTrayStatusItem::State
{
    QSystemTrayIcon icon;
    ClickHandler onClick;
    bool visible = true;
};

SystemTrayStatusItem::SystemTrayStatusItem() : m_state(std::make_unique<State>())
{
    m_state->icon.setIcon(QIcon::fromTheme(QStringLiteral("com.quillmoor.tarnwick")));
    QObject::connect(&m_state->icon, &QSystemTrayIcon::activated, &m_state->icon,
                     [state = m_state.get()](QSystemTrayIcon::ActivationReason reason) {
                         if (!state->onClick)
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

bool SystemTrayStatusItem::isAvailableHere()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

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

// The tooltip is all such a tray shows of the item in words: the program's name heads it, as the
// notifier item's tooltip title does.
void SystemTrayStatusItem::setToolTip(const std::string& text)
{
    const QString name = QStringLiteral("Tarnwick");
    m_state->icon.setToolTip(text.empty() ? name : name + QLatin1Char('\n') + QString::fromStdString(text));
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

} // namespace tarnwick::platform
