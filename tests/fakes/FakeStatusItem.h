#pragma once

// A tray icon that keeps what it is given; tests click it and change its form.
#include "platform/statusitem/StatusItem.h"

#include <string>
#include <utility>
#include <vector>

namespace tarnwick::testing {

class FakeStatusItem final : public platform::StatusItem
{
public:
    explicit FakeStatusItem(platform::StatusItemForm form = platform::StatusItemForm::statusNotifierItem)
        : currentForm(form)
    {
    }

    void setImage(const std::vector<platform::StatusImage>& squares) override
    {
        images = squares;
        ++imageUpdates;
    }
    void setToolTip(const std::string& heading, const std::string& text) override
    {
        toolTipTitle = heading;
        toolTip = text;
    }
    void setMenu(std::vector<platform::StatusMenuEntry> entries) override { menu = std::move(entries); }
    void setTitle(const std::string& text) override { title = text; }
    void setAccessibleName(const std::string& name) override { accessibleName = name; }
    void setVisible(bool value) override { visible = value; }
    platform::StatusItemForm form() const override { return currentForm; }
    void setClickHandler(ClickHandler handler) override { m_onClick = std::move(handler); }
    void setFormHandler(FormHandler handler) override { m_onForm = std::move(handler); }
    void setTrayStartingHandler(std::function<void()> handler) override { m_onTrayStarting = std::move(handler); }

    void click(platform::StatusClick::Button button, int x, int y)
    {
        if (m_onClick)
            m_onClick({button, x, y});
    }
    // Clicks the menu entry labelled `label`; false when there is none.
    bool choose(const std::string& label)
    {
        for (const auto& entry : menu)
            if (entry.label == label && entry.action) {
                entry.action();
                return true;
            }
        return false;
    }
    // The tray's watcher is back on the bus, the tray not yet showing the item.
    void trayStarting()
    {
        if (m_onTrayStarting)
            m_onTrayStarting();
    }
    void changeForm(platform::StatusItemForm form)
    {
        currentForm = form;
        if (m_onForm)
            m_onForm(form);
    }

    std::vector<platform::StatusImage> images; // one square per tray side
    int imageUpdates = 0;
    std::string toolTipTitle = "Tarnwick";
    std::string toolTip;
    std::vector<platform::StatusMenuEntry> menu;
    std::string title;
    std::string accessibleName = "Tarnwick";
    bool visible = true;
    platform::StatusItemForm currentForm;

private:
    ClickHandler m_onClick;
    FormHandler m_onForm;
    std::function<void()> m_onTrayStarting;
};

} // namespace tarnwick::testing
