/*
 * Captures a clipped node into an off-screen texture on the first visible visit, then goes on
 * showing that texture without the node.
 */
#include "collision/PhysicsPartPicture.h"

#include "platform/GL.h"
#include "renderer/GLStateCache.h"

using namespace cocos2d;

namespace rimo {

PhysicsPartPicture* PhysicsPartPicture::create(ClippingNode* clip, int width, int height) {
    if (!clip || width < 1 || height < 1 || !GL::isContextReady()) return nullptr;
    auto* picture = new PhysicsPartPicture();
    // The stencil needs a stencil buffer of the texture's own.
    if (!picture->initWithWidthAndHeight(width, height, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8)) {
        // A new Ref starts with one reference, so this release deletes the failed picture.
        picture->release();
        return nullptr;
    }
    picture->autorelease();
    picture->setClip(clip);
    return picture;
}

void PhysicsPartPicture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (isVisible() && renderer) {
        if (!_drawn && getClip()) {
            // Clears to transparent black, depth 1 and stencil 0, so the clip's stencil test
            // starts from known values.
            beginWithClear(0, 0, 0, 0, 1, 0);
            getClip()->visit(renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
            end();
            _drawn = true;
        } else if (_drawn && getClip()) {
            setClip(nullptr);
        }
    }
    RenderTexture::visit(renderer, parentTransform, parentFlags);
}

} // namespace rimo
