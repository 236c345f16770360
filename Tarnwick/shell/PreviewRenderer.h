#pragma once

// Draws the quick panel and every dashboard tab offscreen from the app model and writes them as
// PNG files (two pixels per point) into a folder, for visual checks without a window. Main
// thread, after the GUI application exists.
#include "model/AppModel.h"
#include "ui/View.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarnwick::app::PreviewRenderer {

struct Job
{
    std::string name; // the file name without ".png"
    std::function<ui::View()> view;
};

// "panel-dark", "panel-light", "app-<tab>-dark" for every tab, "app-overview-light"; the
// dashboard jobs select their tab in the model when their view is built.
std::vector<Job> jobs(const std::shared_ptr<AppModel>& model);

// Writes "<name>.png" for every job into `folder`, replacing files of that name; returns one
// "<name>: <reason>" per job that failed, in job order.
std::vector<std::string> renderAll(const std::filesystem::path& folder, const std::shared_ptr<AppModel>& model);

} // namespace tarnwick::app::PreviewRenderer
