#include "ui/host/HostAccessibility.h"

#include "ui/host/HostView.h"

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <mutex>

namespace tarnwick::ui {
namespace {

QString qString(const std::string& text)
{
    return QString::fromStdString(text);
}

QAccessible::Role roleOf(const AccessibilityElement& e)
{
    const auto t = e.traits;
    if (hasTrait(t, AccessibilityTraits::announcement))
        return QAccessible::Notification;
    if (hasTrait(t, AccessibilityTraits::textField))
        return QAccessible::EditableText;
    if (hasTrait(t, AccessibilityTraits::toggle))
        return QAccessible::CheckBox;
    if (hasTrait(t, AccessibilityTraits::radioButton))
        return QAccessible::RadioButton;
    if (hasTrait(t, AccessibilityTraits::tab))
        return QAccessible::PageTab;
    if (hasTrait(t, AccessibilityTraits::tabList))
        return QAccessible::PageTabList;
    if (hasTrait(t, AccessibilityTraits::adjustable))
        return QAccessible::Slider;
    if (hasTrait(t, AccessibilityTraits::opensMenu))
        return QAccessible::ButtonMenu;
    if (hasTrait(t, AccessibilityTraits::button))
        return QAccessible::Button;
    if (hasTrait(t, AccessibilityTraits::header))
        return QAccessible::Heading;
    if (hasTrait(t, AccessibilityTraits::chart))
        return QAccessible::Chart;
    if (hasTrait(t, AccessibilityTraits::activeItem))
        return QAccessible::ListItem;
    if (hasTrait(t, AccessibilityTraits::image))
        return QAccessible::Graphic;
    if (hasTrait(t, AccessibilityTraits::staticText) || e.children.empty())
        return QAccessible::StaticText;
    return QAccessible::Grouping;
}

QAccessible::State stateOf(const AccessibilityElement& e)
{
    QAccessible::State s;
    const auto t = e.traits;
    s.disabled = !e.enabled;
    // Only what the keyboard reaches: a press alone (an insight's dot) does not make an element a stop.
    s.focusable = e.focusable || e.focused || hasTrait(t, AccessibilityTraits::textField) ||
                  hasTrait(t, AccessibilityTraits::activeItem);
    s.focused = e.focused;
    // A radio button says its choice by being checked; the selected trait a chosen segment also
    // carries would have screen readers say the choice twice.
    const bool radio = hasTrait(t, AccessibilityTraits::radioButton);
    const bool selected = hasTrait(t, AccessibilityTraits::selected);
    s.selectable = !radio && (selected || hasTrait(t, AccessibilityTraits::tab));
    s.selected = !radio && selected;
    s.checkable = hasTrait(t, AccessibilityTraits::toggle) || radio;
    s.checked = hasTrait(t, AccessibilityTraits::checked) || (radio && selected);
    s.editable = hasTrait(t, AccessibilityTraits::textField);
    s.readOnly = hasTrait(t, AccessibilityTraits::staticText);
    s.hasPopup = hasTrait(t, AccessibilityTraits::opensMenu);
    s.animated = hasTrait(t, AccessibilityTraits::updatesFrequently); // its content changes often
    return s;
}

QStringList actionsOf(const AccessibilityElement& e)
{
    if (!e.pressable)
        return {};
    QStringList names{QAccessibleActionInterface::pressAction()};
    if (hasTrait(e.traits, AccessibilityTraits::opensMenu))
        names << QAccessibleActionInterface::showMenuAction();
    if (hasTrait(e.traits, AccessibilityTraits::toggle))
        names << QAccessibleActionInterface::toggleAction();
    return names;
}

} // namespace

// Qt 6.4's AT-SPI bridge passes no accessible value on (it has no value interface for it), so the
// description carries the value, then the hint.
std::string spokenDescription(const AccessibilityElement& e)
{
    if (e.value.empty() || e.hint.find(e.value) != std::string::npos)
        return e.hint;
    if (e.hint.empty())
        return e.value;
    return e.value + ". " + e.hint;
}

namespace {

// One element, found again by identity on every question: it outlives rebuilds that keep the view.
class ElementInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ElementInterface(HostView& host, Identity identity) : m_host(&host), m_identity(identity) {}

    bool isValid() const override { return element() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_host ? m_host->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override
    {
        for (auto i : childIndices())
            if (accessibility()->elements()[i].focused)
                return accessibility()->interfaceAt(i);
        return nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (auto i : childIndices()) {
            QAccessibleInterface* child = accessibility()->interfaceAt(i);
            if (child->rect().contains(x, y))
                return child;
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        const auto* e = element();
        if (!e)
            return nullptr;
        if (e->parent)
            return accessibility()->interfaceAt(*e->parent);
        return QAccessible::queryAccessibleInterface(m_host.data());
    }
    QAccessibleInterface* child(int index) const override
    {
        const auto children = childIndices();
        if (index < 0 || std::size_t(index) >= children.size())
            return nullptr;
        return accessibility()->interfaceAt(children[std::size_t(index)]);
    }
    int childCount() const override { return int(childIndices().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto children = childIndices();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (accessibility()->interfaceAt(children[i]) == child)
                return int(i);
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        const auto* e = element();
        if (!e)
            return {};
        switch (t) {
        case QAccessible::Name:
            return qString(e->label);
        case QAccessible::Value:
            return qString(e->value);
        case QAccessible::Description:
            return qString(spokenDescription(*e));
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const auto* e = element();
        if (!e)
            return {};
        return e->frame.translated(m_host->mapToGlobal(QPointF(0, 0))).toAlignedRect();
    }
    QAccessible::Role role() const override
    {
        const auto* e = element();
        return e ? roleOf(*e) : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        const auto* e = element();
        if (!e) {
            QAccessible::State gone;
            gone.invalid = true;
            return gone;
        }
        QAccessible::State s = stateOf(*e);
        s.offscreen = !QRectF(m_host->rect()).intersects(e->frame);
        s.invisible = !m_host->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        const auto* e = element();
        return e ? actionsOf(*e) : QStringList();
    }
    void doAction(const QString& name) override
    {
        if (actionNames().contains(name))
            accessibility()->press(m_identity);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    HostAccessibility* accessibility() const { return m_host ? &m_host->accessibility() : nullptr; }
    const AccessibilityElement* element() const
    {
        auto* a = accessibility();
        if (!a)
            return nullptr;
        const auto index = a->indexOf(m_identity);
        return index ? &a->elements()[*index] : nullptr;
    }
    std::vector<std::size_t> childIndices() const
    {
        const auto* e = element();
        return e ? e->children : std::vector<std::size_t>();
    }

    QPointer<HostView> m_host;
    Identity m_identity;
};

// The host widget: its children are the scene's top elements, then its child widgets (text inputs).
class HostInterface : public QAccessibleWidget
{
public:
    explicit HostInterface(HostView* host) : QAccessibleWidget(host, QAccessible::Client), m_host(host) {}

    int childCount() const override { return int(top().size()) + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const auto elements = top();
        if (index < 0)
            return nullptr;
        if (std::size_t(index) < elements.size())
            return m_host->accessibility().interfaceAt(elements[std::size_t(index)]);
        return QAccessibleWidget::child(index - int(elements.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto elements = top();
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (m_host->accessibility().interfaceAt(elements[i]) == child)
                return int(i);
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : widget + int(elements.size());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (auto i : top()) {
            QAccessibleInterface* child = m_host->accessibility().interfaceAt(i);
            if (child->rect().contains(x, y))
                return child;
        }
        return QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override
    {
        auto& a = m_host->accessibility();
        const auto& elements = a.elements();
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].focused)
                return a.interfaceAt(i);
        return QAccessibleWidget::focusChild();
    }

private:
    std::vector<std::size_t> top() const { return m_host->accessibility().topLevel(); }
    HostView* m_host;
};

QAccessibleInterface* hostFactory(const QString&, QObject* object)
{
    if (auto* host = dynamic_cast<HostView*>(object))
        return new HostInterface(host);
    return nullptr;
}

} // namespace

HostAccessibility::HostAccessibility(HostView& host) : m_host(host) {}

HostAccessibility::~HostAccessibility()
{
    for (const auto& [identity, id] : m_interfaces)
        QAccessible::deleteAccessibleInterface(id);
}

void HostAccessibility::installFactory()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(hostFactory); });
}

const std::vector<AccessibilityElement>& HostAccessibility::elements()
{
    if (m_stale)
        refresh();
    return m_elements;
}

std::vector<std::size_t> HostAccessibility::topLevel()
{
    m_listened = true;
    std::vector<std::size_t> top;
    const auto& all = elements();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i].parent)
            top.push_back(i);
    return top;
}

std::optional<std::size_t> HostAccessibility::indexOf(Identity identity)
{
    elements();
    auto it = m_index.find(identity);
    return it == m_index.end() ? std::nullopt : std::optional<std::size_t>(it->second);
}

QAccessibleInterface* HostAccessibility::interfaceAt(std::size_t index)
{
    m_listened = true;
    const auto& all = elements();
    if (index >= all.size())
        return nullptr;
    const Identity identity = all[index].identity;
    auto it = m_interfaces.find(identity);
    if (it != m_interfaces.end())
        return QAccessible::accessibleInterface(it->second);
    auto* iface = new ElementInterface(m_host, identity);
    m_interfaces.emplace(identity, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

bool HostAccessibility::press(Identity identity)
{
    return m_host.scene().accessibilityPress(identity);
}

void HostAccessibility::refresh()
{
    m_stale = false;
    m_read = true;
    m_elements = m_host.scene().accessibilityElements();
    m_index.clear();
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        m_index.emplace(m_elements[i].identity, i);
    forgetGone();
}

void HostAccessibility::forgetGone()
{
    std::erase_if(m_interfaces, [this](const auto& entry) {
        if (m_index.count(entry.first))
            return false;
        QAccessible::deleteAccessibleInterface(entry.second);
        return true;
    });
}

void HostAccessibility::post(QAccessibleEvent&& event)
{
    if (m_sink)
        m_sink(event);
    else
        QAccessible::updateAccessibility(&event);
}

void HostAccessibility::hostFocused()
{
    if (m_focusPending)
        return;
    m_focusPending = true;
    QMetaObject::invokeMethod(
        &m_host,
        [this] {
            m_focusPending = false;
            if (!m_listened && !QAccessible::isActive())
                return;
            const auto& all = elements();
            for (std::size_t i = 0; i < all.size(); ++i)
                if (all[i].focused)
                    post(QAccessibleEvent(interfaceAt(i), QAccessible::Focus));
        },
        Qt::QueuedConnection);
}

void HostAccessibility::sceneUpdated()
{
    m_stale = true;
    if (!m_listened && !QAccessible::isActive())
        return;
    const bool hadReading = m_read;
    const auto before = std::move(m_elements);
    refresh();

    bool reordered = before.size() != m_elements.size();
    for (std::size_t i = 0; !reordered && i < before.size(); ++i)
        reordered = before[i].identity != m_elements[i].identity || before[i].parent != m_elements[i].parent;
    if (reordered)
        post(QAccessibleEvent(&m_host, QAccessible::ObjectReorder));

    std::unordered_map<Identity, const AccessibilityElement*> previous;
    for (const auto& e : before)
        previous.emplace(e.identity, &e);
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const auto& now = m_elements[i];
        auto it = previous.find(now.identity);
        const bool wasFocused = it != previous.end() && it->second->focused;
        if (now.focused && !wasFocused && !m_focusPending)
            post(QAccessibleEvent(interfaceAt(i), QAccessible::Focus));
        // A result that appeared or changed is shown to assistive technology, which speaks it.
        if (hadReading && hasTrait(now.traits, AccessibilityTraits::announcement) && !now.label.empty() &&
            (it == previous.end() || it->second->label != now.label))
            post(QAccessibleEvent(interfaceAt(i), QAccessible::ObjectShow));
        // Other changes matter only to those who have seen the element.
        if (it == previous.end() || !m_interfaces.count(now.identity))
            continue;
        const auto& was = *it->second;
        QAccessibleInterface* iface = interfaceAt(i);
        if (was.label != now.label)
            post(QAccessibleEvent(iface, QAccessible::NameChanged));
        if (was.hint != now.hint || was.value != now.value)
            post(QAccessibleEvent(iface, QAccessible::DescriptionChanged));
        if (was.value != now.value)
            post(QAccessibleValueChangeEvent(iface, qString(now.value)));
        const QAccessible::State a = stateOf(was);
        const QAccessible::State b = stateOf(now);
        QAccessible::State changed;
        changed.disabled = a.disabled != b.disabled;
        changed.focused = a.focused != b.focused;
        changed.selected = a.selected != b.selected;
        changed.checked = a.checked != b.checked;
        if (changed.disabled || changed.focused || changed.selected || changed.checked)
            post(QAccessibleStateChangeEvent(iface, changed));
    }
}

} // namespace tarnwick::ui
