#include "TestApplication.h"
#include "design/QtConversion.h"
#include "ui/paint/ShadowBlur.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace tarnwick::ui {
namespace {

// The blur done the plain way, one line at a time: three horizontal and vertical box passes whose
// widths approximate a Gaussian of half the radius, rounded to the nearest opacity.
QImage plainShadow(const QImage& layer, const ShadowStyle& style, double scale)
{
    const int w = layer.width(), h = layer.height();
    std::vector<float> alpha(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y * w + x)] = float(qAlpha(layer.pixel(x, y))) / 255.0f;
    const auto boxBlur = [&](int radius, bool horizontal) {
        const int lines = horizontal ? h : w, length = horizontal ? w : h;
        const float norm = 1.0f / float(2 * radius + 1);
        std::vector<float> line(static_cast<std::size_t>(length));
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> float& { return alpha[std::size_t(horizontal ? l * w + i : i * w + l)]; };
            float sum = 0;
            for (int i = 0; i <= radius && i < length; ++i)
                sum += at(i);
            for (int i = 0; i < length; ++i) {
                line[std::size_t(i)] = sum * norm;
                if (i - radius >= 0)
                    sum -= at(i - radius);
                if (i + radius + 1 < length)
                    sum += at(i + radius + 1);
            }
            for (int i = 0; i < length; ++i)
                at(i) = line[std::size_t(i)];
        }
    };
    const double sigma = style.radius / 2 * scale;
    if (sigma > 0.1) {
        int lower = int(std::floor(std::sqrt(12 * sigma * sigma / 3 + 1)));
        if (lower % 2 == 0)
            --lower;
        const double m =
            std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3 * 3) / (-4.0 * lower - 4));
        for (int pass = 0; pass < 3; ++pass) {
            const int radius = ((pass < m ? lower : lower + 2) - 1) / 2;
            if (radius > 0) {
                boxBlur(radius, true);
                boxBlur(radius, false);
            }
        }
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    const QColor c = design::toQColor(style.color);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(alpha[std::size_t(y * w + x)], 0.0f, 1.0f) * float(c.alphaF());
            shadow.setPixel(x, y, qPremultiply(qRgba(c.red(), c.green(), c.blue(), int(std::lround(a * 255)))));
        }
    return shadow;
}

struct BlurCase
{
    const char* name;
    QSize size;
    double radius;
    double scale;
};

// Sizes whose rows do not fill whole blocks, blurs wider than the layer, and one too small to blur.
const BlurCase blurCases[] = {
    {"card", {61, 37}, 4, 2},     {"one row", {45, 1}, 3, 1},      {"one column", {1, 30}, 3, 1},
    {"wide blur", {9, 13}, 24, 2}, {"tiny radius", {20, 20}, 0.1, 1}, {"panel", {150, 90}, 24, 1},
};

TEST(ShadowBlur, matchesThePlainBlurExactly)
{
    TestApplication::get();
    const ShadowStyle style{design::Color{0.1, 0.2, 0.3, 0.35}, 0, 0, 2};
    for (const auto& c : blurCases) {
        SCOPED_TRACE(c.name);
        QImage layer(c.size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(c.size)).adjusted(1.3, 0.7, -2.1, -0.4), 5, 5);
            p.fillPath(shape, QColor(200, 40, 40, 230));
            p.fillRect(QRectF(0, 0, c.size.width() / 3.0, c.size.height() / 2.0), QColor(0, 0, 0, 90));
        }
        ShadowStyle s = style;
        s.radius = c.radius;
        const QImage shadow = blurredShadow(layer, s, c.scale);
        EXPECT_EQ(shadow, plainShadow(layer, s, c.scale));
        EXPECT_EQ(shadow.size(), c.size);
    }
}

TEST(ShadowBlur, emptyLayerGivesNothing)
{
    EXPECT_TRUE(blurredShadow(QImage(), ShadowStyle{design::Color::black(), 4, 0, 0}, 2).isNull());
}

} // namespace
} // namespace tarnwick::ui
