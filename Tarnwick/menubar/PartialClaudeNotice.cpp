#include "menubar/PartialClaudeNotice.h"

#include "design/TarnwickPalette.h"
#include "menubar/PanelEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::menubar {

ui::View PartialClaudeNotice::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    auto copied = context.state(false);
    const auto clipboard = context.get<ClipboardKey>();
    const auto queue = context.mainQueue();

    const auto copyFix = [copied, clipboard, queue]() mutable {
        if (!clipboard)
            return; // nothing to copy to: no confirmation either
        clipboard->setText(command);
        copied.set(true);
        // Every press schedules its own reset; an earlier one may end a later confirmation.
        queue.after(confirmationSeconds, [copied]() mutable { copied.set(false); });
    };

    const design::Color tint = palette.warn.opacity(scheme == design::ColorScheme::dark ? 0.08 : 0.1);
    // Texts sit on the tint over the card's surface, faded with the card.
    const design::InkGround ground{.fill = tint.over(palette.surface), .opacity = cardOpacity};
    const design::FontDescription buttonFont{.size = 9, .weight = design::FontWeight::semibold};
    const ui::View label =
        copied.get()
            ? ui::text("Copied ✓").font(buttonFont).foreground(palette.ink(palette.good, ground))
            : ui::text({ui::TextRun{.text = "Fix: copy "}, ui::TextRun{.text = command, .monospaced = true}})
                  .font(buttonFont)
                  .foreground(palette.ink(palette.warn, ground));

    const auto shape = ui::Shape::roundedRectangle(7);
    return ui::hstack(
               {.alignment = ui::VerticalAlignment::center, .spacing = 7},
               {
                   ui::symbol("exclamationmark.triangle.fill").font({.size = 8.5}).foreground(palette.warn),
                   ui::text(warning)
                       .font({.size = 9.5})
                       .foreground(palette.ink(palette.secondary, ground))
                       .lineLimit(2)
                       .multilineTextAlignment(ui::TextAlignment::leading)
                       .fixedSize(false, true)
                       .help("Claude Desktop's data never includes the per-model weekly limit. Reconnect Claude "
                             "Code to see every cap: run `claude` in a terminal and sign in once."),
                   ui::spacer(),
                   ui::button(copyFix, label.fixedSize())
                       .buttonStyle(nullptr)
                       .help("Copies the command — paste it in a terminal and sign in once to restore full data"),
               })
        .padding({.top = 5, .leading = 8, .bottom = 5, .trailing = 8})
        .background(shape.fill(tint))
        .overlay(shape.stroke(palette.warn.opacity(0.3), 1));
}

ui::View partialClaudeNotice(double cardOpacity)
{
    return ui::component(PartialClaudeNotice{.cardOpacity = cardOpacity});
}

} // namespace tarnwick::menubar
