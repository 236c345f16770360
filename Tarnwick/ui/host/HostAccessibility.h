#pragma once

// The accessible side of a HostView: the scene's accessibility elements as QAccessibleInterfaces
// under the host widget's own (role, name, value, state, screen rectangle, press action), so screen
// readers reach them over Qt's AT-SPI bridge. Owned by its HostView. The elements are read from the
// scene when asked; changes are reported only once something has asked (or assistive technology
// is active), so a host nobody reads pays nothing.
#include "ui/Accessibility.h"

#include <QAccessible>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QAccessibleInterface;

namespace tarnwick::ui {

class HostView;

// What an element's accessible description reads: its value, then its hint (Qt 6.4's AT-SPI bridge
// drops accessible values, so figures travel here).
std::string spokenDescription(const AccessibilityElement& element);

class HostAccessibility
{
public:
    explicit HostAccessibility(HostView& host);
    ~HostAccessibility();
    HostAccessibility(const HostAccessibility&) = delete;
    HostAccessibility& operator=(const HostAccessibility&) = delete;

    // Gives every HostView its accessible interface; once per process, before the first is shown.
    static void installFactory();

    // The scene was updated: reads it again when someone listens and reports what changed
    // (reorder, name, value, description, state, focus).
    void sceneUpdated();
    // The host widget took Qt's focus. Qt reports the host itself as focused once that is done, so
    // the focused element is reported after it (a screen reader reads the element, not the host).
    void hostFocused();
    // Frames moved (an animation frame): the next question reads them again.
    void framesMoved() { m_stale = true; }

    const std::vector<AccessibilityElement>& elements();
    std::vector<std::size_t> topLevel();
    std::optional<std::size_t> indexOf(Identity identity);
    // The interface of an element, made and registered on first use.
    QAccessibleInterface* interfaceAt(std::size_t index);
    bool press(Identity identity);
    HostView& host() { return m_host; }
    // Where change events go: Qt's accessibility (and so the AT-SPI bridge) unless replaced.
    void setEventSink(std::function<void(QAccessibleEvent&)> sink) { m_sink = std::move(sink); }

private:
    void refresh();
    void forgetGone();
    void post(QAccessibleEvent&& event);

    HostView& m_host;
    std::vector<AccessibilityElement> m_elements;
    std::unordered_map<Identity, std::size_t> m_index;
    std::unordered_map<Identity, QAccessible::Id> m_interfaces;
    bool m_stale = true;
    bool m_listened = false;
    bool m_read = false; // the elements were read at least once: what appears later is new
    bool m_focusPending = false; // the host took focus: its element is reported after Qt reports it
    std::function<void(QAccessibleEvent&)> m_sink;
};

} // namespace tarnwick::ui
