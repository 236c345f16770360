#include "dashboard/chart/ChartTicks.h"

#include "analytics/DashboardCalendar.h"
#include "analytics/TarnwickFormat.h"
#include "platform/clock/CivilDate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tarnwick::dashboard::chart {
namespace {

namespace Calendar = analytics::DashboardCalendar;
using Calendar::DayNumber;

// A step m × 10^e, kept apart so that multiples are exact decimal values.
struct Step
{
    double mantissa;
    int exponent;

    double scaled(double k) const
    {
        return exponent >= 0 ? k * mantissa * std::pow(10.0, exponent) : k * mantissa / std::pow(10.0, -exponent);
    }
    double size() const { return scaled(1); }
};

constexpr std::array<double, 4> mantissas{1, 2, 2.5, 5};

std::int64_t tickCount(double lower, double upper, const Step& step)
{
    const double size = step.size();
    return static_cast<std::int64_t>(std::floor(upper / size + 1e-9) - std::ceil(lower / size - 1e-9)) + 1;
}

// The smallest step that puts at most `limit` marks within the domain.
std::optional<Step> stepFor(double lower, double upper, std::int64_t limit)
{
    const double span = upper - lower;
    if (!(span > 0) || !std::isfinite(span))
        return std::nullopt;
    const int start = static_cast<int>(std::floor(std::log10(span / static_cast<double>(std::max<std::int64_t>(limit, 1))))) - 1;
    for (int exponent = start; exponent < start + 4; ++exponent)
        for (double m : mantissas) {
            const Step step{m, exponent};
            if (tickCount(lower, upper, step) <= limit)
                return step;
        }
    return Step{1, start + 4};
}

// One kind of calendar step: its tick days within first…last, in order.
struct CalendarStep
{
    enum class Unit
    {
        day,
        week,
        month,
        year,
    };
    Unit unit;
    int count;
};

constexpr std::array<CalendarStep, 14> calendarSteps{{
    {CalendarStep::Unit::day, 1},
    {CalendarStep::Unit::day, 2},
    {CalendarStep::Unit::week, 1},
    {CalendarStep::Unit::week, 2},
    {CalendarStep::Unit::month, 1},
    {CalendarStep::Unit::month, 2},
    {CalendarStep::Unit::month, 3},
    {CalendarStep::Unit::month, 6},
    {CalendarStep::Unit::year, 1},
    {CalendarStep::Unit::year, 2},
    {CalendarStep::Unit::year, 5},
    {CalendarStep::Unit::year, 10},
    {CalendarStep::Unit::year, 100},
    {CalendarStep::Unit::year, 1000},
}};

std::vector<DayNumber> tickDays(DayNumber first, DayNumber last, const CalendarStep& step, std::size_t limit)
{
    std::vector<DayNumber> days;
    auto add = [&](DayNumber day) {
        if (day >= first && day <= last)
            days.push_back(day);
        return days.size() <= limit;
    };
    switch (step.unit) {
    case CalendarStep::Unit::day:
        // Every second day counts from a fixed day, so that marks stay put as the domain grows.
        for (DayNumber day = first + (step.count - first % step.count) % step.count; day <= last; day += step.count)
            if (!add(day))
                break;
        break;
    case CalendarStep::Unit::week: {
        const DayNumber weekStart = Calendar::startOfWeek(first).value_or(first);
        // Every second week counts from a fixed week, so that marks stay put as the domain grows.
        DayNumber day = weekStart;
        if (step.count > 1 && (platform::floorDivide(day, 7) % step.count + step.count) % step.count != 0)
            day += 7;
        for (; day <= last; day += 7 * step.count)
            if (!add(day))
                break;
        break;
    }
    case CalendarStep::Unit::month: {
        auto civil = platform::civilFromDays(first);
        std::int64_t index = civil.year * 12 + (civil.month - 1);
        index += (step.count - index % step.count) % step.count;
        for (;; index += step.count) {
            const DayNumber day = platform::daysFromCivil(index / 12, static_cast<unsigned>(index % 12) + 1, 1);
            if (day > last || !add(day))
                break;
        }
        break;
    }
    case CalendarStep::Unit::year: {
        std::int64_t year = platform::civilFromDays(first).year;
        year += (step.count - year % step.count) % step.count;
        for (;; year += step.count) {
            const DayNumber day = platform::daysFromCivil(year, 1, 1);
            if (day > last || !add(day))
                break;
        }
        break;
    }
    }
    return days;
}

} // namespace

std::vector<double> valueTicks(double lower, double upper, int desiredCount)
{
    if (!std::isfinite(lower) || !std::isfinite(upper))
        return {};
    if (upper < lower)
        std::swap(lower, upper);
    const auto step = stepFor(lower, upper, std::max(desiredCount, 1) + 1);
    if (!step)
        return {lower};
    std::vector<double> ticks;
    const double size = step->size();
    const auto first = static_cast<std::int64_t>(std::ceil(lower / size - 1e-9));
    const auto last = static_cast<std::int64_t>(std::floor(upper / size + 1e-9));
    for (std::int64_t k = first; k <= last; ++k)
        ticks.push_back(step->scaled(static_cast<double>(k)));
    return ticks;
}

double niceUpperBound(double lower, double upper, int desiredCount)
{
    const auto step = stepFor(lower, upper, std::max(desiredCount, 1) + 1);
    if (!step)
        return upper;
    return step->scaled(std::ceil(upper / step->size() - 1e-9));
}

std::vector<DateTick> dateTicks(platform::Date lower, platform::Date upper, int desiredCount)
{
    if (!std::isfinite(lower.sinceReference) || !std::isfinite(upper.sinceReference) || upper < lower)
        return {};
    // Days whose first instant lies within the domain.
    DayNumber first = Calendar::dayNumber(lower);
    if (Calendar::dayStart(first) < lower)
        ++first;
    const DayNumber last = Calendar::dayNumber(upper);
    if (first > last)
        return {};
    const auto limit = static_cast<std::size_t>(std::max(desiredCount, 1));
    std::vector<DayNumber> days;
    for (const auto& step : calendarSteps) {
        days = tickDays(first, last, step, limit);
        if (days.size() <= limit)
            break;
    }
    std::vector<DateTick> ticks;
    ticks.reserve(days.size());
    for (DayNumber day : days) {
        const auto date = Calendar::dayStart(day);
        ticks.push_back({date, analytics::TarnwickFormat::withPattern(date, "MMM d")});
    }
    return ticks;
}

std::string compactMoneyAxisLabel(double value)
{
    if (std::isnan(value))
        return {};
    return analytics::TarnwickFormat::money(value, true);
}

} // namespace tarnwick::dashboard::chart
