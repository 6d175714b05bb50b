// The layer that draws the ImGui frame: added as the topmost child of the running scene, it queues one
// command per rendered frame that opens an ImGui frame, runs the CCIMGUI callbacks and renders the result
// over the game. The scene draws once per camera; the frame goes into the pass of its last camera, whatever
// that camera draws, so that it lies over what every camera drew (a game's own cameras included). Nothing is
// drawn when the window has no ImGui renderer (IMGUIGLViewImpl).
#pragma once

#include "2d/Layer.h"
#include "renderer/CustomCommand.h"

NS_CC_BEGIN

class ImGuiLayer : public Layer {
public:
    static ImGuiLayer* create();
    using Layer::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ImGuiLayer() = default;
    CustomCommand _command;
};

NS_CC_END
