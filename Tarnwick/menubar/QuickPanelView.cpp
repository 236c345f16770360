#include "menubar/QuickPanelView.h"

#include "app/SettingsStore.h"
#include "design/TarnwickPalette.h"
#include "design/kit/Hairline.h"
#include "design/kit/SednikButtonStyle.h"
#include "design/kit/SednikDropdownMenu.h"
#include "design/kit/SednikMenuItem.h"
#include "design/kit/SednikMenuSeparator.h"
#include "design/kit/WarningLine.h"
#include "menubar/PanelEnvironment.h"
#include "menubar/QuickProviderCard.h"
#include "menubar/QuietProvidersRow.h"
#include "menubar/RunwayHeadline.h"
#include "menubar/SyncStateDot.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace tarnwick::menubar {
namespace {

// The overflow menu's height in the bundled fonts, so that it opens above its trigger at the panel's
// bottom edge.
constexpr double overflowMenuHeight = 142;

// The height of the content above the footer: where the overflow menu opens when it fits.
struct RoomAboveFooterKey
{
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

std::size_t identityKey(const limits::ProviderSnapshot& snapshot)
{
    return std::hash<limits::ProviderIdentity>{}(snapshot.provider);
}

ui::View menuItem(std::string title, std::function<void()> action)
{
    return ui::component(design::SednikMenuItem{.title = std::move(title), .action = std::move(action)});
}

} // namespace

std::vector<platform::StatusMenuEntry>
QuickPanelView::overflowEntries(const std::shared_ptr<app::AppModel>& model, std::function<void()> openSettings,
                                std::function<void()> quit, std::function<void(const std::string&)> openFailed)
{
    const auto opening = [&model, &openFailed](const char* provider,
                                               void (app::AppModel::*open)(platform::Desktop::Failed)) {
        return app::onModel(model, [provider, open, openFailed](app::AppModel& m) {
            (m.*open)([provider, openFailed](const platform::Error& error) {
                if (openFailed)
                    openFailed(app::AppModel::usagePageFailedText(provider, error));
            });
        });
    };
    return {
        {"Open Codex Usage Page", opening("Codex", &app::AppModel::openCodexUsage)},
        {"Open Claude Usage Page", opening("Claude", &app::AppModel::openClaudeUsage)},
        {},
        {"Settings…", std::move(openSettings)},
        {},
        {"Quit Tarnwick", std::move(quit)},
    };
}

PanelFold QuickPanelView::fold(const limits::LimitsState& limits, bool hideQuietProviders)
{
    PanelFold result;
    const auto ordered = limits.byUrgency();
    if (hideQuietProviders) {
        for (const auto& snapshot : ordered) {
            const auto r = snapshot.remainingPercent();
            if (r && *r >= quietRemaining)
                result.quiet.push_back(snapshot);
        }
        if (result.quiet.size() < 2)
            result.quiet.clear();
    }
    for (const auto& snapshot : ordered) {
        const bool folded = std::any_of(result.quiet.begin(), result.quiet.end(), [&](const auto& quiet) {
            return quiet.provider == snapshot.provider;
        });
        if (!folded)
            result.cards.push_back(snapshot);
    }
    return result;
}

std::optional<double> QuickPanelView::heightToReport(double measured)
{
    if (measured > 40)
        return measured;
    return std::nullopt;
}

ui::View QuickPanelView::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const bool dark = scheme == design::ColorScheme::dark;
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const auto model = context.get<AppModelKey>();
    const limits::LimitsState limits = model ? model->limits.get() : limits::LimitsState::empty();
    const platform::Date now = model ? model->clock().now() : platform::Date{};
    const PanelFold folded = fold(limits, app::SettingsStore::shared().hideQuietProviders.get());

    // The readings are Tab stops as well as the controls, so the keyboard (and a screen reader) can
    // go back to them; each opening starts on the headline.
    const auto headlineFocused = context.state(false);
    // A usage page that could not be opened (from its menu, or the tray item's): shown under the
    // readings and said, until the next opening of the panel or the next choice in its menu.
    const auto openFailure = context.state<std::string>("");
    const auto announced = context.announcer();
    const auto content =
        ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 11},
                   {
                       runwayHeadline(limits, now)
                           .focusable({.focused = headlineFocused})
                           .onChange(context.get<PanelOpeningsKey>(),
                                     [headlineFocused, openFailure, announced](const PanelOpening& opening) {
                                         headlineFocused.set(true);
                                         openFailure.set(opening.notice);
                                         if (!opening.notice.empty())
                                             announced.say(opening.notice);
                                     }),
                       ui::forEach(folded.cards, identityKey,
                                   [&](const limits::ProviderSnapshot& snapshot) {
                                       return quickProviderCard({snapshot, 4, now}).focusable();
                                   }),
                       ui::when(!folded.quiet.empty(), quietProvidersRow(folded.quiet).focusable()),
                       ui::when(!openFailure.get().empty(), design::warningLine(openFailure.get()).focusable()),
                   })
            .padding({.top = 12, .leading = 14, .bottom = 12, .trailing = 14})
            .background(ui::geometryReader([](const ui::GeometryProxy& proxy) {
                return ui::color(ui::Paint::clear()).preference<RoomAboveFooterKey>(proxy.size.height());
            }));

    const auto dashboardButton =
        ui::button(openDashboard, ui::hstack({
                                      ui::spacer(),
                                      ui::text("Open Tarnwick"),
                                      ui::text(shortcutHint)
                                          .font({.size = 10.5, .design = design::FontDescription::Design::monospaced})
                                          .foreground(palette.tertiary),
                                      ui::spacer(),
                                  }))
            .buttonStyle(design::SednikButtonStyle::sednik({.variant = design::SednikButtonVariant::secondary,
                                                            .size = design::SednikButtonSize::medium,
                                                            .fillsWidth = true}))
            .keyboardShortcut(ui::KeyboardShortcut::control(Qt::Key_D), openDashboard);

    auto menuOpen = context.state(false);
    auto roomAboveFooter = context.state(0.0);
    // Upwards (the trigger sits at least 12 points below the footer's top) when it fits; else
    // downwards, and the window grows to hold it while it is open.
    const bool menuOpensUpward = roomAboveFooter.get() >= overflowMenuHeight;
    const double menuBelow = menuOpen.get() && !menuOpensUpward ? overflowMenuHeight : 0;
    const auto close = [menuOpen, openFailure] {
        menuOpen.set(false);
        openFailure.set("");
    };
    const auto failed = [openFailure, announced](const std::string& text) {
        openFailure.set(text);
        announced.say(text);
    };
    std::vector<ui::View> overflowItems;
    for (auto& entry : overflowEntries(model, openSettings, quit, failed)) {
        if (entry.isSeparator())
            overflowItems.push_back(ui::component(design::SednikMenuSeparator{}));
        else
            overflowItems.push_back(menuItem(entry.label, [close, action = std::move(entry.action)] {
                close();
                if (action)
                    action();
            }));
    }
    const auto overflowMenu = ui::component(design::SednikDropdownMenu{
        .isPresented = menuOpen,
        .edge = menuOpensUpward ? design::SednikOverlayEdge::top : design::SednikOverlayEdge::bottom,
        .contentHeight = overflowMenuHeight,
        .alignment = ui::HorizontalAlignment::trailing,
        .trigger = ui::button([menuOpen] { menuOpen.set(!menuOpen.get()); }, ui::symbol("ellipsis.circle"))
                       .buttonStyle(nullptr)
                       .accessibilityLabel("More options")
                       .accessibilityTraits(ui::AccessibilityTraits::opensMenu)
                       .frame({.width = 26})
                       .id(overflowTriggerId),
        .content = ui::group(overflowItems),
    });

    const auto footer = ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 10},
                                   {dashboardButton, syncStateDot(limits, now).focusable(), overflowMenu})
                            .padding({.top = 11, .leading = 14, .bottom = 11, .trailing = 14});

    const auto resize = resizePanel;
    const auto shape = ui::Shape::roundedRectangle(17);
    return ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                      {content, design::hairline(), footer})
        .frame({.width = width})
        .fixedSize(false, true)
        .background(ui::geometryReader([menuBelow](const ui::GeometryProxy& proxy) {
            return ui::color(ui::Paint::clear()).preference<PanelHeightKey>(proxy.size.height() + menuBelow);
        }))
        .onPreferenceChange<RoomAboveFooterKey>([roomAboveFooter](const double& room) { roomAboveFooter.set(room); })
        .onPreferenceChange<PanelHeightKey>([resize](const double& height) {
            if (const auto reported = heightToReport(height); reported && resize)
                resize(*reported);
        })
        // The shadow is cast by the nearly opaque background alone: the same picture as a shadow of
        // the whole panel, and its blur is kept while only the content changes.
        .background(shape.fill(dark ? design::Color{0.094, 0.094, 0.1, 0.985} : design::Color{0.976, 0.976, 0.98, 0.99})
                        .shadow(design::Color::black(dark ? 0.45 : 0.22), 24, 0, 12))
        .overlay(shape.stroke(dark ? design::Color::white(0.16) : design::Color::black(0.14), 1))
        .foreground(palette.text)
        .accessibilityAnnouncement(announced);
}

ui::View quickPanelView(std::function<void()> openDashboard, std::function<void()> openSettings,
                        std::function<void()> quit, std::function<void(double)> resizePanel)
{
    return ui::component(QuickPanelView{std::move(openDashboard), std::move(openSettings), std::move(quit),
                                        std::move(resizePanel)});
}

} // namespace tarnwick::menubar
