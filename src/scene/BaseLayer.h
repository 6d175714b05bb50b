// The engine layer a scene is shown in (the game layer and the loading screen derive from it). It draws a
// scene through render textures: adding a scene puts the background's chain at the scene's order z and
// the scene layers' chains at z + 10, z + 20, ... from the back layer to layer 1, then the menu layers
// above them in steps of 10; removing the scene takes them off again. The whole view can be turned,
// mirrored, scaled and re-anchored over time, and keeps that across scenes until reset.
//
// Angles are degrees; times are seconds.
#pragma once

#include <string>

#include "2d/Layer.h"
#include "base/Array.h"
#include "data/Record.h"
#include "timing/TimerFlip.h"
#include "timing/TimerFloat.h"
#include "timing/TimerVec2.h"

namespace rimo {

class Scene;
class SceneLayer;

class BaseLayer : public cocos2d::Layer {
public:
    static BaseLayer* create();
    bool init() override;

    RIMO_PROPERTY(cocos2d::__Array*, args, Args)
    RIMO_PROPERTY(TimerFloat*, timerRotation, TimerRotation)
    // Flip factors: 1 normal, -1 mirrored, moving linearly between.
    RIMO_PROPERTY(TimerFlip*, timerFlipX, TimerFlipX)
    RIMO_PROPERTY(TimerFlip*, timerFlipY, TimerFlipY)
    RIMO_PROPERTY(TimerVec2*, timerScale, TimerScale)
    RIMO_PROPERTY(TimerVec2*, timerAnchorPoint, TimerAnchorPoint)

public:
    // Applies the timed rotation, scale, flips and anchor, in this order.
    void update(float dt) override;
    // The plain node rotation.
    void setRotation(float rotation) override;
    using cocos2d::Layer::addChild;
    void addChild(cocos2d::Node* child, int localZOrder, int tag) override;
    void addChild(cocos2d::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(cocos2d::Node* child, bool cleanup = true) override;

    void setRotation(float rotation, cocos2d::Vec2 anchor, float seconds);
    void setFlipX(bool flip, cocos2d::Vec2 anchor, float seconds);
    void setFlipY(bool flip, cocos2d::Vec2 anchor, float seconds);
    void setScale(cocos2d::Vec2 scale, float seconds);
    // The scale timer's current value (the node's own getScale is the engine's).
    cocos2d::Vec2 getScaleValue() const;
    using cocos2d::Layer::setScale;
    // Returns the anchor timer's current value.
    cocos2d::Vec2 setAnchorPoint(cocos2d::Vec2 anchor, float seconds);
    // The anchor timer's current value.
    cocos2d::Vec2 getAnchorPointValue() const;
    using cocos2d::Layer::setAnchorPoint;
    // Back to the untransformed view; running changes are dropped.
    void reset();

    void attachScene(Scene* scene);
    void detachScene(Scene* scene);

protected:
    BaseLayer() = default;
    // The drawing parts of a scene, background or scene layer go in at z; other nodes are added as given.
    // False when the node was not one of those.
    bool attachPart(cocos2d::Node* child, int localZOrder);
    void placeSceneLayer(SceneLayer* layer, int localZOrder);
    void takeOffSceneLayer(SceneLayer* layer);
};

} // namespace rimo
