#pragma once

// A widget that hosts kit content inside the kit root, optionally forcing a colour scheme. The
// window or panel that holds it decides its size; the content's ideal size never resizes it.
// It paints nothing of its own, so what lies behind shows wherever the content does not draw.
#include "design/ColorScheme.h"
#include "design/SednikTheme.h"
#include "ui/View.h"
#include "ui/host/HostView.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace tarnwick::design {

class SednikHostingView : public QWidget
{
public:
    // The content closure runs once, here. Without a colour scheme the content follows the one
    // given to setSystemColorScheme.
    SednikHostingView(const SednikTheme& theme, std::optional<ColorScheme> colorScheme, bool paintsBackground,
                      const std::function<ui::View()>& content, QWidget* parent = nullptr);

    // Replaces the hosted content, wrapped like the first.
    void update(const std::function<ui::View()>& content);
    // The desktop's appearance; ignored when the scheme was forced at creation.
    void setSystemColorScheme(ColorScheme scheme);
    bool isOpaque() const { return false; }
    ui::HostView& hosting() { return *m_hosting; }

private:
    ui::View wrap(const ui::View& content) const;

    SednikTheme m_theme;
    std::optional<ColorScheme> m_colorScheme;
    bool m_paintsBackground;
    ui::HostView* m_hosting;
};

} // namespace tarnwick::design
