#pragma once

// What changed on screen between two recordings of a scene. Each drawing item gets a fingerprint
// (what it draws, where, under which groups) and the rectangle it may touch in root coordinates;
// a host keeps the fingerprints it last showed and repaints only where items appeared, went or
// changed. The painter skips items outside the repainted rectangle by the same bounds.
#include "ui/paint/DisplayList.h"

#include <QRectF>
#include <QSize>
#include <QTransform>
#include <cstdint>
#include <vector>

namespace tarnwick::ui {

struct PaintedItem
{
    std::uint64_t fingerprint = 0;
    QRectF bounds; // root coordinates, with antialiasing, glyph overhang and enclosing shadows
    std::size_t item = 0; // its index in the list
};

// The drawing items of the list in drawing order.
std::vector<PaintedItem> paintedItems(const DisplayList& list);
// The drawing items of the items [begin, end), under the groups open at `begin`.
std::vector<PaintedItem> paintedItems(const DisplayList& list, std::size_t begin, std::size_t end);

// Rectangles (root coordinates) covering every item of either list that has no identical
// counterpart in the other, drawn in the same order relative to the items both lists share.
// Outside them both lists paint the same pixels.
std::vector<QRectF> damage(const std::vector<PaintedItem>& before, const std::vector<PaintedItem>& after);

// What a range of items (groups included) draws, in the range's own coordinates.
std::uint64_t contentFingerprint(const std::vector<DisplayItem>& items, std::size_t begin, std::size_t end);

// Where an item may put ink, in its own coordinates.
QRectF inkExtent(const DisplayItem& item);

// The spill of a shadow group beyond its content, in the group's coordinates.
double shadowSpill(const ShadowStyle& shadow);

std::uint64_t hashRect(std::uint64_t h, const QRectF& r);
// A mapping (a scale and a translation) into an image of `size` pixels.
std::uint64_t hashMapping(std::uint64_t h, const QTransform& toImage, const QSize& size);
std::uint64_t hashPaint(std::uint64_t h, const Paint& paint);

} // namespace tarnwick::ui
