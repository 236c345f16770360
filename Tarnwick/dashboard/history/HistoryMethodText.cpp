#include "dashboard/history/HistoryMethodText.h"

#include "analytics/TarnwickFormat.h"
#include "limits/ProviderKind.h"

namespace tarnwick::dashboard::HistoryMethodText {

namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

} // namespace

std::vector<std::string> measured(const analytics::AnalyticsReport& report)
{
    using analytics::TarnwickFormat::integer;
    return {
        "Every request saved on this computer is counted once \u2014 " + integer(report.codexFiles) + " Codex and " +
            integer(report.claudeFiles) +
            " Claude Code session files. Duplicates from copied or replayed sessions are skipped automatically.",
        "Codex: " + integer(report.codexDuplicatesRemoved) + " duplicate snapshots removed from " +
            integer(report.codexRawEvents) + " raw events. Claude: " + integer(report.claudeDuplicatesRemoved) +
            " repeated streaming records removed from " + integer(report.claudeRawEvents) + ".",
        "Prompt and response text never enters the report \u2014 only token counts, model names, and dates.",
    };
}

std::vector<std::string> worth(const analytics::DashboardSnapshot& snapshot)
{
    std::string priced = "Each request is priced at the provider's public pay-per-use rate for that day: input, "
                         "cached input, cache writes, output, and long-context where they apply. This period totals " +
                         analytics::TarnwickFormat::money(snapshot.apiEquivalent, false) + ".";
    const auto count = snapshot.proxyModels.size();
    std::string proxies = count == 0
                              ? std::string("Every model in this view has a direct public price.")
                              : std::to_string(count) + " model name" + (count == 1 ? " has" : "s have") +
                                    " no public price \u2014 those use the closest sibling's rate and are marked "
                                    "~price: " +
                                    joined(snapshot.proxyModels, ", ") + ".";
    return {std::move(priced), std::move(proxies)};
}

std::string plan(const analytics::PlanAssumption& assumption)
{
    return std::string(limits::displayName(assumption.provider)) + " " + assumption.plan + ": " +
           analytics::TarnwickFormat::money(assumption.monthlyUSD, false) + "/month spread across the " +
           std::to_string(assumption.coveredDays) + " days this computer has history for = " +
           analytics::TarnwickFormat::money(assumption.cost, false) + ".";
}

Reconciliation reconciliation(const std::vector<std::string>& issues)
{
    if (issues.empty())
        return {std::string(reconciled), true};
    return {"Needs attention: " + joined(issues, "; "), false};
}

} // namespace tarnwick::dashboard::HistoryMethodText
