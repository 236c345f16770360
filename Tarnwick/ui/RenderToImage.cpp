#include "ui/RenderToImage.h"

#include "ui/Scene.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QPainter>
#include <cmath>

namespace tarnwick::ui {
namespace {

// Appear actions may change state, which builds again; a view that keeps doing so is cut off.
constexpr int maximumSettlingPasses = 8;

void settle(Scene& scene, const View& view, const ProposedSize& proposal, const Environment& environment)
{
    scene.setEnvironment(environment);
    scene.setContent(view);
    scene.setProposal(proposal);
    for (int i = 0; i < maximumSettlingPasses && scene.needsUpdate(); ++i)
        scene.update();
}

} // namespace

QImage renderToImage(const View& view, double scale, const ProposedSize& proposal, const Environment& environment)
{
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    Scene scene(Scene::Options{nullptr, true});
    settle(scene, view, proposal, environment);
    const QSizeF size = scene.size();
    const int width = int(std::ceil(size.width() * scale - 1e-6));
    const int height = int(std::ceil(size.height() * scale - 1e-6));
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    RenderCache cache;
    QPainter painter(&image);
    paintDisplayList(painter, scene.displayList(), cache);
    return image;
}

RenderedList renderToDisplayList(const View& view, const ProposedSize& proposal, const Environment& environment)
{
    Scene scene(Scene::Options{nullptr, true});
    settle(scene, view, proposal, environment);
    return {scene.displayList(), scene.size()};
}

} // namespace tarnwick::ui
