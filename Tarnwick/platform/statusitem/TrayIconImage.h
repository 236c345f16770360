#pragma once

// Trays show square icons: the meter (wider than tall) is drawn centred into squares of the
// sizes trays ask for, scaled to fit.
#include "platform/statusitem/StatusImage.h"

#include <QImage>
#include <vector>

namespace tarnwick::platform {

// `image` scaled to fit a transparent `side` × `side` square (keeping its proportions) and
// centred in it; ARGB32, not premultiplied. A null image gives a transparent square.
QImage squareTrayIcon(const QImage& image, int side);

// The square icons of the meter for trays of the usual sizes: small sides from the 1× image,
// large ones from the 2×, smallest first. Empty when both are null.
std::vector<QImage> trayIconSquares(const StatusImage& oneX, const StatusImage& twoX);

} // namespace tarnwick::platform
