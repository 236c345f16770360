#include "ui/paint/RenderCache.h"

#include <QImage>
#include <gtest/gtest.h>
#include <map>

namespace tarnwick::ui {
namespace {

QImage filled(QRgb pixel)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(pixel);
    return image;
}

// An item is drawn into an image only from the second time its key is asked for, then reused; a
// new key (changed content) starts over.
TEST(RenderCache, keptItemsAreMadeOnTheSecondAskAndReused)
{
    RenderCache cache;
    int made = 0;
    const auto ask = [&](std::uint64_t key, QRgb pixel) {
        return cache.kept(key, [&] {
            ++made;
            return filled(pixel);
        });
    };
    EXPECT_TRUE(ask(1, 0xff0000ff).isNull());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(ask(1, 0xff0000ff), filled(0xff0000ff));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(ask(1, 0xffff0000), filled(0xff0000ff));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(ask(2, 0xffff0000).isNull());
    EXPECT_EQ(ask(2, 0xffff0000), filled(0xffff0000));
    EXPECT_EQ(made, 2);
}

// Past its bound the cache lets go of what recent frames did not ask for, never of all at once: an
// image asked for every frame is made once however many others come and go.
TEST(RenderCache, imagesAskedForEachFrameStayPastTheBound)
{
    RenderCache cache;
    std::map<std::uint64_t, int> made;
    const auto ask = [&](std::uint64_t key) {
        return cache.image(key, [&] {
            ++made[key];
            return filled(0xff000000 | QRgb(key));
        });
    };
    for (std::uint64_t frame = 0; frame < 500; ++frame) {
        EXPECT_EQ(ask(1), filled(0xff000001));
        for (std::uint64_t other = 0; other < 10; ++other)
            ask(1000 + frame * 10 + other);
    }
    EXPECT_EQ(made[1], 1);
    // One asked for long ago is made again.
    ask(1000);
    EXPECT_EQ(made[1000], 2);
}

// A layer is made once and drawn from the cache in the paints that follow (the frames of a
// fade); one not asked for in the paint after the one that made it goes before the next.
TEST(RenderCache, layersAreMadeOnceAndGoWhenTheNextPaintPassesThemOver)
{
    RenderCache cache;
    std::map<std::uint64_t, int> made;
    const auto ask = [&](std::uint64_t key) {
        return cache.layer(key, [&] {
            ++made[key];
            return RenderCache::DrawnLayer{filled(0xff000000 | QRgb(key)), 0};
        });
    };
    const std::size_t one = std::size_t(filled(0).sizeInBytes());
    for (int paint = 0; paint < 3; ++paint) {
        cache.beginPaint();
        EXPECT_EQ(ask(1).image, filled(0xff000001));
        if (paint == 0)
            ask(2);
    }
    EXPECT_EQ(made, (std::map<std::uint64_t, int>{{1, 1}, {2, 1}}));
    EXPECT_EQ(cache.imageBytes(), one);
    // A layer asked for again stays however many paints pass it over.
    for (int paint = 0; paint < 5; ++paint)
        cache.beginPaint();
    ask(1);
    EXPECT_EQ(made[1], 1);
}

// A spare lends its memory to the next large layer, which keeps it until its last copy goes; a
// small layer, a spare someone else still shares, or one let go at a clear gains nothing.
TEST(RenderCache, aSpareServesTheNextLargeLayerOnce)
{
    RenderCache cache;
    QImage spare(100, 100, QImage::Format_ARGB32_Premultiplied);
    spare.fill(Qt::transparent);
    const uchar* room = spare.constBits();
    cache.keepSpare(std::move(spare));
    EXPECT_EQ(cache.imageBytes(), 100u * 100 * 4);

    EXPECT_NE(cache.newLayerImage(QSize(10, 10)).constBits(), room);
    {
        QImage layer = cache.newLayerImage(QSize(90, 80));
        EXPECT_EQ(layer.constBits(), room);
        EXPECT_EQ(layer.size(), QSize(90, 80));
        EXPECT_EQ(layer.bytesPerLine(), 90 * 4);
        // Once: the next large layer gets memory of its own (asked while the spare's is in use,
        // so that the allocator cannot hand the same address back).
        EXPECT_NE(cache.newLayerImage(QSize(90, 80)).constBits(), room);
        layer.fill(0xff00ff00);
        const QImage copy = layer;
        layer = QImage();
        EXPECT_EQ(copy.pixel(89, 79), 0xff00ff00);
        EXPECT_EQ(cache.imageBytes(), 0u);
    }

    QImage shared(100, 100, QImage::Format_ARGB32_Premultiplied);
    const QImage other = shared;
    cache.keepSpare(shared);
    EXPECT_EQ(cache.imageBytes(), 0u);

    cache.keepSpare(QImage(100, 100, QImage::Format_ARGB32_Premultiplied));
    cache.clear();
    EXPECT_EQ(cache.imageBytes(), 0u);
}

// A warm-up draws into the spare when the size still holds; otherwise the spare goes before the
// new image is made, so that no two are held.
TEST(RenderCache, theSpareIsTakenBackWhenItFitsAndLetGoWhenItDoesNot)
{
    RenderCache cache;
    QImage spare(100, 100, QImage::Format_ARGB32_Premultiplied);
    const uchar* room = spare.constBits();
    cache.keepSpare(std::move(spare));
    QImage same = cache.takeSpare(QSize(100, 100));
    EXPECT_EQ(same.constBits(), room);
    EXPECT_EQ(cache.imageBytes(), 0u);
    cache.keepSpare(std::move(same));
    const QImage other = cache.takeSpare(QSize(120, 90));
    EXPECT_EQ(other.size(), QSize(120, 90));
    EXPECT_EQ(cache.imageBytes(), 0u);
}

// A window-sized layer or warm-up image may lie in memory of its own (huge pages): it is a plain
// image to draw in and to copy, and its memory goes with its last copy, spare or not.
TEST(RenderCache, largeNewImagesOutliveTheCacheAsOrdinaryImages)
{
    const QSize large(1140, 780);
    QImage copy;
    {
        RenderCache cache;
        QImage layer = cache.newLayerImage(large);
        ASSERT_EQ(layer.size(), large);
        EXPECT_EQ(layer.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(layer.bytesPerLine(), large.width() * 4);
        layer.fill(0xff102030);
        copy = layer;
        layer.setPixel(5, 5, 0xffffffff); // detaches: the copy keeps its pixels
        QImage warm = cache.takeSpare(large);
        warm.fill(0xff405060);
        cache.keepSpare(std::move(warm));
        QImage borrowed = cache.newLayerImage(large);
        EXPECT_EQ(borrowed.pixel(large.width() - 1, large.height() - 1), 0xff405060u);
        cache.clear();
        EXPECT_EQ(borrowed.pixel(0, 0), 0xff405060u);
    }
    EXPECT_EQ(copy.pixel(5, 5), 0xff102030u);
    EXPECT_EQ(copy.pixel(large.width() - 1, large.height() - 1), 0xff102030u);
}

} // namespace
} // namespace tarnwick::ui
