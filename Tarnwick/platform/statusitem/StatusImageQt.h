#pragma once

// Between the tray's plain pixels and Qt images.
#include "platform/statusitem/StatusImage.h"

#include <QImage>

namespace tarnwick::platform {

StatusImage toStatusImage(const QImage& image);
// An ARGB32 image; a null one for a null StatusImage.
QImage toQImage(const StatusImage& image);

} // namespace tarnwick::platform
