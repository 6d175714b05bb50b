// The around-character view: a covered character stays visible either as a silhouette drawn over what covers
// it (view type 0) or through a window cut around it (1 an ellipse, 2 a rectangle). The view draws only in a
// frame whose overlap flags share a bit with the target bits of the setting and of the drawing pass.
#include <algorithm>
#include <cmath>

#include "object/Object.h"
#include "platform/GL.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

constexpr int kViewSilhouette = 0;
constexpr int kViewEllipse = 1;
constexpr int kViewRectangle = 2;
constexpr int kEllipsePoints = 360;

} // namespace

// Gives -1 when there is no current action or the action carries no data, so callers must be ready
// for an id that names no motion.
int Object::getCurrentAnimMotionId() const {
    ObjectAction* action = getCurrentObjectAction();
    return action && action->getObjectActionData() ? action->getObjectActionData()->getAnimMotionId() : -1;
}

// A missing action is passed on as null data together with the fallback -1, which leaves the
// choice of direction to getAnimDirectionId().
int Object::getCurrentAnimDirectionId() {
    ObjectAction* action = getCurrentObjectAction();
    return getAnimDirectionId(getObjectData(), action ? action->getObjectActionData() : nullptr, -1);
}

// Everything is switched off first, so each early return leaves the object without a view, also
// when an earlier call had set one up. At most one of silhouette and mask ends up enabled, and the
// two draw methods test those flags before they use a node.
void Object::setUpArroundCharacterView() {
    setOverlapEffectTargetBits(0);
    setSilhouetteEnabled(false);
    setTransparentMaskEnabled(false);
    data::ObjectData* type = getObjectData();
    data::ObjectAroundCharacterViewSettingData* s = type ? type->getAroundCharacterViewSetting() : nullptr;
    if (!getPlayer() || !type->getAroundCharacterViewSettingFlag() || !s) return;
    const int bits = (s->getTileOn() ? OVERLAP_EFFECT_TARGET_TILE : 0) | (s->getObjectOn() ? OVERLAP_EFFECT_TARGET_OBJ : 0);
    setOverlapEffectTargetBits(bits);
    // With no target bit the draw methods could never pass their bit test, so no node is built.
    if (bits == 0) return;
    const int viewType = static_cast<int>(s->getViewType());
    if (viewType == kViewSilhouette) {
        setSilhouetteNode(ObjectSilhouetteImage::create(this));
        setSilhouetteEnabled(getSilhouetteNode() != nullptr);
        return;
    }
    DrawNode* mask = DrawNode::create();
    if (!mask) return;
    mask->setLineWidth(2);
    // The alpha is the share of the picture that remains inside the window: a transparency of 70
    // gives 0.3, 100 gives 0 and 0 gives 1, which changes nothing.
    const Color4F colour(0, 0, 0, 1.0f - s->getTransparency() / 100.0f);
    // Both shapes are built around the node's own origin, so the position set at drawing time is
    // the centre of the window.
    const Vec2 half(s->getWidth() / 2.0f, s->getHeight() / 2.0f);
    if (viewType == kViewRectangle) {
        mask->drawSolidRect(-half, half, colour);
    } else if (viewType == kViewEllipse) {
        Vec2 points[kEllipsePoints];
        for (int i = 0; i < kEllipsePoints; ++i) {
            // The factor is pi / 180, which makes one point per degree. Point 0 lies at the right
            // end of the ellipse and point 90 at its top.
            const float angle = i * 0.017453292f;
            points[i] = Vec2(std::cos(angle) * getScaleX() * half.x, std::sin(angle) * getScaleY() * half.y);
        }
        mask->drawPolygon(points, kEllipsePoints, colour, 0, colour);
    }
    // The mask stays hidden outside drawTransparentMaskNode(), which shows it just for its own
    // visit.
    mask->setVisible(false);
    mask->setPosition(Vec2::ZERO);
    // Zero and source alpha: the window scales down what is already drawn by the mask's alpha.
    mask->setBlendFunc(BlendFunc{GL_ZERO, GL_SRC_ALPHA});
    setTransparentMaskNode(mask);
    setTransparentMaskEnabled(true);
}

// Adds the object bit to the overlap flags when something in front covers the character's centre.
// It never clears the bit and leaves the others as they are, so a result from before stays set
// until the flags are reset elsewhere.
void Object::updateOverlapByObjects() {
    if (!(getOverlapEffectTargetBits() & OVERLAP_EFFECT_TARGET_OBJ) || !_sceneLayer) return;
    Scene* scene = getScene();
    if (!scene) return;
    __Array* front = scene->getObjectAllFront(_sceneLayer->getType(), getLayerId());
    if (!front) return;
    const Player* player = getPlayer();
    const Vec2 centre = player ? player->getCenterNodePosition()
                               : Scene::getPositionCocos2dFromScene(getCenterPosition(), getSceneData());
    // One pixel at the centre stands for the whole character, so an object that covers just an arm
    // or a foot does not count.
    const Rect self(centre.x, centre.y, 1, 1);
    for (Ref* item : *front) {
        auto* other = dynamic_cast<Object*>(item);
        if (!other || other == this) continue;
        const Size size = other->getContentSize();
        const Vec2 p = Scene::getPositionCocos2dFromScene(other->getPosition(), getSceneData());
        const Rect rect(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height);
        // Touching edges count as a hit: a rect from x 80 to 120 is met by a centre x from 79 to
        // 120, provided the y ranges meet too.
        if (rect.intersectsRect(self)) {
            setOverlapFlags(getOverlapFlags() | OVERLAP_EFFECT_TARGET_OBJ);
            // One covering object is enough, since the flag holds no count.
            return;
        }
    }
}

void Object::drawSilhouette(Renderer* renderer, Mat4 transform, int targetBits) {
    ObjectSilhouetteImage* silhouette = getSilhouetteNode();
    if (!getSilhouetteEnabled() || !silhouette || !isVisible() || !isVisitableByVisitingCamera()) return;
    // The same bit must be set in all three values. If the pass asks for tiles and only the object
    // bit is in the overlap flags, the result is 0 and nothing is drawn.
    if ((targetBits & getOverlapEffectTargetBits() & getOverlapFlags()) == 0) return;
    // A hidden node is skipped by visit(), so it is shown for this one call and hidden again to
    // keep it out of other passes.
    silhouette->setVisible(true);
    silhouette->visit(renderer, transform);
    silhouette->setVisible(false);
}

void Object::drawTransparentMaskNode(Renderer* renderer, Mat4 transform, int targetBits) {
    DrawNode* mask = getTransparentMaskNode();
    Player* player = getPlayer();
    if (!getTransparentMaskEnabled() || !mask || !player || !isVisible() || !isVisitableByVisitingCamera()) return;
    if ((targetBits & getOverlapEffectTargetBits() & getOverlapFlags()) == 0) return;
    const Size size = getContentSize();
    const Vec2 origin = getBasePlayer() ? getBasePlayer()->getOrigin() : Vec2::ZERO;
    // The place is worked out anew at each draw, because the object may have moved. Cocos2d's y
    // axis points up, hence the negative height: a content size of 32 by 48 adds (16, -24).
    mask->setPosition(Scene::getPositionCocos2dFromScene(getPosition(), getSceneData()) + origin +
                      Vec2(size.width, -size.height) * 0.5f);
    mask->setVisible(true);
    mask->visit(renderer, transform, 0);
    mask->setVisible(false);
}

} // namespace rimo
