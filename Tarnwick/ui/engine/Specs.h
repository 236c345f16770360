#pragma once

// The view specs behind the makers and modifiers. Each resolves into nodes; modifiers that only
// change context (environment, animation, attributes) create no node of their own.
#include "ui/ButtonStyle.h"
#include "ui/Layout.h"
#include "ui/View.h"
#include "ui/Views.h"
#include "ui/engine/EffectNode.h"
#include "ui/engine/InteractionNode.h"
#include "ui/engine/ViewSpec.h"

#include <functional>
#include <memory>
#include <vector>

namespace tarnwick::ui {

enum class StackAxis
{
    none,
    horizontal,
    vertical,
};

class LayoutSpec : public ViewSpec
{
public:
    LayoutSpec(SharedLayout layout, std::vector<View> children, StackAxis axis = StackAxis::none)
        : m_layout(std::move(layout)), m_children(std::move(children)), m_axis(axis)
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;

private:
    SharedLayout m_layout;
    std::vector<View> m_children;
    StackAxis m_axis;
};

// A single-child layout (padding, frames, fixedSize, aspectRatio).
class WrapperLayoutSpec : public ViewSpec
{
public:
    WrapperLayoutSpec(SharedLayout layout, View content)
        : m_layout(std::move(layout)), m_content(std::move(content))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;

private:
    SharedLayout m_layout;
    View m_content;
};

class LayersSpec : public ViewSpec
{
public:
    LayersSpec(View content, View layer, Alignment alignment, bool behind)
        : m_content(std::move(content)), m_layer(std::move(layer)), m_alignment(alignment), m_behind(behind)
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;

private:
    View m_content;
    View m_layer;
    Alignment m_alignment;
    bool m_behind;
};

class EffectSpec : public ViewSpec
{
public:
    EffectSpec(View content, EffectNode::Effects effects) : m_content(std::move(content)), m_effects(std::move(effects))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;

private:
    View m_content;
    EffectNode::Effects m_effects;
};

class InteractionSpec : public ViewSpec
{
public:
    InteractionSpec(View content, InteractionNode::Handlers handlers)
        : m_content(std::move(content)),
          m_handlers(std::make_shared<const InteractionNode::Handlers>(std::move(handlers)))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;

private:
    View m_content;
    std::shared_ptr<const InteractionNode::Handlers> m_handlers;
};

// Changes the context of its content: environment or animation; makes no node.
class ContextSpec : public ViewSpec
{
public:
    using Transform = std::function<void(Resolver&, ResolveContext&)>;
    ContextSpec(View content, Transform transform) : m_content(std::move(content)), m_transform(std::move(transform)) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;
    std::optional<IdKey> explicitKey() const override;

private:
    View m_content;
    Transform m_transform;
};

// Sets attributes on the nodes of its content (z-index, priority, transition, explicit key).
class AttributeSpec : public ViewSpec
{
public:
    AttributeSpec(View content, std::function<void(Node&)> apply, std::optional<IdKey> key = std::nullopt)
        : m_content(std::move(content)), m_apply(std::move(apply)), m_key(key)
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;
    std::optional<IdKey> explicitKey() const override;

private:
    View m_content;
    std::function<void(Node&)> m_apply;
    std::optional<IdKey> m_key;
};

class PreferenceSpec : public ViewSpec
{
public:
    PreferenceSpec(View content, const detail::PreferenceOps* writes,
                   std::function<std::shared_ptr<const void>(const Anchor&)> value,
                   const detail::PreferenceOps* observes, std::function<void(const void*)> onChange)
        : m_content(std::move(content)), m_writes(writes), m_value(std::move(value)), m_observes(observes),
          m_onChange(std::move(onChange))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;

private:
    View m_content;
    const detail::PreferenceOps* m_writes;
    std::function<std::shared_ptr<const void>(const Anchor&)> m_value;
    const detail::PreferenceOps* m_observes;
    std::function<void(const void*)> m_onChange;
};

class PreferenceLayerSpec : public ViewSpec
{
public:
    PreferenceLayerSpec(View content, const detail::PreferenceOps& ops,
                        std::function<View(const void*, const GeometryProxy&)> layer, bool behind)
        : m_content(std::move(content)), m_ops(ops), m_layer(std::move(layer)), m_behind(behind)
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override;

private:
    View m_content;
    const detail::PreferenceOps& m_ops;
    std::function<View(const void*, const GeometryProxy&)> m_layer;
    bool m_behind;
};

} // namespace tarnwick::ui
