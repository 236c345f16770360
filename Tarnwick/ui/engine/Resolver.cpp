#include "ui/engine/Resolver.h"

#include "ui/engine/DynamicNodes.h"
#include "ui/engine/EffectNode.h"
#include "ui/engine/LayoutNode.h"
#include "ui/engine/StackLayout.h"

#include <utility>

namespace tarnwick::ui {
namespace {

constexpr std::uint64_t wrappedSlot = 0x77726170ull;
constexpr std::uint64_t groupSlot = 0x67726f7570ull;
constexpr std::uint64_t removalSalt = 0x72656d6f76616cull;

} // namespace

Resolver::Resolver(std::function<void(Identity)> stateChanged, std::function<platform::Date()> date)
    : m_stateChanged(std::move(stateChanged)), m_date(std::move(date))
{
}

void Resolver::resolveInto(const View& view, const ResolveContext& context, NodeList& out)
{
    if (view.isEmpty())
        return;
    view.spec()->resolve(*this, context, out);
}

std::unique_ptr<Node> Resolver::resolveOne(const View& view, const ResolveContext& context)
{
    NodeList nodes;
    resolveInto(view, context, nodes);
    std::unique_ptr<Node> result;
    if (nodes.size() == 1) {
        result = std::move(nodes.front());
    } else if (nodes.empty()) {
        result = make<EmptyNode>(context);
    } else {
        ResolveContext stackContext = context;
        stackContext.identity = mixIdentity(context.identity, groupSlot);
        static const auto layout = std::make_shared<const StackLayout>(true, defaultSpacing, HorizontalAlignment::center,
                                                                       VerticalAlignment::center);
        auto stack = make<LayoutNode>(stackContext, layout);
        stack->adopt(std::exchange(nodes, NodeList()));
        result = std::move(stack);
    }
    return result;
}

std::unique_ptr<Node> Resolver::take(Identity identity, const std::type_info& kind)
{
    if (!index)
        return nullptr;
    auto it = index->find(identity);
    if (it == index->end())
        return nullptr;
    Node* node = it->second;
    if (!node->reconciled.spare || typeid(*node) != kind)
        return nullptr;
    node->reconciled.spare = false;
    return std::move(m_setAside[node->reconciled.list - 1].nodes[node->reconciled.index]);
}

std::uint32_t Resolver::setAside(NodeList nodes, Node* parent)
{
    const auto list = std::uint32_t(m_setAside.size() + 1);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& node = *nodes[i];
        node.parent = nullptr;
        node.reconciled.list = list;
        node.reconciled.index = std::uint32_t(i);
        node.reconciled.spare = true;
    }
    m_setAside.push_back({std::move(nodes), parent});
    return list;
}

void Resolver::setAsideChildren(Node& node)
{
    node.reconciled.childCount = std::uint32_t(node.children.size());
    // A leaf sets nothing aside: no new child can take an old one's place (list 0 is no list).
    node.reconciled.childList =
        node.children.empty() ? 0 : setAside(std::exchange(node.children, NodeList()), &node);
}

bool Resolver::reconcile(Node& parent, NodeList& nodes, const std::function<void(NodeList&)>& build)
{
    const std::size_t count = nodes.size();
    const std::uint32_t list = setAside(std::exchange(nodes, NodeList()), &parent);
    build(nodes);
    bool same = nodes.size() == count;
    bool placed = false;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        same = settle(*nodes[i], list, i, placed) && same;
    m_reconciled.push_back(&parent);
    return same;
}

bool Resolver::settle(Node& node, std::uint32_t list, std::size_t index, bool& placed)
{
    Node::Reconciled& r = node.reconciled;
    // Kept content was not built: it keeps its answers.
    bool childrenKept = r.contentKept || node.children.size() == r.childCount;
    bool childPlaced = false;
    for (std::size_t i = 0; i < node.children.size() && !r.contentKept; ++i)
        childrenKept = settle(*node.children[i], r.childList, i, childPlaced) && childrenKept;
    // A node that answers alone keeps its answers whatever its children did.
    const bool kept = r.list != 0 && r.sameInputs && (childrenKept || node.answersAlone());
    // One that kept them is placed again only for what placing it does besides: place a child
    // that is, build content, give a preference layer above new values, scroll to a target.
    const ScrollNode* scroll = node.asScroll();
    if (!kept) {
        node.forgetLayout();
        placed = true;
    } else if (childPlaced || node.buildsInLayout || node.hasPreferences || (scroll && scroll->pendingTarget)) {
        node.needPlacementAlone();
        placed = true;
    }
    const bool inPlace = r.list == list && r.index == index && node.layoutPriority == r.priority;
    r = {};
    return kept && inPlace;
}

bool Resolver::fitsHolder(const NodeList& content)
{
    return content.size() == 1 && !content.front()->isSpacer();
}

bool Resolver::rebuildHolder(Node& holder, const std::function<void(NodeList&)>& build)
{
    const Node* was = holder.children.empty() ? nullptr : holder.children.front().get();
    const double priority = was ? was->layoutPriority : 0;
    const auto transition = was ? was->transition : nullptr;
    NodeList content = std::exchange(holder.children, NodeList());
    const bool same = reconcile(holder, content, build);
    // A body whose priority or transition changed changes what its wrappers took from it.
    const bool fits = fitsHolder(content) && content.front()->layoutPriority == priority &&
                      content.front()->transition == transition;
    holder.adopt(std::move(content));
    if (!same)
        holder.invalidateLayout();
    else if (!holder.children.empty() && holder.children.front()->needsPlacement())
        holder.needPlacement();
    return fits;
}

bool Resolver::keepContent(EffectNode& node, ResolveContext& content)
{
    Node::Reconciled& r = node.reconciled;
    if (!node.keepsContent()) {
        if (std::exchange(node.lags, false)) {
            node.arrives = true;
            content.animation.reset();
        }
        return false;
    }
    if (r.childList == 0 || r.childCount != 1) {
        m_builtAhead = m_builtAhead || !node.wasDrawn();
        return false;
    }
    NodeList& aside = m_setAside[r.childList - 1].nodes;
    if (aside.size() != 1 || !aside.front())
        return false;
    std::unique_ptr<Node> kept = std::move(aside.front());
    aside.clear();
    kept->reconciled = {};
    node.addChild(std::move(kept));
    r.childList = 0;
    r.contentKept = true;
    node.lags = true;
    node.arrives = false;
    m_kept = true;
    return true;
}

bool Resolver::isKept(const Node& node)
{
    for (const Node* p = node.parent; p; p = p->parent)
        if (p->keepsContent())
            return true;
    return false;
}

bool Resolver::isKept(Identity identity) const
{
    const auto it = index->find(identity);
    return it != index->end() && isKept(*it->second);
}

void Resolver::discard(std::unique_ptr<Node> node)
{
    NodeList nodes;
    nodes.push_back(std::move(node));
    setAside(std::move(nodes), nullptr);
}

Resolver::Rebuilt Resolver::takeRebuilt(const Node& root, std::optional<double> departFrom)
{
    Rebuilt rebuilt{std::exchange(m_reconciled, {}), {}, {}};
    for (auto& [nodes, parent] : m_setAside) {
        std::optional<bool> departs;
        for (auto& node : nodes) {
            if (!node)
                continue;
            if (!departs)
                departs = departFrom && parent && parent->animation && &parent->treeRoot() == &root;
            node->reconciled = {};
            rebuilt.removed.push_back(node.get());
            // Gone, or replaced by a node of another kind: it leaves whole, under its parent.
            if (*departs && !(node->transition && node->transition->isIdentity())) {
                const Identity key = mixIdentity(node->identity, removalSalt);
                animations.start(key, AnimValue{0, 0, 0, 0}, AnimValue{1, 0, 0, 0}, *parent->animation, *departFrom,
                                 generation);
                parent->departing.push_back({std::move(node), key});
            } else {
                rebuilt.gone.push_back(std::move(node));
            }
        }
    }
    m_setAside.clear();
    return rebuilt;
}

ResolveContext Resolver::childContext(const ResolveContext& context, std::size_t index, const View& child)
{
    ResolveContext c = context;
    std::optional<IdKey> key;
    if (!child.isEmpty())
        key = child.spec()->explicitKey();
    c.identity = mixIdentity(context.identity, key ? key->value : mixIdentity(0x696e646578ull, index));
    return c;
}

ResolveContext Resolver::wrappedContext(const ResolveContext& context, const View& content)
{
    ResolveContext c = context;
    std::optional<IdKey> key;
    if (!content.isEmpty())
        key = content.spec()->explicitKey();
    c.identity = mixIdentity(context.identity, key ? key->value : wrappedSlot);
    return c;
}

std::shared_ptr<detail::StateBoxBase>
Resolver::stateBox(Identity identity, int slot, const std::type_info& type,
                   const std::function<std::shared_ptr<detail::StateBoxBase>()>& make)
{
    return states.box(mixIdentity(identity, 0x7374617465ull + std::uint64_t(slot)), identity, generation, type, make,
                      [this, identity] { m_stateChanged(identity); });
}

std::optional<Animation> Resolver::animationForComponent(Identity identity) const
{
    if (auto it = animatedChanges.find(identity); it != animatedChanges.end())
        return it->second;
    return std::nullopt;
}

bool Resolver::valueChanged(Identity identity, const KeptValue& value)
{
    auto [it, inserted] = m_values.try_emplace(identity);
    ValueMemory& memory = it->second;
    // Resolved again within one build (layout-time content): keep the first answer.
    if (!inserted && memory.generation == generation)
        return memory.changed;
    // A part of the tree built alone leaves the values elsewhere untouched, so any kept value counts.
    memory.changed = !inserted && !memory.value.sameAs(value);
    memory.value = value;
    memory.generation = generation;
    return memory.changed;
}

void Resolver::collect(const std::unordered_set<Identity>* owners)
{
    animations.collect(generation);
    if (owners) {
        states.collect(generation, [owners](Identity owner) { return !owners->count(owner); });
        return;
    }
    // What kept content used when it was last built stays with it.
    const bool kept = std::exchange(m_kept, false) && index;
    const auto keeps = [&](Identity identity) {
        if (!kept)
            return false;
        if (const auto loose = m_looseOwners.find(identity); loose != m_looseOwners.end())
            identity = loose->second;
        return isKept(identity);
    };
    states.collect(generation, keeps);
    std::erase_if(m_values, [&](const auto& entry) {
        return entry.second.generation + 1 < generation && !keeps(entry.first);
    });
    if (index)
        std::erase_if(m_looseOwners, [&](const auto& entry) { return !index->count(entry.second); });
}

std::shared_ptr<detail::StateBoxBase>
Context::stateBox(int slot, const std::type_info& type,
                  const std::function<std::shared_ptr<detail::StateBoxBase>()>& make)
{
    return m_resolver.stateBox(m_identity, slot, type, make);
}

MainQueue Context::mainQueue() const
{
    return m_resolver.mainQueue;
}

Announcer Context::announcer()
{
    const auto box = std::static_pointer_cast<detail::StateBox<Announcer>>(
        stateBox(m_nextSlot++, typeid(detail::StateBox<Announcer>), [this] {
            return std::make_shared<detail::StateBox<Announcer>>(
                Announcer(m_resolver.mainQueue, std::weak_ptr<const std::function<void()>>(m_resolver.accessibilityChanged)));
        }));
    return box->value;
}

} // namespace tarnwick::ui
