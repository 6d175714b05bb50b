/*
 * Queues the ImGui frame as one render command in a single camera pass of the scene. The scene's
 * passes call visit, which picks the pass and calls draw; the drawing itself happens later, when
 * the renderer runs the command.
 */
#include "imgui/ImGuiLayer.h"

#include <vector>

#include "2d/Camera.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "imgui/IMGUIGLViewImpl.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

ImGuiLayer* ImGuiLayer::create() {
    auto* layer = new ImGuiLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

namespace {

// The camera of the scene's last drawing pass: its last visible camera in drawing order.
const Camera* lastDrawingCamera(Scene* scene) {
    const std::vector<Camera*>& cameras = scene->getCameras();
    // Walks backwards, so with cameras A, B and C where C is hidden, the result is B. Without a
    // visible camera it is null and no frame is queued.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        if ((*it)->isVisible()) return *it;
    }
    return nullptr;
}

} // namespace

void ImGuiLayer::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    const Camera* visiting = Camera::getVisitingCamera();
    Scene* scene = getScene();
    // Outside a scene's passes: as any node.
    if (!visiting || !scene) {
        Layer::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Calls draw directly instead of Layer::visit, which leaves the choice of pass to this test
    // alone.
    if (isVisible() && visiting == lastDrawingCamera(scene)) draw(renderer, parentTransform, parentFlags);
}

void ImGuiLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    (void)transform;
    (void)flags;
    _command.init(_globalZOrder);
    // Runs when the renderer reaches the command, so the view is looked up then. The cast gives
    // null for any other kind of view.
    _command.func = [] {
        if (auto* view = dynamic_cast<IMGUIGLViewImpl*>(Director::getInstance()->getOpenGLView())) view->renderImGui();
    };
    // The command is passed by address, which is why it is a member and not a local.
    renderer->addCommand(&_command);
}

NS_CC_END
