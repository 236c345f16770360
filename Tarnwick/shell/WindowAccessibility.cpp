#include "shell/WindowAccessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWindow>
#include <mutex>
#include <vector>

namespace tarnwick::app {

namespace {

constexpr const char* appWindowProperty = "tarnwickAppWindow";

bool isAppWindow(const QWidget& widget)
{
    return widget.isWindow() && widget.property(appWindowProperty).isValid();
}

QAccessibleInterface* windowFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !isAppWindow(*widget))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Role(widget->property(appWindowProperty).toInt()));
}

// The toolkit's application with our popups that show: it lists only the other top-level windows.
class ApplicationInterface : public QAccessibleApplication
{
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(popups().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const auto shown = popups();
        return std::size_t(index - windows) < shown.size() ? shown[std::size_t(index - windows)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int windows = QAccessibleApplication::childCount();
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 && index < windows)
            return index;
        const auto shown = popups();
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == child)
                return windows + int(i);
        return -1;
    }

private:
    static std::vector<QAccessibleInterface*> popups()
    {
        std::vector<QAccessibleInterface*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowType() == Qt::Popup && widget->isVisible() && isAppWindow(*widget))
                if (auto* face = QAccessible::queryAccessibleInterface(widget))
                    shown.push_back(face);
        return shown;
    }
};

QAccessibleInterface* applicationFactory(const QString&, QObject* object)
{
    return object == qApp ? new ApplicationInterface : nullptr;
}

} // namespace

void installWindowAccessibility()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QAccessible::installFactory(windowFactory);
        QAccessible::installFactory(applicationFactory);
    });
}

void markAsAppWindow(QWidget& window, QAccessible::Role role)
{
    installWindowAccessibility();
    window.setProperty(appWindowProperty, int(role));
}

void announceActivation(QWidget& window)
{
    QAccessible::State changed;
    changed.active = true;
    QAccessibleStateChangeEvent event(&window, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace tarnwick::app
