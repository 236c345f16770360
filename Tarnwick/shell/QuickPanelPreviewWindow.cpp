#include "shell/QuickPanelPreviewWindow.h"

#include "design/TarnwickStyle.h"
#include "shell/ApplicationIcon.h"
#include "shell/ModelHosting.h"
#include "shell/WindowAccessibility.h"
#include "shell/WindowGeometry.h"
#include "ui/Views.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace tarnwick::app {

QuickPanelPreviewWindow::QuickPanelPreviewWindow(const std::shared_ptr<AppModel>& model, menubar::QuickPanelView view,
                                                 std::shared_ptr<platform::Clipboard> clipboard)
    // Titled and closable only: no minimise or maximise button.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    view.resizePanel = [this, alive = std::weak_ptr<bool>(m_alive)](double height) {
        if (const auto live = alive.lock(); live && *live)
            resizeContent(height);
    };
    m_content = new design::SednikHostingView(design::TarnwickStyle::theme(), std::nullopt, false,
                                              [&view] {
                                                  return ui::component(view).frame(ui::View::FlexibleFrame{
                                                      .maxWidth = INFINITY, .maxHeight = INFINITY,
                                                      .alignment = ui::Alignment::top});
                                              });
    markAsAppWindow(*this);
    setWindowTitle(QStringLiteral("Tarnwick menu"));
    setWindowIcon(applicationIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    m_modelConnection = hostModel(m_content->hosting(), model, std::move(clipboard));
    setFixedSize(int(quickPanelWidth), 420);
    if (const auto* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

QuickPanelPreviewWindow::~QuickPanelPreviewWindow()
{
    *m_alive = false;
}

void QuickPanelPreviewWindow::setAppearance(design::ColorScheme scheme, bool reduceMotion)
{
    setHostAppearance(m_content->hosting(), scheme, reduceMotion);
}

void QuickPanelPreviewWindow::resizeContent(double wantedHeight)
{
    if (const auto height = clampedPanelHeight(wantedHeight))
        setFixedSize(int(quickPanelWidth), int(std::lround(*height)));
}

} // namespace tarnwick::app
