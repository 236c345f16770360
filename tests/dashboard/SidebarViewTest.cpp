#include "dashboard/frame/SidebarView.h"

#include "DashboardScene.h"
#include "dashboard/DashboardView.h"
#include "design/TarnwickPalette.h"
#include "ui/host/HostView.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <variant>
#include <vector>

namespace tarnwick::dashboard {
namespace {

using app::AppTab;
using app::SettingsSection;

// The sidebar as the dashboard makes it from the model in the environment.
ui::View modelSidebar()
{
    return ui::component([](ui::Context& context) {
               return ui::component(DashboardView::sidebar(context.get<app::AppModelKey>()));
           })
        .frame({.width = SidebarView::width});
}

class SidebarViewTest : public DashboardScene
{
protected:
    void showSidebar(design::ColorScheme scheme = design::ColorScheme::light)
    {
        show(modelSidebar(), {192, 700}, scheme, true);
    }
    const ui::SymbolOp* symbolNamed(const std::string& name)
    {
        for (const auto& [op, item] : scene.displayList().drawnOf<ui::SymbolOp>())
            if (op->name == name && item.opacity > 0)
                return op;
        return nullptr;
    }
    std::vector<std::string> rowTitles()
    {
        std::vector<std::string> titles;
        for (const auto& text : scene.displayList().texts())
            if (text.opacity > 0)
                titles.push_back(text.text);
        return titles;
    }
};

// One step of a navigation: a click on a drawn row, Escape, or a direct write of the active tab
// (the compact model list, the general section, the open-settings command).
struct Click
{
    std::string row;
};
struct Escape
{
};
struct Assign
{
    AppTab tab;
};
using Step = std::variant<Click, Escape, Assign>;

TEST_F(SidebarViewTest, navigationSequences)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        AppTab active;
        AppTab remembered;
        SettingsSection section = SettingsSection::providers;
    };
    const std::vector<Case> cases{
        {"back at launch", {Click{"Settings"}, Click{"Dashboard"}}, AppTab::overview, AppTab::overview},
        {"escape at launch", {Click{"Settings"}, Escape{}}, AppTab::overview, AppTab::overview},
        {"back to history",
         {Click{"History"}, Click{"Settings"}, Click{"Dashboard"}, Click{"Settings"}, Escape{}},
         AppTab::history,
         AppTab::history},
        {"escape outside settings does nothing", {Click{"Models"}, Escape{}}, AppTab::models, AppTab::models},
        {"the general section's history link",
         {Click{"Deals"}, Click{"Settings"}, Assign{AppTab::history}, Click{"Settings"}, Click{"Dashboard"}},
         AppTab::history,
         AppTab::history},
        {"sections survive leaving",
         {Click{"Settings"}, Click{"Appearance"}, Escape{}, Assign{AppTab::settings}},
         AppTab::settings,
         AppTab::overview,
         SettingsSection::appearance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshModel();
        showSidebar();
        for (const auto& step : c.steps) {
            if (const auto* click = std::get_if<Click>(&step))
                clickText(click->row);
            else if (std::holds_alternative<Escape>(step))
                DashboardView::pressEscape(*model);
            else
                model->activeTab = std::get<Assign>(step).tab;
            settle();
            advance(2); // the groups' slide
        }
        EXPECT_EQ(model->activeTab.get(), c.active);
        EXPECT_EQ(model->lastDashboardTab(), c.remembered);
        EXPECT_EQ(model->settingsSection.get(), c.section);
        // The sidebar shows the group of the mode the model is in.
        EXPECT_EQ(drawn("Dashboard").has_value(), c.active == AppTab::settings);
    }
}

TEST_F(SidebarViewTest, escapeOutsideSettingsWritesNothing)
{
    freshModel();
    int writes = 0;
    const auto counting = model->activeTab.didSet.connect([&] { ++writes; });
    EXPECT_FALSE(DashboardView::pressEscape(*model));
    EXPECT_EQ(writes, 0);
    model->activeTab = AppTab::deals;
    model->activeTab = AppTab::settings;
    EXPECT_TRUE(DashboardView::pressEscape(*model));
    EXPECT_EQ(model->activeTab.get(), AppTab::deals);
}

TEST_F(SidebarViewTest, rowsInEachMode)
{
    showSidebar();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Overview", "Deals", "Models", "History", "Settings"}));
    // The settings row sits 12 points above the bottom edge.
    EXPECT_NEAR(drawn("Settings")->frame.center().y(), 700 - 12 - 7 - drawn("Settings")->frame.height() / 2, 1);

    clickText("Settings");
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Dashboard", "Providers", "iPhone & Watch", "Tray",
                                                     "Appearance", "General"}));
}

TEST_F(SidebarViewTest, iconsAndTheActiveLook)
{
    struct Case
    {
        AppTab active;
        std::size_t deals; // recent deal events
        std::vector<std::pair<std::string, std::string>> icons; // symbol, colour role
    };
    const std::vector<Case> cases{
        {AppTab::overview,
         0,
         {{"rectangle.3.group.fill", "text"}, {"flame", "secondary"}, {"cpu", "secondary"},
          {"clock.arrow.circlepath", "secondary"}, {"slider.horizontal.3", "secondary"}}},
        {AppTab::deals, 0, {{"rectangle.3.group", "secondary"}, {"flame.fill", "text"}}},
        {AppTab::history, 2, {{"clock.arrow.circlepath", "text"}, {"flame", "good"}}},
        {AppTab::deals, 1, {{"flame.fill", "good"}}},
        {AppTab::models, 0, {{"cpu.fill", "text"}}},
    };
    const auto palette = design::TarnwickPalette::resolve(design::ColorScheme::light);
    const auto role = [&](const std::string& name) {
        return name == "text" ? palette.text : name == "good" ? palette.good : palette.secondary;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(app::rawValue(c.active)));
        freshModel([&](testing::ModelFixture& f) { f.limits.recent = c.deals; });
        model->activeTab = c.active;
        showSidebar();
        for (const auto& [name, colour] : c.icons) {
            const auto* symbol = symbolNamed(name);
            ASSERT_TRUE(symbol) << name;
            ASSERT_TRUE(symbol->tint.color()) << name;
            EXPECT_EQ(*symbol->tint.color(), role(colour)) << name;
        }
        // The active row alone carries the violet fill and outline.
        int violet = 0;
        for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
            if (const auto* colour = fill->paint.color(); colour && colour->alpha > 0 &&
                                                          colour->opacity(1 / colour->alpha) == palette.valueViolet)
                ++violet;
        EXPECT_EQ(violet, 1);
    }
}

TEST_F(SidebarViewTest, hoverShowsAFillOnInactiveRowsOnly)
{
    showSidebar();
    const auto palette = design::TarnwickPalette::resolve(design::ColorScheme::light);
    const auto hoverFills = [&] {
        int count = 0;
        for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
            if (const auto* colour = fill->paint.color(); colour && *colour == palette.text.opacity(0.06))
                ++count;
        return count;
    };
    scene.pointerMoved(drawn("Overview")->frame.center()); // the active row
    settle();
    advance(0.2);
    EXPECT_EQ(hoverFills(), 0);
    scene.pointerMoved(drawn("Models")->frame.center());
    settle();
    advance(0.2);
    EXPECT_EQ(hoverFills(), 1);
}

TEST_F(SidebarViewTest, readsAsNavigationWithTheActiveRowSelected)
{
    freshModel();
    ui::HostView host(design::sednikTheme(modelSidebar(), design::TarnwickStyle::theme()),
                      ui::HostView::Options{.instantAnimations = true});
    host.setEnvironment(ui::Environment().with<app::AppModelKey>(model));
    const auto rebuild = model->willChange.connect([&] { host.scene().invalidate(); });
    host.resize(192, 700);
    host.show();
    host.flush();

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_EQ(root->childCount(), 1);
    QAccessibleInterface* navigation = root->child(0);
    EXPECT_EQ(navigation->text(QAccessible::Name), "Navigation");
    EXPECT_EQ(navigation->role(), QAccessible::PageTabList);
    const auto rows = [&] {
        std::vector<std::pair<QString, bool>> found;
        for (int i = 0; i < navigation->childCount(); ++i) {
            QAccessibleInterface* row = navigation->child(i);
            // The pane rows are page tabs; the way back out of the settings is a button.
            EXPECT_EQ(row->role(), row->text(QAccessible::Name) == "Dashboard" ? QAccessible::Button
                                                                                : QAccessible::PageTab);
            found.emplace_back(row->text(QAccessible::Name), row->state().selected);
        }
        return found;
    };
    using Rows = std::vector<std::pair<QString, bool>>;
    EXPECT_EQ(rows(), (Rows{{"Overview", true}, {"Deals", false}, {"Models", false}, {"History", false},
                            {"Settings", false}}));

    navigation->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->activeTab.get(), AppTab::deals);
    host.flush();
    EXPECT_EQ(rows(), (Rows{{"Overview", false}, {"Deals", true}, {"Models", false}, {"History", false},
                            {"Settings", false}}));
}

// A tab or section chosen with the keyboard is said once; a change of group is heard from the
// row that takes focus instead.
TEST_F(SidebarViewTest, aChosenTabOrSectionIsSaidOnce)
{
    freshModel();
    showSidebar();
    const struct
    {
        const char* row;
        std::vector<std::string> said;
        const char* focused; // afterwards
    } steps[] = {
        {"Models", {SidebarView::choiceAnnouncement("Models")}, "Models"},
        {"History", {"History, selected"}, "History"},
        {"Settings", {}, "Providers"},
        {"Appearance", {"Appearance, selected"}, "Appearance"},
        {"Dashboard", {}, "History"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        advance(6); // what the step before said is gone
        ASSERT_TRUE(tabTo(step.row));
        press(Qt::Key_Space);
        EXPECT_EQ(announced(), step.said);
        EXPECT_EQ(focusedLabel(), step.focused);
    }
}

} // namespace
} // namespace tarnwick::dashboard
