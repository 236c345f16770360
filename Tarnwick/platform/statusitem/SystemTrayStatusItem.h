#pragma once

// The toolkit's tray icon (QSystemTrayIcon), for desktops whose tray has no StatusNotifierItem
// host. Trigger is a left click and Context a right click, both placed at the pointer. The tray
// shows no title beside the icon, and reads no name but its tooltip. Needs the widgets application.
#include "platform/statusitem/StatusItem.h"

#include <memory>

namespace tarnwick::platform {

class SystemTrayStatusItem final : public StatusItem
{
public:
    SystemTrayStatusItem();
    ~SystemTrayStatusItem() override;
    SystemTrayStatusItem(const SystemTrayStatusItem&) = delete;
    SystemTrayStatusItem& operator=(const SystemTrayStatusItem&) = delete;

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

private:
    void showWhenReady();

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tarnwick::platform
