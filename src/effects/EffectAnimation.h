// One effect animation (an animation resource of the effect kind) shown on a scene layer: at a fixed place,
// or following an object's centre or one of its connection points with an offset. It plays for a time or
// until its animation has finished all its plays, or until a stop request reaches the last frame; then it
// is deletable and hidden, and the effect manager takes it away at its next update.
//
// The effect node sits in its layer; its animation node (rimo::Player) is the child that moves. A fixed
// effect places the effect node, a following effect places the animation node in layer space. Following
// effects are drawn by the layer capture with their object (in front of it, or behind it when the followed
// connection point is on the back side); the capture shows the effect node for that draw only.
//
// Opacity: alpha (the effect's own) times main alpha (the menu layer's fade), handed to the colour shader,
// a filter effect of kind ParticleAfterimage on the animation node.
//
// Times: the remaining time is kept in 1/300 s as a float, so a scaled frame time never loses a fraction.
#pragma once

#include "2d/Node.h"
#include "animation/Player.h"
#include "base/Types.h"
#include "data/Record.h"
#include "data/project/AnimationData.h"
#include "math/Vec2.h"

namespace rimo {

class Object;
class SceneLayer;
class Shader;

class EffectAnimation : public cocos2d::Node {
public:
    // An effect in the current scene's layer layerId; null when the layer or the animation node can't be
    // had (a missing layer writes one log line).
    static EffectAnimation* create(int layerId, data::AnimationData* animation, int zOrder);
    // An effect in the given layer (an object's own layer, which may be a menu layer).
    static EffectAnimation* create(SceneLayer* layer, data::AnimationData* animation, int zOrder);

    virtual bool init(int layerId, data::AnimationData* animation, int zOrder);
    virtual bool init(SceneLayer* layer, data::AnimationData* animation, int zOrder);

    RIMO_PROPERTY(Player*, player, Player)
    // Scene offset (y down) from the followed point.
    RIMO_PROPERTY(cocos2d::Vec2, offset, Offset)
    // The connection point followed; negative: the object's centre.
    RIMO_PROPERTY(int, targetObjectConnectId, TargetObjectConnectId)
    // Ends the effect when the remaining time runs out; else the animation's end does.
    RIMO_PROPERTY(bool, isCheckDuration, IsCheckDuration)
    // Drawn behind the followed object.
    RIMO_PROPERTY(bool, targetObjctBackside, TargetObjctBackside)

public:
    // The remaining time in 1/300 s (whole part); setting it replaces the float kept.
    virtual int getDuration300() const { return static_cast<int>(_duration300); }
    virtual void setDuration300(int duration300) { _duration300 = static_cast<float>(duration300); }
    float getRemaining300() const { return _duration300; }

    // One step: follow, count down or watch the animation, end or step the animation node.
    void update(float dt) override;
    // The animation node goes to the followed point plus the offset (only with a target object).
    void updatePosition();
    // Leaves the layer with cleanup; the animation node leaves the effect node.
    void remove();
    // Marked deletable, the animation node hidden.
    void deleteEffect();
    // Ends the effect when the animation reaches its last frame.
    void stopEffect() { _stopRequested = true; }
    bool isDeletable() const { return _deletable; }
    bool isStopRequested() const { return _stopRequested; }
    int getLayerId() const { return _layerId; }

    // Not retained: the object's finalize detaches its effects.
    void setTargetObject(Object* object) { _targetObject = object; }
    Object* getTargetObject() const { return _targetObject; }

    // alpha x main alpha.
    float getAlpha() const { return _alpha * _mainAlpha; }
    float getMainAlpha() const { return _mainAlpha; }
    void setAlpha(float alpha);
    void setMainAlpha(float alpha);
    void setFillColor(const cocos2d::Color4B& color);

protected:
    EffectAnimation() = default;
    // The opacity goes to the colour shader as it is.
    void setInnerAlpha(float alpha);
    // The animation node's kind-13 shader, put on at intensity 1 when it has none; null without a player.
    Shader* getColorShader();

private:
    int _layerId = 0;
    float _duration300 = 0.0f;
    bool _deletable = false;
    bool _stopRequested = false;
    Object* _targetObject = nullptr;
    float _alpha = 1.0f;
    float _mainAlpha = 1.0f;
};

} // namespace rimo
