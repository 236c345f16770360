#pragma once

// Routes a scene's input to its tree: pointer hover, presses, drags and the scroll indicator's
// knob, wheel turns, keys and keyboard focus. Keeps what input leaves between frames, by
// identity, so it survives builds. Owned by a Scene; main thread only.
#include "ui/Scene.h"
#include "ui/engine/BuildOwner.h"
#include "ui/engine/FramePipeline.h"

#include <QPointF>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarnwick::ui {

class InputRouter
{
public:
    struct Hooks
    {
        // Runs the frame the scene needs, if any, so input meets the current tree.
        std::function<void()> catchUp;
        // Runs (as an action after the frame) whenever focus moved.
        std::function<void()> focusChanged;
    };
    InputRouter(BuildOwner& build, FramePipeline& frames, Hooks hooks);
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // After a frame: what lies under the pointer is checked again when layout ran, and focus
    // follows the tree (a view that left, a scope that appeared, bindings).
    // `settled`: an animation ended, so what is drawn (and hit) under a resting pointer may differ.
    void frameDone(bool laidOut, bool settled = false);

    void pointerMoved(const QPointF& point);
    void pointerPressed(const QPointF& point, int clickCount);
    void pointerReleased(const QPointF& point);
    void pointerExited();
    bool scroll(const QPointF& point, const QPointF& delta);
    std::optional<Scene::Help> helpAt(const QPointF& point) const;
    std::optional<Qt::CursorShape> cursor() const;
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);

    // Focus (InputFocus.cpp), as Scene describes it.
    bool moveFocus(bool forward, bool wrap);
    bool hasFocusStops();
    void clearFocus();
    std::optional<Identity> focusedIdentity() const { return m_focused; }
    Node* focusedNode() const;
    bool isFocusVisible() const { return m_focusVisible; }
    void textInputFocusChanged(Identity identity, bool focused);

private:
    // Innermost first. Kept until the tree or the point changes: hover, cursor and help ask for
    // the same point several times a turn.
    const std::vector<Node*>& hitPath(const QPointF& point) const;
    void updateHover();
    // Content of these scroll views scrolled: presented again, and the pointer hit-tested again;
    // what collects anchors from inside them is placed again at the next frame.
    void scrolled(const std::vector<ScrollNode*>& moved);
    // Moves focus to the node (null: nowhere) and tells the host.
    // `reveal`: scroll the node into view even when focus is not visible (a binding asked for it).
    void focusOn(Node* node, bool visible, bool reveal = false);
    void syncFocus();
    bool focusedKey(int key, Qt::KeyboardModifiers modifiers);
    bool moveFocusIn(Node* scope, Node* from, bool forward, bool wrap);
    // The scroll view the keyboard scrolls along an axis: the one around the focused view, else the
    // one under the pointer, else the largest shown.
    ScrollNode* keyboardScrollView(bool vertical);

    BuildOwner& m_build;
    FramePipeline& m_frames;
    Hooks m_hooks;

    struct LastHit
    {
        QPointF point;
        std::uint64_t treeTurns = 0;
        std::vector<Node*> path;
    };
    mutable std::optional<LastHit> m_lastHit;

    std::optional<QPointF> m_pointer;
    std::vector<Identity> m_hovered;
    std::unordered_map<Identity, QPointF> m_hoverLocations;
    struct Press
    {
        Identity identity = 0;
        QPointF start;
        int clicks = 1;
        bool dragging = false;
    };
    std::optional<Press> m_press;
    struct KnobDrag
    {
        Identity scroll = 0;
        QPointF start;
        double startOffset = 0;
        bool vertical = true;
    };
    std::optional<KnobDrag> m_knobDrag;

    // Keyboard focus, by identity: the view holding it, whether the keyboard gave it (the ring
    // shows), where it goes back to when the view that took it leaves (a menu that closes), and
    // the scopes seen so far.
    std::optional<Identity> m_focused;
    bool m_focusVisible = false;
    std::optional<Identity> m_focusReturn;
    // The focused view's ancestors, innermost first: when the view leaves under the keyboard, focus
    // goes to the first stop of the nearest one still shown (the section that took its place).
    std::vector<Identity> m_focusAncestors;
    std::optional<Identity> m_ringShown;
    std::unordered_set<Identity> m_knownScopes;
};

} // namespace tarnwick::ui
