// The picture of an uncoloured physics part: its image clipped to the part's outline, drawn once into a
// texture of the part's size and shown from that texture afterwards. The clipped drawing is queued the
// first time the picture is drawn with a display (the part may be made before there is one); the clipping
// node is let go at the draw after that, when the queue that used it has run.
#pragma once

#include "2d/ClippingNode.h"
#include "2d/RenderTexture.h"
#include "data/Record.h"

namespace rimo {

class PhysicsPartPicture : public cocos2d::RenderTexture {
public:
    // clip holds the stencil and the picture in the part's own coordinates (origin at its bottom-left);
    // width and height are whole pixels, at least 1. Null without a display.
    static PhysicsPartPicture* create(cocos2d::ClippingNode* clip, int width, int height);

    // Whether the clipped picture has been queued into the texture.
    bool isDrawn() const { return _drawn; }
    using cocos2d::RenderTexture::visit;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;

    RIMO_PROPERTY(cocos2d::ClippingNode*, clip, Clip)

private:
    PhysicsPartPicture() = default;
    bool _drawn = false;
};

} // namespace rimo
