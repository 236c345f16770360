#include "ui/engine/Specs.h"

#include "ui/engine/DynamicNodes.h"
#include "ui/engine/LayoutNode.h"
#include "ui/engine/LeafNodes.h"
#include "ui/engine/ModifierLayouts.h"
#include "ui/engine/Resolver.h"

namespace tarnwick::ui {
namespace {

constexpr std::uint64_t layerSlot = 0x6c61796572ull;

} // namespace

void LayoutSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    auto node = resolver.make<LayoutNode>(context, m_layout);
    const auto axis = m_axis == StackAxis::horizontal ? SpacerNode::Axis::horizontal
                      : m_axis == StackAxis::vertical ? SpacerNode::Axis::vertical
                                                      : SpacerNode::Axis::none;
    NodeList children;
    children.reserve(m_children.size());
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const std::size_t first = children.size();
        resolver.resolveInto(m_children[i], Resolver::childContext(context, i, m_children[i]), children);
        for (std::size_t j = first; j < children.size(); ++j)
            if (children[j]->isSpacer())
                static_cast<SpacerNode&>(*children[j]).setAxis(axis);
    }
    node->adopt(std::move(children));
    out.push_back(std::move(node));
}

void WrapperLayoutSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    auto node = resolver.make<LayoutNode>(context, m_layout);
    node->addChild(resolver.resolveOne(m_content, Resolver::wrappedContext(context, m_content)));
    node->inheritTraits(*node->children.front());
    out.push_back(std::move(node));
}

void LayersSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    auto node = resolver.make<LayoutNode>(context, std::make_shared<LayersLayout>(m_behind ? 1 : 0, m_alignment));
    auto content = resolver.resolveOne(m_content, Resolver::wrappedContext(context, m_content));
    node->inheritTraits(*content);
    // The layer's key, when it has one, sets its identity as a wrapped view's does.
    ResolveContext layerContext = context;
    const auto layerKey = m_layer.isEmpty() ? std::nullopt : m_layer.spec()->explicitKey();
    layerContext.identity = mixIdentity(context.identity, layerKey ? mixIdentity(layerSlot, layerKey->value) : layerSlot);
    auto layer = resolver.resolveOne(m_layer, layerContext);
    if (m_behind) {
        node->addChild(std::move(layer));
        node->addChild(std::move(content));
    } else {
        node->addChild(std::move(content));
        node->addChild(std::move(layer));
    }
    out.push_back(std::move(node));
}

void EffectSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    auto node = resolver.make<EffectNode>(context, m_effects);
    ResolveContext content = Resolver::wrappedContext(context, m_content);
    if (!resolver.keepContent(*node, content))
        node->addChild(resolver.resolveOne(m_content, content));
    node->inheritTraits(*node->children.front());
    out.push_back(std::move(node));
}

void InteractionSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    auto node = resolver.make<InteractionNode>(context, m_handlers);
    node->addChild(resolver.resolveOne(m_content, Resolver::wrappedContext(context, m_content)));
    node->inheritTraits(*node->children.front());
    out.push_back(std::move(node));
}

void ContextSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    ResolveContext changed = context;
    m_transform(resolver, changed);
    resolver.resolveInto(m_content, changed, out);
}

std::optional<IdKey> ContextSpec::explicitKey() const
{
    return m_content.isEmpty() ? std::nullopt : m_content.spec()->explicitKey();
}

void AttributeSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    const std::size_t first = out.size();
    resolver.resolveInto(m_content, context, out);
    for (std::size_t i = first; i < out.size(); ++i) {
        m_apply(*out[i]);
        if (m_key)
            out[i]->explicitKey = m_key;
    }
}

std::optional<IdKey> AttributeSpec::explicitKey() const
{
    if (m_key)
        return m_key;
    return m_content.isEmpty() ? std::nullopt : m_content.spec()->explicitKey();
}

void PreferenceSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    auto node = resolver.make<PreferenceNode>(context);
    node->writes = m_writes;
    node->value = m_value;
    node->observes = m_observes;
    node->onChange = m_onChange;
    node->addChild(resolver.resolveOne(m_content, Resolver::wrappedContext(context, m_content)));
    node->inheritTraits(*node->children.front());
    if (m_writes)
        node->hasPreferences = true;
    out.push_back(std::move(node));
}

void PreferenceLayerSpec::resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const
{
    auto node = resolver.make<PreferenceLayerNode>(context, resolver, m_ops, m_layer, m_behind);
    node->addChild(resolver.resolveOne(m_content, Resolver::wrappedContext(context, m_content)));
    node->inheritTraits(*node->children.front());
    out.push_back(std::move(node));
}

} // namespace tarnwick::ui
