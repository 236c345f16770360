#pragma once

// The inside of a View value: each maker and modifier is a ViewSpec that, when a scene builds,
// resolves into live nodes with the environment, identity and animation of its place in the tree.
#include "ui/Animation.h"
#include "ui/Environment.h"
#include "ui/Identity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick::ui {

class Node;
class Resolver;
using NodeList = std::vector<std::unique_ptr<Node>>;

struct ResolveContext
{
    Environment environment;
    Identity identity = 0;
    std::optional<Animation> animation; // how changes inside this subtree animate in this build
    std::uint64_t generation = 0;       // the build that resolves it
};

class ViewSpec
{
public:
    virtual ~ViewSpec() = default;
    // Appends this view's nodes: one for most views, several for a group, none for an empty one.
    virtual void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const = 0;
    // The key given by View::id, which replaces the view's position in its identity.
    virtual std::optional<IdKey> explicitKey() const { return std::nullopt; }
};

} // namespace tarnwick::ui
