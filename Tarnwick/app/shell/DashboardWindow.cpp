#include "app/shell/DashboardWindow.h"

#include "app/shell/ModelHosting.h"
#include "app/shell/WindowGeometry.h"
#include "dashboard/DashboardToolbarChips.h"
#include "dashboard/DashboardToolbarControls.h"
#include "dashboard/DashboardView.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "ui/Views.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace tarnwick::app {

namespace {

ui::HostView* toolbarItem(const ui::View& item, QWidget* parent)
{
    auto* host = new ui::HostView(design::sednikTheme(item, design::TarnwickStyle::theme()),
                                  ui::HostView::Options{.sizing = ui::HostView::Sizing::content}, parent);
    host->setAttribute(Qt::WA_NoSystemBackground);
    return host;
}

} // namespace

DashboardWindow::DashboardWindow(const std::shared_ptr<AppModel>& model, QSizeF contentSize)
    : QWidget(nullptr, Qt::Window), m_chips(toolbarItem(ui::component(dashboard::DashboardToolbarChips{}), nullptr)),
      m_controls(toolbarItem(ui::component(dashboard::DashboardToolbarControls{}), nullptr)),
      m_content(new design::SednikHostingView(design::TarnwickStyle::theme(), std::nullopt, false,
                                              [] { return ui::component(dashboard::DashboardView{}); }))
{
    setWindowTitle(QStringLiteral("Tarnwick"));
    setAutoFillBackground(true);

    auto* topBar = new QWidget;
    topBar->setFixedHeight(topBarHeight);
    auto* bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(16, 0, 16, 0);
    bar->addWidget(m_chips, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(m_controls, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(m_content, 1);

    for (auto* host : {m_chips, m_controls, &m_content->hosting()})
        m_connections.push_back(hostModel(*host, model));

    const QSize size(int(std::lround(contentSize.width())), int(std::lround(contentSize.height())));
    const QSizeF minimum = dashboardMinimumSize(contentSize);
    setMinimumSize(int(std::lround(minimum.width())), int(std::lround(minimum.height())));
    resize(size);
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

QColor DashboardWindow::backgroundColor(design::ColorScheme scheme)
{
    return scheme == design::ColorScheme::dark ? QColor::fromRgbF(0.051f, 0.051f, 0.055f)
                                               : QColor::fromRgbF(0.969f, 0.969f, 0.973f);
}

void DashboardWindow::setAppearance(design::ColorScheme scheme, bool reduceMotion)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, backgroundColor(scheme));
    setPalette(colors);
    for (auto* host : {m_chips, m_controls, &m_content->hosting()})
        setHostAppearance(*host, scheme, reduceMotion);
}

void DashboardWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_onClose)
        m_onClose();
}

} // namespace tarnwick::app
