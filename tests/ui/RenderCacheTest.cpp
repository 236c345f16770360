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

} // namespace
} // namespace tarnwick::ui
