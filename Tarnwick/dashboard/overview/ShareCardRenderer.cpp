#include "dashboard/overview/ShareCardRenderer.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/overview/ShareCardView.h"
#include "ui/RenderToImage.h"
#include "ui/Views.h"

namespace tarnwick::dashboard::ShareCardRenderer {

std::string fileName(platform::Date now)
{
    return "Tarnwick-week-" + analytics::TarnwickFormat::dayKey(now) + ".png";
}

QImage render(const analytics::DashboardCalculator::WeekSummary& week, const analytics::DashboardSnapshot& snapshot)
{
    return ui::renderToImage(ui::component(ShareCardView{week, snapshot.apiEquivalent, snapshot.planEquivalent}),
                             scale);
}

} // namespace tarnwick::dashboard::ShareCardRenderer
