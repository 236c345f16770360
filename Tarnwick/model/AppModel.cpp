#include "model/AppModel.h"

#include "analytics/TarnwickFormat.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tarnwick::app {

using analytics::AnalyticsProgress;
using analytics::AnalyticsReport;

std::shared_ptr<AppModel> AppModel::create(AppModelServices services, platform::MainExecutor& main,
                                           const platform::Clock& clock)
{
    return std::make_shared<AppModel>(Token{}, std::move(services), main, clock);
}

AppModel::AppModel(Token, AppModelServices services, platform::MainExecutor& main, const platform::Clock& clock)
    : limits(services.limits->state()), report(nullptr), m_services(std::move(services)), m_main(main), m_clock(clock)
{
    forwardChanges(limits);
    forwardChanges(report);
    forwardChanges(isSyncingLimits);
    forwardChanges(isIndexingHistory);
    forwardChanges(analyticsProgress);
    forwardChanges(analyticsError);
    forwardChanges(cursorActivity);
    forwardChanges(providerFilter);
    forwardChanges(historyRange);
    forwardChanges(dashboard);
    forwardChanges(selectedModelID);
    forwardChanges(activeTab);
    forwardChanges(settingsSection);
    forwardChanges(methodologyRequested);
    forwardChanges(syncAsked);
    m_connections.push_back(providerFilter.didSet.connect([this] { recomputeDashboard(); }));
    m_connections.push_back(historyRange.didSet.connect([this] { recomputeDashboard(); }));
    m_connections.push_back(activeTab.didSet.connect([this] {
        if (activeTab.get() != AppTab::settings)
            m_lastDashboardTab = activeTab.get();
    }));

    if (auto saved = m_services.history->cachedReport())
        report = std::make_shared<const AnalyticsReport>(std::move(*saved));
    recomputeDashboard();
}

AppModel::~AppModel() = default;

template <class T> void AppModel::forwardChanges(platform::Published<T>& property)
{
    m_connections.push_back(property.willChange.connect([this](const T&) { willChange.emit(); }));
}

void AppModel::start()
{
    refreshLimits(true);
    refreshHistory(false);
}

void AppModel::refreshAll(bool force)
{
    refreshLimits(force);
    refreshHistory(false);
}

void AppModel::refreshLimits(bool force)
{
    if (isSyncingLimits)
        return;
    isSyncingLimits = true;
    m_services.limits->refresh(force, [weak = weak_from_this()](const tarnwick::limits::LimitsState& state) {
        if (auto self = weak.lock()) {
            self->isSyncingLimits = false;
            self->limits = state;
            self->recomputeDashboard();
        }
    });
}

void AppModel::refreshClaudeFast()
{
    m_services.limits->refreshClaudeFast([weak = weak_from_this()](const tarnwick::limits::LimitsState& state) {
        // Most minutes bring nothing new: then nothing is published, so the meter is not drawn
        // again and an open dashboard not rebuilt.
        if (auto self = weak.lock(); self && !(state == self->limits.get())) {
            self->limits = state;
            self->recomputeDashboard();
        }
    });
}

void AppModel::refreshHistory(bool forceRebuild)
{
    const std::weak_ptr<AppModel> weak = weak_from_this();
    auto* main = &m_main;
    // The read runs even when the model is gone by then; only its result is dropped.
    m_analyticsQueue.post([weak, main, cursor = m_services.cursor.get(), clock = &m_clock] {
        auto activity = cursor->read(clock->now());
        main->post([weak, activity = std::move(activity)] {
            if (auto self = weak.lock())
                self->cursorActivity = activity;
        });
    });

    if (isIndexingHistory)
        return;
    isIndexingHistory = true;
    analyticsError = std::nullopt;
    analyticsProgress = AnalyticsProgress{std::string(preparingPhase), 0, 0, 0, 0};

    m_analyticsQueue.post([weak, main, forceRebuild] {
        auto self = weak.lock();
        if (!self)
            return;
        auto result = self->m_services.history->scan(forceRebuild, [weak, main](const AnalyticsProgress& progress) {
            main->post([weak, progress] {
                if (auto model = weak.lock())
                    model->analyticsProgress = progress;
            });
        });
        // The strong reference moves to the main thread, so the model is never released here.
        main->post([self = std::move(self), result = std::move(result)]() mutable {
            self->applyScanResult(std::move(result));
        });
    });
}

void AppModel::applyScanResult(platform::Result<AnalyticsReport> result)
{
    if (!result) {
        isIndexingHistory = false;
        analyticsProgress = std::nullopt;
        analyticsError = result.error().message;
        return;
    }
    report = std::make_shared<const AnalyticsReport>(std::move(*result));
    recomputeDashboard();
    isIndexingHistory = false;
    analyticsProgress = std::nullopt;
    analyticsError = std::nullopt;
    if (const auto& selected = selectedModelID.get()) {
        const auto& snapshot = dashboard.get();
        const bool present = snapshot && std::any_of(snapshot->models.begin(), snapshot->models.end(),
                                                     [&](const auto& model) { return model.id() == *selected; });
        if (!present)
            selectedModelID = std::nullopt;
    }
}

void AppModel::recomputeDashboard()
{
    const auto current = report.get();
    if (!current) {
        dashboard = std::nullopt;
        return;
    }
    dashboard = m_services.dashboard->make(current, limits, providerFilter, historyRange, m_clock.now());
}

void AppModel::exitSettings()
{
    activeTab = m_lastDashboardTab;
}

void AppModel::showMethodology()
{
    methodologyRequested = true;
    activeTab = AppTab::history;
}

void AppModel::select(const analytics::ModelSummary& model)
{
    if (model.model.starts_with(analytics::ModelSummary::foldedPrefix))
        return;
    selectedModelID = model.id();
}

std::optional<analytics::ModelSummary> AppModel::selectedModel() const
{
    const auto& snapshot = dashboard.get();
    if (!snapshot)
        return std::nullopt;
    if (const auto& id = selectedModelID.get()) {
        for (const auto& model : snapshot->models)
            if (model.id() == *id)
                return model;
    }
    return snapshot->selectedModelDefault();
}

std::optional<std::string> AppModel::claudeCoverageNote() const
{
    const auto current = report.get();
    if (!current || current->records.empty())
        return std::nullopt;
    const std::string* earliest = nullptr;
    const std::string* earliestClaude = nullptr;
    for (const auto& record : current->records) {
        if (!earliest || record.day < *earliest)
            earliest = &record.day;
        if (record.provider == tarnwick::limits::ProviderKind::claude &&
            (!earliestClaude || record.day < *earliestClaude))
            earliestClaude = &record.day;
    }
    if (!earliestClaude || *earliestClaude <= *earliest)
        return std::nullopt;
    const auto date = analytics::TarnwickFormat::dayDate(*earliestClaude);
    if (!date)
        return std::nullopt;
    return "Claude counted from " + analytics::TarnwickFormat::withPattern(*date, "MMM d") +
           " \u2014 Claude Code deletes its logs after ~30 days, so earlier Claude work isn't on disk to measure";
}

std::vector<tarnwick::limits::DealEvent> AppModel::dealEvents() const
{
    return m_services.limits->dealEvents();
}

std::size_t AppModel::dealsBadgeCount() const
{
    return m_services.limits->recentDealCount();
}

void AppModel::loadCursorActivityNow()
{
    cursorActivity = m_services.cursor->read(m_clock.now());
}

void AppModel::openCodexUsage(platform::Desktop::Failed failed)
{
    m_services.desktop->openUrl(std::string(codexUsageURL), std::move(failed));
}

void AppModel::openClaudeUsage(platform::Desktop::Failed failed)
{
    m_services.desktop->openUrl(std::string(claudeUsageURL), std::move(failed));
}

std::string AppModel::usagePageFailedText(std::string_view provider, const platform::Error& error)
{
    return "Could not open the " + std::string(provider) + " usage page: " + error.message;
}

void AppModel::revealRawActivity(platform::Desktop::Failed failed)
{
    const auto file = m_services.history->reportFile();
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        if (failed)
            failed(platform::Error{"desktop", ENOENT, "the report has not been written yet"});
        return;
    }
    m_services.desktop->revealFile(file, std::move(failed));
}

} // namespace tarnwick::app
