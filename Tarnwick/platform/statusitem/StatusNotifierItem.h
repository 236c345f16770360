#pragma once

// Our own StatusNotifierItem on the session bus: the object "/StatusNotifierItem" under the name
// "org.kde.StatusNotifierItem-<pid>-<n>", registered with org.kde.StatusNotifierWatcher and
// registered again whenever a watcher (re)appears. Its form is statusNotifierItem while a
// watcher holds the registration, none otherwise. Activate(x, y) is a left click;
// ContextMenu(x, y) and SecondaryActivate(x, y) a right click. The runway title goes to the
// XAyatanaLabel property. The form handler hears the first outcome of registering, even when
// it leaves the form none, and every change after it. Every bus call is asynchronous. Needs the GUI application; create it
// on the thread that runs the event loop.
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
    void setToolTip(const std::string& text) override;
    void setTitle(const std::string& title) override;
    void setAccessibleName(const std::string& name) override;
    void setVisible(bool visible) override;
    StatusItemForm form() const override;
    void setClickHandler(ClickHandler handler) override;
    void setFormHandler(FormHandler handler) override;

    // The bus name the item is served under.
    std::string serviceName() const;

private:
    class Object;
    std::unique_ptr<Object> m_object;
};

} // namespace tarnwick::platform
