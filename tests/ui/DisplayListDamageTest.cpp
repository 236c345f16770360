#include "ui/paint/DisplayListDamage.h"

#include "TestApplication.h"
#include "ui/RenderToImage.h"
#include "ui/Views.h"
#include "ui/engine/TextEngine.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace tarnwick::ui {
namespace {

using design::Color;

class DisplayListDamages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }
};

QRectF unite(const std::vector<QRectF>& rects)
{
    QRectF all;
    for (const auto& r : rects)
        all |= r;
    return all;
}

// Three squares in a row, 20 points apart; `edit` changes the list before it is fingerprinted.
DisplayList squares(const std::function<void(DisplayList&)>& edit = {})
{
    DisplayList list;
    for (int i = 0; i < 3; ++i)
        list.addFill(Shape::rectangle(), QRectF(20 * i, 0, 10, 10), Color::black());
    if (edit)
        edit(list);
    return list;
}

TEST_F(DisplayListDamages, onlyWhatChangedIsDamaged)
{
    struct Case
    {
        const char* name;
        std::function<void(DisplayList&)> edit;
        QRectF damaged; // empty: nothing
    };
    const auto before = paintedItems(squares());
    const Case cases[] = {
        {"the same list", {}, {}},
        {"one square recoloured", [](DisplayList& l) { std::get<FillOp>(l.items[1]).paint = Color::white(); },
         QRectF(19, -1, 12, 12)},
        {"one square moved", [](DisplayList& l) { std::get<FillOp>(l.items[2]).rect.translate(0, 30); },
         QRectF(39, -1, 12, 42)},
        {"one square added",
         [](DisplayList& l) { l.addFill(Shape::rectangle(), QRectF(0, 50, 10, 10), Color::black()); },
         QRectF(-1, 49, 12, 12)},
        {"one square removed", [](DisplayList& l) { l.items.erase(l.items.begin()); }, QRectF(-1, -1, 12, 12)},
        {"a group's opacity around the last square",
         [](DisplayList& l) {
             l.items.insert(l.items.begin() + 2, GroupOp{.opacity = 0.5, .end = 4});
             l.items.emplace_back(EndGroupOp{});
         },
         QRectF(39, -1, 12, 12)},
        // Qt blends opacity in steps of 1/256.
        {"a group so nearly opaque that it draws as if opaque",
         [](DisplayList& l) {
             l.items.insert(l.items.begin() + 2, GroupOp{.opacity = 1 - 1.0 / 1024, .end = 4});
             l.items.emplace_back(EndGroupOp{});
         },
         {}},
        {"a group so nearly transparent that it draws nothing",
         [](DisplayList& l) {
             l.items.insert(l.items.begin() + 2, GroupOp{.opacity = 1.0 / 1024, .end = 4});
             l.items.emplace_back(EndGroupOp{});
         },
         QRectF(39, -1, 12, 12)},
        {"two overlapping items swap order",
         [](DisplayList& l) {
             l.addFill(Shape::rectangle(), QRectF(0, 0, 10, 10), Color::white());
             std::swap(l.items[0], l.items[3]);
         },
         QRectF(-1, -1, 12, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unite(damage(before, paintedItems(squares(c.edit)))), c.damaged);
    }
}

// Views built again from the same data make new path builders, image sources and text layouts;
// what draws the same pixels keeps its fingerprint, so a rebuild repaints nothing and finds its
// layers again.
TEST_F(DisplayListDamages, whatDrawsTheSameKeepsItsFingerprint)
{
    const auto triangle = [](double tip) {
        return Shape::path([tip](const QRectF& r) {
            QPainterPath path(r.bottomLeft());
            path.lineTo(r.left() + tip * r.width(), r.top());
            path.lineTo(r.bottomRight());
            return path;
        });
    };
    class Source : public ImageSource
    {
    public:
        explicit Source(std::uint64_t content) : m_content(content) {}
        QImage image(const QRectF&, const QTransform&, const QSize& size) const override
        {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromRgba(QRgb(0xff000000 | m_content)));
            return image;
        }
        std::uint64_t fingerprint() const override { return m_content; }

    private:
        std::uint64_t m_content;
    };
    const std::string words = "Every request saved on this computer is counted once";
    const TextRequest request{{StyledRun{QString::fromStdString(words), {std::nullopt, 13}}}};
    const auto laidOut = [&](std::optional<double> width) {
        TextEngine engine; // a new engine: a new layout object
        const auto layout = engine.prepare(request, TextEngine::hash(request), width);
        DisplayList l;
        l.items.emplace_back(TextOp{QRectF(QPointF(0, 0), layout->size()), words, {}, Color::black(), layout});
        return l;
    };
    const auto filled = [](const Shape& shape) {
        DisplayList l;
        l.addFill(shape, QRectF(0, 0, 40, 20), Color::black());
        return l;
    };
    const auto faded = [](double opacity) {
        DisplayList l;
        const auto group = l.beginGroup(GroupOp{.opacity = opacity});
        l.addFill(Shape::rectangle(), QRectF(0, 0, 10, 10), Color::black());
        l.addFill(Shape::rectangle(), QRectF(20, 0, 10, 10), Color::black());
        l.endGroup(group);
        return l;
    };
    const auto image = [](std::uint64_t content) {
        DisplayList l;
        l.items.emplace_back(ImageOp{QRectF(0, 0, 40, 20), QImage(), std::make_shared<Source>(content)});
        return l;
    };
    struct Case
    {
        const char* name;
        DisplayList a, b;
        bool same;
    };
    const Case cases[] = {
        {"a path built again with the same outline", filled(triangle(0.5)), filled(triangle(0.5)), true},
        {"a path with another outline", filled(triangle(0.5)), filled(triangle(0.25)), false},
        {"a path and the same path inset", filled(triangle(0.5)), filled(triangle(0.5).inset(2)), false},
        {"text laid out again for the same width", laidOut(120), laidOut(120), true},
        {"text wrapped at another width", laidOut(120), laidOut(300), false},
        {"image sources that make the same image", image(7), image(7), true},
        {"image sources that make other images", image(7), image(8), false},
        {"opacities in one step of Qt's blending", faded(0.5), faded(0.5 + 1.0 / 1024), true},
        {"opacities a step apart", faded(0.5), faded(0.5 + 1.0 / 256), false},
    };
    const auto fingerprints = [](const DisplayList& l) {
        std::vector<std::uint64_t> all;
        for (const auto& item : paintedItems(l))
            all.push_back(item.fingerprint);
        return all;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fingerprints(c.a) == fingerprints(c.b), c.same);
        EXPECT_EQ(damage(paintedItems(c.a), paintedItems(c.b)).empty(), c.same);
    }
    // A shape inset from another shares its builder; each keeps its own fingerprint in any order.
    const Shape shape = triangle(0.5);
    const std::uint64_t whole = shape.hashIn(QRectF(0, 0, 40, 20));
    const std::uint64_t inset = shape.inset(2).hashIn(QRectF(0, 0, 40, 20));
    EXPECT_NE(whole, inset);
    EXPECT_EQ(shape.hashIn(QRectF(0, 0, 40, 20)), whole);
}

TEST_F(DisplayListDamages, shadowsWidenTheDamageOfWhatTheyFollow)
{
    DisplayList list;
    const auto group = list.beginGroup(GroupOp{.shadow = ShadowStyle{Color::black(0.3), 4, 0, 2}});
    list.addFill(Shape::rectangle(), QRectF(0, 0, 10, 10), Color::white());
    list.endGroup(group);
    DisplayList changed = list;
    std::get<FillOp>(changed.items[1]).paint = Color::black();
    const double spill = shadowSpill(ShadowStyle{Color::black(0.3), 4, 0, 2});
    EXPECT_EQ(unite(damage(paintedItems(list), paintedItems(changed))),
              QRectF(-1, -1, 12, 12).adjusted(-spill, -spill, spill, spill));
}

// Painting only an exposed rectangle skips what lies outside it and draws the same pixels inside.
TEST_F(DisplayListDamages, anExposedRectanglePaintsWhatItCovers)
{
    const auto rendered = renderToDisplayList(
        vstack({.spacing = 4}, {text("First row").padding(4).background(Color::white(), Shape::roundedRectangle(4)),
                                text("Second row").padding(4).background(Color::white(), Shape::roundedRectangle(4)),
                                text("Third row").padding(4).shadow(Color::black(0.4), 3)})
            .padding(10)
            .background(Color{0.9, 0.9, 0.95}));
    const QRectF second = rendered.list.text("Second row")->frame;
    const QRect exposed = second.adjusted(-4, -4, 4, 4).toAlignedRect();
    auto paint = [&](std::optional<QRectF> area, std::size_t& painted) {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (area)
            painter.setClipRect(*area);
        RenderCache cache;
        painted = paintDisplayList(painter, rendered.list, cache, area);
        return image.copy(QRect(exposed.topLeft() * 2, exposed.size() * 2));
    };
    std::size_t all = 0, some = 0;
    const QImage full = paint(std::nullopt, all);
    const QImage part = paint(QRectF(exposed), some);
    EXPECT_EQ(all, 6u); // the panel, two row backgrounds, three texts (one in a shadow layer)
    // The panel, the second row's background and text; not the first row's text, whose glyphs stop
    // short of the rectangle, nor the third row's shadow layer.
    EXPECT_EQ(some, 3u);
    EXPECT_EQ(part, full);
}

TEST_F(DisplayListDamages, aListCoversAnAreaOpaquelyOnlyWithAnOpaqueFillOverAllOfIt)
{
    const QRectF area(0, 0, 100, 50);
    const auto backed = [&](const std::function<void(DisplayList&)>& wrap) {
        DisplayList list;
        wrap(list);
        list.addFill(Shape::rectangle(), QRectF(10, 10, 20, 20), Color::black(0.5));
        return coversOpaquely(list, area);
    };
    const auto fill = [&](DisplayList& l, Color color, QRectF rect = QRectF(0, 0, 100, 50)) {
        l.addFill(Shape::rectangle(), rect, color);
    };
    const struct
    {
        const char* name;
        std::function<void(DisplayList&)> wrap;
        bool covers;
    } cases[] = {
        {"an opaque fill", [&](DisplayList& l) { fill(l, Color::white()); }, true},
        {"a translucent fill", [&](DisplayList& l) { fill(l, Color::white(0.9)); }, false},
        {"a fill short of the area", [&](DisplayList& l) { fill(l, Color::white(), QRectF(0, 0, 100, 49)); }, false},
        {"rounded corners",
         [&](DisplayList& l) { l.addFill(Shape::roundedRectangle(4), area, Color::white()); }, false},
        {"in a plain group",
         [&](DisplayList& l) {
             const auto g = l.beginGroup(GroupOp{});
             fill(l, Color::white());
             l.endGroup(g);
         },
         true},
        {"in a faded group",
         [&](DisplayList& l) {
             const auto g = l.beginGroup(GroupOp{.opacity = 0.99});
             fill(l, Color::white());
             l.endGroup(g);
         },
         false},
        {"nothing", [](DisplayList&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backed(c.wrap), c.covers);
    }
}

// A text's extent holds every pixel its glyphs touch and not much more, so that what changes beside
// a text repaints none of it.
TEST_F(DisplayListDamages, aTextsExtentHoldsItsInkAndLittleMore)
{
    const struct
    {
        const char* name;
        View view;
        double slack = 6; // points the extent may exceed the ink by, across or down
    } cases[] = {
        {"plain", text("Your plans paid for themselves")},
        {"accents and descenders", text("\u00C5gjpy \u00C9q\u00FF")},
        {"wide and bold", text("W4.2\u00D7").font({.size = 30, .weight = design::FontWeight::heavy})},
        {"spaced", text("SPACED").kerning(6)},
        {"underlined: its whole line", text("under").underline(), 12},
        {"wrapped", text("one two three four five").frame({.width = 50})},
    };
    for (const auto& c : cases) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            const auto rendered = renderToDisplayList(c.view);
            const auto texts = rendered.list.drawnOf<TextOp>();
            ASSERT_EQ(texts.size(), 1u);
            const QRectF extent = inkExtent(DisplayItem(*texts[0].first));
            // Drawn with room around it, so that ink outside the extent would show.
            constexpr int room = 40;
            QImage image(int((rendered.size.width() + 2 * room) * scale), int((rendered.size.height() + 2 * room) * scale),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.translate(room, room);
                RenderCache cache;
                paintDisplayList(painter, rendered.list, cache);
            }
            QRect pixels;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0)
                        pixels |= QRect(x, y, 1, 1);
            ASSERT_FALSE(pixels.isEmpty());
            const QRectF ink = QRectF(pixels.x() / scale - room, pixels.y() / scale - room, pixels.width() / scale,
                                      pixels.height() / scale);
            const auto describe = [](const QRectF& r) {
                return std::to_string(r.left()) + "," + std::to_string(r.top()) + " to " + std::to_string(r.right()) +
                       "," + std::to_string(r.bottom());
            };
            EXPECT_TRUE(extent.contains(ink)) << "ink " << describe(ink) << ", extent " << describe(extent);
            EXPECT_LE(extent.width() - ink.width(), c.slack);
            EXPECT_LE(extent.height() - ink.height(), c.slack);
        }
    }
}

} // namespace
} // namespace tarnwick::ui
