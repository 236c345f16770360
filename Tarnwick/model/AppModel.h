#pragma once

// The interactive application's one observable object: live limits, the saved history report, the
// dashboard computed from both, Cursor activity, the busy flags and the dashboard's navigation and
// selection. The application delegate owns it through a shared pointer; queued work and
// completions hold it weakly. Everything here is used on the main thread; every published write,
// equal values included, fires the property's willChange and the model's willChange.
#include "analytics/AnalyticsProgress.h"
#include "analytics/AnalyticsReport.h"
#include "analytics/CursorActivity.h"
#include "analytics/DashboardSnapshot.h"
#include "analytics/HistoryRange.h"
#include "analytics/ModelSummary.h"
#include "analytics/ProviderFilter.h"
#include "limits/DealEvent.h"
#include "limits/LimitsState.h"
#include "model/AppModelServices.h"
#include "model/AppTab.h"
#include "model/SettingsSection.h"
#include "platform/clock/Clock.h"
#include "platform/core/Result.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/observe/Published.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::app {

class AppModel : public std::enable_shared_from_this<AppModel>
{
    struct Token
    {
    };

public:
    static constexpr std::string_view preparingPhase = "Preparing local history";
    static constexpr std::string_view codexUsageURL = "https://chatgpt.com/codex/settings/usage";
    static constexpr std::string_view claudeUsageURL = "https://claude.ai/settings/usage";

    // Takes the services' current limits and saved report and computes the dashboard; starts
    // nothing. Call on the main thread; `main` and `clock` outlive the model.
    static std::shared_ptr<AppModel> create(AppModelServices services, platform::MainExecutor& main,
                                            const platform::Clock& clock);
    AppModel(Token, AppModelServices services, platform::MainExecutor& main, const platform::Clock& clock);
    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    platform::Signal<> willChange;
    // Fired by the companion settings when companion sync is switched or a new pairing code made.
    platform::Signal<> companionSyncSettingChanged;

    platform::Published<tarnwick::limits::LimitsState> limits;
    platform::Published<std::shared_ptr<const analytics::AnalyticsReport>> report; // null: none saved yet
    platform::Published<bool> isSyncingLimits{false};
    platform::Published<bool> isIndexingHistory{false};
    platform::Published<std::optional<analytics::AnalyticsProgress>> analyticsProgress{std::nullopt};
    platform::Published<std::optional<std::string>> analyticsError{std::nullopt};
    platform::Published<std::optional<analytics::CursorActivity>> cursorActivity{std::nullopt};
    platform::Published<analytics::ProviderFilter> providerFilter{analytics::ProviderFilter::both}; // recomputes
    platform::Published<analytics::HistoryRange> historyRange{analytics::HistoryRange::all};        // recomputes
    platform::Published<std::optional<analytics::DashboardSnapshot>> dashboard{std::nullopt};
    platform::Published<std::optional<std::string>> selectedModelID{std::nullopt};
    platform::Published<AppTab> activeTab{AppTab::overview}; // remembers tabs other than settings
    platform::Published<SettingsSection> settingsSection{SettingsSection::providers};
    // Set by showMethodology; the history pane takes it (clears it) and focuses the heading of how
    // its numbers are made, which brings it into view.
    platform::Published<bool> methodologyRequested{false};
    // Set by a sync the user asked for (Sync, Ctrl+R); the top bar says when it starts and ends,
    // and clears it.
    platform::Published<bool> syncAsked{false};

    // The desktop the model opens addresses and files with.
    platform::Desktop& desktop() const { return *m_services.desktop; }
    // The clock the model reads the current time from.
    const platform::Clock& clock() const { return m_clock; }
    // The last tab other than settings that activeTab held.
    AppTab lastDashboardTab() const { return m_lastDashboardTab; }

    // Limits now, then history.
    void start();
    // Dropped while a limits refresh runs.
    void refreshLimits(bool force = false);
    // Publishes the limits and recomputes the dashboard only when the fast reading changed them.
    void refreshClaudeFast();
    // Reads Cursor activity on every call; starts a scan unless one runs (its rebuild flag is then
    // dropped).
    void refreshHistory(bool forceRebuild = false);
    void refreshAll(bool force = true);

    void exitSettings();
    // "How the math works": the history tab, at the section on how the numbers are made.
    void showMethodology();
    // The folded "Other (…)" row cannot be selected.
    void select(const analytics::ModelSummary& model);
    std::optional<analytics::ModelSummary> selectedModel() const;
    std::optional<std::string> claudeCoverageNote() const;
    std::vector<tarnwick::limits::DealEvent> dealEvents() const;
    std::size_t dealsBadgeCount() const;
    // Reads Cursor activity on this thread, blocking it.
    void loadCursorActivityNow();
    // Each says why nothing opened through `failed`, when given, on the main thread during the call
    // or later (no browser or file manager could be started or set up to open it, no report
    // written yet): it must not hold references to the caller's stack.
    void openCodexUsage(platform::Desktop::Failed failed = {});
    void openClaudeUsage(platform::Desktop::Failed failed = {});
    // What a window shows and says when the `provider`'s usage page could not be opened.
    static std::string usagePageFailedText(std::string_view provider, const platform::Error& error);
    // Shows the saved report in the file manager.
    void revealRawActivity(platform::Desktop::Failed failed = {});

private:
    void recomputeDashboard();
    void applyScanResult(platform::Result<analytics::AnalyticsReport> result);
    template <class T> void forwardChanges(platform::Published<T>& property);

    AppModelServices m_services;
    platform::MainExecutor& m_main;
    const platform::Clock& m_clock;
    AppTab m_lastDashboardTab = AppTab::overview;
    std::vector<platform::Connection> m_connections;
    // Last, so it is joined first while the services its jobs use still exist.
    // Kept: the history timer and the Cursor reads come back to it all day.
    platform::SerialQueue m_analyticsQueue{"com.quillmoor.tarnwick.analytics", platform::SerialQueue::Idle::keepThread};
};

} // namespace tarnwick::app
