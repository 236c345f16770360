#include "TestApplication.h"
#include "design/QtConversion.h"
#include "ui/RenderToImage.h"
#include "ui/Scene.h"
#include "ui/Views.h"
#include "ui/paint/DisplayItemDrawing.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QDir>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <gtest/gtest.h>

namespace tarnwick::ui {
namespace {

using design::Color;

class Drawing : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }
};

TEST_F(Drawing, shapesRecordTheirRectanglePaintAndStroke)
{
    StrokeStyle dashed;
    dashed.lineWidth = 2;
    dashed.dash = {3, 1};
    const auto rendered = renderToDisplayList(
        zstack({Shape::roundedRectangle(6).fill(Color::white()), Shape::circle().stroke(Color::black(), dashed)})
            .frame({.width = 40, .height = 20}));
    const auto fills = rendered.list.drawnOf<FillOp>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].first->rect, QRectF(0, 0, 40, 20));
    EXPECT_EQ(fills[0].first->paint, Paint(Color::white()));
    EXPECT_EQ(fills[0].first->shape, Shape::roundedRectangle(6));
    const auto strokes = rendered.list.drawnOf<StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].first->style, dashed);
    EXPECT_EQ(strokes[0].first->shape.kind(), Shape::Kind::circle);
}

TEST_F(Drawing, clearFillsDrawNothing)
{
    EXPECT_TRUE(renderToDisplayList(color(Paint::clear()).frame({.width = 5, .height = 5})).list.drawn().empty());
}

TEST_F(Drawing, foregroundAndFontFlowDownUntilOverridden)
{
    design::FontDescription title;
    title.size = 20;
    title.weight = design::FontWeight::bold;
    const auto rendered = renderToDisplayList(
        vstack({text("inherits"), text("own").foreground(Color::black())}).foreground(Color::white()).font(title));
    const auto inherits = rendered.list.text("inherits");
    const auto own = rendered.list.text("own");
    ASSERT_TRUE(inherits && own);
    EXPECT_EQ(inherits->paint, Paint(Color::white()));
    EXPECT_EQ(own->paint, Paint(Color::black()));
    EXPECT_EQ(own->font, title);
}

TEST_F(Drawing, defaultForegroundFollowsTheColourScheme)
{
    const auto light = renderToDisplayList(text("x"));
    const auto dark = renderToDisplayList(text("x").colorScheme(design::ColorScheme::dark));
    EXPECT_EQ(light.list.texts()[0].paint, Paint(Color::black(0.85)));
    EXPECT_EQ(dark.list.texts()[0].paint, Paint(Color::white(0.85)));
}

TEST_F(Drawing, textRunsKeepTheirOwnStyles)
{
    const auto rendered = renderToDisplayList(
        text({{.text = "Worth "}, {.text = "$12", .foreground = Color{0.5, 0, 1, 1}}, {.text = " in all"}})
            .foreground(Color::black())
            .textCase(TextCase::uppercase));
    const auto t = rendered.list.texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "WORTH $12 IN ALL");
    ASSERT_EQ(t[0].op->runs.size(), 3u);
    EXPECT_EQ(t[0].op->runs[1].paint, Paint(Color{0.5, 0, 1, 1}));
    EXPECT_EQ(t[0].op->runs[2].paint, Paint(Color::black()));
}

TEST_F(Drawing, opacityNestsAndHiddenViewsDrawNothing)
{
    const auto rendered =
        renderToDisplayList(vstack({color(Color::black()).frame({.width = 5, .height = 5}).opacity(0.5),
                                    color(Color::white()).frame({.width = 5, .height = 5}).hidden()})
                                .opacity(0.5));
    const auto drawn = rendered.list.drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].opacity, 0.25);
    EXPECT_EQ(rendered.size, QSizeF(5, 18));
}

TEST_F(Drawing, effectsNestAsGroupsAroundTheirContent)
{
    const auto rendered = renderToDisplayList(color(Color::black())
                                                  .frame({.width = 10, .height = 10})
                                                  .clipShape(Shape::circle())
                                                  .shadow(Color::black(0.3), 4, 0, 2)
                                                  .scaleEffect(2, UnitPoint::topLeading)
                                                  .offset(5, 0));
    const auto drawn = rendered.list.drawn();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].groups.size(), 3u);
    EXPECT_EQ(drawn[0].groups[1]->shadow, (ShadowStyle{Color::black(0.3), 4, 0, 2}));
    EXPECT_EQ(drawn[0].groups[2]->clipShape->kind(), Shape::Kind::circle);
    // The offset moves the content; the scale doubles it about its top-leading corner.
    EXPECT_EQ(drawn[0].bounds, QRectF(5, 0, 20, 20));
}

TEST_F(Drawing, symbolsAreSizedByTheFontAndTintedByTheForeground)
{
    design::FontDescription font;
    font.size = 13.76;
    font.weight = design::FontWeight::medium;
    const auto rendered = renderToDisplayList(symbol("magnifyingglass").font(font).foreground(Color::white()));
    const auto symbols = rendered.list.drawnOf<SymbolOp>();
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].first->name, "magnifyingglass");
    EXPECT_NE(symbols[0].first->file.find("magnifying-glass.svg"), std::string::npos);
    EXPECT_NEAR(symbols[0].first->frame.width(), 16, 1e-9);
    EXPECT_EQ(symbols[0].first->tint, Paint(Color::white()));
    EXPECT_TRUE(renderToDisplayList(symbol("no.such.symbol")).list.drawnOf<SymbolOp>()[0].first->file.empty());
}

// Pixels of a few renders, written next to the test binary for a look.
TEST_F(Drawing, rendersImagesAtTheScale)
{
    const View view =
        hstack({.spacing = 0}, {color(Color{1, 0, 0, 1}).frame({.width = 10, .height = 10}),
                                Shape::circle().fill(Color{0, 0, 1, 1}).frame({.width = 10, .height = 10})})
            .padding(5)
            .background(Color{0, 1, 0, 1}, Shape::roundedRectangle(4));
    const QImage image = renderToImage(view, 2);
    ASSERT_EQ(image.size(), QSize(60, 40));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 20), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(30, 4), QColor(0, 255, 0));
    // The rounded corner leaves the very corner transparent.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("ui-render-shapes.png"));
}

TEST_F(Drawing, shadowsDarkenBelowTheShape)
{
    const View view =
        color(Color::white()).frame({.width = 20, .height = 20}).shadow(Color::black(0.5), 4, 0, 6).padding(20);
    const QImage image = renderToImage(view, 1);
    ASSERT_EQ(image.size(), QSize(60, 60));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(255, 255, 255));
    EXPECT_GT(image.pixelColor(30, 43).alpha(), 40);                               // below the shape
    EXPECT_LT(image.pixelColor(30, 17).alpha(), image.pixelColor(30, 43).alpha()); // less above
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
}

TEST_F(Drawing, softClipCutsRoundCorners)
{
    const QImage image =
        renderToImage(color(Color{1, 0, 0, 1}).frame({.width = 20, .height = 20}).clipShape(Shape::circle()), 1);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

TEST_F(Drawing, tintedSymbolDrawsInItsColour)
{
    design::FontDescription font;
    font.size = 43;
    const QImage image = renderToImage(symbol("square.fill").font(font).foreground(Color{0, 0, 1, 1}), 1);
    ASSERT_FALSE(image.isNull());
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(centre, QColor(0, 0, 255));
}

TEST_F(Drawing, nothingToDrawGivesANullImage)
{
    EXPECT_TRUE(renderToImage(View()).isNull());
}

TEST_F(Drawing, radialGradientsAreRecordedAndPaintOutwardFromTheirCentre)
{
    const auto glow = Gradient::radial({Color{0, 0, 1, 1}, Color{1, 0, 0, 1}}, UnitPoint{0.75, 0.25}, 10, 50);
    const auto view = color(glow).frame({.width = 200, .height = 100});
    const auto rendered = renderToDisplayList(view);
    const auto fills = rendered.list.drawnOf<FillOp>();
    ASSERT_EQ(fills.size(), 1u);
    const Gradient* recorded = fills[0].first->paint.gradient();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->kind, Gradient::Kind::radial);
    EXPECT_EQ(*recorded, glow);

    const QImage image = renderToImage(view);
    ASSERT_EQ(image.size(), QSize(200, 100));
    image.save(QDir::temp().filePath("tarnwick-radial-gradient.png"));
    const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    // Inside the start radius the first colour, beyond the end radius the last, between them a blend.
    EXPECT_EQ(at(150, 25).blue(), 255);
    EXPECT_EQ(at(150, 25).red(), 0);
    EXPECT_EQ(at(10, 90).red(), 255);
    EXPECT_EQ(at(10, 90).blue(), 0);
    const QColor between = at(150 + 30, 25);
    EXPECT_GT(between.red(), 64);
    EXPECT_GT(between.blue(), 64);
}

// Layers (opacity over several items, soft clips, shadows) are kept between paints; a kept layer
// draws exactly what painting it again would, and a changed item inside is drawn anew.
TEST_F(Drawing, keptLayersPaintWhatTheirContentDraws)
{
    const auto card = [](const Color& ink) {
        return zstack({Shape::roundedRectangle(10).fill(Color{0.9, 0.9, 1}), text("Layered").foreground(ink).padding(6),
                       Shape::circle().fill(ink.opacity(0.5)).frame({.width = 30, .height = 30})})
            .frame({.width = 120, .height = 50})
            .clipShape(Shape::roundedRectangle(10))
            .opacity(0.8)
            .shadow(Color::black(0.3), 6, 0, 2)
            .padding(20);
    };
    const auto blue = renderToDisplayList(card(Color{0, 0, 1}));
    const auto red = renderToDisplayList(card(Color{1, 0, 0}));
    RenderCache cache;
    const auto paint = [&](const DisplayList& list) {
        QImage image(int(blue.size.width() * 2), int(blue.size.height() * 2), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintDisplayList(painter, list, cache);
        return image;
    };
    const QImage first = paint(blue.list);
    EXPECT_EQ(paint(blue.list), first);
    EXPECT_EQ(paint(blue.list), first); // from the kept layers
    const QImage changed = paint(red.list);
    EXPECT_NE(changed, first);
    RenderCache fresh;
    QImage expected(changed.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(2);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        paintDisplayList(painter, red.list, fresh);
    }
    EXPECT_EQ(changed, expected);
}

int worstChannelDifference(const QImage& got, const QImage& expected)
{
    int worst = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                              std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

// A faded group is its content drawn alone, then blended at the opacity. A group opaque wherever
// it shows is blended as opaque pixels (a pane in a crossfade), which may round a channel the
// other way; what it does not cover still shows what lies behind it.
TEST_F(Drawing, aFadedGroupBlendsItsContentOverWhatLiesBehind)
{
    const Color pane{0.95, 0.95, 0.97};
    const auto content = [&] {
        return zstack({text("Models").foreground(Color{0.1, 0.1, 0.4}),
                       Shape::circle().fill(Color{0.8, 0.2, 0}.opacity(0.7)).frame({.width = 16, .height = 16})});
    };
    struct Case
    {
        const char* name;
        View view;
        QSize device;
    };
    const Case cases[] = {
        {"opaque", zstack({color(pane), content()}).frame({.width = 80, .height = 40}), {80, 40}},
        {"with gaps", zstack({color(pane).frame({.width = 40, .height = 40}), content()}).frame({.width = 80, .height = 40}),
         {80, 40}},
        {"taller than the window", zstack({color(pane), content()}).frame({.width = 80, .height = 70}), {80, 40}},
        {"opaque only where it shows",
         vstack({.spacing = 0}, {color(pane).frame({.width = 80, .height = 40}), content().frame({.width = 80, .height = 30})}),
         {80, 40}},
    };
    const QColor behind(200, 120, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto alone = renderToDisplayList(c.view);
        const auto faded = renderToDisplayList(c.view.opacity(0.4));
        const auto paint = [&](const DisplayList& list, const QColor& under) {
            QImage image(c.device, QImage::Format_ARGB32_Premultiplied);
            image.fill(under);
            QPainter painter(&image);
            RenderCache cache;
            paintDisplayList(painter, list, cache);
            return image;
        };
        QImage expected(c.device, QImage::Format_ARGB32_Premultiplied);
        expected.fill(behind);
        {
            QPainter painter(&expected);
            painter.setOpacity(0.4);
            painter.drawImage(0, 0, paint(alone.list, Qt::transparent));
        }
        EXPECT_LE(worstChannelDifference(paint(faded.list, behind), expected), 1);
    }
}

// Two opaque images blended in one pass land where Qt would draw them one after the other, within
// the painter's clip, over whatever the device holds, give or take a little rounding.
TEST_F(Drawing, anOpaquePairBlendsAsDrawnOneAfterTheOther)
{
    QImage first(37, 21, QImage::Format_ARGB32_Premultiplied), second(37, 21, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) {
            first.setPixel(x, y, qRgb(x * 7, y * 12, 200));
            second.setPixel(x, y, qRgb(250 - y * 9, 30, x * 6));
        }
    // What limits the painting: the painter's clip, or the region of the paint under way.
    using Limit = std::function<void(QImage&, QPainter&)>;
    const auto clipRect = [](QRectF rect) -> Limit { return [rect](QImage&, QPainter& p) { p.setClipRect(rect); }; };
    struct Case
    {
        const char* name;
        QImage::Format format;
        double a, b;
        Limit limit;
    };
    const Case cases[] = {
        {"halfway", QImage::Format_ARGB32_Premultiplied, 0.5, 0.5, nullptr},
        {"starting", QImage::Format_RGB32, 0.97, 0.03, nullptr},
        {"ending, clipped", QImage::Format_RGB32, 0.08, 0.92, clipRect(QRectF(10, 12, 20, 15))},
        {"a translucent device", QImage::Format_ARGB32_Premultiplied, 0.6, 0.3, clipRect(QRectF(0, 0, 25, 40))},
        {"a clip around the target", QImage::Format_RGB32, 0.4, 0.6, clipRect(QRectF(5.5, 8.25, 39, 23))},
        {"a rounded clip", QImage::Format_RGB32, 0.3, 0.7,
         [](QImage&, QPainter& p) {
             QPainterPath rounded;
             rounded.addRoundedRect(QRectF(4, 7, 41, 25), 12, 12);
             p.setClipPath(rounded);
         }},
        {"a paint of part of the device", QImage::Format_RGB32, 0.5, 0.5,
         [](QImage& image, QPainter& p) {
             p.end();
             image.paintEngine()->setSystemClip(QRegion(0, 0, 30, 40));
             p.begin(&image);
         }},
    };
    const QRect target(6, 9, 37, 21);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto device = [&] {
            QImage image(50, 40, c.format);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 50; ++x)
                    image.setPixel(x, y, c.format == QImage::Format_RGB32 ? qRgb(x * 5, 90, y * 6) : qRgba(40, 0, 60, 120));
            return image;
        };
        QImage expected = device();
        {
            QPainter painter(&expected);
            if (c.limit)
                c.limit(expected, painter);
            painter.setOpacity(c.a);
            painter.drawImage(target.topLeft(), first);
            painter.setOpacity(c.b);
            painter.drawImage(target.topLeft(), second);
        }
        QImage got = device();
        {
            QPainter painter(&got);
            if (c.limit)
                c.limit(got, painter);
            ASSERT_TRUE(blendOpaquePair(painter, target, first, c.a, second, c.b));
        }
        EXPECT_LE(worstChannelDifference(got, expected), 3);
    }
}

// Two opaque panes crossfading, with a hidden one kept between them, look as if each were faded
// over the other in turn; so do panes that do not cover the same place, at any scale.
TEST_F(Drawing, crossfadingPanesLookAsIfFadedInTurn)
{
    const Color pane{0.95, 0.95, 0.97}, other{0.12, 0.13, 0.16};
    const auto content = [](const char* title, Color colour) {
        return vstack({text(title).foreground(colour),
                       Shape::roundedRectangle(4).fill(colour.opacity(0.6)).frame({.width = 30, .height = 12})});
    };
    const auto paneA = [&] { return zstack({color(pane), content("Models", Color{0.1, 0.1, 0.4})}); };
    const auto paneB = [&] { return zstack({color(other), content("History", Color{0.9, 0.5, 0.1})}); };
    struct Case
    {
        const char* name;
        std::function<View(double, double)> panes;
        double scale;
    };
    const Case cases[] = {
        {"side by side in a stack",
         [&](double a, double b) { return zstack({paneA().opacity(a), paneB().opacity(b)}).frame({.width = 90, .height = 50}); },
         1},
        {"a hidden pane between, at scale 2",
         [&](double a, double b) {
             return zstack({paneA().opacity(a), paneA().opacity(0), paneB().opacity(b)}).frame({.width = 90, .height = 50});
         },
         2},
        {"not over the same place",
         [&](double a, double b) {
             return zstack({paneA().frame({.width = 90, .height = 50}).opacity(a),
                            paneB().frame({.width = 60, .height = 50}).opacity(b)})
                 .frame({.width = 90, .height = 50});
         },
         1},
    };
    const QColor behind(200, 120, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paint = [&](const DisplayList& list, const QColor& under) {
            QImage image(QSize(90, 50) * c.scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(under);
            QPainter painter(&image);
            RenderCache cache;
            paintDisplayList(painter, list, cache);
            return image;
        };
        for (const auto& [a, b] : {std::pair{0.8, 0.2}, std::pair{0.35, 0.65}}) {
            QImage expected(QSize(90, 50) * c.scale, QImage::Format_ARGB32_Premultiplied);
            expected.setDevicePixelRatio(c.scale);
            expected.fill(behind);
            {
                QPainter painter(&expected);
                painter.setOpacity(a);
                painter.drawImage(0, 0, paint(renderToDisplayList(c.panes(1, 0)).list, Qt::transparent));
                painter.setOpacity(b);
                painter.drawImage(0, 0, paint(renderToDisplayList(c.panes(0, 1)).list, Qt::transparent));
            }
            EXPECT_LE(worstChannelDifference(paint(renderToDisplayList(c.panes(a, b)).list, behind), expected), 2)
                << a << " / " << b;
        }
    }
}

// Panes crossfading over a window's background, with or without something drawn between the two,
// look as if the background were drawn and each pane faded over it in turn.
TEST_F(Drawing, crossfadingPanesOverTheirBackgroundLookAsIfFadedInTurn)
{
    const Color background{0.85, 0.62, 0.3}, line{0.1, 0.7, 0.2};
    const auto pane = [](Color colour, const char* title) {
        return zstack({color(colour), text(title).foreground(Color{0.5, 0.1, 0.6})});
    };
    // The background, a line over it, and the panes at their opacities (at 0 they draw nothing).
    const auto window = [&](bool drawsBackground, bool drawsLine, double a, double b) {
        return zstack({color(drawsBackground ? background : Color::black(0)),
                       color(drawsLine ? line : Color::black(0)).frame({.width = 3, .height = 40}),
                       zstack({pane(Color{0.95, 0.95, 0.97}, "Models").opacity(a),
                               pane(Color{0.12, 0.13, 0.16}, "History").opacity(b)})
                           .padding(6)})
            .frame({.width = 100, .height = 64});
    };
    for (const bool drawsLine : {false, true})
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(drawsLine ? "a line between" : "nothing between") + ", scale " +
                         std::to_string(scale));
            const auto paint = [&](const View& view) {
                QImage image(QSize(100, 64) * scale, QImage::Format_RGB32);
                image.setDevicePixelRatio(scale);
                image.fill(Qt::white);
                QPainter painter(&image);
                RenderCache cache;
                paintDisplayList(painter, renderToDisplayList(view).list, cache);
                return image;
            };
            const auto alone = [&](double a, double b) {
                QImage image(QSize(100, 64) * scale, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                RenderCache cache;
                paintDisplayList(painter, renderToDisplayList(window(false, false, a, b)).list, cache);
                return image;
            };
            for (const auto& [a, b] : {std::pair{0.8, 0.2}, std::pair{0.35, 0.65}}) {
                QImage expected = paint(window(true, drawsLine, 0, 0));
                {
                    QPainter painter(&expected);
                    painter.setOpacity(a);
                    painter.drawImage(0, 0, alone(1, 0));
                    painter.setOpacity(b);
                    painter.drawImage(0, 0, alone(0, 1));
                }
                EXPECT_LE(worstChannelDifference(paint(window(true, drawsLine, a, b)), expected), 2) << a << " / " << b;
            }
        }
}

// Small shapes and symbols are kept as images from the second paint on, and so are a chart's
// line and gradient area; what they draw stays the same pixel for pixel, at fractional positions
// and under a group's opacity, and a changed colour is drawn anew.
TEST_F(Drawing, keptItemsPaintWhatDrawingThemDoes)
{
    const auto chart = [](bool closed) {
        return [closed](const QRectF& r) {
            QPainterPath path(QPointF(r.left(), r.bottom() - 20));
            for (int i = 1; i <= 12; ++i)
                path.cubicTo(r.left() + (i - 0.5) * r.width() / 12, r.top() + (i % 3) * 40,
                             r.left() + (i - 0.5) * r.width() / 12, r.bottom() - (i % 4) * 30,
                             r.left() + i * r.width() / 12, r.center().y() + (i % 5) * 15);
            if (closed) {
                path.lineTo(r.bottomRight());
                path.lineTo(r.bottomLeft());
                path.closeSubpath();
            }
            return path;
        };
    };
    const auto row = [&](const Color& ink) {
        const Gradient area{.stops = {{ink.opacity(0.5), 0}, {ink.opacity(0), 1}},
                            .start = UnitPoint::top,
                            .end = UnitPoint::bottom};
        return hstack({zstack({Shape::path(chart(true)).fill(area), Shape::path(chart(false)).stroke(ink, 2.4)})
                           .frame({.width = 300.4, .height = 240.6}),
                       Shape::circle().stroke(ink, 1.5).frame({.width = 13, .height = 13}),
                       Shape::capsule().fill(ink.opacity(0.6)).frame({.width = 40.3, .height = 7}),
                       symbol("square.fill").foreground(ink),
                       Shape::roundedRectangle(4).stroke(ink, 1).frame({.width = 35.7, .height = 15}).opacity(0.5),
                       Shape::path([](const QRectF& r) {
                           QPainterPath path(r.bottomLeft());
                           path.lineTo(r.center().x(), r.top());
                           path.lineTo(r.bottomRight());
                           return path;
                       })
                           .stroke(ink, 2.25)
                           .frame({.width = 11.1, .height = 9})})
            .padding(3.3);
    };
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const auto blue = renderToDisplayList(row(Color{0, 0, 1}));
        const auto red = renderToDisplayList(row(Color{0.8, 0.1, 0}));
        const auto paint = [&](const DisplayList& list, RenderCache& cache) {
            QImage image(int(std::ceil(blue.size.width() * scale)), int(std::ceil(blue.size.height() * scale)),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paintDisplayList(painter, list, cache);
            return image;
        };
        RenderCache cache;
        const auto drawn = [&](const DisplayList& list) {
            RenderCache fresh;
            return paint(list, fresh);
        };
        const QImage first = paint(blue.list, cache);
        EXPECT_EQ(first, drawn(blue.list));
        EXPECT_EQ(paint(blue.list, cache), first); // kept from here on
        EXPECT_EQ(paint(blue.list, cache), first);
        if (scale == 1) { // at scale 2 the chart is too large to keep, and drawn each time
            EXPECT_GT(cache.imageBytes(), 2u * 300 * 240 * 4);
        }
        const QImage changed = paint(red.list, cache);
        EXPECT_NE(changed, first);
        EXPECT_EQ(changed, drawn(red.list));
        EXPECT_EQ(paint(red.list, cache), changed);
        EXPECT_EQ(paint(blue.list, cache), first);
    }
}

// Kept shapes are drawn under clips too, with the pixels of drawing them: clips of whole pixels cut
// them as they cut their paths, and a caller's or a soft clip across them leaves them drawn anew.
TEST_F(Drawing, keptItemsUnderClipsPaintWhatDrawingThemDo)
{
    struct Case
    {
        const char* name;
        double scale;
        std::optional<QRectF> groupClip;
        std::optional<QRegion> callerRegion;
        std::optional<QRectF> callerRect;
        bool callerEllipse = false;
        Shape groupShape = Shape::rectangle();
    };
    const Case cases[] = {
        {"group clip", 2, QRectF(10.5, 4, 60, 30), {}, {}},
        {"group clip at scale 1", 1, QRectF(10.25, 4.5, 60, 30), {}, {}},
        {"caller's region", 2, {}, QRegion(0, 0, 50, 40) + QRegion(50, 10, 40, 10), {}},
        {"caller's fractional rectangle", 2, {}, {}, QRectF(12.3, 5.6, 50.1, 20.2)},
        {"caller's ellipse", 2, {}, {}, {}, true},
        {"both", 2, QRectF(10.5, 4, 60, 30), QRegion(20, 0, 80, 25), {}},
        {"group's hard rounded clip", 2, QRectF(10.5, 4, 60, 30), {}, {}, false, Shape::roundedRectangle(9)},
    };
    const Color ink{0.2, 0.4, 0.9, 0.8};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayList list;
        const std::size_t group = c.groupClip ? list.beginClip(c.groupShape, *c.groupClip, false) : 0;
        list.addFill(Shape::roundedRectangle(4), QRectF(14.3, 8.2, 20, 14), ink);      // inside
        list.addFill(Shape::circle(), QRectF(62.1, 18.7, 16, 16), ink);                // across the right
        list.addFill(Shape::capsule(), QRectF(36.6, 1.2, 22, 8), ink);                 // across the top
        list.addStroke(Shape::roundedRectangle(3), QRectF(40.2, 14.4, 12, 9), ink, {}); // inside
        if (c.groupClip)
            list.endGroup(group);
        const auto paint = [&](RenderCache& cache) {
            QImage image(int(90 * c.scale), int(40 * c.scale), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (c.callerRegion)
                painter.setClipRegion(*c.callerRegion);
            if (c.callerRect)
                painter.setClipRect(*c.callerRect);
            if (c.callerEllipse) {
                QPainterPath ellipse;
                ellipse.addEllipse(QRectF(20.2, 3.1, 48.7, 30.4));
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setClipPath(ellipse);
            }
            paintDisplayList(painter, list, cache);
            return image;
        };
        RenderCache fresh;
        const QImage drawn = paint(fresh);
        RenderCache cache;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(paint(cache), drawn) << "paint " << i;
    }
}

// An image source is asked for device pixels under a scale and for an image it is then drawn from
// under a rotation; either way its content lands where the transform puts the frame.
TEST_F(Drawing, imageSourcesLandWhereTheTransformPutsTheirFrame)
{
    class Halves : public ImageSource
    {
    public:
        QImage image(const QRectF& frame, const QTransform& toImage, const QSize& size) const override
        {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setTransform(toImage);
            const double half = frame.width() / 2;
            painter.fillRect(QRectF(frame.left(), frame.top(), half, frame.height()), Qt::red);
            painter.fillRect(QRectF(frame.left() + half, frame.top(), half, frame.height()), Qt::blue);
            return image;
        }
        std::uint64_t fingerprint() const override { return 1; }
    };
    const QRectF frame(20, 30, 60, 30);
    DisplayList list;
    list.items.emplace_back(ImageOp{frame, QImage(), std::make_shared<Halves>()});
    struct Case
    {
        const char* name;
        QTransform transform;
    };
    const Case cases[] = {
        {"scaled", QTransform::fromScale(2, 2)},
        {"turned a quarter", QTransform().translate(200, 0).rotate(90)},
        {"turned and scaled", QTransform().translate(100, 20).rotate(30).scale(1.5, 1.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setTransform(c.transform);
        RenderCache cache;
        paintDisplayList(painter, list, cache);
        painter.end();
        const auto at = [&](double x, double y) {
            return image.pixelColor(c.transform.map(QPointF(x, y)).toPoint());
        };
        EXPECT_EQ(at(frame.left() + 15, frame.center().y()), QColor(Qt::red));
        EXPECT_EQ(at(frame.right() - 15, frame.center().y()), QColor(Qt::blue));
        EXPECT_EQ(at(frame.left() - 10, frame.center().y()).alpha(), 0);
        EXPECT_EQ(at(frame.center().x(), frame.bottom() + 10).alpha(), 0);
    }
}

// Rectangles on whole pixels are filled without a path, and what later opaque rectangles cover
// is not filled first; either way the pixels are those of filling every rectangle's path in turn.
TEST_F(Drawing, rectanglesPaintAsTheirPathsDo)
{
    struct Fill
    {
        QRectF rect;
        Color color;
    };
    struct Case
    {
        const char* name;
        double scale;
        std::vector<Fill> fills;
        double opacity = 1; // of a group around each fill
    };
    const Color window{0.1, 0.1, 0.12}, pane{0.2, 0.2, 0.25}, tint{1, 1, 1, 0.3};
    const Case cases[] = {
        {"pane on the right", 2, {{{0, 0, 60, 40}, window}, {{5, 5, 50, 10}, tint}, {{20, 0, 40, 40}, pane}}},
        {"pane on the left", 2, {{{0, 0, 60, 40}, window}, {{0, 0, 30.5, 40}, pane}, {{10, 20, 40, 5}, tint}}},
        {"band at the top", 1, {{{0, 0, 60, 40}, window}, {{0, 0, 60, 12}, pane}}},
        {"band at the bottom", 2, {{{0.25, 0, 59.5, 40}, window}, {{0, 30, 60, 10}, pane}}},
        {"covered whole", 2, {{{3, 3, 20, 20}, tint}, {{0, 0, 60, 40}, pane}}},
        {"cover off the pixels", 1.5, {{{0, 0, 60, 40}, window}, {{20.1, 0, 40, 40}, pane}}},
        {"translucent cover", 2, {{{0, 0, 60, 40}, window}, {{20, 0, 40, 40}, tint}}},
        {"in between", 2, {{{0, 0, 60, 40}, window}, {{30, 10, 20, 20}, tint}, {{0, 0, 30, 40}, pane}}},
        {"fading", 2, {{{0, 0, 60, 40}, window}, {{20, 0, 40, 40}, pane}}, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayList list;
        for (const auto& fill : c.fills) {
            const std::size_t group = c.opacity < 1 ? list.beginGroup(GroupOp{.opacity = c.opacity}) : 0;
            list.addFill(Shape::rectangle(), fill.rect, fill.color);
            if (c.opacity < 1)
                list.endGroup(group);
        }
        const auto blank = [&] {
            QImage image(int(60 * c.scale), int(40 * c.scale), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(Qt::transparent);
            return image;
        };
        QImage painted = blank();
        {
            RenderCache cache;
            QPainter painter(&painted);
            paintDisplayList(painter, list, cache);
        }
        QImage expected = blank();
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(c.opacity);
            for (const auto& fill : c.fills) {
                QPainterPath path;
                path.addRect(fill.rect);
                painter.fillPath(path, design::toQColor(fill.color));
            }
        }
        EXPECT_EQ(painted, expected);
    }
}

// Large rounded rectangles are drawn as corner pieces and strips; on whole pixels those are the
// pixels of filling the path, in every colour a fade passes through, one after another in one cache.
TEST_F(Drawing, roundedRectanglesPaintAsTheirPathsDoInEveryColour)
{
    const Shape shape = Shape::roundedRectangle(10);
    const QRectF rect(4, 3, 80, 50);
    const Color colours[] = {{0.2, 0.4, 0.9}, {1, 1, 1, 0.3}, {0.9, 0.3, 0.2, 0.55}, {0.1, 0.1, 0.12, 0.07}};
    RenderCache cache;
    for (const double scale : {1.0, 2.0})
        for (const auto& colour : colours) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", alpha " << colour.alpha);
            DisplayList list;
            list.addFill(shape, rect, colour);
            const auto blank = [&] {
                QImage image(int(90 * scale), int(60 * scale), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                image.fill(Qt::transparent);
                return image;
            };
            QImage painted = blank();
            {
                QPainter painter(&painted);
                paintDisplayList(painter, list, cache);
            }
            QImage expected = blank();
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(shape.pathIn(rect), design::toQColor(colour));
            }
            EXPECT_EQ(painted, expected);
        }
}

// Gradient text is drawn as its kept glyphs with the gradient laid through them: the pixels of
// drawing it, and one kept image however the gradient moves.
TEST_F(Drawing, gradientTextKeepsItsGlyphsAsTheGradientMoves)
{
    const auto headline = [](double p) {
        return text("2.9\u00D7")
            .font({.size = 30, .weight = design::FontWeight::bold})
            .foreground(Gradient::evenly({Color{0.5, 0.3, 0.9}, Color{0.5, 0.7, 1}, Color{0.5, 0.3, 0.9}},
                                         UnitPoint{p - 0.3, 0}, UnitPoint{p + 0.7, 1}))
            .padding(4);
    };
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const auto paint = [&](const DisplayList& list, QSizeF size, RenderCache& cache) {
            QImage image(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            QPainter painter(&image);
            paintDisplayList(painter, list, cache);
            return image;
        };
        RenderCache cache;
        std::optional<std::size_t> keptBytes;
        Scene scene; // one scene, as a timeline rebuilds the text in place
        const QSizeF size(120, 50);
        scene.setContainerSize(size);
        for (const double p : {0.0, 0.25, 0.5, 1.0}) {
            SCOPED_TRACE(p);
            scene.setContent(headline(p));
            scene.update();
            const DisplayList& list = scene.displayList();
            RenderCache fresh; // the first time an item is drawn, it is drawn directly
            const QImage direct = paint(list, size, fresh);
            paint(list, size, cache);
            const QImage kept = paint(list, size, cache);
            ASSERT_EQ(kept.size(), direct.size());
            int worst = 0;
            for (int y = 0; y < kept.height(); ++y)
                for (int x = 0; x < kept.width(); ++x) {
                    const QRgb a = kept.pixel(x, y);
                    const QRgb b = direct.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            EXPECT_LE(worst, 2);
            EXPECT_EQ(keptBytes.value_or(cache.imageBytes()), cache.imageBytes());
            keptBytes = cache.imageBytes();
        }
        EXPECT_GT(*keptBytes, 0u);
    }
}

} // namespace
} // namespace tarnwick::ui
