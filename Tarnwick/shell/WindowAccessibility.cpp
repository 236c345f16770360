#include "shell/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <mutex>

namespace tarnwick::app {

namespace {

constexpr const char* appWindowProperty = "tarnwickAppWindow";

QAccessibleInterface* windowFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget ? widget->property(appWindowProperty) : QVariant();
    if (!widget || !widget->isWindow() || !role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

} // namespace

void markAsAppWindow(QWidget& window, QAccessible::Role role)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(windowFactory); });
    window.setProperty(appWindowProperty, int(role));
}

} // namespace tarnwick::app
