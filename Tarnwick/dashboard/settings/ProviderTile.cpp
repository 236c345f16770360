#include "dashboard/settings/ProviderTile.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/settings/ProviderMark.h"
#include "dashboard/settings/ProviderTileTooltip.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "design/kit/SednikButtonStyle.h"
#include "design/kit/SednikOverlay.h"
#include "limits/WholePercent.h"
#include "ui/FocusRing.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

#include <QString>
#include <cstdint>
#include <limits>

namespace tarnwick::dashboard {
namespace {

using limits::ProviderConnectivity;

constexpr double cornerRadius = 11;
constexpr double hoverScale = 1.025;
// The tooltip's top edge sits this far above the tile's.
constexpr double tooltipLift = 14 + 30;

ui::View statusDot(const design::TarnwickPalette& palette, ProviderConnectivity connectivity, bool hasKey)
{
    const auto dot = [](const design::Color& color) {
        return ui::Shape::circle().fill(color).frame({.width = 7, .height = 7});
    };
    switch (connectivity) {
    case ProviderConnectivity::live:
        return dot(palette.good);
    case ProviderConnectivity::localActivity:
        return dot(palette.codex);
    case ProviderConnectivity::connectable:
        return dot(hasKey ? palette.good : palette.tertiary);
    case ProviderConnectivity::cataloged:
        break;
    }
    return ui::Shape::circle().strokeBorder(palette.tertiary, 1).frame({.width = 7, .height = 7});
}

std::string lower(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

std::optional<std::string> liveLine(const limits::ProviderDescriptor& descriptor, const limits::LimitsState& limits)
{
    for (const auto& snapshot : limits.all()) {
        if (!(snapshot.provider == descriptor.identity))
            continue;
        const auto remaining = snapshot.remainingPercent();
        if (!remaining)
            return std::nullopt;
        const auto binding = snapshot.bindingWindow();
        const bool session = binding && lower(binding->title).find("session") != std::string::npos;
        return limits::wholePercentText(*remaining) + "% left " + (session ? "this session" : "this week") + " · " +
               snapshot.plan;
    }
    return std::nullopt;
}

std::optional<std::string> measuredLine(const limits::ProviderDescriptor& descriptor,
                                        const analytics::AnalyticsReport* report)
{
    const auto kind = descriptor.identity.analyticsKind;
    if (!kind || !report)
        return std::nullopt;
    bool any = false;
    std::uint64_t tokens = 0;
    double dollars = 0;
    for (const auto& record : report->records) {
        if (record.provider != *kind)
            continue;
        any = true;
        // Saturates like the report's own totals rather than wrapping.
        tokens = record.tokens > std::numeric_limits<std::uint64_t>::max() - tokens
                     ? std::numeric_limits<std::uint64_t>::max()
                     : tokens + record.tokens;
        dollars += record.apiEquivalent();
    }
    if (!any)
        return std::nullopt;
    return analytics::TarnwickFormat::tokens(tokens) + " tokens · " + analytics::TarnwickFormat::money(dollars) +
           " measured here";
}

std::string fallbackLine(ProviderConnectivity connectivity, bool hasKey)
{
    switch (connectivity) {
    case ProviderConnectivity::cataloged:
        return "Adapter coming · no local data yet";
    case ProviderConnectivity::connectable:
        return hasKey ? "Connected · waiting for first reading" : "Connect with an API key";
    case ProviderConnectivity::live:
    case ProviderConnectivity::localActivity:
        break;
    }
    return "No local data yet";
}

// The ring a focused control shows, drawn around a shape by hand.
ui::View fieldRing(const ui::FocusRing& ring, const ui::Shape& shape)
{
    std::vector<ui::View> strokes;
    for (const auto& stroke : ring.strokes)
        strokes.push_back(shape.stroke(stroke.color, stroke.lineWidth).padding(-stroke.outset));
    return ui::zstack(std::move(strokes)).allowsHitTesting(false);
}

} // namespace

std::vector<std::string> ProviderTile::metricsLines(const limits::ProviderDescriptor& descriptor,
                                                    const ProviderFacts& facts, bool hasKey)
{
    std::vector<std::string> lines;
    if (auto line = liveLine(descriptor, facts.limits))
        lines.push_back(std::move(*line));
    if (auto line = measuredLine(descriptor, facts.report.get()))
        lines.push_back(std::move(*line));
    if (descriptor.id() == "cursor" && facts.cursorActivity) {
        if (const auto share = facts.cursorActivity->aiSharePercent())
            lines.push_back("AI wrote " + std::to_string(*share) + "% of committed lines");
    }
    if (lines.empty())
        lines.push_back(fallbackLine(descriptor.connectivity, hasKey));
    return lines;
}

ui::View ProviderTile::actionRow(const design::TarnwickPalette& palette,
                                 std::optional<ui::Binding<bool>> connectFocused) const
{
    const auto ink = [&](const design::Color& color) { return palette.ink(color, onTile(palette)); };
    switch (descriptor.connectivity) {
    case ProviderConnectivity::live:
        return ui::text("Live").font({.size = 10, .weight = design::FontWeight::semibold}).foreground(ink(palette.good));
    case ProviderConnectivity::localActivity:
        return ui::text("Read from local files").font({.size = 10}).foreground(ink(palette.secondary));
    case ProviderConnectivity::connectable:
        if (const auto shown = status()) {
            auto status = ui::text(*shown).font({.size = 10}).foreground(ink(palette.tertiary));
            // Holds the keyboard while the keyring works on a removal, so it comes back to Connect.
            if (const auto held = statusFocused ? statusFocused : connectFocused)
                status = status.focusable({.focused = *held, .tabStop = false});
            return status;
        }
        if (hasKey)
            return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                              {
                                  ui::text("Connected")
                                      .font({.size = 10, .weight = design::FontWeight::semibold})
                                      .foreground(ink(palette.good)),
                                  ui::button(onDisconnect, ui::text("Remove"))
                                      .focusable({.focused = removeFocused})
                                      .font({.size = 10})
                                      .foreground(ink(palette.tertiary))
                                      .buttonStyle(design::SednikBareButtonStyle::sednikBare())
                                      .help(removeHelp(descriptor.name())),
                              });
        return ui::button(onBeginConnect, ui::text("Connect"))
            .buttonStyle(design::SednikButtonStyle::sednik(
                {.variant = design::SednikButtonVariant::outline, .size = design::SednikButtonSize::small}))
            .help(connectHelp(descriptor.name()))
            .focusable({.focused = connectFocused});
    case ProviderConnectivity::cataloged:
        break;
    }
    return ui::text("Adapter coming").font({.size = 10}).foreground(ink(palette.tertiary));
}

std::optional<std::string> ProviderTile::status() const
{
    if (busy)
        return busy;
    if (unreadable)
        return unreadable;
    if (isChecking)
        return std::string(checkingText);
    return std::nullopt;
}

design::InkGround ProviderTile::onTile(const design::TarnwickPalette& palette)
{
    return {.fill = palette.surface};
}

std::string ProviderTile::statusWord(const limits::ProviderDescriptor& descriptor, bool hasKey, bool isChecking,
                                     const std::optional<std::string>& busy)
{
    switch (descriptor.connectivity) {
    case ProviderConnectivity::live:
        return "live";
    case ProviderConnectivity::localActivity:
        return "read from local files";
    case ProviderConnectivity::connectable:
        if (busy)
            return lower(*busy);
        if (isChecking)
            return lower(checkingText);
        return hasKey ? "connected" : "not connected";
    case ProviderConnectivity::cataloged:
        break;
    }
    return "adapter coming";
}

std::string ProviderTile::accessibilityLabel(const limits::ProviderDescriptor& descriptor, bool hasKey,
                                             bool isChecking, const std::optional<std::string>& busy)
{
    return descriptor.name() + ", " + lower(std::string(limits::label(descriptor.auth))) + ", " +
           statusWord(descriptor, hasKey, isChecking, busy);
}

std::string ProviderTile::connectHelp(const std::string& name)
{
    return "Paste an API key to read " + name + "'s limits";
}

std::string ProviderTile::saveHelp(const std::string& name)
{
    return "Keeps the key in your keyring and adds " + name + " to your tray";
}

std::string ProviderTile::removeHelp(const std::string& name)
{
    return "Deletes " + name + "'s key from your keyring";
}

ui::View ProviderTile::refusalText(const design::TarnwickPalette& palette) const
{
    return ui::when(
        refusal.has_value(),
        ui::text(refusal.value_or(""))
            .accessibilityTraits(ui::AccessibilityTraits::announcement)
            .accessibilityHint("") // the result alone, not the tile's "Open …'s page"
            .font({.size = 9.5})
            .foreground(palette.ink(palette.critical, onTile(palette)))
            .fixedSize(false, true));
}

ui::View ProviderTile::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto hovering = context.state(false);
    // The key field takes the keyboard focus when Connect opens it, and Connect takes it back when
    // Escape closes the field.
    const auto fieldFocused = context.state(false);
    const auto ownConnectFocused = context.state(false);
    const ui::Binding<bool> connectFocused = this->connectFocused.value_or(ownConnectFocused);
    const bool hovered = hovering.get();
    const design::Color accent = design::Color::fromHex(descriptor.identity.colorHex).value_or(palette.text);

    const ui::View header =
        ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                   {
                       providerMark(descriptor, 22).accessibilityHidden(),
                       ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1},
                                  {
                                      ui::text(descriptor.name())
                                          .font({.size = 12.5, .weight = design::FontWeight::semibold})
                                          .lineLimit(1),
                                      ui::text(std::string(limits::label(descriptor.auth)))
                                          .font({.size = 9.5})
                                          .foreground(palette.ink(palette.tertiary, onTile(palette)))
                                          .lineLimit(1),
                                  })
                           .layoutPriority(1),
                       ui::spacer(),
                       ui::branch(hovered,
                                  ui::symbol("arrow.up.right")
                                      .font({.size = 9, .weight = design::FontWeight::bold})
                                      .foreground(palette.ink(palette.tertiary, onTile(palette)))
                                      .transition(ui::Transition::opacity()),
                                  statusDot(palette, descriptor.connectivity, hasKey && !isChecking)),
                   });

    ui::View lower;
    if (isConnecting) {
        const auto fieldShape = ui::Shape::roundedRectangle(5);
        const bool empty = keyDraft.get().empty();
        lower = ui::vstack(
            {.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
            {
                ui::textInput(
                    keyDraft,
                    {.placeholder = "Paste API key",
                     .secure = true,
                     .focused = fieldFocused,
                     .onSubmit = onSaveKey,
                     .onCancel =
                         [cancel = onCancelConnect, connectFocused] {
                             if (!cancel)
                                 return;
                             cancel();
                             connectFocused.set(true);
                         }})
                    .font({.size = 11})
                    .padding(ui::EdgeInsets{3, 6, 3, 6})
                    .background(ui::Paint(palette.background), fieldShape)
                    .overlay(fieldShape.stroke(palette.border, 1))
                    // A text field draws no ring of its own: the environment's ring follows its focus.
                    .overlay(ui::when(fieldFocused.get(), fieldRing(context.get<ui::FocusRingKey>(), fieldShape))),
                refusalText(palette),
                ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                           {
                               busy ? ui::text(*busy).font({.size = 10}).foreground(palette.ink(palette.tertiary, onTile(palette)))
                                    : ui::button(onSaveKey, ui::text("Save"))
                                          .buttonStyle(design::SednikButtonStyle::sednik(
                                              {.variant = design::SednikButtonVariant::secondary,
                                               .size = design::SednikButtonSize::small}))
                                          .disabled(empty)
                                          .help(saveHelp(descriptor.name())),
                           }),
            });
    } else {
        ProviderTile focusing = *this;
        focusing.onBeginConnect = [begin = onBeginConnect, fieldFocused] {
            if (begin)
                begin();
            fieldFocused.set(true);
        };
        lower = ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
                           {focusing.actionRow(palette, connectFocused), refusalText(palette)});
    }

    const auto shape = ui::Shape::roundedRectangle(cornerRadius);
    const ui::View tile =
        ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8}, {header, lower})
            .padding(11)
            .frame(ui::View::FlexibleFrame{
                .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading})
            .background(ui::Paint(palette.surface), shape)
            .overlay(shape.stroke(hovered ? accent.opacity(0.55) : palette.border, 1));

    // The tooltip's lines are made only while the pointer is over the tile.
    const auto tooltip = [&]() -> ui::View {
        if (!hovered)
            return {};
        const ProviderFacts nothingKnown;
        const auto lines = metricsLines(descriptor, facts ? *facts : nothingKnown, hasKey);
        return ProviderTileTooltip{descriptor, lines, design::TarnwickPalette::dark()}
            .body()
            .allowsHitTesting(false)
            .transition(ui::Transition::opacity().combined(ui::Transition::offset(0, 3)));
    };

    const bool connecting = isConnecting;
    const std::string pageHelp = "Open " + descriptor.name() + "'s page";
    const auto shown = design::sednikOverlay(tile, hovered,
                                 {.edge = design::SednikOverlayEdge::top,
                                  .alignment = ui::HorizontalAlignment::center,
                                  .gap = tooltipLift,
                                  .contentHeight = 0},
                                 tooltip)
        .scaleEffect(hovered ? hoverScale : 1)
        .shadow(hovered ? accent.opacity(0.22) : design::Color{0, 0, 0, 0}, 12, 0, 4)
        .zIndex(hovered ? 30 : 0)
        .contentShape(shape)
        .onTapGesture([connecting, open = onOpenHomepage] {
            if (!connecting && open)
                open();
        })
        .onHover([hovering](bool inside) {
            ui::withAnimation(ui::Animation::spring(0.26, 0.75), [&] { hovering.set(inside); });
        })
        .cursor(Qt::PointingHandCursor)
        .help(pageHelp);
    // Made one element, the tile says its failure itself: its announcement carries this label.
    const std::string label =
        accessibilityLabel(descriptor, hasKey, false, status()) + (refusal ? ". " + *refusal : std::string());
    // A tile with buttons of its own leaves them as they are, elements and Tab stops; any other tile
    // is one element and one Tab stop, whose press opens the provider's page.
    if (descriptor.connectivity == ProviderConnectivity::connectable)
        return shown;
    return shown.focusable()
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(label)
        .accessibilityHint(pageHelp)
        .accessibilityTraits(ui::AccessibilityTraits::button)
        .transformEnvironment<ui::FocusRingKey>(
            [](ui::FocusRing& ring) { ring.outline = ui::Shape::roundedRectangle(cornerRadius); });
}

ui::View providerTile(ProviderTile tile)
{
    return ui::component(std::move(tile));
}

} // namespace tarnwick::dashboard
