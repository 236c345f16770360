#include "ui/paint/DisplayListDamage.h"

#include "TestApplication.h"
#include "ui/RenderToImage.h"
#include "ui/Views.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <functional>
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
    // The panel, the second row's background and text, and the first row's text, whose glyphs may
    // reach into the rectangle; not the third row's shadow layer.
    EXPECT_EQ(some, 4u);
    EXPECT_EQ(part, full);
}

} // namespace
} // namespace tarnwick::ui
