#include "menubar/StatusMeterRenderer.h"

#include "app/SettingsStore.h"
#include "design/QtConversion.h"
#include "design/TarnwickPalette.h"
#include "limits/LimitThresholds.h"
#include "limits/WholePercent.h"
#include "platform/clock/Clock.h"
#include "ui/RenderToImage.h"
#include "ui/Views.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tarnwick::menubar {
namespace {

constexpr double imageHeight = 18;
constexpr double barWidth = 3.5;
constexpr double barGap = 3;
constexpr double trackHeight = 15;
constexpr double trackBottom = 1.5;
constexpr double minimumFill = 2.5;

// The drawings are given with the origin at the bottom-left corner, y upwards; QPainter's origin is
// the top-left corner. Converting each rectangle keeps text upright and arcs turning the right way.
QRectF fromBottomLeft(double x, double y, double width, double height)
{
    return {x, imageHeight - y - height, width, height};
}

QColor qColor(const MeterInk& ink, const design::Color& label)
{
    return design::toQColor(ink.resolve(label));
}

void fillRoundedBar(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const double radius = std::min({barWidth / 2, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

design::FontDescription runwayFont()
{
    return {.size = 11.5, .weight = design::FontWeight::semibold};
}

platform::Date currentDate()
{
    return platform::SystemClock().now();
}

} // namespace

design::Color StatusMeterRenderer::critical()
{
    return design::TarnwickPalette::dark().critical;
}

MeterInk StatusMeterRenderer::barInk(double remainingPercent, bool colorizeOnlyWhenLow, std::string_view colorHex)
{
    if (remainingPercent <= limits::criticalRemaining)
        return MeterInk::color(critical());
    if (remainingPercent <= limits::cautionRemaining)
        return MeterInk::color(warn);
    if (colorizeOnlyWhenLow)
        return MeterInk::label(0.85);
    if (const auto color = design::Color::fromHex(colorHex))
        return MeterInk::color(*color);
    return MeterInk::label(0.85);
}

RunwayLabel StatusMeterRenderer::runwayLabel(const limits::LimitsState& state, platform::Date now)
{
    const auto binding = state.bindingSnapshot();
    const auto remaining = binding ? binding->remainingPercent() : std::nullopt;
    if (!remaining)
        return {"\u2013", MeterInk::label()};
    const double r = *remaining;
    const MeterInk alert = MeterInk::color(r <= limits::criticalRemaining ? critical() : warn);
    if (r <= limits::cautionRemaining) {
        const auto window = binding->bindingWindow();
        if (window && window->resetsAt) {
            const double t = window->resetsAt->secondsSince(now);
            if (std::isfinite(t)) {
                if (t > 86400)
                    return {limits::wholePercentText(std::max(std::round(t / 86400), 1.0)) + "d", alert};
                return {limits::wholePercentText(std::max(std::trunc(t / 3600), 1.0)) + "h", alert};
            }
        }
    }
    const MeterInk ink = r <= limits::cautionRemaining ? alert : MeterInk::label();
    return {limits::wholePercentText(r) + "%", ink};
}

StatusMeterRenderer::Rendered StatusMeterRenderer::render(const limits::LimitsState& state,
                                                          const app::SettingsStore& settings, platform::Date now)
{
    return render(state, settings.menuBarStyle.get(), settings.colorizeOnlyWhenLow.get(), now);
}

StatusMeterRenderer::Rendered StatusMeterRenderer::render(const limits::LimitsState& state,
                                                          const app::SettingsStore& settings)
{
    return render(state, settings, currentDate());
}

StatusMeterRenderer::Rendered StatusMeterRenderer::render(const limits::LimitsState& forPreview,
                                                          app::MenuBarStyle style, bool colorizeOnlyWhenLow)
{
    return render(forPreview, style, colorizeOnlyWhenLow, currentDate());
}

StatusMeterRenderer::Rendered StatusMeterRenderer::render(const limits::LimitsState& forPreview,
                                                          app::MenuBarStyle style, bool colorizeOnlyWhenLow,
                                                          platform::Date now)
{
    switch (style) {
    case app::MenuBarStyle::stack:
        return stack(forPreview.byUrgency(), colorizeOnlyWhenLow);
    case app::MenuBarStyle::ring:
        return ring(forPreview, colorizeOnlyWhenLow);
    case app::MenuBarStyle::runway:
        return runway(forPreview, now);
    case app::MenuBarStyle::quiet:
        break;
    }
    std::vector<limits::ProviderSnapshot> low;
    for (const auto& snapshot : forPreview.byUrgency()) {
        const auto r = snapshot.remainingPercent();
        if (r && *r <= limits::cautionRemaining)
            low.push_back(snapshot);
    }
    if (!low.empty())
        return stack(low, colorizeOnlyWhenLow);
    return quietGlyph();
}

StatusMeterRenderer::Rendered StatusMeterRenderer::stack(const std::vector<limits::ProviderSnapshot>& providers,
                                                         bool colorizeOnlyWhenLow)
{
    struct Bar
    {
        double x;
        std::optional<double> fillHeight;
        MeterInk ink;
    };
    std::vector<Bar> bars;
    for (std::size_t i = 0; i < providers.size(); ++i) {
        Bar bar{2 + 6.5 * static_cast<double>(i), std::nullopt, MeterInk::label(0.85)};
        if (const auto r = providers[i].remainingPercent()) {
            bar.fillHeight = std::max(*r * trackHeight / 100, minimumFill);
            bar.ink = barInk(*r, colorizeOnlyWhenLow, providers[i].provider.colorHex);
        }
        bars.push_back(bar);
    }
    const double n = static_cast<double>(std::max<std::size_t>(providers.size(), 1));
    const double width = n * barWidth + (n - 1) * barGap + 4;
    MeterImage image{QSizeF(width, imageHeight), false, [bars](QPainter& painter, const design::Color& label) {
                         for (const auto& bar : bars) {
                             fillRoundedBar(painter, fromBottomLeft(bar.x, trackBottom, barWidth, trackHeight),
                                            qColor(MeterInk::label(0.18), label));
                             if (bar.fillHeight)
                                 fillRoundedBar(painter,
                                                fromBottomLeft(bar.x, trackBottom, barWidth, *bar.fillHeight),
                                                qColor(bar.ink, label));
                         }
                     }};
    return {std::move(image), width + 6};
}

StatusMeterRenderer::Rendered StatusMeterRenderer::ring(const limits::LimitsState& state, bool colorizeOnlyWhenLow)
{
    int lowCount = 0;
    for (const auto& snapshot : state.all()) {
        const auto r = snapshot.remainingPercent();
        if (r && *r <= limits::cautionRemaining)
            ++lowCount;
    }
    std::optional<double> sweep;
    MeterInk arcInk = MeterInk::label(0.85);
    if (const auto binding = state.bindingSnapshot()) {
        if (const auto r = binding->remainingPercent()) {
            sweep = *r * 3.6;
            arcInk = barInk(*r, colorizeOnlyWhenLow, binding->provider.colorHex);
        }
    }
    const bool dot = lowCount >= 2;
    MeterImage image{QSizeF(20, imageHeight), false, [=](QPainter& painter, const design::Color& label) {
                         const double radius = 6.5;
                         const double half = 2.4 / 2;
                         const QRectF circle = fromBottomLeft(9 - radius, 9 - radius, 2 * radius, 2 * radius);
                         // The track as the band between two circles: filling it is cheaper than stroking.
                         QPainterPath track;
                         track.addEllipse(circle.adjusted(-half, -half, half, half));
                         track.addEllipse(circle.adjusted(half, half, -half, -half));
                         painter.fillPath(track, qColor(MeterInk::label(0.22), label));
                         if (sweep) {
                             // From twelve o'clock clockwise: Qt's angles turn counter-clockwise as seen.
                             QPainterPath arc;
                             arc.arcMoveTo(circle, 90);
                             arc.arcTo(circle, 90, -*sweep);
                             QPen pen(qColor(arcInk, label), 2.4);
                             pen.setCapStyle(Qt::RoundCap);
                             painter.strokePath(arc, pen);
                         }
                         if (dot) {
                             painter.setPen(Qt::NoPen);
                             painter.setBrush(design::toQColor(critical()));
                             painter.drawEllipse(fromBottomLeft(12.5, 11, 7, 7));
                         }
                     }};
    return {std::move(image), 26};
}

StatusMeterRenderer::Rendered StatusMeterRenderer::runway(const limits::LimitsState& state, platform::Date now)
{
    const RunwayLabel label = runwayLabel(state, now);
    // Set by the view layer's text engine, so the figures have the same face and digit cells as
    // the panel's.
    const auto textView = [text = label.text](const design::Color& color) {
        return ui::text(text).font(runwayFont()).monospacedDigit().foreground(color).lineLimit(1).fixedSize();
    };
    const QSizeF measured = ui::renderToDisplayList(textView(design::Color::black())).size;
    const double w = measured.width();
    const double h = measured.height();
    const double width = std::ceil(w) + 4;
    MeterImage image{QSizeF(width, imageHeight), false,
                     [=, ink = label.ink](QPainter& painter, const design::Color& labelColor) {
                         const auto drawn = ui::renderToDisplayList(textView(ink.resolve(labelColor)));
                         const QRectF box = fromBottomLeft(2, (imageHeight - h) / 2, w, h);
                         ui::RenderCache cache;
                         painter.save();
                         painter.translate(box.topLeft());
                         ui::paintDisplayList(painter, drawn.list, cache);
                         painter.restore();
                     }};
    return {std::move(image), width + 6};
}

StatusMeterRenderer::Rendered StatusMeterRenderer::quietGlyph()
{
    MeterImage image{QSizeF(18, imageHeight), true, [](QPainter& painter, const design::Color& label) {
                         const QColor color = qColor(MeterInk::label(0.85), label);
                         painter.setPen(QPen(color, 1.6));
                         painter.setBrush(Qt::NoBrush);
                         painter.drawEllipse(fromBottomLeft(3, 3, 12, 12));
                         painter.setPen(Qt::NoPen);
                         painter.setBrush(color);
                         painter.drawEllipse(fromBottomLeft(7, 7, 4, 4));
                     }};
    return {std::move(image), 24};
}

} // namespace tarnwick::menubar
