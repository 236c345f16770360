#include "dashboard/settings/SettingsPane.h"

#include "app/InstallationPolicy.h"
#include "app/SettingsStore.h"
#include "dashboard/frame/MethodText.h"
#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/settings/CompanionCard.h"
#include "dashboard/settings/MenuBarStyleCard.h"
#include "dashboard/settings/ProviderBranding.h"
#include "dashboard/settings/ProviderTile.h"
#include "dashboard/settings/ProvidersCard.h"
#include "dashboard/settings/SegmentedSelector3.h"
#include "dashboard/settings/SettingToggle.h"
#include "design/TarnwickPalette.h"
#include "design/kit/SednikButton.h"
#include "design/kit/WarningLine.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

namespace {

using app::SettingsStore;

ui::View toggle(app::Setting<bool>& setting, std::string title, std::string subtitle)
{
    return settingToggle(std::move(title), std::move(subtitle),
                         ui::Binding<bool>([&setting] { return setting.get(); },
                                           [&setting](bool value) { setting.set(value); }));
}

ui::View menubarSection(SettingsStore& settings, platform::Date now)
{
    return ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
        {
            ui::component(MenuBarStyleCards{.chosen = settings.menuBarStyle.get(),
                                            .colorizeOnlyWhenLow = settings.colorizeOnlyWhenLow.get(),
                                            .now = now,
                                            .choose = [&settings](app::MenuBarStyle style) { settings.menuBarStyle.set(style); }}),
            toggle(settings.colorizeOnlyWhenLow, "Only colorize when something's low", "Neutral bars until a limit crosses 25% left"),
            toggle(settings.showRunwayText, "Show runway text beside the icon", "e.g. \u201C6d\u201D when the tightest limit is nearly out"),
        });
}

ui::View appearanceSection(SettingsStore& settings)
{
    const std::vector<app::AppearanceSetting> values(app::allAppearanceSettings.begin(),
                                                     app::allAppearanceSettings.end());
    const ui::Binding<app::AppearanceSetting> selection(
        [&settings] { return settings.appearance.get(); },
        [&settings](app::AppearanceSetting value) { settings.appearance.set(value); });
    return ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
        {
            ui::hstack({
                ui::text("Theme").font({.size = 12.5, .weight = design::FontWeight::medium}),
                ui::spacer(),
                segmentedSelector3<app::AppearanceSetting>(
                    values, selection,
                    [](const app::AppearanceSetting& value) { return std::string(displayName(value)); }, "Theme"),
            }),
            toggle(settings.hideQuietProviders, "Collapse quiet providers in the panel", "Harnesses above 75% left fold into one line"),
        });
}

// "How the math works" and the usage pages; a page that no browser could open says so under the
// buttons and to screen readers.
ui::View dataLinks(const std::shared_ptr<app::AppModel>& model, const design::SednikButtonOptions& small)
{
    return ui::component([model, small](ui::Context& context) {
        const auto failure = context.state<std::string>("");
        const auto announced = context.announcer();
        const auto opening = [model, failure, announced](
                                 const char* page, void (app::AppModel::*open)(platform::Desktop::Failed)) {
            return app::onModel(model, [page, open, failure, announced](app::AppModel& m) {
                failure.set("");
                (m.*open)([page, failure, announced](const platform::Error& error) {
                    const std::string text = app::AppModel::usagePageFailedText(page, error);
                    failure.set(text);
                    announced.say(text);
                });
            });
        };
        return ui::vstack(
                   {.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
                   {
                       ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                                  {
                                      design::SednikButton::titled(
                                          "How the math works", small,
                                          app::onModel(model, [](app::AppModel& m) { m.showMethodology(); })),
                                      design::SednikButton::titled("Open Codex Usage Page", small,
                                                                   opening("Codex", &app::AppModel::openCodexUsage)),
                                      design::SednikButton::titled("Open Claude Usage Page", small,
                                                                   opening("Claude", &app::AppModel::openClaudeUsage)),
                                  }),
                       ui::when(!failure.get().empty(), design::warningLine(failure.get())),
                   })
            .accessibilityAnnouncement(announced);
    });
}

ui::View generalSection(SettingsStore& settings, const std::shared_ptr<app::AppModel>& model,
                        const InstallationInfo& installation, const design::TarnwickPalette& palette)
{
    const design::SednikButtonOptions small{.variant = design::SednikButtonVariant::outline,
                                            .size = design::SednikButtonSize::small};
    const auto gap = [](std::vector<ui::View> items) {
        return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 10}, std::move(items));
    };
    return ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 14},
        {
            sectionCard({.title = "App",
                         .content = gap({
                             toggle(settings.showInDock, "Show Tarnwick in the taskbar", "Keep the dashboard in the taskbar and window switcher; off = tray only"),
                             toggle(settings.launchAtLogin, "Start at login", "Adds Tarnwick to your desktop session's autostart"),
                         })}),
            sectionCard(
                {.title = "Alerts",
                 .content = gap({
                     toggle(settings.notifyThresholds, "Running low", "At 75%, 90%, and 95% of the tightest limit \u2014 never twice per window"),
                     toggle(settings.notifyResets, "Fresh tank", "When a limit resets after running low"),
                     toggle(settings.notifyDeals, "Deals & cap changes", "Early resets, boosts, and windows that change shape"),
                     ui::text(SettingsPane::alertsFootnote(installation))
                         .font({.size = 10})
                         .foreground(palette.tertiary),
                 })}),
            sectionCard(
                {.title = "Data & privacy",
                 .content = gap({
                     methodText("Tarnwick reads local session files and your providers' usage endpoints with your "
                                "existing sign-ins. Everything is measured on this computer; the only figures that leave it go "
                                "to a phone you paired on your local network \u2014 there is no telemetry of any kind."),
                     dataLinks(model, small),
                 })}),
        });
}

// What the provider tiles' tooltips tell, one copy for all of them.
std::shared_ptr<const ProviderFacts> providerFacts(const std::shared_ptr<app::AppModel>& model)
{
    if (!model)
        return nullptr;
    return std::make_shared<const ProviderFacts>(
        ProviderFacts{model->limits.get(), model->report.get(), model->cursorActivity.get()});
}

ui::View sectionBody(app::SettingsSection section, SettingsStore& settings, const std::shared_ptr<app::AppModel>& model,
                     const InstallationInfo& installation, const design::TarnwickPalette& palette)
{
    switch (section) {
    case app::SettingsSection::providers:
        return ui::component(
            ProvidersCard{.facts = providerFacts(model),
                          .openHomepage = app::onModel(model, [](app::AppModel& m, const std::string& id,
                                                                 std::function<void(const std::string&)> failed) {
                              ProviderBranding::openHomepage(id, m.desktop(), std::move(failed));
                          })});
    case app::SettingsSection::companion:
        return ui::component(CompanionCard{
            .settingChanged = app::onModel(model, [](app::AppModel& m) { m.companionSyncSettingChanged.emit(); })});
    case app::SettingsSection::menubar:
        return sectionCard({.title = "Tray style",
                            .contentNamedByTitle = true,
                            .content = menubarSection(settings, model ? model->clock().now() : platform::Date())});
    case app::SettingsSection::appearance:
        return sectionCard({.title = "Appearance", .content = appearanceSection(settings)});
    case app::SettingsSection::general:
        return generalSection(settings, model, installation, palette);
    }
    return {};
}

} // namespace

InstallationInfo InstallationInfoKey::defaultValue()
{
    return {false, app::InstallationPolicy::productionExecutablePath().string()};
}

std::string SettingsPane::alertsFootnote(const InstallationInfo& installation)
{
    if (installation.isProductionCopy)
        return "Alerts are silent \u2014 no sounds, ever. They follow your desktop's notification settings.";
    return "Alerts need the installed app at " + installation.productionExecutable + ".";
}

ui::View SettingsPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto section = model ? model->settingsSection.get() : app::SettingsSection::providers;
    auto& settings = SettingsStore::shared();
    const auto loadProblem = settings.loadProblem();
    const auto writeProblem = settings.writeProblem();
    // Each section keeps its own scroll offset: one chosen for the first time opens at its top.
    // Scrolling writes it without building the pane again.
    using Offsets = std::map<app::SettingsSection, double>;
    const auto offsets = context.state(std::make_shared<Offsets>()).get();
    const ui::Binding<double> position([offsets, section] { return (*offsets)[section]; },
                                       [offsets, section](double offset) { (*offsets)[section] = offset; });

    const auto content =
        ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 14},
                   {
                       paneHeader(std::string(app::title(section))),
                       ui::when(loadProblem.has_value(), design::warningLine(loadProblem.value_or(""))),
                       ui::when(writeProblem.has_value(), design::warningLine(writeProblem.value_or(""))),
                       sectionBody(section, settings, model, context.get<InstallationInfoKey>(), palette)
                           .id(ui::IdKey(app::rawValue(section)))
                           .transition(ui::Transition::asymmetric(
                               ui::Transition::opacity().combined(ui::Transition::move(ui::Transition::Edge::trailing)),
                               ui::Transition::opacity())),
                   })
            .animation(ui::Animation::spring(0.32, 0.85), section);
    return paneFrame({content}, 0, position);
}

} // namespace tarnwick::dashboard
