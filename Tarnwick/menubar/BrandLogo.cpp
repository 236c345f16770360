#include "menubar/BrandLogo.h"

#include "design/TarnwickPalette.h"
#include "ui/Views.h"

#include <QString>
#include <algorithm>

namespace tarnwick::menubar {

std::string BrandLogo::initial(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    if (text.isEmpty())
        return {};
    const int length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toUpper().toStdString();
}

double BrandLogo::ringLineWidth(double size)
{
    return std::max(0.11 * size, 1.4);
}

ui::View BrandLogo::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const design::Color accent = palette.accent(identity);
    const double shadowOpacity = scheme == design::ColorScheme::dark ? 0.35 : 0.2;
    const design::Color white = design::Color::white();
    const design::FontDescription glyphFont{.size = 0.5 * size, .weight = design::FontWeight::bold};

    ui::View glyph;
    switch (identity.glyph) {
    case limits::ProviderGlyph::ring:
        glyph = ui::Shape::circle().strokeBorder(white, ringLineWidth(size)).frame(
            {.width = 0.52 * size, .height = 0.52 * size});
        break;
    case limits::ProviderGlyph::asterisk:
        glyph = ui::symbol("asterisk").font(glyphFont).foreground(white);
        break;
    case limits::ProviderGlyph::cursor:
        glyph = ui::symbol("cursorarrow").font(glyphFont).foreground(white);
        break;
    case limits::ProviderGlyph::letter:
        glyph = ui::text(initial(identity.name))
                    .font({.size = 0.5 * size, .weight = design::FontWeight::heavy})
                    .foreground(white)
                    .lineLimit(1)
                    .fixedSize();
        break;
    }

    return ui::zstack({
                          ui::Shape::roundedRectangle(0.3 * size)
                              .fill(palette.gradient(identity))
                              .shadow(accent.opacity(shadowOpacity), 0.14 * size, 0, 1),
                          glyph,
                      })
        .frame({.width = size, .height = size})
        .accessibilityElement()
        .accessibilityLabel(identity.name);
}

ui::View brandLogo(const limits::ProviderIdentity& identity, double size)
{
    return ui::component(BrandLogo{identity, size});
}

ui::View brandLogo(limits::ProviderKind provider, double size)
{
    return brandLogo(limits::ProviderIdentity::forKind(provider), size);
}

} // namespace tarnwick::menubar
