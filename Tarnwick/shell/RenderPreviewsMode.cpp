#include "shell/RenderPreviewsMode.h"

#include "model/AppModel.h"
#include "platform/clock/Clock.h"
#include "platform/dispatch/QtMainExecutor.h"
#include "platform/files/Paths.h"
#include "services/ProductionServices.h"
#include "shell/PreviewRenderer.h"

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tarnwick::app {

std::optional<std::string> renderPreviewsFolder(const std::vector<std::string>& arguments)
{
    const auto flag = std::find(arguments.begin(), arguments.end(), "--render-previews");
    if (flag == arguments.end() || std::next(flag) == arguments.end())
        return std::nullopt;
    return *std::next(flag);
}

std::optional<int> runRenderPreviews(int& argc, char** argv, CommandLineIO io)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto folderArgument = renderPreviewsFolder(arguments);
    if (!folderArgument)
        return std::nullopt;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(*folderArgument, error);
    if (error)
        folder = *folderArgument;
    folder = folder.lexically_normal();
    // A folder that cannot be made shows as the renders' write failures.
    std::filesystem::create_directories(folder, error);

    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    // The saved state only: nothing is refreshed, the posted work never runs.
    platform::QtMainExecutor main;
    platform::SystemClock clock;
    const auto model = AppModel::create(productionServices(platform::Paths::fromEnvironment(), main, clock), main, clock);
    model->loadCursorActivityNow();
    const auto issues = PreviewRenderer::renderAll(folder, model);

    auto issueList = platform::json::JsonValue::array();
    for (const auto& issue : issues)
        issueList.push(issue);
    auto document = platform::json::JsonValue::object();
    document.set("directory", folder.string());
    document.set("issues", std::move(issueList));
    document.set("passed", issues.empty());
    printDocument(document, io.out);
    return issues.empty() ? 0 : 1;
}

} // namespace tarnwick::app
