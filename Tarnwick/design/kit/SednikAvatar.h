#pragma once

// A round avatar: the image filling the circle, or without one the given initials on `muted`.
// The initials are shown exactly as passed.
#include "design/kit/SednikAvatarSize.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <QImage>
#include <optional>
#include <string>

namespace tarnwick::design {

struct SednikAvatar
{
    std::string initials;
    SednikAvatarSize size = SednikAvatarSize::medium;
    std::optional<QImage> image;

    ui::View body(ui::Context& context) const;
};

ui::View sednikAvatar(std::string initials, SednikAvatarSize size = SednikAvatarSize::medium,
                      std::optional<QImage> image = std::nullopt);

} // namespace tarnwick::design
