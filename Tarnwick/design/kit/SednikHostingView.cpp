#include "design/kit/SednikHostingView.h"

#include "design/kit/SednikRoot.h"

#include <QVBoxLayout>

namespace tarnwick::design {

SednikHostingView::SednikHostingView(const SednikTheme& theme, std::optional<ColorScheme> colorScheme,
                                     bool paintsBackground, const std::function<ui::View()>& content, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_colorScheme(colorScheme), m_paintsBackground(paintsBackground),
      m_hosting(new ui::HostView(wrap(content ? content() : ui::View()), this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_hosting->setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_hosting);
}

ui::View SednikHostingView::wrap(const ui::View& content) const
{
    // A forced scheme stands for the view's own appearance: the root resolves its palette for it too.
    const ui::View root = m_paintsBackground ? sednikSurface(content, m_theme) : sednikTheme(content, m_theme);
    return m_colorScheme ? root.colorScheme(*m_colorScheme) : root;
}

void SednikHostingView::update(const std::function<ui::View()>& content)
{
    m_hosting->setContent(wrap(content ? content() : ui::View()));
}

void SednikHostingView::setSystemColorScheme(ColorScheme scheme)
{
    if (!m_colorScheme)
        m_hosting->setColorScheme(scheme);
}

} // namespace tarnwick::design
