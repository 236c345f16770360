#pragma once

// Fakes of the app model's services, with counters, and a model built on them over a manual
// main executor.
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktop.h"
#include "model/AppModel.h"
#include "platform/dispatch/ManualExecutor.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarnwick::testing {

// What ran on the analytics queue, in order.
class QueueLog
{
public:
    void add(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

class FakeLimits final : public app::LimitsService
{
public:
    const limits::LimitsState& state() const override { return current; }
    void refresh(bool force, Completion completion) override
    {
        forces.push_back(force);
        if (onRefresh)
            onRefresh();
        if (answerAtOnce)
            completion(current);
        else
            pending.push_back(std::move(completion));
    }
    void refreshClaudeFast(Completion completion) override
    {
        ++fastCalls;
        pendingFast.push_back(std::move(completion));
    }
    std::vector<limits::DealEvent> dealEvents() const override { return events; }
    std::size_t recentDealCount() const override { return recent; }

    // Runs the oldest pending full refresh's completion with `state`.
    void complete(limits::LimitsState state)
    {
        current = std::move(state);
        auto completion = std::move(pending.front());
        pending.erase(pending.begin());
        completion(current);
    }
    void completeFast()
    {
        auto completion = std::move(pendingFast.front());
        pendingFast.erase(pendingFast.begin());
        completion(current);
    }

    limits::LimitsState current = limits::LimitsState::empty();
    bool answerAtOnce = false;
    std::vector<bool> forces;
    std::function<void()> onRefresh; // called as each full refresh begins
    int fastCalls = 0;
    std::vector<Completion> pending;
    std::vector<Completion> pendingFast;
    std::vector<limits::DealEvent> events;
    std::size_t recent = 0;
};

// Scans return `next` after reporting `progress`; while held, a scan waits for release().
class FakeHistory final : public app::HistoryService
{
public:
    explicit FakeHistory(QueueLog& log) : m_log(log) {}

    platform::Result<analytics::AnalyticsReport> scan(bool forceRebuild, const ProgressHandler& progress) override
    {
        m_log.add(forceRebuild ? "scan(rebuild)" : "scan");
        std::unique_lock lock(m_mutex);
        ++m_running;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_held; });
        --m_running;
        for (const auto& value : progressValues)
            progress(value);
        return next;
    }
    std::optional<analytics::AnalyticsReport> cachedReport() const override { return saved; }
    std::filesystem::path reportFile() const override { return file; }

    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    // Waits until a scan is inside `scan` (held there).
    bool waitForRunningScan()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_running > 0; });
    }

    platform::Result<analytics::AnalyticsReport> next = analytics::AnalyticsReport{};
    std::optional<analytics::AnalyticsReport> saved;
    std::vector<analytics::AnalyticsProgress> progressValues;
    std::filesystem::path file = "/nonexistent/analytics-report-v3.json";

private:
    QueueLog& m_log;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_running = 0;
};

class FakeCursor final : public app::CursorService
{
public:
    explicit FakeCursor(QueueLog& log) : m_log(log) {}

    std::optional<analytics::CursorActivity> read(platform::Date now) const override
    {
        m_log.add("cursor");
        std::lock_guard lock(m_mutex);
        if (!activity)
            return std::nullopt;
        auto copy = *activity;
        copy.updatedAt = now;
        return copy;
    }

    void setActivity(std::optional<analytics::CursorActivity> value)
    {
        std::lock_guard lock(m_mutex);
        activity = std::move(value);
    }

private:
    QueueLog& m_log;
    mutable std::mutex m_mutex;
    std::optional<analytics::CursorActivity> activity;
};

// Records each call; answers with `models` and the given filter and range.
class FakeDashboard final : public app::DashboardService
{
public:
    struct Call
    {
        bool hasReport = false;
        analytics::ProviderFilter filter;
        analytics::HistoryRange range;
        limits::LimitsState limits;
    };

    analytics::DashboardSnapshot make(std::shared_ptr<const analytics::AnalyticsReport> report,
                                      const limits::LimitsState& limits, analytics::ProviderFilter providerFilter,
                                      analytics::HistoryRange range, platform::Date) const override
    {
        calls.push_back({report != nullptr, providerFilter, range, limits});
        analytics::DashboardSnapshot snapshot;
        snapshot.providerFilter = providerFilter;
        snapshot.models = models;
        snapshot.report = std::move(report);
        return snapshot;
    }

    mutable std::vector<Call> calls;
    std::vector<analytics::ModelSummary> models;
};

// The fakes, reachable after the model took ownership of them; set them up before makeModel().
struct ModelFixture
{
    QueueLog log;
    platform::ManualExecutor main;
    testing::FakeClock clock;
    std::unique_ptr<FakeLimits> ownedLimits = std::make_unique<FakeLimits>();
    std::unique_ptr<FakeHistory> ownedHistory = std::make_unique<FakeHistory>(log);
    std::unique_ptr<FakeCursor> ownedCursor = std::make_unique<FakeCursor>(log);
    std::unique_ptr<FakeDashboard> ownedDashboard = std::make_unique<FakeDashboard>();
    std::unique_ptr<FakeDesktop> ownedDesktop = std::make_unique<FakeDesktop>();
    FakeLimits& limits = *ownedLimits;
    FakeHistory& history = *ownedHistory;
    FakeCursor& cursor = *ownedCursor;
    FakeDashboard& dashboard = *ownedDashboard;
    FakeDesktop& desktop = *ownedDesktop;

    std::shared_ptr<app::AppModel> makeModel()
    {
        return app::AppModel::create({std::move(ownedLimits), std::move(ownedHistory), std::move(ownedCursor),
                                      std::move(ownedDashboard), std::move(ownedDesktop)},
                                     main, clock);
    }
    // Runs main-thread work until `done` holds; false after ten seconds.
    bool runUntil(const std::function<bool()>& done) { return main.runUntil(done, std::chrono::seconds(10)); }
};

} // namespace tarnwick::testing
