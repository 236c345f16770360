#include "dashboard/overview/InsightsCard.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/frame/SectionCard.h"
#include "ui/FocusRing.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarnwick::dashboard {

namespace {

using WeekSummary = analytics::DashboardCalculator::WeekSummary;

ui::View kicker(const char* title, const design::Color& color)
{
    return ui::text(title).font({.size = 9.5, .weight = design::FontWeight::heavy}).kerning(1.1).foreground(color);
}

design::FontDescription roundedBold(double size)
{
    return {.size = size, .weight = design::FontWeight::bold, .design = design::FontDescription::Design::rounded};
}

ui::View cursorSlide(const analytics::CursorActivity& activity, const design::TarnwickPalette& palette)
{
    ui::View header;
    if (activity.requestsThisWeek >= 1)
        header = ui::text({{.text = std::to_string(activity.requestsThisWeek), .font = roundedBold(17)},
                           {.text = "  Cursor requests this week",
                            .foreground = palette.secondary,
                            .font = design::FontDescription{.size = 12}}})
                     .monospacedDigit();
    else
        header =
            ui::text(InsightsCard::cursorHeader(activity)).font({.size = 13, .weight = design::FontWeight::semibold});

    ui::View share;
    if (const auto percent = activity.aiSharePercent()) {
        const double fraction = std::clamp(static_cast<double>(*percent) / 100, 0.0, 1.0);
        const auto capsule = ui::Shape::capsule();
        share = ui::group({
            ui::hstack({
                ui::text("AI wrote " + std::to_string(*percent) + "% of your committed lines")
                    .font({.size = 11.5, .weight = design::FontWeight::medium}),
                ui::spacer(),
                ui::when(
                    activity.authorshipPeriod.has_value(),
                    ui::text(activity.authorshipPeriod.value_or("")).font({.size = 10.5}).foreground(palette.tertiary)),
            }),
            ui::geometryReader([=](const ui::GeometryProxy& proxy) {
                return ui::zstack({.alignment = ui::Alignment::leading},
                                  {
                                      capsule.fill(palette.border.opacity(0.6)),
                                      capsule.fill(design::Color{0.75, 0.77, 0.83, 1})
                                          .frame(ui::View::Frame{.width = proxy.size.width() * fraction}),
                                  });
            }).frame(ui::View::Frame{.height = 5}),
        });
    }
    return ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 7},
        {
            ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                       {ui::symbol("cursorarrow").font({.size = 11, .weight = design::FontWeight::bold}), header}),
            share,
            ui::text(InsightsCard::cursorNote).font({.size = 10.5}).foreground(palette.tertiary),
        });
}

ui::View dealSlide(const limits::DealEvent& event, const design::TarnwickPalette& palette)
{
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
                      {
                          kicker("DEAL DETECTED", palette.good),
                          ui::text(event.title).font({.size = 13.5, .weight = design::FontWeight::bold}),
                          ui::text(event.detail)
                              .font({.size = 11.5})
                              .foreground(palette.secondary)
                              .lineLimit(3)
                              .fixedSize(false, true),
                      });
}

ui::View weekSlide(const WeekSummary& week, const design::TarnwickPalette& palette)
{
    return ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
        {
            kicker("THIS WEEK", palette.valueViolet),
            ui::text({{.text = analytics::TarnwickFormat::money(week.apiEquivalent, false), .font = roundedBold(19)},
                      {.text = "  of measured work",
                       .foreground = palette.secondary,
                       .font = design::FontDescription{.size = 12}}})
                .monospacedDigit(),
            ui::text(InsightsCard::weekDetail(week)).font({.size = 11.5}).foreground(palette.secondary),
        });
}

ui::View coverageSlide(const InsightsCard::Coverage& coverage, const design::TarnwickPalette& palette)
{
    return ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
        {
            kicker("MEASUREMENT WINDOW", palette.warn),
            ui::text("Why Claude looks small here").font({.size = 13.5, .weight = design::FontWeight::bold}),
            ui::text(coverage.note).font({.size = 11}).foreground(palette.secondary).fixedSize(false, true),
        });
}

} // namespace

std::vector<InsightsCard::Insight> InsightsCard::insights(const std::optional<analytics::CursorActivity>& cursor,
                                                          const std::vector<limits::DealEvent>& deals,
                                                          const WeekSummary& week,
                                                          const std::optional<std::string>& coverageNote)
{
    std::vector<Insight> list;
    if (cursor)
        list.emplace_back(*cursor);
    if (!deals.empty())
        list.emplace_back(deals.front());
    list.emplace_back(week);
    if (coverageNote)
        list.emplace_back(Coverage{*coverageNote});
    return list;
}

int InsightsCard::shownIndex(int page, int count)
{
    return std::max(0, std::min(page, count - 1));
}

std::optional<int> InsightsCard::swipeTarget(int n, int s, double dx)
{
    if (n < 2)
        return std::nullopt;
    int target = 0;
    if (dx < -swipeThreshold)
        target = s + 1;
    else if (dx > swipeThreshold)
        target = s + n - 1;
    else
        return std::nullopt;
    target %= n;
    if (target == s)
        return std::nullopt;
    return target;
}

std::pair<bool, std::optional<int>> InsightsCard::WheelSwipe::add(const QPointF& delta, int n, int s)
{
    if (!(std::abs(delta.x()) > std::abs(delta.y())))
        return {false, std::nullopt};
    ++generation;
    if (latched)
        return {true, std::nullopt};
    sum += delta.x();
    const auto target = swipeTarget(n, s, sum);
    if (target) {
        latched = true;
        sum = 0;
    }
    return {true, target};
}

void InsightsCard::WheelSwipe::settle()
{
    sum = 0;
    latched = false;
}

std::string InsightsCard::cursorHeader(const analytics::CursorActivity& activity)
{
    if (activity.requestsThisWeek >= 1)
        return std::to_string(activity.requestsThisWeek) + "  Cursor requests this week";
    if (!activity.lastActivity)
        return "Cursor";
    return "Cursor \u00B7 quiet since " + analytics::TarnwickFormat::withPattern(*activity.lastActivity, "MMM y");
}

std::string InsightsCard::weekDetail(const WeekSummary& week)
{
    std::string text = "for about " + analytics::TarnwickFormat::money(week.planCost, false) + " of plan";
    if (week.busiestDay)
        text += " \u00B7 busiest day " + *week.busiestDay;
    return text;
}

std::string InsightsCard::spokenText(const Insight& insight)
{
    return std::visit(
        [](const auto& payload) -> std::string {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, analytics::CursorActivity>) {
                std::string text = payload.requestsThisWeek >= 1
                                       ? std::to_string(payload.requestsThisWeek) + " Cursor requests this week"
                                       : cursorHeader(payload);
                if (const auto percent = payload.aiSharePercent()) {
                    text += ". AI wrote " + std::to_string(*percent) + "% of your committed lines";
                    if (payload.authorshipPeriod)
                        text += ", " + *payload.authorshipPeriod;
                }
                return text;
            } else if constexpr (std::is_same_v<T, limits::DealEvent>) {
                return "Deal detected: " + payload.title + ". " + payload.detail;
            } else if constexpr (std::is_same_v<T, WeekSummary>) {
                std::string text = "This week " + analytics::TarnwickFormat::money(payload.apiEquivalent, false) +
                                   " of measured work for about " +
                                   analytics::TarnwickFormat::money(payload.planCost, false) + " of plan";
                if (payload.busiestDay)
                    text += ", busiest day " + *payload.busiestDay;
                return text;
            } else {
                return "Measurement window: Why Claude looks small here. " + payload.note;
            }
        },
        insight);
}

ui::View InsightsCard::slide(const Insight& insight, const design::TarnwickPalette& palette)
{
    return std::visit(
        [&palette](const auto& payload) -> ui::View {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, analytics::CursorActivity>)
                return cursorSlide(payload, palette);
            else if constexpr (std::is_same_v<T, limits::DealEvent>)
                return dealSlide(payload, palette);
            else if constexpr (std::is_same_v<T, WeekSummary>)
                return weekSlide(payload, palette);
            else
                return coverageSlide(payload, palette);
        },
        insight);
}

ui::View InsightsCard::body(ui::Context& context) const
{
    if (!figures || !figures->snapshot || !figures->snapshot->report || list.empty())
        return {};
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const bool reduceMotion = context.get<ui::ReduceMotionKey>();
    auto page = context.state(0);
    auto slideForward = context.state(true);
    const auto wheel = context.state(std::make_shared<WheelSwipe>()).get();
    const auto queue = context.mainQueue();

    const int n = static_cast<int>(list.size());
    const int s = shownIndex(page.get(), n);

    const auto slideAnimation =
        reduceMotion ? std::optional<ui::Animation>() : std::optional(ui::Animation::spring(0.38, 0.82));
    const auto dotAnimation =
        reduceMotion ? std::optional<ui::Animation>() : std::optional(ui::Animation::spring(0.32, 0.7));
    const auto go = [page, slideForward](int from, int to) {
        slideForward.set(from < to);
        page.set(to);
    };

    using Edge = ui::Transition::Edge;
    const bool forward = slideForward.get();
    const auto transition =
        reduceMotion
            ? ui::Transition::opacity()
            : ui::Transition::asymmetric(
                  ui::Transition::move(forward ? Edge::trailing : Edge::leading).combined(ui::Transition::opacity()),
                  ui::Transition::move(forward ? Edge::leading : Edge::trailing).combined(ui::Transition::opacity()));

    // Every slide, unseen, holds the area at the tallest one's height, so the dots stay put.
    std::vector<ui::View> sizing;
    for (int i = 0; i < n; ++i)
        sizing.push_back(slide(list[static_cast<std::size_t>(i)], palette).hidden().id(ui::IdKey("size-" + std::to_string(i))));
    const auto area =
        ui::zstack({.alignment = ui::Alignment::topLeading},
                   {ui::group(std::move(sizing)),
                    slide(list[static_cast<std::size_t>(s)], palette).id(ui::IdKey(s)).transition(transition)})
            .frame(ui::View::FlexibleFrame{
                .maxWidth = ui::infinity, .minHeight = 86, .alignment = ui::Alignment::topLeading})
            .clipped()
            .contentShape(ui::Shape::rectangle())
            .gesture({.minimumDistance = swipeMinimumDrag,
                      .onEnded =
                          [n, s, go](const ui::DragValue& drag) {
                              if (const auto target = swipeTarget(n, s, drag.translation.x()))
                                  go(s, *target);
                          }})
            .onScrollWheel([n, s, go, wheel, queue](const QPointF& delta) {
                const auto [taken, target] = wheel->add(delta, n, s);
                if (!taken)
                    return false;
                const int generation = wheel->generation;
                queue.after(wheelSettleSeconds, [wheel, generation] {
                    if (wheel->generation == generation)
                        wheel->settle();
                });
                if (target)
                    go(s, *target);
                return true;
            })
            .animation(slideAnimation, s);

    // The current dot is the row's Tab stop; Left and Right show the insight beside it, and focus
    // follows to its dot. Each dot is a page tab that says the insight it shows.
    const auto dotFocused = context.state(false);
    const auto arrows = [n, s, go](const ui::KeyPress& press) {
        const auto held = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
        if ((press.key != Qt::Key_Left && press.key != Qt::Key_Right) || (press.modifiers & held))
            return false;
        const int next = s + (press.key == Qt::Key_Right ? 1 : -1);
        if (next >= 0 && next < n)
            go(s, next);
        return true;
    };
    std::vector<ui::View> dots;
    for (int i = 0; i < n; ++i) {
        const bool current = i == s;
        auto dot = ui::Shape::capsule()
                       .fill(current ? palette.valueViolet : palette.border)
                       .frame(ui::View::Frame{.width = current ? 22.0 : 6.0, .height = 6})
                       .padding(ui::Edges::vertical, 3)
                       .contentShape(ui::Shape::rectangle())
                       .onTapGesture([go, i, s] {
                           if (i != s)
                               go(s, i);
                       });
        if (current)
            dot = dot.focusable({.focused = dotFocused, .onKeyPress = arrows});
        dots.push_back(dot.accessibilityElement()
                           .accessibilityLabel(spokenText(list[static_cast<std::size_t>(i)]))
                           .accessibilityTraits(ui::AccessibilityTraits::tab |
                                                (current ? ui::AccessibilityTraits::selected
                                                         : ui::AccessibilityTraits::none))
                           .transformEnvironment<ui::FocusRingKey>(
                               [](ui::FocusRing& ring) { ring.outline = ui::Shape::capsule(); })
                           .id(ui::IdKey(i)));
    }
    const auto dotRow = ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 5}, std::move(dots))
                            .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity})
                            .animation(dotAnimation, s)
                            .accessibilityElement(ui::AccessibilityChildren::contain)
                            .accessibilityLabel("Insights")
                            .accessibilityTraits(ui::AccessibilityTraits::tabList);

    return sectionCard({.title = "On this computer",
                        .content = ui::vstack({.alignment = ui::HorizontalAlignment::leading},
                                              {area, ui::when(n >= 2, dotRow)})});
}

} // namespace tarnwick::dashboard
