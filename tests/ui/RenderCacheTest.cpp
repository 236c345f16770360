#include "ui/RenderCache.h"

#include <QImage>
#include <gtest/gtest.h>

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

} // namespace
} // namespace tarnwick::ui
