#include "shell/WindowPresentation.h"

#include "platform/window/X11Workspace.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

namespace tarnwick::app {

namespace {

// The toolkit ignores the window manager's activation while one of our popups holds the keyboard
// (the quick panel fading out after "Open Tarnwick"): the window would get the desktop's focus but
// never become the active window, so no key reached its focused control's ring and screen readers
// found it inactive. Once the popup has gone, the window the desktop focused is made active.
class ActivationAfterPopup : public QObject
{
public:
    ActivationAfterPopup(QWidget& popup, QWidget& window) : QObject(&popup), m_window(&window)
    {
        popup.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            // Queued: the toolkit leaves its popup mode after the hide is sent.
            QMetaObject::invokeMethod(
                qApp, [window = m_window] { takeDesktopActivation(window); }, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    static void takeDesktopActivation(const QPointer<QWidget>& window)
    {
        if (!window || !window->isVisible() || QApplication::activePopupWidget() != nullptr)
            return;
        if (QGuiApplication::focusWindow() == window->windowHandle() && QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
    }

    QPointer<QWidget> m_window;
};

} // namespace

void presentWindow(QWidget& window)
{
    // show() leaves a minimised window minimised.
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != &window)
        new ActivationAfterPopup(*popup, window);
    // The toolkit does not notice a window minimised by the window manager, and its activation
    // may be refused as focus stealing.
    platform::bringToUser(window.winId());
}

} // namespace tarnwick::app
