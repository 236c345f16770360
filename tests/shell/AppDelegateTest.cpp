#include "shell/AppDelegate.h"

#include "app/LoginPreference.h"
#include "dashboard/settings/SettingsPane.h"
#include "fakes/AppModelFakes.h"
#include "fakes/FakeActivationListener.h"
#include "fakes/FakeDesktopAppearance.h"
#include "fakes/FakeLoginItem.h"
#include "fakes/FakeStatusItem.h"
#include "fakes/FakeSystemWake.h"
#include "fakes/FakeTaskbarListing.h"
#include "fakes/FakeUserDefaults.h"
#include "fakes/HeldSettingsLock.h"
#include "fakes/TempHome.h"
#include "shell/DashboardWindow.h"
#include "shell/QuickPanelPreviewWindow.h"
#include "shell/QuickPanelWindow.h"
#include "fakes/SpinEventLoop.h"
#include "ui/TestApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QShortcut>
#include <QWindow>
#include <functional>
#include <map>
#include <set>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tarnwick::app {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The native windows followed at each moment, with what each is told.
class RecordingCoverage final : public platform::WindowCoverage
{
public:
    void watch(std::uintptr_t window, std::function<void(bool)> changed) override { watched[window] = std::move(changed); }
    void forget(std::uintptr_t window) override { watched.erase(window); }

    std::map<std::uintptr_t, std::function<void(bool)>> watched;
};

class FakeCompanionSync final : public CompanionSync
{
public:
    explicit FakeCompanionSync(int& applied) : m_applied(applied) {}
    void applyEnabledState() override { ++m_applied; }

private:
    int& m_applied;
};

// A delegate over fakes; the fakes stay reachable after the delegate took them.
class DelegateFixture : public ::testing::Test
{
protected:
    DelegateFixture() { ui::testApplication(); }
    // The model's scans run on their own thread against fakes of this fixture: let them finish.
    ~DelegateFixture() override
    {
        delegate.reset();
        if (model)
            fixture.runUntil([this] { return !model->isIndexingHistory.get(); });
    }

    void make(bool production, std::vector<std::string> arguments = {"tarnwick"})
    {
        model = fixture.makeModel();
        ShellServices services;
        services.model = model;
        services.settings = settingsInUse;
        services.defaults = defaultsInUse;
        services.main = &fixture.main;
        services.clock = &fixture.clock;
        services.arguments = std::move(arguments);
        services.isProductionBundle = [production] { return production; };
        services.makeStatusItem = [this] {
            auto item = std::make_unique<testing::FakeStatusItem>();
            statusItem = item.get();
            return item;
        };
        services.loginItem = std::unique_ptr<platform::LoginItem>(loginItem);
        services.activationListener = std::unique_ptr<platform::ActivationListener>(activation);
        services.systemWake = std::unique_ptr<platform::SystemWake>(wake);
        services.desktopAppearance = std::unique_ptr<platform::DesktopAppearance>(appearance);
        services.taskbarListing = std::unique_ptr<platform::TaskbarListing>(listing);
        services.windowCoverage = std::unique_ptr<platform::WindowCoverage>(coverage);
        services.makeCompanionSync = [this](std::shared_ptr<AppModel>) {
            ++companionsMade;
            return std::make_unique<FakeCompanionSync>(companionApplied);
        };
        services.quit = [this] { ++quits; };
        services.currentDesktop = "KDE";
        services.trace = [this](std::string_view step) { log.emplace_back(step); };
        services.printError = [this](std::string_view line) { errors.emplace_back(line); };
        delegate = std::make_unique<AppDelegate>(std::move(services));
    }

    // Runs the main queue's due work and returns the steps it took.
    std::vector<std::string> drain()
    {
        log.clear();
        fixture.main.drain();
        return log;
    }

    testing::ModelFixture fixture;
    testing::FakeUserDefaults defaults;
    SettingsStore settings{defaults};
    // What make() hands the delegate: the two above unless a test points elsewhere.
    SettingsStore* settingsInUse = &settings;
    platform::UserDefaults* defaultsInUse = &defaults;
    testing::FakeLoginItem* loginItem = new testing::FakeLoginItem;
    testing::FakeActivationListener* activation = new testing::FakeActivationListener;
    testing::FakeSystemWake* wake = new testing::FakeSystemWake;
    testing::FakeDesktopAppearance* appearance = new testing::FakeDesktopAppearance;
    testing::FakeTaskbarListing* listing = new testing::FakeTaskbarListing;
    RecordingCoverage* coverage = new RecordingCoverage;
    testing::FakeStatusItem* statusItem = nullptr;
    int companionsMade = 0;
    int companionApplied = 0;
    int quits = 0;
    std::vector<std::string> log;
    std::vector<std::string> errors;
    std::shared_ptr<AppModel> model;
    std::unique_ptr<AppDelegate> delegate;
};

// What the user and the desktop see of a launch: the tray item is installed and drawn before the
// model's first reading starts, the login entry is written, the listeners and the refresh timers
// run and the companion starts.
TEST_F(DelegateFixture, launchOfTheProductionCopyShowsTheItemBeforeTheModelStarts)
{
    make(true);
    bool drawnWhenTheModelStarted = false;
    fixture.limits.onRefresh = [this, &drawnWhenTheModelStarted] {
        drawnWhenTheModelStarted = statusItem && statusItem->imageUpdates >= 1;
    };
    delegate->launch();
    fixture.limits.onRefresh = nullptr;
    EXPECT_TRUE(drawnWhenTheModelStarted);
    EXPECT_EQ(delegate->activationPolicy(), ActivationPolicy::accessory);
    ASSERT_NE(statusItem, nullptr);
    ASSERT_EQ(statusItem->images.size(), platform::trayIconSides.size());
    EXPECT_EQ(statusItem->images[1].width, 22);
    EXPECT_EQ(statusItem->images[1].height, 22);
    EXPECT_NE(delegate->quickPanel(), nullptr);
    EXPECT_FALSE(delegate->quickPanel()->isVisible());
    EXPECT_EQ(loginItem->currentStatus, platform::LoginItemStatus::enabled); // the login entry
    const auto mechanism = defaults.value(loginMechanismKey);
    ASSERT_TRUE(mechanism && mechanism->get<std::string>());
    EXPECT_EQ(*mechanism->get<std::string>(), "SMAppService");
    EXPECT_TRUE(wake->listening);
    EXPECT_TRUE(activation->listening);
    EXPECT_THAT(fixture.limits.forces, ElementsAre(true)); // the model's start
    for (const QTimer* timer : {delegate->limitsTimer(), delegate->historyTimer(), delegate->claudeFastTimer()}) {
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
    }
    EXPECT_EQ(companionsMade, 1);
    EXPECT_EQ(companionApplied, 1);
    model->companionSyncSettingChanged.emit();
    EXPECT_EQ(companionApplied, 2);

    // The subscription to the limits draws the current value once more.
    const int drawn = statusItem->imageUpdates;
    drain();
    EXPECT_EQ(statusItem->imageUpdates, drawn + 1);
}

TEST_F(DelegateFixture, aDevelopmentCopyInstallsNoItemNoLoginEntryAndNoPublisher)
{
    make(false, {"tarnwick", "--dashboard", "--panel"});
    settings.showInDock.set(true);
    delegate->launch();
    EXPECT_THAT(fixture.limits.forces, ElementsAre(true)); // the model starts
    EXPECT_TRUE(delegate->limitsTimer() && delegate->limitsTimer()->isActive());
    EXPECT_TRUE(wake->listening);
    EXPECT_TRUE(activation->listening);
    EXPECT_EQ(statusItem, nullptr);
    EXPECT_EQ(delegate->quickPanel(), nullptr);
    EXPECT_EQ(companionsMade, 0);
    EXPECT_FALSE(delegate->hasCompanionSync());

    // A settings change reaches the login step, which leaves everything alone here.
    settings.launchAtLogin.set(false);
    drain();
    EXPECT_TRUE(loginItem->calls.empty());
    EXPECT_EQ(delegate->activationPolicy(), ActivationPolicy::accessory);

    // Requests from a second launch are ignored.
    log.clear();
    activation->request("dashboard");
    EXPECT_THAT(log, ElementsAre("activationRequest"));
    EXPECT_THAT(drain(), ElementsAre());
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);

    // The launch flags still run 0.45 s later, in flag order; the panel gives up after its retries.
    fixture.main.advance(AppDelegate::launchActionDelay);
    EXPECT_THAT(drain(), ElementsAre("openDashboard", "applyAppearance", "showQuickPanel"));
    ASSERT_NE(delegate->dashboardWindow(), nullptr);
    EXPECT_TRUE(delegate->dashboardWindow()->isVisible());
    int attempts = 1;
    for (int i = 0; i < 6; ++i) {
        fixture.main.advance(AppDelegate::panelRetryDelay);
        attempts += int(drain().size());
    }
    EXPECT_EQ(attempts, 5);
}

TEST_F(DelegateFixture, timersTickOneIntervalAfterLaunch)
{
    make(true);
    delegate->launch();
    const struct
    {
        const QTimer* timer;
        int milliseconds;
    } timers[] = {
        {delegate->limitsTimer(), 300'000},
        {delegate->historyTimer(), 900'000},
        {delegate->claudeFastTimer(), 60'000},
    };
    for (const auto& t : timers) {
        ASSERT_NE(t.timer, nullptr);
        EXPECT_EQ(t.timer->interval(), t.milliseconds);
        EXPECT_TRUE(t.timer->isActive());
        EXPECT_FALSE(t.timer->isSingleShot());
        EXPECT_GT(t.timer->remainingTime(), t.milliseconds - 5'000);
    }
    delegate->terminate();
    for (const auto& t : timers)
        EXPECT_FALSE(t.timer->isActive());
    EXPECT_FALSE(wake->listening);
    EXPECT_FALSE(activation->listening);
}

// The minute tick that brings the limits as they were changes nothing anyone sees: no limits
// published, so no meter drawn again and nothing for an open dashboard to rebuild (it rebuilds on
// the model's change signal); a tick that brings a change does all three.
TEST_F(DelegateFixture, aMinuteTickThatBringsNothingNewPublishesAndRedrawsNothing)
{
    fixture.history.saved = analytics::AnalyticsReport{};
    make(true);
    delegate->launch();
    ASSERT_TRUE(fixture.runUntil([this] { return !model->isIndexingHistory.get(); }));
    drain();
    auto* tick = const_cast<QTimer*>(delegate->claudeFastTimer());
    ASSERT_NE(tick, nullptr);
    int modelChanges = 0;
    int limitsWrites = 0;
    auto changes = model->willChange.connect([&] { ++modelChanges; });
    auto writes = model->limits.willChange.connect([&](const limits::LimitsState&) { ++limitsWrites; });

    struct Step
    {
        const char* name;
        std::optional<std::string> claudePlan; // the fast reading's change, if any
    } steps[] = {
        {"nothing new", std::nullopt},
        {"still nothing", std::nullopt},
        {"a new plan", "Max 5x"},
        {"nothing new since", std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int drawn = statusItem->imageUpdates;
        const auto computed = fixture.dashboard.calls.size();
        modelChanges = limitsWrites = 0;
        ASSERT_TRUE(QMetaObject::invokeMethod(tick, "timeout"));
        ASSERT_EQ(fixture.limits.pendingFast.size(), 1u);
        if (step.claudePlan)
            fixture.limits.current.providers.back().plan = *step.claudePlan;
        fixture.limits.completeFast();
        drain();
        const int changed = step.claudePlan ? 1 : 0;
        EXPECT_EQ(limitsWrites, changed);
        EXPECT_EQ(statusItem->imageUpdates, drawn + changed);
        EXPECT_EQ(fixture.dashboard.calls.size(), computed + std::size_t(changed));
        EXPECT_EQ(modelChanges > 0, step.claudePlan.has_value());
    }
}

TEST_F(DelegateFixture, everySettingsChangeRunsItsOwnBlockOfFourSteps)
{
    make(true);
    delegate->launch();
    drain();
    loginItem->calls.clear();
    const int changes = 3;
    settings.showRunwayText.set(false);
    settings.menuBarStyle.set(MenuBarStyle::ring);
    settings.showRunwayText.set(false); // unchanged values count too
    const std::vector<std::string> block{"settingsChanged", "updateStatusItem", "applyAppearance",
                                         "applyActivationPolicy", "applyLoginPreference"};
    std::vector<std::string> expected;
    for (int i = 0; i < changes; ++i)
        expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_THAT(drain(), ElementsAreArray(expected));
    // The login item is brought in line each time.
    EXPECT_EQ(std::count(loginItem->calls.begin(), loginItem->calls.end(), "status"), 3 * changes);
}

// Another process holds the settings lock: the start waits for it once (its first read), and the
// launch's login entry and a switch flipped then wait no more; the switch goes back and says why.
// Freed, a switch is saved; held again, one switch (its change, its undoing and the two blocks
// that re-apply the login entry after them) waits once more.
TEST_F(DelegateFixture, theSettingsLockHeldIsWaitedForOncePerStartAndPerSwitch)
{
    using std::chrono::milliseconds;
    const testing::TempHome home;
    const auto file = home.paths().defaultsFile();
    testing::CountedLockWaits clock;
    platform::JsonFileUserDefaults stored(file, clock.waiting());
    std::optional<testing::HeldSettingsLock> held(file);
    ASSERT_TRUE(held->holds());
    SettingsStore store(stored);
    settingsInUse = &store;
    defaultsInUse = &stored;
    make(true);
    delegate->launch();
    drain();
    EXPECT_EQ(clock.waited, milliseconds(1500));

    store.notifyDeals.set(false);
    drain();
    EXPECT_EQ(clock.waited, milliseconds(1500));
    EXPECT_TRUE(store.notifyDeals.get());
    ASSERT_TRUE(store.writeProblem().has_value());
    EXPECT_NE(store.writeProblem()->find("settings lock"), std::string::npos) << *store.writeProblem();

    held.reset();
    store.notifyDeals.set(false);
    drain();
    EXPECT_EQ(store.writeProblem(), std::nullopt);
    EXPECT_EQ(platform::JsonFileUserDefaults(file).boolean(store.notifyDeals.key()), false);

    held.emplace(file);
    store.launchAtLogin.set(false);
    drain();
    EXPECT_EQ(clock.waited, milliseconds(3000));
    EXPECT_TRUE(store.launchAtLogin.get());
    EXPECT_TRUE(store.writeProblem().has_value());
    delegate.reset(); // before the store it was given
}

TEST_F(DelegateFixture, showInDockListsTheDashboardAtOnce)
{
    make(true);
    delegate->launch();
    delegate->openDashboard();
    drain();
    const auto window = delegate->dashboardWindow()->winId();
    // Marked before it first showed.
    EXPECT_THAT(listing->calls, ElementsAre(testing::FakeTaskbarListing::Call{window, false, false}));
    settings.showInDock.set(true);
    drain();
    EXPECT_EQ(delegate->activationPolicy(), ActivationPolicy::regular);
    settings.showInDock.set(false);
    drain();
    EXPECT_EQ(delegate->activationPolicy(), ActivationPolicy::accessory);
    EXPECT_THAT(listing->calls, ElementsAre(testing::FakeTaskbarListing::Call{window, false, false},
                                            testing::FakeTaskbarListing::Call{window, true, true},
                                            testing::FakeTaskbarListing::Call{window, true, false}));
}

// Each opening of the dashboard has a native window of its own; only the one shown is followed,
// and what it is told reaches the window's views.
TEST_F(DelegateFixture, theDashboardsCoverageFollowsEveryReopening)
{
    make(true);
    delegate->launch();
    std::set<std::uintptr_t> opened;
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        delegate->openDashboard();
        drain();
        auto* window = delegate->dashboardWindow();
        const auto id = std::uintptr_t(window->winId());
        opened.insert(id);
        ASSERT_EQ(coverage->watched.size(), 1u);
        ASSERT_EQ(coverage->watched.begin()->first, id);
        coverage->watched.begin()->second(true);
        EXPECT_TRUE(window->windowHandle()->property(ui::HostView::coveredProperty).toBool());
        coverage->watched.begin()->second(false);
        window->close();
        drain();
        EXPECT_TRUE(coverage->watched.empty());
    }
    EXPECT_EQ(opened.size(), 3u);
}

// A dashboard out of sight, covered or minimised, lets the toolkit's pixmap cache go, whose flush
// timer would otherwise wake the tray once the window painted.
TEST_F(DelegateFixture, aDashboardOutOfSightLetsThePixmapCacheGo)
{
    make(true);
    delegate->launch();
    delegate->openDashboard();
    drain();
    auto* window = delegate->dashboardWindow();
    for (const bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised" : "covered");
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::red);
        const auto key = QPixmapCache::insert(pixmap);
        drain();
        ASSERT_TRUE(QPixmapCache::find(key, &pixmap)) << "kept while the window is seen";
        if (minimise)
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
        else
            coverage->watched.begin()->second(true);
        drain();
        EXPECT_FALSE(QPixmapCache::find(key, &pixmap));
        coverage->watched.begin()->second(false);
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        drain();
    }
}

TEST_F(DelegateFixture, openingTheDashboardRestoresItWhenMinimised)
{
    make(false);
    delegate->launch();
    delegate->openDashboard();
    drain();
    auto* window = delegate->dashboardWindow();
    window->showMaximized();
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(window->isMinimized());
    delegate->openDashboard();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isMaximized()) << "restored as it was";
    EXPECT_TRUE(window->isVisible());
}

struct ActivationCase
{
    const char* name;
    std::optional<std::string> action;
    const char* step;
    friend void PrintTo(const ActivationCase& c, std::ostream* out) { *out << c.name; }
};

class ActivationRequestTest : public DelegateFixture, public ::testing::WithParamInterface<ActivationCase>
{
};

TEST_P(ActivationRequestTest, opensTheDashboardOnlyForExactlyDashboard)
{
    make(true);
    delegate->launch();
    drain();
    log.clear();
    activation->request(GetParam().action);
    // Deferred to the main queue.
    EXPECT_THAT(log, ElementsAre("activationRequest"));
    const auto steps = drain();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), GetParam().step);
}

// The listener hands a number, or a request without an action, on as no action.
INSTANTIATE_TEST_SUITE_P(Actions, ActivationRequestTest,
                         ::testing::Values(ActivationCase{"dashboard", "dashboard", "openDashboard"},
                                           ActivationCase{"otherCase", "Dashboard", "showQuickPanel"},
                                           ActivationCase{"panel", "panel", "showQuickPanel"},
                                           ActivationCase{"numberOrNothing", std::nullopt, "showQuickPanel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DelegateFixture, withoutATrayRequestsForThePanelOpenTheDashboard)
{
    make(true);
    delegate->launch();
    // A tray at first, gone later: the dashboard stands in for the panel at once, though it opens
    // by itself only once the tray has stayed away.
    statusItem->changeForm(platform::StatusItemForm::statusNotifierItem);
    statusItem->changeForm(platform::StatusItemForm::none);
    drain();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    EXPECT_TRUE(errors.empty());
    activation->request("panel");
    EXPECT_THAT(drain(), ElementsAre("openDashboard", "applyAppearance"));
}

TEST_F(DelegateFixture, withoutATrayAtTheFirstStartTheDashboardOpensAndSaysWhy)
{
    make(true);
    delegate->launch();
    drain();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr); // nothing settled yet
    statusItem->changeForm(platform::StatusItemForm::none);
    drain();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr); // a tray host may still be starting
    fixture.main.advance(Tray::noTrayGrace);
    EXPECT_THAT(drain(), ::testing::Contains("openDashboard"));
    ASSERT_NE(delegate->dashboardWindow(), nullptr);
    EXPECT_TRUE(delegate->dashboardWindow()->isVisible());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), AppDelegate::noTrayMessage);
    EXPECT_EQ(errors.front().find('\n'), std::string::npos);
    // Without a tray the dashboard is listed in the taskbar, and Ctrl+Q quits.
    const auto window = delegate->dashboardWindow()->winId();
    ASSERT_FALSE(listing->calls.empty());
    EXPECT_EQ(listing->calls.back(), (testing::FakeTaskbarListing::Call{window, false, true}));
    const auto shortcuts = delegate->dashboardWindow()->findChildren<QShortcut*>();
    const auto quitKey = std::find_if(shortcuts.begin(), shortcuts.end(), [](const QShortcut* shortcut) {
        return shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_Q);
    });
    ASSERT_NE(quitKey, shortcuts.end());
    Q_EMIT (*quitKey)->activated();
    EXPECT_EQ(quits, 1);

    // Back in the tray, the listing follows the setting again; the window stays as it is.
    statusItem->changeForm(platform::StatusItemForm::statusNotifierItem);
    EXPECT_EQ(listing->calls.back(), (testing::FakeTaskbarListing::Call{window, true, false}));
    EXPECT_TRUE(delegate->dashboardWindow()->isVisible());

    // The host goes for good once more: said again, and the dashboard comes back. A host that
    // showed the item is given longer to come back, as a panel restarts.
    delegate->dashboardWindow()->hide();
    statusItem->changeForm(platform::StatusItemForm::none);
    fixture.main.advance(Tray::noTrayGrace);
    drain();
    EXPECT_FALSE(delegate->dashboardWindow()->isVisible());
    fixture.main.advance(Tray::trayLossGrace - Tray::noTrayGrace);
    drain();
    EXPECT_TRUE(delegate->dashboardWindow()->isVisible());
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(listing->calls.back(), (testing::FakeTaskbarListing::Call{window, false, true}));
}

// A host that restarts (gone, back, gone again within the grace) is waited for from its last going.
TEST_F(DelegateFixture, aTrayRestartIsWaitedForFromItsLastGoing)
{
    make(true);
    delegate->launch();
    statusItem->changeForm(platform::StatusItemForm::statusNotifierItem);
    statusItem->changeForm(platform::StatusItemForm::none);
    fixture.main.advance(Tray::trayLossGrace / 2);
    statusItem->changeForm(platform::StatusItemForm::statusNotifierItem);
    statusItem->changeForm(platform::StatusItemForm::none);
    fixture.main.advance(Tray::trayLossGrace / 2 + std::chrono::milliseconds(10));
    drain();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    fixture.main.advance(Tray::trayLossGrace / 2);
    drain();
    EXPECT_NE(delegate->dashboardWindow(), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

// A shell restarting on a busy machine takes its watcher's name back long after it went: the grace
// counts again from then, and the dashboard stays away while the shell finishes starting.
TEST_F(DelegateFixture, theGraceForALostTrayCountsFromItsWatchersReturn)
{
    make(true);
    delegate->launch();
    drain();
    statusItem->changeForm(platform::StatusItemForm::statusNotifierItem);
    statusItem->changeForm(platform::StatusItemForm::none);
    EXPECT_EQ(delegate->tray()->presence(), TrayPresence::lost);
    // (The executor's clock also runs in real time: the margins leave room for a slow machine.)
    fixture.main.advance(Tray::trayLossGrace / 2);
    drain();
    statusItem->trayStarting();
    fixture.main.advance(Tray::trayLossGrace - std::chrono::seconds(2));
    drain();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    EXPECT_EQ(delegate->tray()->presence(), TrayPresence::lost);
    statusItem->changeForm(platform::StatusItemForm::statusNotifierItem);
    EXPECT_EQ(delegate->tray()->presence(), TrayPresence::shown);
    fixture.main.advance(Tray::trayLossGrace);
    drain();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    EXPECT_TRUE(errors.empty());

    // A watcher that came back but never shows the item: gone a grace after its return.
    statusItem->changeForm(platform::StatusItemForm::none);
    statusItem->trayStarting();
    fixture.main.advance(Tray::trayLossGrace + std::chrono::milliseconds(10));
    drain();
    EXPECT_EQ(delegate->tray()->presence(), TrayPresence::gone);
    EXPECT_NE(delegate->dashboardWindow(), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DelegateFixture, aTrayHostThatComesWithinTheGraceIsWaitedFor)
{
    make(true);
    delegate->launch();
    statusItem->changeForm(platform::StatusItemForm::none);
    fixture.main.advance(Tray::noTrayGrace / 2);
    statusItem->changeForm(platform::StatusItemForm::statusNotifierItem);
    fixture.main.advance(Tray::noTrayGrace);
    drain();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DelegateFixture, theTrayItemReadsTheMeterInWords)
{
    make(true);
    delegate->launch();
    drain();
    EXPECT_EQ(statusItem->accessibleName, "Tarnwick: Claude no reading, Codex no reading");

    limits::ProviderSnapshot codex;
    codex.provider = limits::ProviderIdentity::codex();
    codex.plan = "Pro";
    codex.generalUsedPercent = 90.4;
    codex.windows = {{"Weekly", 90.4, std::nullopt}};
    codex.updatedAt = fixture.clock.now();
    codex.isLive = true;
    fixture.limits.complete(limits::LimitsState{{codex}});
    drain();
    EXPECT_EQ(statusItem->accessibleName, "Tarnwick: Codex 10% left (critical)");
    EXPECT_EQ(statusItem->toolTip, "Codex Pro: 10% left (Weekly)");
    EXPECT_EQ(statusItem->toolTipTitle, "Tarnwick — Codex 10% left");
}

TEST_F(DelegateFixture, trayClicksToggleThePanelAndRightClicksOpenTheDashboard)
{
    fixture.limits.answerAtOnce = true;
    make(true);
    delegate->launch();
    drain();
    appearance->motionReduced = true;
    fixture.limits.forces.clear();

    // The offscreen screen is 800 × 600: the panel opens under the click, 7 below it.
    statusItem->click(platform::StatusClick::Button::left, 400, 10);
    auto* panel = delegate->quickPanel();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_THAT(fixture.limits.forces, ElementsAre(false));
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(214, 17));

    fixture.clock.advance(1);
    statusItem->click(platform::StatusClick::Button::left, 1000, 10);
    EXPECT_FALSE(panel->isOpen());

    fixture.clock.advance(1);
    statusItem->click(platform::StatusClick::Button::left, 1000, 10);
    statusItem->click(platform::StatusClick::Button::right, 1000, 10);
    EXPECT_FALSE(panel->isOpen()); // the dashboard closes it first
    ASSERT_NE(delegate->dashboardWindow(), nullptr);
    EXPECT_TRUE(delegate->dashboardWindow()->isVisible());

    // One window, however often it is opened.
    auto* window = delegate->dashboardWindow();
    delegate->openSettings();
    EXPECT_EQ(delegate->dashboardWindow(), window);
    EXPECT_EQ(model->activeTab.get(), AppTab::settings);
}

// The tray's menu: the quick panel first (on GNOME a click opens the menu, so it is the way to the
// panel), then the dashboard and the panel's overflow entries as they stand.
TEST_F(DelegateFixture, theTrayMenuOpensThePanelTheDashboardAndQuits)
{
    fixture.limits.answerAtOnce = true;
    make(true);
    delegate->launch();
    drain();
    appearance->motionReduced = true;
    std::vector<std::string> labels;
    for (const auto& entry : statusItem->menu)
        labels.push_back(entry.label);
    EXPECT_THAT(labels, ElementsAre("Show Quick Panel", "Open Tarnwick", "", "Open Codex Usage Page",
                                    "Open Claude Usage Page", "", "Settings…", "", "Quit Tarnwick"));
    ASSERT_TRUE(statusItem->choose("Show Quick Panel"));
    auto* panel = delegate->quickPanel();
    ASSERT_TRUE(panel->isOpen());
    // Placed as a click on the tray's edge would place it: at the top or bottom of the screen.
    const bool atAnEdge = panel->geometry().top() <= 30 || panel->geometry().bottom() >= 600 - 30;
    EXPECT_TRUE(atAnEdge) << panel->geometry().top() << " " << panel->geometry().bottom();
    ASSERT_TRUE(statusItem->choose("Settings…"));
    ASSERT_NE(delegate->dashboardWindow(), nullptr);
    EXPECT_TRUE(delegate->dashboardWindow()->isVisible());
    EXPECT_EQ(model->activeTab.get(), AppTab::settings);

    // A usage page chosen here that did not open is told in the panel, which opens to show it.
    const platform::Error noBrowser{"desktop", 2, "no web browser is set up to open it on this computer"};
    fixture.desktop.failure = noBrowser;
    ASSERT_TRUE(statusItem->choose("Open Codex Usage Page"));
    EXPECT_EQ(fixture.desktop.openedUrls, std::vector<std::string>{std::string(AppModel::codexUsageURL)});
    fixture.desktop.answer();
    drain();
    EXPECT_TRUE(panel->isOpen());
    auto& scene = panel->host().hosting().scene();
    EXPECT_TRUE(scene.displayList().text(AppModel::usagePageFailedText("Codex", noBrowser)).has_value());

    ASSERT_TRUE(statusItem->choose("Quit Tarnwick"));
    EXPECT_EQ(quits, 1);
}

// A double click leaves the panel open, as hosts deliver it: most send one activation, and the
// second press lands on the panel's grab at the item's place; some send two, and a few let that
// press close the panel before their second. A later click closes it.
TEST_F(DelegateFixture, aDoubleClickLeavesThePanelOpen)
{
    fixture.limits.answerAtOnce = true;
    make(true);
    delegate->launch();
    drain();
    appearance->motionReduced = true;
    auto* panel = delegate->quickPanel();

    statusItem->click(platform::StatusClick::Button::left, 400, 10);
    fixture.clock.advance(0.2);
    statusItem->click(platform::StatusClick::Button::left, 400, 10);
    EXPECT_TRUE(panel->isOpen());
    fixture.clock.advance(1);
    statusItem->click(platform::StatusClick::Button::left, 400, 10);
    EXPECT_FALSE(panel->isOpen());

    // The second press closed the panel by itself before the tray's click arrived.
    fixture.clock.advance(1);
    statusItem->click(platform::StatusClick::Button::left, 400, 10);
    ASSERT_TRUE(panel->isOpen());
    panel->close(); // as a press outside it does
    fixture.clock.advance(0.2);
    statusItem->click(platform::StatusClick::Button::left, 400, 10);
    EXPECT_TRUE(panel->isOpen());

    const auto pressAt = [panel](QPoint global) {
        const QPointF local = panel->mapFromGlobal(QPointF(global));
        QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &press);
    };
    const struct
    {
        const char* name;
        double after; // seconds after the activation
        QPoint at;    // on the screen
        bool closes;
    } presses[] = {
        {"the second press of a double click", 0.3, {400, 10}, false},
        {"a press a little off the item", 0.3, {420, 4}, false},
        {"a press there long after", 0.8, {400, 10}, true},
        {"a press elsewhere", 0.3, {700, 400}, true},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        delegate->closeQuickPanel();
        fixture.clock.advance(1);
        statusItem->click(platform::StatusClick::Button::left, 400, 10);
        ASSERT_TRUE(panel->isOpen());
        fixture.clock.advance(press.after);
        pressAt(press.at);
        EXPECT_EQ(panel->isOpen(), !press.closes);
        EXPECT_EQ(panel->isVisible(), !press.closes); // reduced motion: closed at once
    }
}

TEST_F(DelegateFixture, wakingAsksForAForcedRefresh)
{
    fixture.limits.answerAtOnce = true;
    make(true);
    delegate->launch();
    fixture.limits.forces.clear();
    wake->wake();
    EXPECT_THAT(fixture.limits.forces, ElementsAre(true));
}

TEST_F(DelegateFixture, appearanceFollowsTheSettingOrTheDesktop)
{
    make(true);
    delegate->launch();
    delegate->openDashboard();
    delegate->openQuickPanelPreview();
    auto background = [this] {
        return delegate->dashboardWindow()->palette().color(QPalette::Window);
    };
    EXPECT_EQ(background(), DashboardWindow::backgroundColor(design::ColorScheme::light));
    appearance->change(platform::DesktopColorScheme::dark, false);
    EXPECT_EQ(background(), DashboardWindow::backgroundColor(design::ColorScheme::dark));
    settings.appearance.set(AppearanceSetting::light);
    drain();
    EXPECT_EQ(background(), DashboardWindow::backgroundColor(design::ColorScheme::light));
    EXPECT_EQ(DashboardWindow::backgroundColor(design::ColorScheme::dark), QColor::fromRgbF(0.051f, 0.051f, 0.055f));
    EXPECT_EQ(DashboardWindow::backgroundColor(design::ColorScheme::light), QColor::fromRgbF(0.969f, 0.969f, 0.973f));
}

TEST_F(DelegateFixture, theWindowsRedrawWhenASettingIsAboutToChange)
{
    make(true);
    delegate->launch();
    delegate->openDashboard();
    drain();
    auto& panel = delegate->quickPanel()->host().hosting();
    auto& content = delegate->dashboardWindow()->content().hosting();
    panel.flush();
    content.flush();
    ASSERT_FALSE(panel.scene().needsUpdate());
    ASSERT_FALSE(content.scene().needsUpdate());
    // The panel folds quiet providers and the settings pane shows every switch from the settings.
    settings.hideQuietProviders.set(false);
    EXPECT_TRUE(panel.scene().needsUpdate());
    EXPECT_TRUE(content.scene().needsUpdate());
    EXPECT_TRUE(content.scene().environment().get<dashboard::InstallationInfoKey>().isProductionCopy);
}

TEST_F(DelegateFixture, thePreviewWindowIsTitledAndClampsItsHeight)
{
    make(false, {"tarnwick", "--panel-preview"});
    delegate->launch();
    fixture.main.advance(AppDelegate::launchActionDelay);
    drain();
    auto* window = delegate->quickPanelPreviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Tarnwick menu");
    EXPECT_FALSE(window->windowIcon().isNull());
    // Titled and closable, without minimise or maximise buttons.
    const auto flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Made 372 × 420; shown, it takes the height its content asks for from its first frame.
    EXPECT_EQ(window->width(), 372);
    EXPECT_GE(window->height(), 220);
    EXPECT_LE(window->height(), 700);
    window->resizeContent(900);
    EXPECT_EQ(window->size(), QSize(372, 700));
    window->resizeContent(150);
    EXPECT_EQ(window->size(), QSize(372, 220));
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
}

// The panel's elements, with the host they are read from.
const ui::AccessibilityElement* panelElement(ui::HostView& panel, const std::function<bool(const ui::AccessibilityElement&)>& which)
{
    static std::vector<ui::AccessibilityElement> elements;
    elements = panel.scene().accessibilityElements();
    for (const auto& e : elements)
        if (which(e))
            return &e;
    return nullptr;
}

void sendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&target, &release);
}

// Every way of opening the dashboard.
enum class Opening
{
    panelButtonByReturn,
    panelButtonByClick,
    ctrlDInThePanel,
    trayMenu,
    trayMenuWhileThePanelIsOpen,
    showOnTheCommandLine,
    // A second start hands its request over the socket, the bus's `activate` signal over D-Bus:
    // both reach the delegate as the same request.
    secondStartOrBusActivation,
};

struct OpeningCase
{
    const char* name;
    Opening way;
    friend void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.name; }
};

class DashboardOpeningTest : public DelegateFixture, public ::testing::WithParamInterface<OpeningCase>
{
protected:
    // Opens the quick panel as a click on the tray item does, its content drawn.
    void openPanel()
    {
        statusItem->click(platform::StatusClick::Button::left, 400, 10);
        ASSERT_TRUE(delegate->quickPanel()->isOpen());
        panelHost().flush();
    }
    ui::HostView& panelHost() { return delegate->quickPanel()->host().hosting(); }
    const ui::AccessibilityElement* openButton()
    {
        return panelElement(panelHost(), [](const auto& e) { return e.label.starts_with("Open Tarnwick"); });
    }

    void open(Opening way)
    {
        switch (way) {
        case Opening::panelButtonByReturn:
            openPanel();
            for (int i = 0; i < 10 && !(openButton() && openButton()->focused); ++i)
                sendKey(panelHost(), Qt::Key_Tab);
            ASSERT_TRUE(openButton() && openButton()->focused);
            sendKey(panelHost(), Qt::Key_Return);
            break;
        case Opening::panelButtonByClick: {
            openPanel();
            const auto* button = openButton();
            ASSERT_NE(button, nullptr);
            auto& host = panelHost();
            const QPointF at = button->frame.center();
            QMouseEvent press(QEvent::MouseButtonPress, at, host.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&host, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, host.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(&host, &release);
            break;
        }
        case Opening::ctrlDInThePanel:
            openPanel();
            sendKey(panelHost(), Qt::Key_D, Qt::ControlModifier);
            break;
        case Opening::trayMenuWhileThePanelIsOpen:
            openPanel();
            [[fallthrough]];
        case Opening::trayMenu:
            ASSERT_TRUE(statusItem->choose("Open Tarnwick"));
            break;
        case Opening::showOnTheCommandLine:
            fixture.main.advance(AppDelegate::launchActionDelay);
            break;
        case Opening::secondStartOrBusActivation:
            activation->request("dashboard");
            break;
        }
    }
};

// Opened from the tray, the panel, the command line, a second start or the bus, the dashboard is
// the active window for the desktop and for screen readers (its `active` state), and exactly one
// control holds the focus, in the host that holds the keyboard. The panel fades out (motion is not
// reduced) while the dashboard takes the activation: the toolkit drops activation that arrives
// while a popup holds the keyboard.
TEST_P(DashboardOpeningTest, leavesTheDashboardActiveWithOneFocusedControl)
{
    const bool show = GetParam().way == Opening::showOnTheCommandLine;
    make(true, show ? std::vector<std::string>{"tarnwick", "--show"} : std::vector<std::string>{"tarnwick"});
    delegate->launch();
    drain();
    open(GetParam().way);
    drain();
    // The panel's fade ends.
    fixture.clock.advance(1);
    delegate->quickPanel()->animator().step();
    auto* window = delegate->dashboardWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_FALSE(delegate->quickPanel()->isVisible());
    EXPECT_TRUE(testing::spinUntil([&] { return QApplication::activeWindow() == window; }, 10000))
        << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
    testing::settle();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(window)->state().active);

    std::vector<std::string> focused;
    ui::HostView* holder = nullptr;
    for (auto* host : {&window->chips(), &window->controls(), &window->content().hosting()}) {
        host->flush();
        for (const auto& e : host->scene().accessibilityElements())
            if (e.focused) {
                focused.push_back(e.label);
                holder = host;
            }
    }
    ASSERT_EQ(focused.size(), 1u) << ::testing::PrintToString(focused);
    QWidget* keyboard = QApplication::focusWidget();
    EXPECT_TRUE(keyboard == holder || (keyboard && holder->isAncestorOf(keyboard)));
}

INSTANTIATE_TEST_SUITE_P(Ways, DashboardOpeningTest,
                         ::testing::Values(OpeningCase{"panelButtonByReturn", Opening::panelButtonByReturn},
                                           OpeningCase{"panelButtonByClick", Opening::panelButtonByClick},
                                           OpeningCase{"ctrlDInThePanel", Opening::ctrlDInThePanel},
                                           OpeningCase{"trayMenu", Opening::trayMenu},
                                           OpeningCase{"trayMenuWhileThePanelIsOpen",
                                                       Opening::trayMenuWhileThePanelIsOpen},
                                           OpeningCase{"showOnTheCommandLine", Opening::showOnTheCommandLine},
                                           OpeningCase{"secondStartOrBusActivation",
                                                       Opening::secondStartOrBusActivation}),
                         [](const auto& info) { return std::string(info.param.name); });

// While it is open the quick panel is one of the application's windows for screen readers (the
// toolkit lists no popup) and active, and each opening puts the focus on its runway headline, also
// after the keyboard had moved on, and reports it once. The readings are Tab stops.
TEST_F(DelegateFixture, thePanelIsAWindowForScreenReadersThatStartsOnItsHeadline)
{
    make(true);
    delegate->launch();
    drain();
    appearance->motionReduced = true;
    auto& host = delegate->quickPanel()->host().hosting();
    // The elements a screen reader hears of as they take the focus.
    std::vector<std::string> focusHeard;
    host.accessibility().setEventSink([&focusHeard](QAccessibleEvent& event) {
        if (event.type() == QAccessible::Focus)
            focusHeard.push_back(event.accessibleInterface()->text(QAccessible::Name).toStdString());
    });
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(delegate->quickPanel());
    QAccessible::queryAccessibleInterface(&host)->childCount(); // read once, as a screen reader does
    const auto listed = [&] {
        for (int i = 0; i < application->childCount(); ++i)
            if (application->child(i) == panel)
                return application->indexOfChild(panel) == i;
        return false;
    };
    EXPECT_FALSE(listed());

    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened after the keyboard moved on" : "first opening");
        focusHeard.clear();
        statusItem->click(platform::StatusClick::Button::left, 400, 10);
        testing::settle();
        EXPECT_TRUE(listed());
        EXPECT_EQ(panel->role(), QAccessible::Window);
        EXPECT_EQ(panel->text(QAccessible::Name), "Tarnwick");
        EXPECT_TRUE(panel->state().active);
        const auto* first = panelElement(host, [](const auto& e) { return e.focused; });
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->label.starts_with("Runway, ")) << first->label;
        if (!reopened) {
            EXPECT_FALSE(host.scene().isFocusVisible()) << "a click shows no ring";
        }
        EXPECT_EQ(focusHeard, std::vector<std::string>{first->label}) << "heard once, when it opens";

        // The readings are stops on the way to the controls, and back.
        std::vector<std::string> stops;
        for (int i = 0; i < 8; ++i) {
            sendKey(host, Qt::Key_Tab);
            host.flush();
            const auto* now = panelElement(host, [](const auto& e) { return e.focused; });
            stops.push_back(now ? now->label : "none");
        }
        const auto reached = [&](const std::string& start) {
            return std::any_of(stops.begin(), stops.end(), [&](const auto& s) { return s.starts_with(start); });
        };
        EXPECT_TRUE(reached("Open Tarnwick")) << ::testing::PrintToString(stops);
        EXPECT_TRUE(reached("Runway, ")) << "Tab comes round to the headline";
        EXPECT_TRUE(reached("Limits ") || reached("Waiting for the first reading")) << "the sync state";

        fixture.clock.advance(1); // a click of its own, not the second half of a double click
        statusItem->click(platform::StatusClick::Button::left, 400, 10);
        testing::settle();
        EXPECT_FALSE(delegate->quickPanel()->isVisible());
        EXPECT_FALSE(listed());
        EXPECT_FALSE(panel->state().active);
    }
    host.accessibility().setEventSink({});
}

} // namespace
} // namespace tarnwick::app
