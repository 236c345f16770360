#pragma once

// What assistive technology reads of a view: the values the accessibility modifiers attach, and the
// elements a scene exposes from its shown tree (read by the host's accessible interfaces).
#include "ui/Identity.h"
#include "ui/MainQueue.h"

#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::ui {

enum class AccessibilityTraits : std::uint32_t
{
    none = 0,
    button = 1u << 0,
    selected = 1u << 1,
    header = 1u << 2,
    image = 1u << 3,
    staticText = 1u << 4,
    updatesFrequently = 1u << 5,
    toggle = 1u << 6, // a switch or checkbox; `checked` gives its state
    checked = 1u << 7,
    textField = 1u << 8,
    adjustable = 1u << 9, // a slider; the value reads its position
    opensMenu = 1u << 10, // pressing it shows a menu
    radioButton = 1u << 11, // one choice of a group; `checked` marks the chosen one
    tab = 1u << 12,         // a page tab; `selected` marks the current page
    tabList = 1u << 13,     // the element holding page tabs
    chart = 1u << 14,       // figures drawn as a chart; screen readers speak its description, not its value
    // The item the keys of the focused view around it are on (a chart's highlighted day): it holds
    // the accessible focus in that view's place, so screen readers speak each item as focus moves.
    activeItem = 1u << 15,
    // A result to speak once, wherever focus is (a key refused, a file saved): screen readers read
    // the label when the element appears or its label changes.
    announcement = 1u << 16,
};

constexpr AccessibilityTraits operator|(AccessibilityTraits a, AccessibilityTraits b)
{
    return AccessibilityTraits(std::uint32_t(a) | std::uint32_t(b));
}
constexpr AccessibilityTraits operator&(AccessibilityTraits a, AccessibilityTraits b)
{
    return AccessibilityTraits(std::uint32_t(a) & std::uint32_t(b));
}
constexpr bool hasTrait(AccessibilityTraits traits, AccessibilityTraits trait)
{
    return (traits & trait) != AccessibilityTraits::none;
}

// A result for assistive technology to speak once, wherever focus is (a key refused, a file
// saved), made with Context::announcer and shown by View::accessibilityAnnouncement. Copies share
// one. Saying something changes only what assistive technology reads, so nothing is built again.
class Announcer
{
public:
    // Says nothing, for views built outside a scene.
    Announcer() = default;
    // `changed` tells the scene that what its elements read changed.
    Announcer(MainQueue queue, std::weak_ptr<const std::function<void()>> changed);

    // Says `text` and takes it back `seconds` later unless another result took its place: said
    // once, and not again when its view comes back into sight. Saying the same text again is not
    // a change; it restarts the time.
    void say(std::string text, double seconds = 5) const;
    // Takes back what was said.
    void silence() const;
    // What is said now; empty when nothing is.
    const std::string& text() const;

    explicit operator bool() const { return bool(m_shared); }

private:
    struct Shared;
    static void set(Shared& shared, std::string text);
    std::shared_ptr<Shared> m_shared;
};

// How an element treats the elements inside it.
enum class AccessibilityChildren
{
    contain, // they stay elements of their own, inside this one
    combine, // this one element reads their texts and takes their actions
    ignore,  // they are not read at all
};

// What the modifiers set on one view. Set fields of a modifier nearer the view win over outer ones;
// traits add up.
struct AccessibilityInfo
{
    std::optional<std::string> label;
    std::optional<std::string> value;
    std::optional<std::string> hint;
    AccessibilityTraits traits = AccessibilityTraits::none;
    std::optional<AccessibilityChildren> children; // set: the view is one element
    bool hidden = false;
    // Set: the label is what it says now, and the view is hidden while it says nothing.
    Announcer announcer;

    // Fills what this leaves unset from an outer modifier's info.
    void mergeOuter(const AccessibilityInfo& outer)
    {
        if (!label)
            label = outer.label;
        if (!value)
            value = outer.value;
        if (!hint)
            hint = outer.hint;
        traits = traits | outer.traits;
        if (!children)
            children = outer.children;
        hidden = hidden || outer.hidden;
        if (!announcer)
            announcer = outer.announcer;
    }
};

// One element of a scene's accessibility tree, as last laid out and presented.
struct AccessibilityElement
{
    Identity identity = 0; // stable across rebuilds while the view keeps its place
    AccessibilityTraits traits = AccessibilityTraits::none;
    std::string label;
    std::string value;
    std::string hint;
    QRectF frame; // root coordinates
    bool enabled = true;
    bool focused = false;
    bool pressable = false;            // a press performs the view's tap
    bool focusable = false;            // keyboard focus can rest on it (Tab, or arrows in its group)
    std::optional<std::size_t> parent; // index in the list; absent at the top
    std::vector<std::size_t> children;

    bool operator==(const AccessibilityElement&) const = default;
};

} // namespace tarnwick::ui
