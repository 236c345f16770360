#include "shell/PreviewRenderer.h"

#include "dashboard/DashboardView.h"
#include "design/TarnwickStyle.h"
#include "design/kit/PreviewRender.h"
#include "design/kit/SednikRoot.h"
#include "menubar/QuickPanelView.h"
#include "model/AppModelKey.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIO.h"
#include "ui/RenderToImage.h"
#include "ui/Views.h"

#include <QBuffer>
#include <QImageWriter>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick::app::PreviewRenderer {

namespace {

constexpr double scale = 2;

ui::View panelJob(const std::shared_ptr<AppModel>& model, design::ColorScheme scheme)
{
    const design::Color background = scheme == design::ColorScheme::dark ? design::Color{0.16, 0.17, 0.20, 1}
                                                                         : design::Color{0.82, 0.84, 0.88, 1};
    // The scheme is set around the theme root too, so the kit's palette follows it.
    return design::sednikTheme(ui::component(menubar::QuickPanelView{[] {}, [] {}, [] {}, [](double) {}})
                                   .environment<AppModelKey>(model)
                                   .colorScheme(scheme),
                               design::TarnwickStyle::theme())
        .frame(ui::View::Frame{.width = menubar::QuickPanelView::width})
        .padding(14)
        .background(ui::Paint(background))
        .colorScheme(scheme);
}

ui::View dashboardJob(const std::shared_ptr<AppModel>& model, AppTab tab, design::ColorScheme scheme)
{
    model->activeTab = tab;
    return design::sednikTheme(ui::component(dashboard::DashboardView{})
                                   .environment<AppModelKey>(model)
                                   .colorScheme(scheme)
                                   .environment<design::IsPreviewRenderKey>(true),
                               design::TarnwickStyle::theme())
        .frame(ui::View::Frame{.width = 1140})
        .frame(ui::View::FlexibleFrame{.minHeight = 780})
        .colorScheme(scheme);
}

// A plain write: the file is truncated and written in place.
platform::Result<void> writeFile(const std::filesystem::path& path, const QByteArray& bytes)
{
    platform::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return platform::posixError(errno, "Could not write", path);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const auto n = ::write(fd.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return platform::posixError(n < 0 ? errno : EIO, "Could not write", path);
        written += n;
    }
    if (::close(fd.release()) != 0)
        return platform::posixError(errno, "Could not write", path);
    return {};
}

} // namespace

std::vector<Job> jobs(const std::shared_ptr<AppModel>& model)
{
    using design::ColorScheme;
    std::vector<Job> list{
        {"panel-dark", [model] { return panelJob(model, ColorScheme::dark); }},
        {"panel-light", [model] { return panelJob(model, ColorScheme::light); }},
    };
    for (const auto tab : allAppTabs)
        list.push_back({"app-" + std::string(rawValue(tab)) + "-dark",
                        [model, tab] { return dashboardJob(model, tab, ColorScheme::dark); }});
    list.push_back({"app-overview-light", [model] { return dashboardJob(model, AppTab::overview, ColorScheme::light); }});
    return list;
}

std::vector<std::string> renderAll(const std::filesystem::path& folder, const std::shared_ptr<AppModel>& model)
{
    std::vector<std::string> issues;
    for (const auto& job : jobs(model)) {
        const QImage image = ui::renderToImage(job.view(), scale);
        if (image.isNull()) {
            issues.push_back(job.name + ": no image");
            continue;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image) || png.isEmpty()) {
            issues.push_back(job.name + ": no png");
            continue;
        }
        if (const auto written = writeFile(folder / (job.name + ".png"), png); !written)
            issues.push_back(job.name + ": " + written.error().message);
    }
    return issues;
}

} // namespace tarnwick::app::PreviewRenderer
