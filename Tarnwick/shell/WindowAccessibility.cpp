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
    if (!widget || !widget->isWindow() || !widget->property(appWindowProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void markAsAppWindow(QWidget& window)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(windowFactory); });
    window.setProperty(appWindowProperty, true);
}

} // namespace tarnwick::app
