#include "shell/Tray.h"

#include "design/QtConversion.h"
#include "menubar/StatusMeterRenderer.h"
#include "platform/statusitem/StatusImageQt.h"
#include "platform/statusitem/StatusLabelColor.h"
#include "shell/StatusItemText.h"

#include <QFontMetricsF>

namespace tarnwick::app {

Tray::Tray(std::unique_ptr<platform::StatusItem> item, platform::MainExecutor& main, Look look, Events events)
    : m_item(std::move(item)), m_main(main), m_look(std::move(look)), m_events(std::move(events)),
      m_alive(std::make_shared<Tray*>(this))
{
    m_item->setClickHandler([this](const platform::StatusClick& click) {
        if (m_events.clicked)
            m_events.clicked(click);
    });
    m_item->setFormHandler([this](platform::StatusItemForm form) { formChanged(form); });
    m_item->setTrayStartingHandler([this] {
        // A tray on its way back: its grace counts from now.
        if (m_presence == TrayPresence::lost || m_presence == TrayPresence::unknown) {
            trace("trayStarting");
            startGrace(m_presence == TrayPresence::lost ? trayLossGrace : noTrayGrace);
        }
    });
}

Tray::~Tray()
{
    *m_alive = nullptr;
}

void Tray::trace(std::string_view step) const
{
    if (m_events.trace)
        m_events.trace(step);
}

void Tray::formChanged(platform::StatusItemForm form)
{
    if (form != platform::StatusItemForm::none) {
        const bool wasGone = m_presence == TrayPresence::gone;
        m_presence = TrayPresence::shown;
        ++m_grace;
        if (wasGone) {
            trace("trayBack");
            if (m_events.back)
                m_events.back();
        }
        return;
    }
    switch (m_presence) {
    case TrayPresence::unknown:
        startGrace(noTrayGrace);
        break;
    case TrayPresence::shown:
    case TrayPresence::lost:
        m_presence = TrayPresence::lost;
        startGrace(trayLossGrace);
        break;
    case TrayPresence::gone:
        break;
    }
}

void Tray::startGrace(std::chrono::milliseconds grace)
{
    m_main.postAfter(grace, [alive = std::weak_ptr<Tray*>(m_alive), grace = ++m_grace] {
        const auto self = alive.lock();
        if (!self || !*self)
            return;
        Tray& tray = **self;
        if (grace != tray.m_grace || tray.m_presence == TrayPresence::gone || tray.m_presence == TrayPresence::shown ||
            tray.m_item->isAvailable())
            return;
        tray.m_presence = TrayPresence::gone;
        tray.trace("noTray");
        if (tray.m_events.gone)
            tray.m_events.gone();
    });
}

void Tray::setMenu(std::vector<platform::StatusMenuEntry> entries)
{
    m_item->setMenu(std::move(entries));
}

void Tray::show(const limits::LimitsState& state)
{
    const SettingsStore& settings = *m_look.settings;
    const auto scheme = m_look.colorScheme ? m_look.colorScheme() : platform::DesktopColorScheme::light;
    // The panel's colour where the desktop fixes it; elsewhere the meter reads on any.
    const auto panelRgb = platform::statusPanelColor(m_look.currentDesktop, scheme);
    const auto panel = panelRgb ? std::optional(design::Color::fromRgb(*panelRgb)) : std::nullopt;
    const auto label = design::Color::fromRgb(platform::statusLabelColor(m_look.currentDesktop, scheme));
    const auto now = m_look.clock->now();
    const auto meter = menubar::StatusMeterRenderer::render(state, settings, now);
    std::vector<platform::StatusImage> squares;
    for (const int side : platform::trayIconSides)
        squares.push_back(platform::toStatusImage(meter.image.renderTraySquare(side, label, panel)));
    m_item->setImage(squares);
    double length = meter.length;

    const auto title = runwayTitle(state, settings.showRunwayText.get(), settings.menuBarStyle.get(), now);
    if (title) {
        design::FontDescription font{.size = 11, .weight = design::FontWeight::semibold};
        length += QFontMetricsF(design::toQFont(font)).horizontalAdvance(QString::fromStdString(*title)) + 8;
        m_item->setTitle(" " + *title);
    } else {
        m_item->setTitle("");
    }
    m_length = length;
    m_item->setToolTip(statusTooltipTitle(state, title), statusTooltip(state, now));
    m_item->setAccessibleName(statusAccessibleName(state));
}

} // namespace tarnwick::app
