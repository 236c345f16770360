#pragma once

// The tray icon in whatever form this desktop offers: our StatusNotifierItem while a watcher
// is on the session bus, else the toolkit's tray icon while the X screen has a classic tray
// (followed as long as the item lives), else none (the item keeps what it is given and shows it
// once a tray appears). No toolkit icon is made while a watcher may still show the notifier item,
// and, once a notifier host has shown it, not until a classic tray has stayed a few seconds
// without a watcher coming back (a restarting shell or panel would show it twice). Needs the
// widgets application.
#include "platform/statusitem/StatusItem.h"

#include <memory>

namespace tarnwick::platform {

class DesktopStatusItem final : public StatusItem
{
public:
    DesktopStatusItem();
    ~DesktopStatusItem() override;
    DesktopStatusItem(const DesktopStatusItem&) = delete;
    DesktopStatusItem& operator=(const DesktopStatusItem&) = delete;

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
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tarnwick::platform
