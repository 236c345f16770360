#include "ui/engine/Resolver.h"

#include "ui/engine/DynamicNodes.h"
#include "ui/engine/LayoutNode.h"
#include "ui/engine/StackLayout.h"

#include <utility>

namespace tarnwick::ui {
namespace {

constexpr std::uint64_t wrappedSlot = 0x77726170ull;
constexpr std::uint64_t groupSlot = 0x67726f7570ull;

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
    ++resolvedCount;
    // Nearly every view resolves to one node: the list that collects it is kept for the next call
    // rather than allocated for each (calls nest, so each takes its own).
    NodeList nodes;
    if (!m_spareLists.empty()) {
        nodes = std::move(m_spareLists.back());
        m_spareLists.pop_back();
    }
    resolveInto(view, context, nodes);
    std::unique_ptr<Node> result;
    if (nodes.size() == 1) {
        result = std::move(nodes.front());
    } else if (nodes.empty()) {
        result = std::make_unique<EmptyNode>(context);
    } else {
        for (auto& node : nodes)
            reclaim(*node);
        ResolveContext stackContext = context;
        stackContext.identity = mixIdentity(context.identity, groupSlot);
        auto stack = std::make_unique<LayoutNode>(
            stackContext, std::make_shared<StackLayout>(true, defaultSpacing, HorizontalAlignment::center,
                                                        VerticalAlignment::center));
        stack->adopt(std::exchange(nodes, NodeList()));
        result = std::move(stack);
    }
    constexpr std::size_t keptLists = 64;
    if (nodes.capacity() > 0 && m_spareLists.size() < keptLists) {
        nodes.clear();
        m_spareLists.push_back(std::move(nodes));
    }
    reclaim(*result);
    return result;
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
    if (owners)
        states.collect(generation, *owners);
    else
        states.collect(generation);
    animations.collect(generation);
    if (!owners)
        std::erase_if(m_values, [this](const auto& entry) { return entry.second.generation + 1 < generation; });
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

} // namespace tarnwick::ui
