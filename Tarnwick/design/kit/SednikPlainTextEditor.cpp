#include "design/kit/SednikPlainTextEditor.h"

#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

#include <algorithm>

namespace tarnwick::design {
namespace {

// The height of the text as the probe measured it; the tallest report wins.
struct SednikContentHeightKey
{
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

// Room the editor keeps around its text: 5 on the sides, 8 above and below.
constexpr double sideInset = 5;
constexpr double topInset = 8;

} // namespace

double SednikPlainTextEditor::displayedHeight(double minHeight, double maxHeight, double contentHeight)
{
    return std::min(maxHeight, std::max(minHeight, contentHeight));
}

ui::View SednikPlainTextEditor::body(ui::Context& context) const
{
    auto contentHeight = context.state(0.0);
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& theme = context.get<SednikThemeKey>();
    const FontDescription resolvedFont = font.value_or(theme.typography.sans(theme.typography.sm));
    const std::string current = text.get();
    const double height = displayedHeight(minHeight, maxHeight, contentHeight.get());

    const ui::View placeholderView = ui::text(placeholder)
                                         .font(resolvedFont)
                                         .foreground(palette.mutedForeground)
                                         .padding({.top = topInset, .leading = sideInset})
                                         .allowsHitTesting(false);
    const ui::View editor =
        ui::textInput(text, {.multiline = true, .scrollEnabled = contentHeight.get() > maxHeight, .focused = focused})
            .font(resolvedFont)
            .foreground(palette.foreground)
            .frame({.height = height});
    // An empty editor measures as one line, never as zero.
    const ui::View heightProbe = ui::text(current.empty() ? std::string(" ") : current)
                                     .font(resolvedFont)
                                     .padding({topInset, sideInset, topInset, sideInset})
                                     .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading})
                                     .fixedSize(false, true)
                                     .hidden()
                                     .anchorPreference<SednikContentHeightKey>(
                                         [](const ui::Anchor& bounds) { return bounds.rootRect.height(); });
    return ui::zstack({.alignment = ui::Alignment::topLeading}, {ui::when(current.empty(), placeholderView), editor})
        .frame({.height = height})
        .background(heightProbe)
        .onPreferenceChange<SednikContentHeightKey>([contentHeight](const double& value) { contentHeight.set(value); });
}

ui::View sednikPlainTextEditor(SednikPlainTextEditor editor)
{
    return ui::component(std::move(editor));
}

} // namespace tarnwick::design
