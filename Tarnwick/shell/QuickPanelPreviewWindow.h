#pragma once

// "Tarnwick menu": an ordinary titled window that shows the quick panel's content without the
// tray, as wide as the panel. Made once by the application delegate and kept when closed.
#include "design/ColorScheme.h"
#include "design/kit/SednikHostingView.h"
#include "menubar/QuickPanelView.h"
#include "model/AppModel.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/observe/Signal.h"

#include <QWidget>
#include <memory>

namespace tarnwick::app {

class QuickPanelPreviewWindow : public QWidget
{
public:
    // The content's resize requests set the window's height (220…700) at once.
    QuickPanelPreviewWindow(const std::shared_ptr<AppModel>& model, menubar::QuickPanelView view,
                            std::shared_ptr<platform::Clipboard> clipboard);
    ~QuickPanelPreviewWindow() override;

    void setAppearance(design::ColorScheme scheme, bool reduceMotion);
    void resizeContent(double wantedHeight);
    design::SednikHostingView& content() { return *m_content; }

private:
    design::SednikHostingView* m_content;
    platform::Connection m_modelConnection;
    // False once this window is being destroyed: its content still reports as it hides.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarnwick::app
