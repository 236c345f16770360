#include "ui/engine/FramePipeline.h"

#include "ui/engine/Presenter.h"
#include "ui/paint/DisplayListDamage.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>
#include <variant>

namespace tarnwick::ui {
namespace {

constexpr double frameInterval = 1.0 / 60;
constexpr double firstFrameDelay = 0.001;

} // namespace

FramePipeline::FramePipeline(BuildOwner& build, bool instantAnimations, std::function<void()> changed)
    : m_build(build), m_instantAnimations(instantAnimations), m_changed(std::move(changed))
{
}

void FramePipeline::setContainerSize(QSizeF size)
{
    if (m_container && *m_container == size)
        return;
    m_container = size;
    m_needsLayout = true;
    if (m_changed)
        m_changed();
}

void FramePipeline::setProposal(ProposedSize proposal)
{
    m_container.reset();
    m_proposal = proposal;
    m_needsLayout = true;
    if (m_changed)
        m_changed();
}

bool FramePipeline::needsFrame() const
{
    return m_needsLayout || m_build.hasDirtyHolders();
}

FramePipeline::Outcome FramePipeline::frame(const Environment& environment, Trigger trigger, bool atOnce)
{
    ++m_treeTurns;
    if (m_build.hasDirtyHolders())
        m_build.build(environment);
    const bool changed = m_build.hasBuilt() || m_needsLayout;
    // On a tick with nothing else to build, the timelines whose time has come.
    std::vector<TimelineNode*> due;
    if (!changed) {
        if (trigger != Trigger::tick)
            return Outcome::nothing;
        due = dueTimelines();
        for (TimelineNode* t : due) {
            if (!t->refresh())
                m_needsLayout = true;
            t->takeFreshContent(); // its time was noted when it came due
        }
        // Nothing else moves: their content alone is indexed, presented and recorded again.
        if (!due.empty() && !m_needsLayout && !m_endUnshown && !isAnimating() && refreshTimelinesInPlace(due))
            return Outcome::recordedInPlace;
    }
    if (m_needsLayout || changed) {
        m_needsLayout = false;
        layout();
    }
    bool built = false;
    if (changed || !due.empty())
        built = m_build.finishBuild(atOnce);
    present(atOnce, !changed && due.empty());
    if (built)
        m_build.stopAbandonedAnimations();
    if (changed || !due.empty())
        m_build.observePreferences();
    return changed ? Outcome::built : Outcome::presented;
}

void FramePipeline::layout()
{
    Node* root = m_build.root();
    if (!root)
        return;
    const ProposedSize p = m_container ? ProposedSize::of(*m_container) : m_proposal;
    QSizeF size = root->sizeThatFits(p);
    if (!std::isfinite(size.width()))
        size.setWidth(0);
    if (!std::isfinite(size.height()))
        size.setHeight(0);
    const QPointF origin =
        m_container ? QPointF((m_container->width() - size.width()) / 2, (m_container->height() - size.height()) / 2)
                    : QPointF(0, 0);
    root->place(QRectF(origin, size), LayoutContext{std::nullopt, m_build.buildAnimation()});
    m_size = size;
}

void FramePipeline::present(bool atOnce, bool tickOnly)
{
    ++m_treeTurns;
    Node* root = m_build.root();
    if (!root)
        return;
    Presenter presenter(m_build.resolver().animations, m_build.now(), m_instantAnimations || atOnce,
                        m_build.resolver().generation, m_build.takeBuilt());
    // A tick after which the list is still the one drawn last records again only what changed.
    const bool inPlace = tickOnly && !atOnce && !m_listDirty;
    std::vector<Node*> changedNodes;
    if (tickOnly && !atOnce)
        presenter.passOverStill();
    if (inPlace)
        presenter.noteChangesIn(&changedNodes);
    root->presentFrom(presenter, QPointF(0, 0), QPointF(0, 0));
    m_listDirty = true;
    m_changedOnTick = inPlace ? std::optional(std::move(changedNodes)) : std::nullopt;
}

void FramePipeline::presentAgain()
{
    present();
    changed();
}

void FramePipeline::placeAgain(Node& node)
{
    node.needPlacement();
    m_needsLayout = true;
    changed();
}

void FramePipeline::changed()
{
    m_listDirty = true;
    m_changedOnTick.reset();
    if (m_changed)
        m_changed();
}

void FramePipeline::presentedOnTick()
{
    m_listDirty = true;
    if (m_changed)
        m_changed();
}

const DisplayList& FramePipeline::displayList()
{
    if (m_listDirty) {
        std::vector<ItemRange> rewritten;
        const bool inPlace = m_changedOnTick && recordInPlace(*m_changedOnTick, rewritten);
#ifndef NDEBUG
        // Debug builds check that the list recorded in place is the one a whole recording makes.
        if (inPlace && m_build.root()) {
            DisplayList whole;
            whole.recording = m_recording;
            m_build.root()->recordAll(whole);
            const auto expected = paintedItems(whole), got = paintedItems(m_list);
            assert(expected.size() == got.size());
            for (std::size_t i = 0; i < expected.size() && i < got.size(); ++i)
                assert(expected[i].fingerprint == got[i].fingerprint && expected[i].bounds == got[i].bounds);
        }
#endif
        if (inPlace && m_rewritten)
            m_rewritten->insert(m_rewritten->end(), rewritten.begin(), rewritten.end());
        if (!inPlace) {
            m_rewritten.reset();
            m_list.clear();
            m_list.base = 0;
            m_list.recording = ++m_recording;
            for (TimelineNode* t : m_build.timelines())
                t->forgetRecording();
            if (Node* root = m_build.root())
                root->recordAll(m_list);
        }
        m_changedOnTick.reset();
        m_listDirty = false;
    }
    return m_list;
}

bool FramePipeline::recordInPlace(const std::vector<Node*>& changed, std::vector<ItemRange>& rewritten)
{
    // The outermost changed nodes are recorded again over the items they made last time, when
    // they make as many; anything else records the whole list.
    const std::unordered_set<const Node*> all(changed.begin(), changed.end());
    std::vector<Node*> tops;
    for (Node* node : changed) {
        bool inner = false;
        for (const Node* p = node->parent; p && !inner; p = p->parent)
            inner = all.count(p) != 0;
        if (!inner)
            tops.push_back(node);
    }
    const std::unordered_set<const Node*> outermost(tops.begin(), tops.end());
    // The outermost ones with a changed node inside them.
    std::unordered_set<const Node*> holding;
    for (const Node* node : changed) {
        if (outermost.count(node))
            continue;
        for (const Node* p = node->parent; p; p = p->parent)
            if (outermost.count(p)) {
                holding.insert(p);
                break;
            }
    }
    // A timeline's range in the list is kept by the timeline; one inside what is recorded again
    // would be left pointing into the part.
    for (const TimelineNode* t : m_build.timelines())
        for (const Node* p = t; p; p = p->parent)
            if (outermost.count(p))
                return false;
    for (Node* node : tops)
        if (!node->recordedIn(m_recording))
            return false;
    for (Node* node : tops) {
        const auto [begin, end] = *node->recordedIn(m_recording);
        rewritten.emplace_back(begin, end);
        if (!holding.count(node) && node->recordGroupAgain(m_list, begin, end))
            continue;
        DisplayList part;
        part.base = begin;
        part.recording = m_recording;
        node->recordAll(part);
        if (part.items.size() != end - begin || end > m_list.items.size())
            return false;
        for (std::size_t i = 0; i < part.items.size(); ++i) {
            if (auto* group = std::get_if<GroupOp>(&part.items[i]))
                group->end += begin;
            m_list.items[begin + i] = std::move(part.items[i]);
        }
    }
    return true;
}

void FramePipeline::releaseDrawing()
{
    m_rewritten.reset();
    m_list = DisplayList{};
    m_listDirty = true;
    m_changedOnTick.reset();
    m_frameDamage.reset();
}

std::optional<std::vector<QRectF>> FramePipeline::takeFrameDamage()
{
    return std::exchange(m_frameDamage, std::nullopt);
}

std::optional<std::vector<FramePipeline::ItemRange>> FramePipeline::takeRewritten()
{
    auto taken = std::move(m_rewritten);
    m_rewritten.emplace();
    return taken;
}

bool FramePipeline::isAnimating() const
{
    return m_build.animations().isAnimating(m_build.now());
}

bool FramePipeline::shows(const Node& node)
{
    for (const Node* n = &node; n; n = n->parent)
        if (n->isHidden() || n->culled)
            return false;
    return true;
}

std::optional<double> FramePipeline::nextFrameDelay() const
{
    std::optional<double> delay;
    // An animation just begun shows its first movement at once rather than a whole frame after
    // the change that began it.
    const auto& animations = m_build.animations();
    if (isAnimating() || animations.endUnshown())
        delay = animations.startedSinceFrame() ? firstFrameDelay : frameInterval;
    const double now = m_build.now();
    if (const auto due = m_build.jobs().nextDue()) {
        const double remaining = std::max(*due - now, 0.0);
        delay = std::min(delay.value_or(remaining), remaining);
    }
    for (const TimelineNode* t : m_build.timelines()) {
        if (t->schedule().paused || !shows(*t))
            continue;
        const double due = std::max(dueAt(*t, now) - now, 0.0);
        delay = delay ? std::min(*delay, due) : due;
    }
    return delay;
}

void FramePipeline::beginTick()
{
    ++m_treeTurns;
    m_frameDamage.reset();
    // An animation that ended since the last frame is shown at its end by this one.
    m_endUnshown = m_build.animations().endedSinceFrame(m_build.now());
    m_build.resolver().animations.frameBegins(m_build.now());
    // A microsecond early is due: clocks that step by rounded amounts must not miss a frame.
    for (auto& job : m_build.jobs().takeDue(m_build.now() + 1e-6))
        job();
}

double FramePipeline::dueAt(const TimelineNode& timeline, double unbuilt) const
{
    return timeline.dueAfter(m_build.timelineRefreshed(timeline.identity).value_or(unbuilt));
}

std::vector<TimelineNode*> FramePipeline::dueTimelines()
{
    const double now = m_build.now();
    std::vector<TimelineNode*> due;
    for (TimelineNode* t : m_build.timelines()) {
        if (t->schedule().paused || !shows(*t))
            continue;
        // The list is in tree order, so an outer timeline comes before those inside it.
        const bool inside = std::any_of(due.begin(), due.end(), [t](const TimelineNode* outer) {
            for (const Node* p = t->parent; p; p = p->parent)
                if (p == outer)
                    return true;
            return false;
        });
        if (inside)
            continue;
        if (dueAt(*t, 0) > now + 1e-9)
            continue;
        m_build.noteTimelineRefreshed(t->identity, now);
        due.push_back(t);
    }
    return due;
}

bool FramePipeline::refreshTimelinesInPlace(const std::vector<TimelineNode*>& timelines)
{
    for (const TimelineNode* t : timelines)
        if (!t->recorded() || t->children.front()->hasPreferences || t->children.front()->buildsInLayout)
            return false;
    if (m_listDirty)
        return false;
    m_build.reindex();

    Presenter presenter(m_build.resolver().animations, m_build.now(), m_instantAnimations,
                        m_build.resolver().generation, false);
    for (TimelineNode* t : timelines)
        t->presentContent(presenter);

    std::vector<QRectF> rects;
    for (TimelineNode* t : timelines) {
        const auto range = *t->recorded();
        DisplayList content;
        content.base = range.begin;
        content.recording = m_list.recording;
        t->recordContent(content);
        if (content.items.size() != range.end - range.begin) {
            // The content draws a different number of items: the list is recorded whole.
            m_listDirty = true;
            m_changedOnTick.reset();
            m_frameDamage.reset();
            if (m_changed)
                m_changed();
            return true;
        }
        const auto before = paintedItems(m_list, range.begin, range.end);
        for (std::size_t i = 0; i < content.items.size(); ++i) {
            if (auto* group = std::get_if<GroupOp>(&content.items[i]))
                group->end += range.begin;
            m_list.items[range.begin + i] = std::move(content.items[i]);
        }
        const auto after = paintedItems(m_list, range.begin, range.end);
        if (m_rewritten)
            m_rewritten->emplace_back(range.begin, range.end);
        for (const auto* side : {&before, &after})
            for (std::size_t i = 0; i < side->size(); ++i)
                if (before.size() != after.size() || before[i].fingerprint != after[i].fingerprint)
                    rects.push_back((*side)[i].bounds);
    }
    m_frameDamage = std::move(rects);
    return true;
}

} // namespace tarnwick::ui
