#include "PanelScene.h"
#include "design/QtConversion.h"
#include "fakes/TestArtifacts.h"
#include "menubar/StatusMeterRenderer.h"
#include "platform/statusitem/StatusLabelColor.h"

#include <QColor>
#include <QPainter>
#include <cmath>
#include <functional>

namespace tarnwick::menubar {
namespace {

using app::MenuBarStyle;
using limits::LimitsState;
using limits::ProviderIdentity;

constexpr design::Color black = design::Color::black();
const design::Color critical = StatusMeterRenderer::critical();
const design::Color warn = StatusMeterRenderer::warn;

// The drawn colour at a device pixel, compared channel by channel with a little tolerance.
void expectPixel(const QImage& image, int x, int y, const design::Color& expected)
{
    SCOPED_TRACE(::testing::Message() << "pixel (" << x << ", " << y << ")");
    const QColor got = image.pixelColor(x, y);
    EXPECT_NEAR(got.alphaF(), expected.alpha, 0.02);
    if (expected.alpha > 0.05) {
        EXPECT_NEAR(got.redF(), expected.red, 0.02);
        EXPECT_NEAR(got.greenF(), expected.green, 0.02);
        EXPECT_NEAR(got.blueF(), expected.blue, 0.02);
    }
}

LimitsState state(std::vector<limits::ProviderSnapshot> providers)
{
    return LimitsState{std::move(providers)};
}

class StatusMeterRendererTest : public PanelScene
{
};

TEST_F(StatusMeterRendererTest, imageSizesAndLengthsFollowTheStyle)
{
    const auto codex = [](double r) { return reading(ProviderIdentity::codex(), r); };
    const auto claude = [](double r) { return reading(ProviderIdentity::claude(), r); };
    const struct
    {
        const char* name;
        LimitsState limits;
        MenuBarStyle style;
        QSizeF size;
        double length;
        bool isTemplate;
    } cases[] = {
        {"empty stack", state({}), MenuBarStyle::stack, {7.5, 18}, 13.5, false},
        {"two bars", state({codex(50), claude(80)}), MenuBarStyle::stack, {14, 18}, 20, false},
        {"three bars", state({codex(50), claude(80), reading(catalogueIdentity("x", "X"), 5)}), MenuBarStyle::stack,
         {20.5, 18}, 26.5, false},
        {"ring", state({codex(50)}), MenuBarStyle::ring, {20, 18}, 26, false},
        {"empty ring", state({}), MenuBarStyle::ring, {20, 18}, 26, false},
        {"quiet glyph", state({codex(26), claude(90)}), MenuBarStyle::quiet, {18, 18}, 24, true},
        {"quiet without readings", LimitsState::empty(), MenuBarStyle::quiet, {18, 18}, 24, true},
        {"quiet turns into a bar", state({codex(12), claude(90)}), MenuBarStyle::quiet, {7.5, 18}, 13.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rendered = StatusMeterRenderer::render(c.limits, c.style, true, testNow);
        EXPECT_EQ(rendered.image.size, c.size);
        EXPECT_DOUBLE_EQ(rendered.length, c.length);
        EXPECT_EQ(rendered.image.isTemplate, c.isTemplate);
    }
    const auto runway = StatusMeterRenderer::render(state({codex(40)}), MenuBarStyle::runway, true, testNow);
    EXPECT_EQ(runway.image.size.height(), 18);
    EXPECT_EQ(runway.image.size.width(), std::ceil(runway.image.size.width()) + 0.0);
    EXPECT_GT(runway.image.size.width(), 4 + 10);
    EXPECT_DOUBLE_EQ(runway.length, runway.image.size.width() + 6);
}

TEST_F(StatusMeterRendererTest, barColourFollowsTheUnroundedRemainder)
{
    const auto label85 = MeterInk::label(0.85);
    const struct
    {
        double remaining;
        bool colorizeOnlyWhenLow;
        const char* colorHex;
        MeterInk expected;
    } cases[] = {
        {9.6, true, "4C8DFF", MeterInk::color(critical)},
        {10, false, "4C8DFF", MeterInk::color(critical)},
        {10.4, true, "4C8DFF", MeterInk::color(warn)},
        {25, false, "4C8DFF", MeterInk::color(warn)},
        {25.01, true, "4C8DFF", label85},
        {25.01, false, "4C8DFF", MeterInk::color({0x4C / 255.0, 0x8D / 255.0, 1, 1})},
        {80, false, "#1A2B3C#", MeterInk::color({0x1A / 255.0, 0x2B / 255.0, 0x3C / 255.0, 1})},
        {80, false, "##1A2B3C", MeterInk::color({0x1A / 255.0, 0x2B / 255.0, 0x3C / 255.0, 1})},
        {80, false, "1A2B3", label85},
        {80, false, "1A2B3C4D", label85},
        {80, false, "", label85},
        {80, false, "GGGGGG", label85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.remaining << " " << c.colorizeOnlyWhenLow << " " << c.colorHex);
        EXPECT_EQ(StatusMeterRenderer::barInk(c.remaining, c.colorizeOnlyWhenLow, c.colorHex), c.expected);
    }
}

TEST_F(StatusMeterRendererTest, runwayTextCountsDownToTheTightestLowLimitsReset)
{
    const auto tight = [](double remaining, std::optional<double> resetIn) {
        return state({reading(ProviderIdentity::codex(), 80, {window("Weekly", 20, 3600)}),
                      reading(ProviderIdentity::claude(), remaining, {window("Weekly", 100 - remaining, resetIn)})});
    };
    const double day = 86400;
    const struct
    {
        const char* name;
        LimitsState limits;
        RunwayLabel expected;
    } cases[] = {
        {"plenty left", tight(40, 3.4 * day), {"40%", MeterInk::label()}},
        {"3.4 days", tight(20, 3.4 * day), {"3d", MeterInk::color(warn)}},
        {"1.5 days round up", tight(20, 1.5 * day), {"2d", MeterInk::color(warn)}},
        {"exactly a day", tight(20, day), {"24h", MeterInk::color(warn)}},
        {"half an hour", tight(20, 1800), {"1h", MeterInk::color(warn)}},
        {"already past", tight(20, -600), {"1h", MeterInk::color(warn)}},
        {"critical", tight(9.6, 3.4 * day), {"3d", MeterInk::color(critical)}},
        {"no reset time", tight(20, std::nullopt), {"20%", MeterInk::color(warn)}},
        {"rounds to ten, critical", tight(9.6, std::nullopt), {"10%", MeterInk::color(critical)}},
        {"rounds to ten, warn", tight(10.4, std::nullopt), {"10%", MeterInk::color(warn)}},
        {"no windows", state({reading(ProviderIdentity::codex(), 20)}), {"20%", MeterInk::color(warn)}},
        {"no reading", LimitsState::empty(), {"\u2013", MeterInk::label()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusMeterRenderer::runwayLabel(c.limits, testNow), c.expected);
    }
}

TEST_F(StatusMeterRendererTest, stackDrawsTracksAndFillsFromTheBottomAtTwiceTheScale)
{
    auto noReading = limits::ProviderSnapshot::placeholder(catalogueIdentity("x", "X"), "Waiting");
    const auto rendered = StatusMeterRenderer::render(
        state({reading(ProviderIdentity::codex(), 0), std::move(noReading)}), MenuBarStyle::stack, true, testNow);
    const QImage image = rendered.image.render(2, black);
    ASSERT_EQ(image.size(), QSize(28, 36));
    const design::Color track = black.opacity(0.18);
    // Bar 0 at x 2…5.5: a 2.5-point critical stub at the bottom of its track.
    expectPixel(image, 7, 30, critical);
    expectPixel(image, 7, 10, track);
    // Bar 1 at x 8.5…12 has no reading: track only, top to bottom.
    expectPixel(image, 20, 30, track);
    expectPixel(image, 20, 10, track);
    // Between the bars and above the tracks nothing is drawn.
    expectPixel(image, 14, 20, design::Color::black(0));
    expectPixel(image, 7, 1, design::Color::black(0));
}

TEST_F(StatusMeterRendererTest, ringSweepsClockwiseAndShowsTheDotOnlyForTwoLowProviders)
{
    const auto low = [](const char* id, double r) { return reading(catalogueIdentity(id, id), r); };
    const design::Color track = black.opacity(0.22);

    // A quarter left: the arc runs from twelve to three o'clock, the left half is bare track.
    const QImage quarter = StatusMeterRenderer::render(state({low("a", 25)}), MenuBarStyle::ring, true, testNow)
                               .image.render(2, black);
    expectPixel(quarter, 27, 9, warn);
    expectPixel(quarter, 9, 9, track);
    expectPixel(quarter, 32, 7, track.opacity(0)); // no dot

    const QImage two = StatusMeterRenderer::render(state({low("a", 20), low("b", 25)}), MenuBarStyle::ring, true,
                                                   testNow)
                           .image.render(2, black);
    expectPixel(two, 34, 7, critical);

    const QImage oneLow = StatusMeterRenderer::render(state({low("a", 20), low("b", 25.5)}), MenuBarStyle::ring,
                                                      true, testNow)
                              .image.render(2, black);
    expectPixel(oneLow, 34, 7, black.opacity(0));
}

TEST_F(StatusMeterRendererTest, quietGlyphIsDrawnInTheLabelColourItIsShownWith)
{
    const auto rendered = StatusMeterRenderer::quietGlyph();
    for (const auto label : {design::Color::white(), design::Color{0.2, 0.4, 0.6, 1}}) {
        const QImage image = rendered.image.render(2, label);
        expectPixel(image, 18, 18, label.opacity(0.85)); // the centre dot
        expectPixel(image, 6, 18, label.opacity(0.85));  // the circle's left edge at x 3
        expectPixel(image, 11, 18, label.opacity(0));    // between circle and dot
    }
    EXPECT_EQ(rendered.image.render(1, black).size(), QSize(18, 18));
}

TEST_F(StatusMeterRendererTest, everyStyleOnBothPanelColoursAsArtefact)
{
    // Codex plenty, Claude low with a reset in two days, a catalogue provider critical.
    const LimitsState sample = state({reading(ProviderIdentity::codex(), 64),
                                      reading(ProviderIdentity::claude(), 18, {window("Weekly", 82, 2 * 86400)}),
                                      reading(catalogueIdentity("x", "X"), 8)});
    const double scale = 4;
    QImage sheet(int(4 * 40 * scale), int(2 * 24 * scale), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    const design::Color panels[] = {{0.12, 0.12, 0.13, 1}, {0.93, 0.93, 0.94, 1}};
    const design::Color labels[] = {design::Color::white(), black};
    for (int row = 0; row < 2; ++row) {
        painter.fillRect(QRectF(0, row * 24 * scale, sheet.width(), 24 * scale), design::toQColor(panels[row]));
        for (std::size_t i = 0; i < app::allMenuBarStyles.size(); ++i) {
            const auto rendered = StatusMeterRenderer::render(sample, app::allMenuBarStyles[i], true, testNow);
            const QImage image = rendered.image.render(scale, labels[row]);
            EXPECT_EQ(image.height(), int(18 * scale));
            painter.drawImage(QPointF(double(i) * 40 * scale + 4 * scale, (row * 24 + 3) * scale), image);
        }
    }
    painter.end();
    ASSERT_TRUE(QDir().mkpath(testing::artifactsDirectory()));
    EXPECT_TRUE(sheet.save(QDir(testing::artifactsDirectory()).filePath("tray-meter-styles.png")));
}

// WCAG relative luminance of an opaque colour.
double luminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

QImage over(const QImage& image, const QColor& background)
{
    QImage out(image.size(), QImage::Format_ARGB32);
    out.fill(background);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

TEST_F(StatusMeterRendererTest, traySquaresAreDrawnAtTheirOwnSizeWithCrispEdges)
{
    // Two bars, both filled to 40%: the rows near the top cross the tracks alone.
    const auto rendered = StatusMeterRenderer::render(
        state({reading(ProviderIdentity::codex(), 40), reading(ProviderIdentity::claude(), 40)}), MenuBarStyle::stack,
        true, testNow);
    const int trackAlpha = int(std::lround(0.18 * 255));
    for (const int side : {16, 22, 44}) {
        SCOPED_TRACE(::testing::Message() << side << " px");
        const QImage square = rendered.image.renderSquare(side, black);
        ASSERT_EQ(square.size(), QSize(side, side));
        // Drawn at side ÷ 18 pixels per point, centred: the row 4 points below the image's top.
        const double scale = side / 18.0;
        const int y = int(std::lround((side - 18 * scale) / 2 + 4 * scale));
        int trackRuns = 0;
        int between = 0; // pixels in a row that are neither track nor background
        bool inTrack = false;
        for (int x = 0; x < side; ++x) {
            const int alpha = qAlpha(square.pixel(x, y));
            const bool track = std::abs(alpha - trackAlpha) <= 2;
            if (track && !inTrack)
                ++trackRuns;
            inTrack = track;
            between = (!track && alpha > 2) ? between + 1 : 0;
            EXPECT_LE(between, 1) << "at x " << x;
        }
        EXPECT_EQ(trackRuns, 2);
    }
}

// The least contrast with `panel` that the outline of a shape reaches: for each pixel on the edge of
// what the meter draws (`plain`, ink at least `inkAlpha` opaque) where the panel shows within two
// pixels (not between two shapes the rings join), the best contrast with the panel within those two
// pixels in the square as shown on the panel, and the worst of those.
double outlineContrast(const QImage& plain, const QImage& square, const QColor& panel, int inkAlpha)
{
    const int side = plain.width();
    const QImage shown = over(square, panel);
    std::vector<double> contrasts(std::size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            contrasts[std::size_t(y) * side + x] = contrast(shown.pixelColor(x, y), panel);
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < side && y < side && qAlpha(plain.pixel(x, y)) >= inkAlpha;
    };
    double worst = INFINITY;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (!ink(x, y) || (ink(x - 1, y) && ink(x + 1, y) && ink(x, y - 1) && ink(x, y + 1)))
                continue;
            double best = 1;
            bool facesPanel = false;
            for (int ny = std::max(y - 2, 0); ny <= std::min(y + 2, side - 1); ++ny)
                for (int nx = std::max(x - 2, 0); nx <= std::min(x + 2, side - 1); ++nx) {
                    best = std::max(best, contrasts[std::size_t(ny) * side + nx]);
                    facesPanel = facesPanel || qAlpha(square.pixel(nx, ny)) < 128;
                }
            if (!facesPanel)
                continue;
            worst = std::min(worst, best);
        }
    return worst;
}

TEST_F(StatusMeterRendererTest, everyStyleReadsOnTheTraysPanelInBothSchemes)
{
    using platform::DesktopColorScheme;
    // The panels the meter may stand on: the one the desktop fixes, else every grey.
    const struct
    {
        const char* desktop;
        DesktopColorScheme scheme;
    } trays[] = {
        {"XFCE", DesktopColorScheme::light}, {"XFCE", DesktopColorScheme::dark},  {"LXQt", DesktopColorScheme::dark},
        {"", DesktopColorScheme::light},     {"GNOME", DesktopColorScheme::light}, {"GNOME", DesktopColorScheme::dark},
        {"KDE", DesktopColorScheme::light},  {"KDE", DesktopColorScheme::dark},
    };
    const auto codex = ProviderIdentity::codex();
    const auto claude = ProviderIdentity::claude();
    const struct
    {
        const char* name;
        LimitsState limits;
    } readings[] = {
        {"plenty left", state({reading(codex, 64), reading(claude, 90, {window("Weekly", 10, 2 * 86400)})})},
        {"one low, one critical",
         state({reading(codex, 20, {window("5h", 80, 3600)}), reading(claude, 6, {window("Weekly", 94, 7200)})})},
        {"no reading", state({limits::ProviderSnapshot::placeholder(codex, "Waiting")})},
    };
    double worstOnAnyGrey = INFINITY;
    for (const auto& tray : trays) {
        const auto panelRgb = platform::statusPanelColor(tray.desktop, tray.scheme);
        const auto panel = panelRgb ? std::optional(design::Color::fromRgb(*panelRgb)) : std::nullopt;
        const auto label = design::Color::fromRgb(platform::statusLabelColor(tray.desktop, tray.scheme));
        std::vector<QColor> panels;
        if (panel)
            panels.push_back(design::toQColor(*panel));
        else
            for (int v = 0; v <= 255; ++v)
                panels.push_back(QColor(v, v, v));
        for (const auto& sample : readings)
            for (const auto style : app::allMenuBarStyles)
                for (const bool colorizeOnlyWhenLow : {true, false})
                    for (const int side : {16, 22, 48}) {
                        SCOPED_TRACE(::testing::Message()
                                     << '"' << tray.desktop << "\" "
                                     << (tray.scheme == DesktopColorScheme::dark ? "dark" : "light") << ", "
                                     << sample.name << ", style " << int(style) << ", colorize only when low "
                                     << colorizeOnlyWhenLow << ", " << side << " px");
                        const auto meter =
                            StatusMeterRenderer::render(sample.limits, style, colorizeOnlyWhenLow, testNow).image;
                        // Letters whose colour reads on a known panel stand as they are: at 16 px
                        // their thin strokes are soft all through, and a rim beside them would
                        // only blur them.
                        if (panel && style == MenuBarStyle::runway) {
                            const auto ink = StatusMeterRenderer::runwayLabel(sample.limits, testNow).ink.resolve(label);
                            if (design::Color::contrast(ink, *panel) >= 3)
                                continue;
                        }
                        const QImage square = meter.renderTraySquare(side, label, panel);
                        // Where the shapes are: the square drawn without rings, the same size.
                        const QImage plain = meter.renderSquare(side, label, MeterImage::traySquareInset(panel));
                        double worst = INFINITY;
                        for (const auto& p : panels)
                            worst = std::min(worst, outlineContrast(plain, square, p, 40));
                        EXPECT_GE(worst, 3.0);
                        if (!panel)
                            worstOnAnyGrey = std::min(worstOnAnyGrey, worst);
                    }
    }
    RecordProperty("worstOutlineContrastOnAnyGrey", std::to_string(worstOnAnyGrey));
}

// The same meter with only its faint shapes (the tracks), or with none: where the two squares differ
// is the ink that reads.
MeterImage tracksOf(const LimitsState& limits, MenuBarStyle style)
{
    std::vector<limits::ProviderSnapshot> unread;
    for (const auto& snapshot : limits.byUrgency())
        unread.push_back(limits::ProviderSnapshot::placeholder(snapshot.provider, "Waiting"));
    switch (style) {
    case MenuBarStyle::stack:
        return StatusMeterRenderer::stack(unread, true).image;
    case MenuBarStyle::ring:
        return StatusMeterRenderer::ring(state(unread), true).image;
    case MenuBarStyle::quiet: {
        const auto meter = StatusMeterRenderer::render(limits, style, true, testNow).image;
        if (meter.isTemplate)
            return {meter.size, true, {}};
        unread.resize(std::size_t(meter.size.width() - 1) / 6); // as many bars as it shows
        return StatusMeterRenderer::stack(unread, true).image;
    }
    case MenuBarStyle::runway:
        break;
    }
    return {StatusMeterRenderer::render(limits, style, true, testNow).image.size, false, {}};
}

// The sizes of the 8-connected pieces of the pixels for which `in` holds.
std::vector<int> pieceSizes(int side, const std::function<bool(int, int)>& in)
{
    std::vector<bool> seen(std::size_t(side) * side, false);
    std::vector<int> sizes;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (seen[std::size_t(y) * side + x] || !in(x, y))
                continue;
            int size = 0;
            std::vector<std::pair<int, int>> pending{{x, y}};
            seen[std::size_t(y) * side + x] = true;
            while (!pending.empty()) {
                const auto [px, py] = pending.back();
                pending.pop_back();
                ++size;
                for (int ny = std::max(py - 1, 0); ny <= std::min(py + 1, side - 1); ++ny)
                    for (int nx = std::max(px - 1, 0); nx <= std::min(px + 1, side - 1); ++nx)
                        if (!seen[std::size_t(ny) * side + nx] && in(nx, ny)) {
                            seen[std::size_t(ny) * side + nx] = true;
                            pending.emplace_back(nx, ny);
                        }
            }
            sizes.push_back(size);
        }
    return sizes;
}

// Whether `test` holds for any pixel of the 3 × 3 around (x, y) inside the square.
bool anyAround(int side, int x, int y, const std::function<bool(int, int)>& test)
{
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, side - 1); ++ny)
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, side - 1); ++nx)
            if (test(nx, ny))
                return true;
    return false;
}

// A tray square with what it was made from: the meter drawn without rims or rings, the same size,
// and its tracks alone.
struct TraySquare
{
    QImage square;
    QImage plain;
    QImage tracks;

    int side() const { return square.width(); }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < side() && y < side(); }
    bool clearInPlain(int x, int y) const { return qAlpha(plain.pixel(x, y)) < 24; }
};

// Rims on a known panel: no stray strokes (a rim lies only beside ink that does not read by
// itself, and letters that read stand bare), and continuous (out from a track's body, where nothing
// covers the track, the panel is rim at once or past the track's soft edge, all along, up to a pixel
// from the ink that covers it).
void expectWholeRims(const TraySquare& shown, const QColor& panel, bool bareLetters)
{
    const int side = shown.side();
    const auto readsOnPanel = [&](int x, int y) {
        return contrast(over(shown.plain.copy(x, y, 1, 1), panel).pixelColor(0, 0), panel) >= 3;
    };
    const auto isRim = [&](int x, int y) { return shown.square.pixel(x, y) != shown.plain.pixel(x, y); };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (isRim(x, y)) {
                EXPECT_FALSE(bareLetters) << "rim at (" << x << ", " << y << ")";
                EXPECT_TRUE(anyAround(
                    side, x, y,
                    [&](int nx, int ny) { return qAlpha(shown.plain.pixel(nx, ny)) >= 8 && !readsOnPanel(nx, ny); }))
                    << "rim at (" << x << ", " << y << ") beside no faint ink";
            }
            const QRgb track = shown.tracks.pixel(x, y);
            if (qAlpha(track) < int(0.75 * 0.18 * 255) || readsOnPanel(x, y) ||
                anyAround(side, x, y,
                          [&](int nx, int ny) { return shown.plain.pixel(nx, ny) != shown.tracks.pixel(nx, ny); }))
                continue;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (!shown.inside(nx, ny) || !shown.clearInPlain(nx, ny) || isRim(nx, ny))
                    continue;
                const bool softEdge = qAlpha(shown.tracks.pixel(nx, ny)) >= 8;
                EXPECT_TRUE(softEdge && shown.inside(nx + dx, ny + dy) && isRim(nx + dx, ny + dy))
                    << "no rim out from the track at (" << x << ", " << y << ") towards (" << dx << ", " << dy << ")";
            }
        }
}

// Rings on a panel of unknown colour: no stray strokes (every white ring is a whole outline, not a
// corner of one), and letters, which have one colour, ringed white all round or not at all.
void expectWholeRings(const TraySquare& shown, bool letters)
{
    const int side = shown.side();
    const auto ring = [&](int x, int y, QRgb color) {
        return shown.clearInPlain(x, y) && shown.square.pixel(x, y) == color;
    };
    const auto whitePieces = pieceSizes(side, [&](int x, int y) { return ring(x, y, qRgba(255, 255, 255, 255)); });
    for (const int size : whitePieces)
        EXPECT_GE(size, 8);
    if (!letters || whitePieces.empty())
        return;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (ring(x, y, qRgba(0, 0, 0, 255)))
                EXPECT_FALSE(
                    anyAround(side, x, y, [&](int nx, int ny) { return qAlpha(shown.square.pixel(nx, ny)) == 0; }))
                    << "the black ring at (" << x << ", " << y << ") meets the panel";
}

TEST_F(StatusMeterRendererTest, rimsAndRingsGoAllRoundAShapeOrNotAtAll)
{
    using platform::DesktopColorScheme;
    const auto codex = ProviderIdentity::codex();
    const auto claude = ProviderIdentity::claude();
    const std::vector<std::pair<const char*, LimitsState>> samples = {
        {"plenty left", state({reading(codex, 64), reading(claude, 90)})},
        {"20% left, an hour to reset", state({reading(codex, 20, {window("5h", 80, 3600)}), reading(claude, 70)})},
        {"critical, two days to reset",
         state({reading(codex, 18), reading(claude, 6, {window("Weekly", 94, 2 * 86400)})})},
    };
    // Where the desktop fixes the panel, the meter has rims for it; elsewhere (Xfce's panel is dark
    // or light in either scheme) rings that read on any grey, looked at on a dark and a light one.
    const struct
    {
        const char* desktop;
        DesktopColorScheme scheme;
        std::uint32_t shownOn;
    } trays[] = {
        {"GNOME", DesktopColorScheme::light, 0x000000}, {"GNOME", DesktopColorScheme::dark, 0x000000},
        {"KDE", DesktopColorScheme::light, 0xEFF0F1},   {"KDE", DesktopColorScheme::dark, 0x31363B},
        {"XFCE", DesktopColorScheme::light, 0x3C3C3C},  {"XFCE", DesktopColorScheme::light, 0xD8D8D8},
        {"XFCE", DesktopColorScheme::dark, 0x3C3C3C},   {"XFCE", DesktopColorScheme::dark, 0xD8D8D8},
    };
    const int sides[] = {16, 22, 24, 32};
    const int zoom = 8;
    const int cell = (32 + 4) * zoom;
    for (const auto& tray : trays) {
        const auto panelRgb = platform::statusPanelColor(tray.desktop, tray.scheme);
        const auto panel = panelRgb ? std::optional(design::Color::fromRgb(*panelRgb)) : std::nullopt;
        const auto label = design::Color::fromRgb(platform::statusLabelColor(tray.desktop, tray.scheme));
        const QColor shownPanel(tray.shownOn);
        const std::string trayName = std::string(tray.desktop) + "-" +
                                     (tray.scheme == DesktopColorScheme::dark ? "dark" : "light") + "-on-" +
                                     shownPanel.name().mid(1).toStdString();
        // Artefact: the squares as this tray shows them, eight times larger, for people to look at.
        QImage sheet(int(app::allMenuBarStyles.size() * samples.size()) * cell, int(std::size(sides)) * cell,
                     QImage::Format_ARGB32);
        sheet.fill(Qt::darkMagenta);
        QPainter painter(&sheet);
        int column = 0;
        for (const auto style : app::allMenuBarStyles)
            for (const auto& [sampleName, sample] : samples) {
                for (std::size_t row = 0; row < std::size(sides); ++row) {
                    const int side = sides[row];
                    SCOPED_TRACE(::testing::Message() << trayName << ", " << sampleName << ", style " << int(style)
                                                      << ", " << side << " px");
                    const auto meter = StatusMeterRenderer::render(sample, style, false, testNow).image;
                    const int inset = MeterImage::traySquareInset(panel);
                    const QImage square = meter.renderTraySquare(side, label, panel);
                    const QImage plain = meter.renderSquare(side, label, inset);
                    const QImage tracks = tracksOf(sample, style).renderSquare(side, label, inset);
                    const QRect box(column * cell, int(row) * cell, cell, cell);
                    painter.fillRect(box.adjusted(2, 2, -2, -2), shownPanel);
                    painter.drawImage(QRect(box.x() + 2 * zoom, box.y() + 2 * zoom, side * zoom, side * zoom), square);

                    const TraySquare shown{square, plain, tracks};
                    if (panel) {
                        const bool bareLetters =
                            style == MenuBarStyle::runway &&
                            design::Color::contrast(
                                StatusMeterRenderer::runwayLabel(sample, testNow).ink.resolve(label), *panel) >= 3;
                        expectWholeRims(shown, design::toQColor(*panel), bareLetters);
                    } else {
                        expectWholeRings(shown, style == MenuBarStyle::runway);
                    }
                }
                ++column;
            }
        painter.end();
        EXPECT_TRUE(sheet.save(
            QDir(testing::artifactsDirectory()).filePath(QString::fromStdString("tray-squares-" + trayName + ".png"))));
    }
}

TEST_F(StatusMeterRendererTest, withAHaloTheQuietGlyphStaysACircleWithADot)
{
    // Nothing low on a panel of unknown colour: from the glyph's centre outwards the square shows
    // the dot and the circle as its only light shapes, no rings of its own between or around them.
    const auto quiet = StatusMeterRenderer::render(
        state({reading(ProviderIdentity::codex(), 64), reading(ProviderIdentity::claude(), 90)}), MenuBarStyle::quiet,
        true, testNow);
    ASSERT_TRUE(quiet.image.isTemplate);
    for (const int side : {16, 22, 24}) {
        const QImage square = quiet.image.renderTraySquare(side, design::Color::white(), std::nullopt);
        const int centre = side / 2;
        const struct
        {
            int dx, dy;
        } directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : directions) {
            SCOPED_TRACE(::testing::Message() << side << " px, towards (" << d.dx << ", " << d.dy << ")");
            int lightRuns = 0;
            bool inLight = false;
            for (int x = centre, y = centre; x >= 0 && y >= 0 && x < side && y < side; x += d.dx, y += d.dy) {
                const QColor shown = square.pixelColor(x, y);
                const bool light = shown.alpha() > 128 && luminance(shown) > 0.1;
                if (light && !inLight)
                    ++lightRuns;
                inLight = light;
            }
            EXPECT_EQ(lightRuns, 2);
        }
    }
}

TEST_F(StatusMeterRendererTest, withAHaloTheReadingShowsWhateverThePanel)
{
    // Two bars at 40% left: the fill's part and the track's part of each bar differ 3:1 by
    // themselves, since the halo makes them opaque; and it keeps the gap between the bars clear.
    const auto rendered = StatusMeterRenderer::render(
        state({reading(ProviderIdentity::codex(), 40), reading(ProviderIdentity::claude(), 40)}), MenuBarStyle::stack,
        true, testNow);
    const int side = 22;
    const QImage square = rendered.image.renderTraySquare(side, design::Color::white(), std::nullopt);
    // Drawn at 22 ÷ 18 pixels per point and centred: the first bar's middle, 3 points above its
    // bottom (filled) and 3 points below its top (empty).
    const double scale = side / 18.0;
    const double left = (side - 14 * scale) / 2;
    const int x = int(left + 3.75 * scale);
    const int filled = int((18 - 1.5 - 3) * scale);
    const int empty = int((1.5 + 3) * scale);
    const QColor fill = square.pixelColor(x, filled);
    const QColor track = square.pixelColor(x, empty);
    EXPECT_EQ(fill.alpha(), 255);
    EXPECT_EQ(track.alpha(), 255);
    EXPECT_GE(contrast(fill, track), 3.0);
    const int gap = int(left + 5.5 * scale + 1.5 * scale);
    EXPECT_EQ(qAlpha(square.pixel(gap, empty)), 0) << "between the bars";

    // Artefact: every style at 22 px with the halo on five panel greys.
    const LimitsState sample = state({reading(ProviderIdentity::codex(), 64),
                                      reading(ProviderIdentity::claude(), 8, {window("Weekly", 92, 2 * 86400)})});
    const int greys[] = {0, 0x35, 0x76, 0xb0, 0xff};
    QImage sheet(4 * (side + 8), 5 * (side + 8), QImage::Format_ARGB32);
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < app::allMenuBarStyles.size(); ++i) {
        const QImage meter = StatusMeterRenderer::render(sample, app::allMenuBarStyles[i], false, testNow)
                                 .image.renderTraySquare(side, design::Color::white(), std::nullopt);
        for (int row = 0; row < 5; ++row) {
            const QColor panel(greys[row], greys[row], greys[row]);
            painter.fillRect(int(i) * (side + 8), row * (side + 8), side + 8, side + 8, panel);
            painter.drawImage(int(i) * (side + 8) + 4, row * (side + 8) + 4, meter);
        }
    }
    painter.end();
    ASSERT_TRUE(QDir().mkpath(testing::artifactsDirectory()));
    EXPECT_TRUE(sheet.save(QDir(testing::artifactsDirectory()).filePath("tray-squares-22px.png")));
}

} // namespace
} // namespace tarnwick::menubar