#include "imgui/ImGuiLayer.h"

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

void ImGuiLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    (void)transform;
    (void)flags;
    _command.init(_globalZOrder);
    _command.func = [] {
        if (auto* view = dynamic_cast<IMGUIGLViewImpl*>(Director::getInstance()->getOpenGLView())) view->renderImGui();
    };
    renderer->addCommand(&_command);
}

NS_CC_END
