#include "platform/window/SurfaceCoverage.h"

#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <utility>

namespace tarnwick::platform {
namespace {

const QString watchName = QStringLiteral("tarnwickCoverageWatch");

class SurfaceWatch final : public QObject
{
public:
    SurfaceWatch(QWindow& window, WindowCoverage& coverage, const char* property)
        : QObject(&window), m_window(window), m_coverage(coverage), m_property(property)
    {
        setObjectName(watchName);
        window.installEventFilter(this);
        if (window.handle() != nullptr)
            watch();
    }
    ~SurfaceWatch() override { forget(); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::PlatformSurface) {
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
                watch();
            else if (m_id != 0) {
                forget();
                // The next native window starts out uncovered until the server says otherwise.
                m_window.setProperty(m_property, false);
            }
        }
        return false;
    }

    void watch()
    {
        forget();
        m_id = m_window.winId();
        m_coverage.watch(m_id, [window = QPointer<QWindow>(&m_window), property = m_property](bool covered) {
            if (window)
                window->setProperty(property, covered);
        });
    }

    void forget()
    {
        if (m_id == 0)
            return;
        m_coverage.forget(std::exchange(m_id, 0));
    }

    QWindow& m_window;
    WindowCoverage& m_coverage;
    const char* m_property;
    std::uintptr_t m_id = 0;
};

} // namespace

void followCoverage(QWindow& window, WindowCoverage& coverage, const char* coveredProperty)
{
    if (window.findChild<QObject*>(watchName, Qt::FindDirectChildrenOnly) == nullptr)
        new SurfaceWatch(window, coverage, coveredProperty);
}

} // namespace tarnwick::platform
