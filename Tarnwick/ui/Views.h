#pragma once

// The view makers: stacks, text, shapes, images, symbols, spacers, readers, scroll views, buttons,
// components and custom layouts. A view function builds its screen as one nested expression of these.
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/Layout.h"
#include "ui/TextInput.h"
#include "ui/View.h"

#include <QImage>
#include <QSizeF>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::ui {

struct VStackOptions
{
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<double> spacing; // absent: 8 points
};

struct HStackOptions
{
    VerticalAlignment alignment = VerticalAlignment::center;
    std::optional<double> spacing; // absent: 8 points
};

struct ZStackOptions
{
    Alignment alignment;
};

// Children top to bottom; space is shared by flexibility (least flexible first), priorities first.
View vstack(std::vector<View> children);
View vstack(const VStackOptions& options, std::vector<View> children);
// Children leading to trailing.
View hstack(std::vector<View> children);
View hstack(const HStackOptions& options, std::vector<View> children);
// Children on top of each other, later ones in front; as large as the largest.
View zstack(std::vector<View> children);
View zstack(const ZStackOptions& options, std::vector<View> children);

// Flexible space along the axis of the stack that holds it; in both directions elsewhere.
View spacer(std::optional<double> minLength = std::nullopt);

// Several views that a stack takes as its own children.
View group(std::vector<View> children);
// The view when the condition holds, else an empty slot; either way the slot keeps its place, so
// the identities of the following siblings do not move.
View when(bool condition, View view);
// One of two views; each branch has its own identity, so switching branches starts fresh state.
View branch(bool condition, View ifTrue, View ifFalse);

// One view per item, identified by the item's key.
template <class Range, class KeyOf, class Make> View forEach(const Range& items, KeyOf keyOf, Make make)
{
    std::vector<View> children;
    for (const auto& item : items)
        children.push_back(make(item).id(IdKey(keyOf(item))));
    return group(std::move(children));
}

// A piece of text with its own style; unset fields come from the environment.
struct TextRun
{
    std::string text;
    std::optional<Paint> foreground;
    std::optional<design::FontDescription> font;
    std::optional<double> kerning;
    bool underline = false;
    bool monospaced = false; // the monospaced design of the run's font
};

// Text shown verbatim, wrapping at word boundaries within the offered width.
View text(std::string content);
// Runs set together as one text.
View text(std::vector<TextRun> runs);

// A colour or gradient filling all of the offered space.
View color(const Paint& paint);

class ImageSource;

struct ImageOptions
{
    bool resizable = false; // false: the image's own size in points
};
// An image; a null image draws nothing at size zero.
View image(const QImage& image, const ImageOptions& options = {});
// Pixels the source makes for the device when drawn, in all of the offered space.
View image(std::shared_ptr<const ImageSource> source);

// A named symbol image in the environment's font size and weight, tinted with the foreground.
View symbol(std::string name);

// Content built from the reader's size and position; the reader takes the size it is offered.
View geometryReader(std::function<View(const GeometryProxy&)> content);

struct ScrollOptions
{
    bool vertical = true;
    bool showsIndicators = true;
    // The content is offered the view's length along the axis as well (else none), so content that
    // is flexible along it fills the view and scrolls only past its own minimum length.
    bool offersViewportLength = false;
    // The offset in points from the content's start, read and written by the scroll view; absent:
    // kept by the scroll view itself.
    std::optional<Binding<double>> position;
    // Whenever this changes, the scroll view brings the content view with this key (View::id) to its start.
    std::optional<IdKey> scrollTarget;
    // The part of the viewport that views laid over it cover (a bar across its top): what the
    // keyboard focuses and the scroll target are brought clear of it. Only the insets along the
    // scroll axis count.
    EdgeInsets revealInsets;
};
View scrollView(View content, const ScrollOptions& options = {});

// A button: the action runs when a press on the label is released on it. Styled by the
// environment's button style; inert while disabled.
View button(std::function<void()> action, View label);

// A view built when the scene builds it, from the environment and its own state.
View component(std::function<View(Context&)> body);
// A value with a body: struct Card { …fields…; View body(Context&) const; }.
template <class T>
requires requires(const T& value, Context& context)
{
    {
        value.body(context)
        } -> std::same_as<View>;
}
View component(T value)
{
    return component([value = std::move(value)](Context& context) { return value.body(context); });
}

// Children arranged by a custom layout.
View layout(SharedLayout layout, std::vector<View> children);

// A text field (or editor, with options.multiline) bound to the text; the environment's font and
// foreground style it. Ideal size: 180 points wide (240 for an editor), one line (three) high.
View textInput(Binding<std::string> text, TextInputOptions options = {});

struct TimelineSchedule
{
    double minimumInterval = 1.0 / 60; // seconds between rebuilds of the content
    bool paused = false;
    // When content built at a date (seconds since the reference date) and laid out at a size would
    // next look different; the rebuild waits until then, and at least the minimum interval.
    // Absent: every minimum interval.
    std::function<double(double built, QSizeF size)> nextChange;
};
// Content rebuilt on a schedule with the current date; nothing runs while paused or hidden.
View timelineView(const TimelineSchedule& schedule, std::function<View(platform::Date)> content);

} // namespace tarnwick::ui
