#include "dashboard/DashboardView.h"

#include "dashboard/deals/DealsPane.h"
#include "dashboard/history/HistoryPane.h"
#include "dashboard/models/ModelsPane.h"
#include "dashboard/overview/OverviewPane.h"
#include "dashboard/settings/SettingsPane.h"
#include "design/TarnwickPalette.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "model/ModelAction.h"
#include "ui/Gradient.h"
#include "ui/Views.h"

#include <memory>
#include <set>

namespace tarnwick::dashboard {

ui::View DashboardView::pane(app::AppTab tab)
{
    switch (tab) {
    case app::AppTab::overview:
        return ui::component(OverviewPane{});
    case app::AppTab::deals:
        return ui::component(DealsPane{});
    case app::AppTab::models:
        return ui::component(ModelsPane{});
    case app::AppTab::history:
        return ui::component(HistoryPane{});
    case app::AppTab::settings:
        return ui::component(SettingsPane{});
    }
    return {};
}

SidebarView DashboardView::sidebar(const std::shared_ptr<app::AppModel>& model)
{
    if (!model)
        return {};
    return {
        .activeTab = model->activeTab.get(),
        .settingsSection = model->settingsSection.get(),
        .recentDeals = model->dealsBadgeCount(),
        .selectTab = app::onModel(model, [](app::AppModel& m, app::AppTab tab) { m.activeTab = tab; }),
        .selectSection =
            app::onModel(model, [](app::AppModel& m, app::SettingsSection section) { m.settingsSection = section; }),
        .exitSettings = app::onModel(model, [](app::AppModel& m) { m.exitSettings(); }),
        .paneTakesFocus = model->methodologyRequested.get(),
    };
}

bool DashboardView::pressEscape(app::AppModel& model)
{
    if (model.activeTab.get() != app::AppTab::settings)
        return false;
    model.exitSettings();
    return true;
}

ui::View DashboardView::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const bool reduceMotion = context.get<ui::ReduceMotionKey>();
    const app::AppTab active = model ? model->activeTab.get() : app::AppTab::overview;
    // Grows while the window is open; the active tab joins it as soon as it is shown. A closed
    // window keeps only the pane it showed.
    struct Visited
    {
        std::uint64_t closings = 0;
        std::set<app::AppTab> tabs;
    };
    const auto closings = context.get<DashboardClosingsKey>();
    const auto state = context.state(std::make_shared<Visited>(Visited{closings, {}})).get();
    if (state->closings != closings)
        *state = {closings, {}};
    state->tabs.insert(active);
    // Settings is built ahead a moment after each opening, so that its first visit finds it built
    // and its drawing made (the host draws a view built ahead once offscreen); a close lets it go
    // like the rest.
    const auto settingsAhead = context.state(std::optional<std::uint64_t>());
    if (settingsAhead.get() == closings)
        state->tabs.insert(app::AppTab::settings);
    const auto& visited = state->tabs;
    // Of the opening this build shows: a close before it is due leaves the next opening its own.
    const auto buildAhead = [queue = context.mainQueue(), settingsAhead, closings] {
        queue.after(settingsBuildAhead, [settingsAhead, closings] { settingsAhead.set(closings); });
    };

    std::vector<ui::View> layers;
    for (const auto tab : app::allAppTabs) {
        if (!visited.contains(tab))
            continue;
        const bool shown = tab == active;
        layers.push_back((makePane ? makePane(tab) : pane(tab))
                             .opacity(shown ? 1 : 0)
                             .allowsHitTesting(shown)
                             .zIndex(shown ? 1 : 0)
                             .id(ui::IdKey(app::rawValue(tab))));
    }
    // Opaque under the top bar's controls, so scrolled content never shows through them; the fade below.
    const ui::Gradient fade{.stops = {{palette.background, 0},
                                      {palette.background, topBackingHeight / topFadeHeight},
                                      {palette.background.opacity(0), 1}},
                            .start = ui::UnitPoint::top,
                            .end = ui::UnitPoint::bottom};
    // Narrower than the window's minimum allows (a small screen), the panes keep their minimum
    // width and scroll sideways instead of squeezing their content; the overview's loading and
    // empty states, one centred message, fit any width and show whole instead.
    const auto* dashboard = model && model->dashboard.get() ? &*model->dashboard.get() : nullptr;
    const bool fitsAnyWidth =
        model && active == app::AppTab::overview &&
        OverviewPane::content(dashboard != nullptr, dashboard ? dashboard->totalTokens : 0, model->historyRange.get(),
                              model->providerFilter.get()) != OverviewPane::Content::overview;
    const double paneMinimum = fitsAnyWidth ? 0 : minimumWidth - SidebarView::width;
    const auto paneArea =
        ui::scrollView(ui::zstack(std::move(layers))
                           .frame(ui::View::FlexibleFrame{.minWidth = paneMinimum,
                                                          .maxWidth = ui::infinity,
                                                          .maxHeight = ui::infinity})
                           .animation(reduceMotion ? std::nullopt : std::optional(ui::Animation::easeOut(0.12)), active),
                       {.vertical = false, .offersViewportLength = true})
            .overlay(ui::color(fade).frame({.height = topFadeHeight}).allowsHitTesting(false), ui::Alignment::top);

    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                      {
                          ui::component(sidebar(model))
                              .frame(ui::View::FlexibleFrame{.minWidth = SidebarView::width,
                                                             .maxWidth = SidebarView::width,
                                                             .maxHeight = ui::infinity}),
                          paneArea,
                      })
        .foreground(palette.text)
        .background(ui::color(palette.background))
        .onAppear(buildAhead)
        .onChange(context.get<DashboardOpeningsKey>(), [buildAhead](std::uint64_t) { buildAhead(); });
}

} // namespace tarnwick::dashboard
