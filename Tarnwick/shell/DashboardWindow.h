#pragma once

// The dashboard window: the dashboard view fills it, and its top bar of 58 points lays the live-limit
// chips (leading, from the panes' content edge) and the filter, range and sync controls (trailing)
// over the view's top, which the sidebar and the panes keep clear; the chips give way to the
// controls. Escape leaves the settings; Ctrl+R syncs. Made once by the application delegate and
// kept when closed; closing lets go of the panes it does not show and of its native window (the
// toolkit's window-sized buffers with it): showing it again makes a new one, maximised or full
// screen as the last one was, that shows its content from its first frame. One control of the
// window holds the keyboard focus, and shows it, at a time.
#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/SidebarView.h"
#include "dashboard/overview/ShareAction.h"
#include "design/ColorScheme.h"
#include "design/kit/SednikHostingView.h"
#include "model/AppModel.h"
#include "platform/observe/Signal.h"
#include "ui/host/HostView.h"

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick::app {

class DashboardWindow : public QWidget
{
public:
    static constexpr int topBarHeight = 58;
    static constexpr int topBarInset = 16; // from the window's trailing side to the controls
    // The chips start where the panes' content does: past the sidebar and the panes' inset.
    static constexpr int chipsLeft = int(dashboard::SidebarView::width + dashboard::PaneFrame::inset);
    static constexpr int chipsControlsGap = 10;

    // Sized to `contentSize`, centred on the primary screen, not shown.
    DashboardWindow(const std::shared_ptr<AppModel>& model, QSizeF contentSize);

    // The palette's background of the scheme.
    static QColor backgroundColor(design::ColorScheme scheme);

    void setAppearance(design::ColorScheme scheme, bool reduceMotion);
    // What the overview's "Share card" does with the week's image.
    void setShareAction(dashboard::ShareAction action);
    // Runs whenever the user closes the window (it is only hidden).
    void setCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
    // Runs whenever the shown window becomes wholly covered by other windows or minimised.
    void setUnseenHandler(std::function<void()> handler) { m_onUnseen = std::move(handler); }

    ui::HostView& chips() { return *m_chips; }
    ui::HostView& controls() { return *m_controls; }
    design::SednikHostingView& content() { return *m_content; }

    // Counts an opening in the content's environment before the window shows, so that the
    // content's first build after it knows of it.
    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeTopBar();
    // The hosts that do not hold the toolkit's focus let go of their own: focus that moved while
    // the window was inactive leaves no second ring behind.
    void keepOneFocus();
    // The window's content as the X server shows it until the first paint arrives.
    void showContentBeforeMapping();

    design::SednikHostingView* m_content;
    ui::HostView* m_chips;
    ui::HostView* m_controls;
    double m_chipsRoom = -1;
    std::uint64_t m_closings = 0;
    std::uint64_t m_openings = 0;
    // Where the window was before it was maximised or made full screen, kept through closes (a new
    // native window knows only its maximised size); un-maximising goes back there.
    std::optional<QRect> m_normalGeometry;
    bool m_backdropShown = false;
    std::vector<platform::Connection> m_connections;
    std::function<void()> m_onClose;
    std::function<void()> m_onUnseen;
};

} // namespace tarnwick::app
