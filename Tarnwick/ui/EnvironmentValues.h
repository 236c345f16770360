#pragma once

// The environment keys of the view layer itself: appearance, enabled state, motion and text style.
// Views set them with View's modifiers (colorScheme, disabled, font, foreground, lineLimit…).
#include "design/ColorScheme.h"
#include "design/FontDescription.h"
#include "ui/Environment.h"
#include "ui/Paint.h"

#include <optional>

namespace tarnwick::ui {

enum class TextCase
{
    uppercase,
    lowercase,
};

// How a text's content changes: at once, or (numeric text) the characters that change roll in
// place while the text changes inside an animation, old ones leaving as new ones arrive.
enum class ContentTransition
{
    identity,
    numericText,          // new characters rise from below
    numericTextCountDown, // new characters drop from above
};

enum class TextAlignment
{
    leading,
    center,
    trailing,
};

struct ColorSchemeKey
{
    using Value = design::ColorScheme;
    static Value defaultValue() { return design::ColorScheme::light; }
};

// False inside a disabled subtree: controls ignore taps and drags and draw dimmed.
struct IsEnabledKey
{
    using Value = bool;
    static Value defaultValue() { return true; }
};

// The desktop's reduce-motion setting.
struct ReduceMotionKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};

// The font of text and the point size and weight of symbols; 13-point system font by default.
struct FontKey
{
    using Value = design::FontDescription;
    static Value defaultValue() { return {}; }
};

// The paint of text, symbols and shapes drawn without one of their own; absent means the
// scheme's label colour (see foregroundPaint).
struct ForegroundKey
{
    using Value = std::optional<Paint>;
    static Value defaultValue() { return std::nullopt; }
};

struct LineLimitKey
{
    using Value = std::optional<int>;
    static Value defaultValue() { return std::nullopt; }
};

struct MultilineTextAlignmentKey
{
    using Value = TextAlignment;
    static Value defaultValue() { return TextAlignment::leading; }
};

// Extra space in points after every character.
struct KerningKey
{
    using Value = double;
    static Value defaultValue() { return 0; }
};

struct TextCaseKey
{
    using Value = std::optional<TextCase>;
    static Value defaultValue() { return std::nullopt; }
};

struct ContentTransitionKey
{
    using Value = ContentTransition;
    static Value defaultValue() { return ContentTransition::identity; }
};

struct MonospacedDigitKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};

struct UnderlineKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};

// Extra space in points between lines of text.
struct LineSpacingKey
{
    using Value = double;
    static Value defaultValue() { return 0; }
};

// Shows or hides the indicators of the scroll views inside, whatever they ask for themselves.
struct ScrollIndicatorsKey
{
    using Value = std::optional<bool>;
    static Value defaultValue() { return std::nullopt; }
};

// The foreground in effect: the environment's, else black (light) or white (dark) at 0.85.
Paint foregroundPaint(const Environment& environment);

} // namespace tarnwick::ui
