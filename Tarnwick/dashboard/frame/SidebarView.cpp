#include "dashboard/frame/SidebarView.h"

#include "dashboard/frame/SidebarRows.h"
#include "design/TarnwickPalette.h"
#include "design/kit/Hairline.h"
#include "ui/Views.h"

#include <memory>
#include <utility>

namespace tarnwick::dashboard {

namespace {

ui::View groupStack(std::vector<ui::View> rows)
{
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4}, std::move(rows))
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity,
                                       .alignment = ui::Alignment::topLeading});
}

// A row's press: the owner's callback with the row's value, if the owner gave one.
template <class... Values>
std::function<void()> pressing(const std::function<void(Values...)>& action, Values... values)
{
    return [action, values...] {
        if (action)
            action(values...);
    };
}

using RowFocus = std::function<ui::Binding<bool>(std::string title, bool active)>;

ui::View settingsGroup(const SidebarView& sidebar, const RowFocus& rowFocus)
{
    std::vector<ui::View> rows{ui::component(SidebarBackItem{pressing(sidebar.exitSettings)}).id("back"),
                               design::hairline().padding(ui::Edges::vertical, 6)};
    for (const auto section : app::allSettingsSections)
        rows.push_back(ui::component(SettingsSidebarItem{
                                     section, section == sidebar.settingsSection, pressing(sidebar.selectSection, section),
                                     rowFocus(std::string(app::title(section)), section == sidebar.settingsSection)})
                           .id(ui::IdKey(app::rawValue(section))));
    rows.push_back(ui::spacer());
    return groupStack(std::move(rows))
        .transition(ui::Transition::move(ui::Transition::Edge::trailing).combined(ui::Transition::opacity()));
}

ui::View dashboardGroup(const SidebarView& sidebar, const RowFocus& rowFocus)
{
    const auto item = [&](app::AppTab tab) {
        const bool active = tab == sidebar.activeTab;
        return ui::component(SidebarItem{tab, active, tab == app::AppTab::deals && sidebar.recentDeals > 0,
                                         pressing(sidebar.selectTab, tab),
                                         rowFocus(std::string(app::title(tab)), active)});
    };
    std::vector<ui::View> rows;
    for (const auto tab : {app::AppTab::overview, app::AppTab::deals, app::AppTab::models, app::AppTab::history})
        rows.push_back(item(tab).id(ui::IdKey(app::rawValue(tab))));
    rows.push_back(ui::spacer());
    rows.push_back(item(app::AppTab::settings).id("settings").padding(ui::Edges::bottom, 12));
    return groupStack(std::move(rows))
        .transition(ui::Transition::move(ui::Transition::Edge::leading).combined(ui::Transition::opacity()));
}

} // namespace

ui::View SidebarView::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const bool settingsMode = activeTab == app::AppTab::settings;
    // Entering or leaving the settings swaps the groups, taking away the row or pane that held
    // focus: the active row of the group shown takes it (the section's row, or the tab returned to).
    struct ModeFocus
    {
        bool settingsMode;
        bool wanted = false;   // asked for by the mode change, until the active row holds focus
        std::string holding;   // the row that holds focus, by title
        app::AppTab tab; // what the last choice announced left
        app::SettingsSection section;
    };
    const auto modeFocus =
        context.state(std::make_shared<ModeFocus>(ModeFocus{settingsMode, false, {}, activeTab, settingsSection}))
            .get();
    if (modeFocus->settingsMode != settingsMode) {
        modeFocus->settingsMode = settingsMode;
        modeFocus->wanted = !paneTakesFocus;
    }
    // A tab or section chosen within the group is said once; a mode change is heard from the row
    // that takes focus.
    const auto announced = context.announcer();
    const auto announceChoice = [modeFocus, announced](const std::pair<app::AppTab, app::SettingsSection>& now) {
        const bool wasSettings = modeFocus->tab == app::AppTab::settings;
        std::string said;
        if (wasSettings == (now.first == app::AppTab::settings)) {
            if (now.first != modeFocus->tab)
                said = choiceAnnouncement(std::string(app::title(now.first)));
            else if (wasSettings && now.second != modeFocus->section)
                said = choiceAnnouncement(std::string(app::title(now.second)));
        }
        modeFocus->tab = now.first;
        modeFocus->section = now.second;
        if (!said.empty())
            announced.say(said);
    };
    // The request lasts until the row can take focus (its group may still be sliding in): focus
    // dropped meanwhile does not cancel it.
    // Every row follows its focus, so one that becomes active while it holds focus keeps it.
    const auto rowFocus = [modeFocus](std::string title, bool active) {
        return ui::Binding<bool>([modeFocus, title, active] { return (active && modeFocus->wanted) || modeFocus->holding == title; },
                                 [modeFocus, title, active](bool holds) {
                                     if (holds) {
                                         modeFocus->holding = title;
                                         if (active)
                                             modeFocus->wanted = false;
                                     } else if (modeFocus->holding == title) {
                                         modeFocus->holding.clear();
                                     }
                                 });
    };
    const design::Color tint = scheme == design::ColorScheme::dark ? design::Color::white(0.02)
                                                                   : design::Color::black(0.02);
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                      {
                          ui::color(ui::Paint::clear()).frame({.height = 58}),
                          ui::zstack({.alignment = ui::Alignment::topLeading},
                                     {ui::branch(settingsMode, settingsGroup(*this, rowFocus),
                                                 dashboardGroup(*this, rowFocus))})
                              .animation(ui::Animation::spring(0.34, 0.82, 0), settingsMode),
                      })
        .padding(ui::Edges::horizontal, 10)
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity,
                                       .alignment = ui::Alignment::topLeading})
        .foreground(palette.text)
        .background(ui::Paint(tint))
        .overlay(ui::color(palette.border).frame({.width = 1}), ui::Alignment::trailing)
        .clipped()
        .accessibilityLabel("Navigation")
        .accessibilityTraits(ui::AccessibilityTraits::tabList)
        .accessibilityAnnouncement(announced)
        .onChange(std::pair(activeTab, settingsSection), announceChoice);
}

std::string SidebarView::choiceAnnouncement(const std::string& title)
{
    return title + ", selected";
}

} // namespace tarnwick::dashboard
