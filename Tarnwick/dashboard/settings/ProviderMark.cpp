#include "dashboard/settings/ProviderMark.h"

#include "dashboard/settings/ProviderLogos.h"
#include "menubar/BrandLogo.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {
namespace {

// The system grey behind a logo whose provider colour does not parse.
constexpr design::Color systemGray{0.557, 0.557, 0.576, 1};

} // namespace

ui::View ProviderMark::body(ui::Context& context) const
{
    const auto& logos = context.get<ProviderLogosKey>();
    const auto logo = logos ? logos->logo(descriptor.id()) : std::nullopt;
    if (!logo)
        return menubar::brandLogo(descriptor.identity, size);

    const design::Color tint = design::Color::fromHex(descriptor.identity.colorHex).value_or(systemGray);
    const ui::Paint gradient =
        ui::Gradient::evenly({tint.opacity(0.95), tint.opacity(0.62)}, ui::UnitPoint::topLeading, ui::UnitPoint{1, 1});
    const double side = logoSide(size);
    return ui::zstack({
                          ui::Shape::roundedRectangle(cornerRadius(size)).fill(gradient),
                          ui::image(*logo, {.resizable = true}).frame({.width = side, .height = side}),
                      })
        .frame({.width = size, .height = size});
}

ui::View providerMark(const limits::ProviderDescriptor& descriptor, double size)
{
    return ui::component(ProviderMark{descriptor, size});
}

} // namespace tarnwick::dashboard
