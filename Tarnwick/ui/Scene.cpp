#include "ui/Scene.h"

#include "ui/engine/AccessibilityTree.h"
#include "ui/engine/BuildOwner.h"
#include "ui/engine/EffectNode.h"
#include "ui/engine/FramePipeline.h"
#include "ui/engine/InputRouter.h"
#include "ui/engine/TextInputNode.h"
#include "ui/engine/TreeWalk.h"

#include <cassert>
#include <unordered_set>

namespace tarnwick::ui {

Scene::Scene() : Scene(Options{}) {}

Scene::Scene(Options options) : m_ownClock(options.clock ? nullptr : std::make_unique<platform::SystemClock>())
{
    const auto changed = [this] {
        if (onChange)
            onChange();
    };
    m_build = std::make_unique<BuildOwner>(options.clock ? *options.clock : *m_ownClock, options, changed);
    m_frames = std::make_unique<FramePipeline>(*m_build, options.instantAnimations, changed);
    const auto catchUp = [this] {
        if (needsUpdate())
            update();
    };
    const auto focusChanged = [this] {
        if (onFocusChange)
            onFocusChange();
    };
    *m_build->resolver().accessibilityChanged = [this] {
        if (onAccessibilityChange)
            onAccessibilityChange();
    };
    m_input = std::make_unique<InputRouter>(*m_build, *m_frames, InputRouter::Hooks{catchUp, focusChanged});
}

Scene::~Scene() = default;

void Scene::setContent(View content)
{
    m_build->setContent(std::move(content));
}

void Scene::invalidate()
{
    m_build->invalidate();
}

void Scene::setEnvironment(Environment environment)
{
    m_environment = std::move(environment);
    m_build->needWholeBuild();
    if (onChange)
        onChange();
}

void Scene::setContainerSize(QSizeF size)
{
    m_frames->setContainerSize(size);
}

void Scene::setProposal(ProposedSize proposal)
{
    m_frames->setProposal(proposal);
}

bool Scene::needsUpdate() const
{
    return m_frames->needsFrame();
}

void Scene::update()
{
    const auto outcome = m_frames->frame(m_environment, FramePipeline::Trigger::change);
    m_input->frameDone(outcome == FramePipeline::Outcome::built);
    m_build->runActions();
}

void Scene::updateAtOnce()
{
    const auto outcome = m_frames->frame(m_environment, FramePipeline::Trigger::change, true);
    m_input->frameDone(outcome == FramePipeline::Outcome::built);
    m_build->runActions();
}

QSizeF Scene::size() const
{
    return m_frames->size();
}

QSizeF Scene::sizeThatFits(const ProposedSize& proposal)
{
    if (needsUpdate())
        update();
    Node* root = m_build->root();
    return root ? root->sizeThatFits(proposal) : QSizeF(0, 0);
}

const DisplayList& Scene::displayList()
{
    return m_frames->displayList();
}

void Scene::releaseDrawing()
{
    m_frames->releaseDrawing();
}

bool Scene::takeBuiltAhead()
{
    return m_build->resolver().takeBuiltAhead();
}

DisplayList Scene::keptDisplayList()
{
    DisplayList list;
    const auto visit = [&list](const auto& self, const Node* node) -> void {
        if (const auto* effect = dynamic_cast<const EffectNode*>(node); effect && effect->keepsContent()) {
            if (!effect->wasDrawn())
                effect->recordKept(list);
            return;
        }
        for (const auto& child : node->children)
            self(self, child.get());
    };
    if (const Node* root = m_build->root())
        visit(visit, root);
    return list;
}

void Scene::releaseTextLayouts()
{
    m_build->resolver().text.releaseCache();
}

bool Scene::isAnimating() const
{
    return m_frames->isAnimating();
}

std::optional<double> Scene::nextFrameDelay() const
{
    return m_frames->nextFrameDelay();
}

bool Scene::animationBegan() const
{
    return m_build->animations().startedSinceFrame();
}

void Scene::advance()
{
    m_frames->beginTick();
    const bool changes = needsUpdate();
    const auto outcome = m_frames->frame(m_environment, FramePipeline::Trigger::tick);
    // Hit testing follows what is drawn: content that came to rest (a pane faded out, a view that
    // moved into place) may lie under a resting pointer now.
    if (changes || m_frames->showsAnimationEnd())
        m_input->frameDone(outcome == FramePipeline::Outcome::built, m_frames->showsAnimationEnd());
    m_build->runActions();
    if (outcome == FramePipeline::Outcome::presented)
        m_frames->presentedOnTick();
}

std::optional<std::vector<QRectF>> Scene::takeFrameDamage()
{
    return m_frames->takeFrameDamage();
}

std::optional<std::vector<std::pair<std::size_t, std::size_t>>> Scene::takeRewrittenItems()
{
    return m_frames->takeRewritten();
}

void Scene::pointerMoved(const QPointF& point)
{
    m_input->pointerMoved(point);
}

void Scene::pointerPressed(const QPointF& point, int clickCount)
{
    m_input->pointerPressed(point, clickCount);
}

void Scene::pointerReleased(const QPointF& point)
{
    m_input->pointerReleased(point);
}

void Scene::pointerExited()
{
    m_input->pointerExited();
}

bool Scene::scroll(const QPointF& point, const QPointF& delta)
{
    return m_input->scroll(point, delta);
}

std::optional<std::string> Scene::tooltipAt(const QPointF& point)
{
    if (auto help = helpAt(point))
        return std::move(help->text);
    return std::nullopt;
}

std::optional<Scene::Help> Scene::helpAt(const QPointF& point)
{
    return m_input->helpAt(point);
}

std::optional<Qt::CursorShape> Scene::cursor() const
{
    return m_input->cursor();
}

bool Scene::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    return m_input->keyPressed(key, modifiers);
}

bool Scene::moveFocus(bool forward, bool wrap)
{
    return m_input->moveFocus(forward, wrap);
}

void Scene::clearFocus()
{
    m_input->clearFocus();
}

bool Scene::hasFocusStops()
{
    return m_input->hasFocusStops();
}

std::optional<Identity> Scene::focusedIdentity() const
{
    return m_input->focusedIdentity();
}

std::optional<QRectF> Scene::focusedFrame() const
{
    if (Node* node = m_input->focusedNode())
        return node->presented;
    return std::nullopt;
}

bool Scene::isFocusVisible() const
{
    return m_input->isFocusVisible();
}

void Scene::textInputFocusChanged(Identity identity, bool focused)
{
    m_input->textInputFocusChanged(identity, focused);
}

std::vector<AccessibilityElement> Scene::accessibilityElements() const
{
    return AccessibilityTree::of(m_build->root(), focusedIdentity()).elements;
}

bool Scene::accessibilityPress(Identity element)
{
    const auto tree = AccessibilityTree::of(m_build->root());
    for (std::size_t i = 0; i < tree.elements.size(); ++i) {
        if (tree.elements[i].identity != element)
            continue;
        const auto tap = AccessibilityTree::tapOf(*tree.nodes[i]);
        if (!tap)
            return false;
        tap();
        return true;
    }
    return false;
}

namespace {

// `toward`: the nodes on the way to a text input; null to walk everything.
void collectInputs(Node* node, QRectF visible, std::vector<TextInputSlot>& slots,
                   const std::unordered_set<const Node*>* toward)
{
    if (!node || node->culled || node->isHidden() || (toward && !toward->count(node)))
        return;
    if (const auto clip = node->contentClip())
        visible = visible.intersected(*clip);
    if (auto* input = node->asTextInput()) {
        auto slot = input->slot();
        slot.visible = slot.frame.intersected(visible);
        slots.push_back(std::move(slot));
    }
    for (auto& child : node->children)
        collectInputs(child.get(), visible, slots, toward);
}

} // namespace

std::vector<TextInputSlot> Scene::textInputs() const
{
    std::vector<TextInputSlot> slots;
    const auto& inputs = m_build->textInputs();
    // Only the ways down to the inputs the index knows are walked, not the whole tree.
    std::unordered_set<const Node*> toward;
    for (const Node* input : inputs)
        for (const Node* n = input; n && toward.insert(n).second; n = n->parent) {
        }
    const double far = 1e9;
    const QRectF everywhere(-far, -far, 2 * far, 2 * far);
    if (!inputs.empty())
        collectInputs(m_build->root(), everywhere, slots, &toward);
#ifndef NDEBUG
    std::vector<TextInputSlot> walked;
    collectInputs(m_build->root(), everywhere, walked, nullptr);
    assert(walked.size() == slots.size());
#endif
    return slots;
}

std::optional<QRectF> Scene::frameOf(IdKey key) const
{
    std::optional<QRectF> found;
    detail::walkShownNodes(m_build->root(), [&](Node* node) {
        if (!found && node->explicitKey && *node->explicitKey == key)
            found = node->presented;
    });
    return found;
}

std::size_t Scene::nodeCount() const
{
    std::size_t count = 0;
    detail::walkNodes(m_build->root(), [&](Node*) { ++count; });
    return count;
}

} // namespace tarnwick::ui
