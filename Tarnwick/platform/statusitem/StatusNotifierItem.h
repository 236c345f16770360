#pragma once

// Our own StatusNotifierItem on the session bus: the object "/StatusNotifierItem" under the name
// "org.kde.StatusNotifierItem-<pid>-<n>", with its menu (com.canonical.dbusmenu) at "/MenuBar".
// It registers with org.kde.StatusNotifierWatcher as StatusNotifierRegistration decides (one call
// at a time; again when a watcher appears, a host registers, or the watcher drops the item); after
// each registration it tells the hosts that everything changed, so that a host that started after
// the program shows the current meter and label. A session-bus connection that was lost leaves
// the form none for good. Its form is statusNotifierItem while a
// watcher holds the registration and says a host shows items, none otherwise. Activate(x, y) is a
// left click; ContextMenu(x, y) and SecondaryActivate(x, y) a right click (hosts with menus open
// the menu instead). The runway title goes to the XAyatanaLabel property. The meter is offered as
// pixmaps and, where a runtime folder exists, as PNG files under IconThemePath named by IconName.
// The form handler hears the first outcome of registering, even when it leaves the form none, and
// every change after it. Every bus call is asynchronous. Needs the GUI application; create it on
// the thread that runs the event loop.
#include "platform/statusitem/StatusItem.h"

#include <memory>

namespace tarnwick::platform {

class StatusNotifierItem final : public StatusItem
{
public:
    StatusNotifierItem();
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    void setImage(const std::vector<StatusImage>& squares) override;
    void setToolTip(const std::string& title, const std::string& text) override;
    void setTitle(const std::string& title) override;
    void setAccessibleName(const std::string& name) override;
    void setMenu(std::vector<StatusMenuEntry> entries) override;
    void setVisible(bool visible) override;
    StatusItemForm form() const override;
    void setClickHandler(ClickHandler handler) override;
    void setFormHandler(FormHandler handler) override;
    void setTrayStartingHandler(std::function<void()> handler) override;

    // Whether a watcher owns its name and has not said that no host shows items: the item shows
    // there or is on its way. The handler hears each change.
    bool watcherMayShow() const;
    void setWatcherMayShowHandler(std::function<void()> handler);

    // The bus name the item is served under.
    std::string serviceName() const;

private:
    class Object;
    std::unique_ptr<Object> m_object;
};

} // namespace tarnwick::platform
