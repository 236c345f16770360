#include "ui/paint/ShadowBlur.h"

#include "design/QtConversion.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace tarnwick::ui {
namespace {

// Four floats added, taken off and scaled lane by lane (plain IEEE arithmetic, as one at a time).
using Quad = float __attribute__((vector_size(4 * sizeof(float))));

// Rows blurred side by side: a block of rows is interleaved so that their running sums advance
// together, four to a vector and several vectors at once.
constexpr int quads = 4;
constexpr int lanes = 4 * quads;

// One horizontal box blur of every row, in place. Each row's sum sees the same operations in the
// same order as a row blurred alone.
void blurRows(float* alpha, int width, int height, int radius, std::vector<Quad>& block, std::vector<Quad>& result)
{
    const float norm = 1.0f / float(2 * radius + 1);
    const auto w = std::size_t(width);
    block.resize(w * quads);
    result.resize(w * quads);
    for (int y0 = 0; y0 < height; y0 += lanes) {
        const int rows = std::min(lanes, height - y0);
        std::array<const float*, lanes> from;
        for (int k = 0; k < lanes; ++k)
            from[std::size_t(k)] = alpha + std::size_t(y0 + std::min(k, rows - 1)) * w;
        for (std::size_t i = 0; i < w; ++i)
            for (std::size_t q = 0; q < quads; ++q)
                block[i * quads + q] = Quad{from[4 * q][i], from[4 * q + 1][i], from[4 * q + 2][i], from[4 * q + 3][i]};
        std::array<Quad, quads> sums{};
        for (int i = 0; i <= radius && i < width; ++i)
            for (std::size_t q = 0; q < quads; ++q)
                sums[q] += block[std::size_t(i) * quads + q];
        for (int i = 0; i < width; ++i) {
            for (std::size_t q = 0; q < quads; ++q)
                result[std::size_t(i) * quads + q] = sums[q] * norm;
            if (i - radius >= 0)
                for (std::size_t q = 0; q < quads; ++q)
                    sums[q] -= block[std::size_t(i - radius) * quads + q];
            if (i + radius + 1 < width)
                for (std::size_t q = 0; q < quads; ++q)
                    sums[q] += block[std::size_t(i + radius + 1) * quads + q];
        }
        for (int k = 0; k < rows; ++k) {
            float* row = alpha + std::size_t(y0 + k) * w;
            const std::size_t q = std::size_t(k) / 4, lane = std::size_t(k) % 4;
            for (std::size_t i = 0; i < w; ++i)
                row[i] = result[i * quads + q][lane];
        }
    }
}

// One vertical box blur of every column, in place: a running sum per column, advanced a whole
// row at a time. The rows the sums still have to take off are kept in a ring as they were.
void blurColumns(float* alpha, int width, int height, int radius, std::vector<float>& sums, std::vector<float>& ring)
{
    const float norm = 1.0f / float(2 * radius + 1);
    const auto w = std::size_t(width);
    const auto slots = std::size_t(radius + 1);
    sums.assign(w, 0.0f);
    ring.resize(slots * w);
    auto row = [&](int y) { return alpha + std::size_t(y) * w; };
    for (int i = 0; i <= radius && i < height; ++i) {
        const float* in = row(i);
        for (std::size_t x = 0; x < w; ++x)
            sums[x] += in[x];
    }
    for (int i = 0; i < height; ++i) {
        float* line = row(i);
        std::copy(line, line + w, ring.data() + std::size_t(i) % slots * w);
        for (std::size_t x = 0; x < w; ++x)
            line[x] = sums[x] * norm;
        if (i - radius >= 0) {
            const float* gone = ring.data() + std::size_t(i - radius) % slots * w;
            for (std::size_t x = 0; x < w; ++x)
                sums[x] -= gone[x];
        }
        if (i + radius + 1 < height) {
            const float* coming = row(i + radius + 1);
            for (std::size_t x = 0; x < w; ++x)
                sums[x] += coming[x];
        }
    }
}

// std::lround for values from 0 to 2^23, without a library call per pixel.
int roundHalfUp(float x)
{
    const int whole = int(x);
    return whole + (x - float(whole) >= 0.5f ? 1 : 0);
}

} // namespace

QImage blurredShadow(QImage layer, const ShadowStyle& style, double scale)
{
    const int w = layer.width(), h = layer.height();
    if (w <= 0 || h <= 0)
        return {};
    if (layer.format() != QImage::Format_ARGB32_Premultiplied)
        layer.convertTo(QImage::Format_ARGB32_Premultiplied);
    // The work is done in the layer's own pixels, four bytes each: first its alpha as a float, at
    // last the shadow's colour. A large layer costs no second buffer.
    uchar* bits = layer.bits();
    const auto stride = std::size_t(layer.bytesPerLine());
    std::vector<float> planeRows;
    float* alpha = nullptr;
    if (stride == std::size_t(w) * sizeof(float)) {
        alpha = reinterpret_cast<float*>(bits);
    } else {
        planeRows.resize(std::size_t(w) * std::size_t(h));
        alpha = planeRows.data();
    }
    for (int y = 0; y < h; ++y) {
        const uchar* row = bits + std::size_t(y) * stride;
        float* out = alpha + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            QRgb pixel;
            std::memcpy(&pixel, row + std::size_t(x) * sizeof pixel, sizeof pixel);
            const float a = float(qAlpha(pixel)) / 255.0f;
            std::memcpy(out + x, &a, sizeof a);
        }
    }
    // Three box blurs approximate a Gaussian; the box widths follow from the standard deviation.
    const double sigma = style.radius / 2 * scale;
    if (sigma > 0.1) {
        const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
        int lower = int(std::floor(ideal));
        if (lower % 2 == 0)
            --lower;
        const int upper = lower + 2;
        const double m =
            std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3 * 3) / (-4.0 * lower - 4));
        std::vector<Quad> block, result;
        std::vector<float> sums, ring;
        for (int pass = 0; pass < 3; ++pass) {
            const int size = pass < m ? lower : upper;
            const int radius = (size - 1) / 2;
            if (radius <= 0)
                continue;
            blurRows(alpha, w, h, radius, block, result);
            blurColumns(alpha, w, h, radius, sums, ring);
        }
    }
    // Every pixel is the colour at one of 256 opacities.
    const QColor c = design::toQColor(style.color);
    const float colorAlpha = float(c.alphaF());
    std::array<QRgb, 256> shades;
    for (int a = 0; a < 256; ++a)
        shades[std::size_t(a)] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), a));
    for (int y = 0; y < h; ++y) {
        uchar* row = bits + std::size_t(y) * stride;
        const float* in = alpha + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            float blurred;
            std::memcpy(&blurred, in + x, sizeof blurred);
            const float a = std::clamp(blurred, 0.0f, 1.0f) * colorAlpha;
            const QRgb pixel = shades[std::size_t(std::clamp(roundHalfUp(a * 255), 0, 255))];
            std::memcpy(row + std::size_t(x) * sizeof pixel, &pixel, sizeof pixel);
        }
    }
    return layer;
}

} // namespace tarnwick::ui
