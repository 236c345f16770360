#pragma once

// Hands the app model and the desktop's appearance to the hosts of the application's windows.
#include "design/ColorScheme.h"
#include "model/AppModel.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/observe/Signal.h"
#include "ui/host/HostView.h"

#include <memory>

namespace tarnwick::app {

// Puts the model into the host's environment and rebuilds the host whenever the model is about
// to change; the connection ends that.
[[nodiscard]] platform::Connection hostModel(ui::HostView& host, const std::shared_ptr<AppModel>& model,
                                             std::shared_ptr<platform::Clipboard> clipboard = nullptr);

// The colour scheme and the reduce-motion setting for the host's views.
void setHostAppearance(ui::HostView& host, design::ColorScheme scheme, bool reduceMotion);

} // namespace tarnwick::app
