#include "services/ProductionServices.h"

#include "analytics/AnalyticsStore.h"
#include "analytics/CursorActivityReader.h"
#include "analytics/DashboardCalculator.h"
#include "analytics/TarnwickFormat.h"
#include "app/InstallationPolicy.h"
#include "app/SettingsStore.h"
#include "limits/APIKeyLimitsAdapter.h"
#include "limits/ClaudeDesktopUsage.h"
#include "limits/ClaudeLimitsAdapter.h"
#include "limits/CodexLimitsAdapter.h"
#include "limits/UsageCoordinator.h"
#include "platform/core/FreeMemory.h"
#include "platform/defaults/JsonFileUserDefaults.h"
#include "platform/desktop/FreedesktopDesktop.h"
#include "platform/files/InotifyFileWatch.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/notifications/FreedesktopNotifier.h"
#include "platform/process/PosixSpawnLauncher.h"
#include "platform/secrets/LibsecretSecrets.h"

namespace tarnwick::app {

namespace {

class SettingsSwitches final : public limits::NotificationSwitches
{
public:
    bool notifyThresholds() const override { return SettingsStore::shared().notifyThresholds.get(); }
    bool notifyResets() const override { return SettingsStore::shared().notifyResets.get(); }
    bool notifyDeals() const override { return SettingsStore::shared().notifyDeals.get(); }
};

limits::DateTexts dateTexts()
{
    return {analytics::TarnwickFormat::dayKey, analytics::TarnwickFormat::resetPhrase};
}

// The coordinator and everything its clients and watchers use; members outlive the coordinator.
class CoordinatorLimits final : public LimitsService
{
public:
    CoordinatorLimits(const platform::Paths& paths, platform::MainExecutor& main, const platform::Clock& clock)
        : m_coordinator(parts(paths, clock), limits::ConnectedProvidersStore::shared(), main, clock)
    {
    }

    const limits::LimitsState& state() const override { return m_coordinator.state(); }
    void refresh(bool force, Completion completion) override { m_coordinator.refresh(force, std::move(completion)); }
    void refreshClaudeFast(Completion completion) override { m_coordinator.refreshClaudeFast(std::move(completion)); }
    std::vector<limits::DealEvent> dealEvents() const override { return m_coordinator.deals().events(); }
    std::size_t recentDealCount() const override { return m_coordinator.deals().recentEventCount(); }

private:
    limits::UsageCoordinator::Parts parts(const platform::Paths& paths, const platform::Clock& clock)
    {
        auto& providers = limits::ConnectedProvidersStore::shared();
        return {
            std::make_unique<limits::CodexLimitsAdapter>(std::make_unique<limits::CodexUsageClient>(m_launcher, clock)),
            std::make_unique<limits::ClaudeLimitsAdapter>(
                std::make_unique<limits::ClaudeUsageClient>(m_secrets, m_transport, paths, clock)),
            std::make_unique<limits::APIKeyLimitsAdapter>(
                std::make_unique<limits::GenericLimitClient>(m_transport, providers, clock)),
            std::make_unique<limits::SnapshotCache>(platform::JsonFileUserDefaults::standard()),
            std::make_unique<limits::DealsEngine>(paths, clock, dateTexts()),
            std::make_unique<limits::NotificationManager>(m_notifier, m_switches,
                                                          InstallationPolicy::isProductionBundle, clock, dateTexts()),
            std::make_unique<platform::InotifyFileWatch>(limits::ClaudeDesktopUsage::file(paths)),
        };
    }

    platform::PosixSpawnLauncher m_launcher;
    // Refreshes run on their own: a locked keyring is tried again at the next one, never prompted for.
    platform::LibsecretSecrets m_secrets{std::chrono::seconds(5), platform::LibsecretSecrets::Prompts::never};
    platform::CurlHttpTransport m_transport;
    platform::FreedesktopNotifier m_notifier;
    SettingsSwitches m_switches;
    mutable limits::UsageCoordinator m_coordinator;
};

class StoreHistory final : public HistoryService
{
public:
    StoreHistory(const platform::Paths& paths, const platform::Clock& clock) : m_store(paths, clock) {}

    platform::Result<analytics::AnalyticsReport> scan(bool forceRebuild, const ProgressHandler& progress) override
    {
        auto result = m_store.scan(forceRebuild, progress);
        // The index and the readers' buffers are gone by now; the pages they held go back too.
        platform::returnFreeMemory();
        return result;
    }
    std::optional<analytics::AnalyticsReport> cachedReport() const override { return m_store.cachedReport(); }
    std::filesystem::path reportFile() const override { return m_store.reportFileURL(); }

private:
    analytics::AnalyticsStore m_store;
};

class CursorActivityFile final : public CursorService
{
public:
    explicit CursorActivityFile(platform::Paths paths) : m_paths(std::move(paths)) {}

    std::optional<analytics::CursorActivity> read(platform::Date now) const override
    {
        return analytics::CursorActivityReader::read(m_paths, now);
    }

private:
    platform::Paths m_paths;
};

class Calculator final : public DashboardService
{
public:
    analytics::DashboardSnapshot make(std::shared_ptr<const analytics::AnalyticsReport> report,
                                      const limits::LimitsState& limits, analytics::ProviderFilter providerFilter,
                                      analytics::HistoryRange range, platform::Date now) const override
    {
        return analytics::DashboardCalculator::make(std::move(report), limits, providerFilter, range, now);
    }
};

} // namespace

std::unique_ptr<HistoryService> storeHistory(const platform::Paths& paths, const platform::Clock& clock)
{
    return std::make_unique<StoreHistory>(paths, clock);
}

std::unique_ptr<CursorService> cursorReader(const platform::Paths& paths)
{
    return std::make_unique<CursorActivityFile>(paths);
}

std::unique_ptr<DashboardService> dashboardCalculator()
{
    return std::make_unique<Calculator>();
}

AppModelServices productionServices(const platform::Paths& paths, platform::MainExecutor& main,
                                    const platform::Clock& clock)
{
    AppModelServices services;
    services.limits = std::make_unique<CoordinatorLimits>(paths, main, clock);
    services.history = storeHistory(paths, clock);
    services.cursor = cursorReader(paths);
    services.dashboard = dashboardCalculator();
    services.desktop = std::make_unique<platform::FreedesktopDesktop>(main);
    return services;
}

} // namespace tarnwick::app
