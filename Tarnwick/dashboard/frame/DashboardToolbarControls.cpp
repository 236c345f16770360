#include "dashboard/frame/DashboardToolbarControls.h"

#include "dashboard/frame/SegmentedSelector.h"
#include "dashboard/frame/SyncButton.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <memory>
#include <string>

namespace tarnwick::dashboard {

namespace {

// A binding to a published model property; writes after the model is gone are dropped.
template <class T>
ui::Binding<T> modelBinding(const std::shared_ptr<app::AppModel>& model, platform::Published<T> app::AppModel::*property)
{
    std::weak_ptr<app::AppModel> weak = model;
    const T initial = ((*model).*property).get();
    return ui::Binding<T>(
        [weak, property, initial] {
            const auto model = weak.lock();
            return model ? ((*model).*property).get() : initial;
        },
        [weak, property](T value) {
            if (const auto model = weak.lock())
                (*model).*property = std::move(value);
        });
}

} // namespace

std::string DashboardToolbarControls::spokenRange(const analytics::HistoryRange& range)
{
    switch (range) {
    case analytics::HistoryRange::sevenDays: return "7 days";
    case analytics::HistoryRange::thirtyDays: return "30 days";
    case analytics::HistoryRange::oneYear: return "1 year";
    case analytics::HistoryRange::all: break;
    }
    return "All";
}

bool DashboardToolbarControls::isSyncing(const app::AppModel& model)
{
    return model.isIndexingHistory.get() || model.isSyncingLimits.get();
}

void DashboardToolbarControls::sync(app::AppModel& model)
{
    if (isSyncing(model))
        return;
    model.syncAsked = true;
    model.refreshAll(true);
}

std::vector<ui::View> DashboardToolbarControls::controls(ui::Context& context)
{
    const auto& model = context.get<app::AppModelKey>();
    if (!model)
        return {};
    const std::vector<analytics::ProviderFilter> filters(analytics::allProviderFilters.begin(),
                                                         analytics::allProviderFilters.end());
    const std::vector<analytics::HistoryRange> ranges(analytics::allHistoryRanges.begin(),
                                                      analytics::allHistoryRanges.end());
    return {
        segmentedSelector<analytics::ProviderFilter>(
            filters, modelBinding(model, &app::AppModel::providerFilter),
            [](const analytics::ProviderFilter& filter) { return std::string(analytics::rawValue(filter)); },
            "Provider")
            .id("filter"),
        segmentedSelector<analytics::HistoryRange>(
            ranges, modelBinding(model, &app::AppModel::historyRange),
            [](const analytics::HistoryRange& range) { return std::string(analytics::rawValue(range)); }, "Range",
            spokenRange)
            .id("range"),
        syncButton({isSyncing(*model), app::onModel(model, sync)}).id("sync"),
    };
}

std::string DashboardToolbarControls::syncEndAnnouncement(const app::AppModel& model)
{
    if (const auto& error = model.analyticsError.get())
        return "Sync finished; history not updated: " + *error;
    return "Sync finished";
}

ui::View DashboardToolbarControls::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto announced = context.announcer();
    const bool syncing = model && isSyncing(*model);
    // A sync the user asked for is said when it starts and when it ends; timed ones are quiet.
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, controls(context))
        .accessibilityAnnouncement(announced)
        .onChange(syncing, [model, announced](const bool& now) {
            if (!model || !model->syncAsked.get())
                return;
            if (now) {
                announced.say(syncStartAnnouncement);
                return;
            }
            model->syncAsked = false;
            announced.say(syncEndAnnouncement(*model));
        })
        // One that ended while the window was closed is not said later.
        .onAppear([model] {
            if (model && model->syncAsked.get() && !isSyncing(*model))
                model->syncAsked = false;
        });
}

} // namespace tarnwick::dashboard
