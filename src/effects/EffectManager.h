// Owns every effect animation shown in the running scene, in creation order. The scene frame steps them
// once, after the particles, with the scene's game speed for effects (menu layers: for the menu); finished
// effects leave at the next step. Effects of the layers switched inactive are frozen (the disabled-layer
// list, rebuilt by the command that activates layers). The layer capture asks for each object's effects;
// on menu layers, drawn whole, each step ends by putting the effects and particle emitters that follow an
// object next to it in its layer's order.
//
// Durations are in 1/300 s; -1 plays until the animation has finished all its plays.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "data/project/AnimationData.h"
#include "effects/EffectAnimation.h"
#include "math/Vec2.h"

namespace rimo {

class Object;
class ParticleManager;
class SceneLayer;

class EffectManager : public cocos2d::Ref {
public:
    static EffectManager* getInstance();
    static void purge();
    virtual bool init();

    RIMO_PROPERTY(cocos2d::__Array*, effectList, EffectList)
    // cocos2d::__Integer layer ids.
    RIMO_PROPERTY(cocos2d::__Array*, disabledLayerIdList, DisabledLayerIdList)

public:
    // An effect at a scene position (y down) in the current scene's layer layerId.
    EffectAnimation* addEffectAnimation(cocos2d::Vec2 position, int layerId, int duration300,
                                        data::AnimationData* animation);
    // An effect following the object: its centre (connectId < 0) or its connection point, plus the offset.
    EffectAnimation* addEffectAnimation(Object* object, cocos2d::Vec2 offset, int connectId, int duration300,
                                        data::AnimationData* animation);
    // The same, playing until the animation has finished (duration -1).
    EffectAnimation* addEffectAnimation(Object* object, cocos2d::Vec2 offset, int connectId,
                                        data::AnimationData* animation) {
        return addEffectAnimation(object, offset, connectId, -1, animation);
    }
    // The object's effects of animation effectId lose their object; with remove they also leave at once.
    void removeEffect(Object* object, int effectId, bool remove);
    void removeEffectAll(Object* object, bool remove);
    void clearEffect();
    bool existsEffect(EffectAnimation* effect) const;
    // New arrays: the effects following the object; the effects following objects of the layer.
    cocos2d::__Array* getEffectArray(Object* object) const;
    cocos2d::__Array* getEffectArray(SceneLayer* layer) const;
    // The main alpha of the effects following objects of the layer (a menu layer's fade, 0 to 1).
    void setAlpha(SceneLayer* layer, float alpha);
    void update(float dt);

protected:
    EffectManager() = default;

private:
    // Null unless the animation is of the effect kind; else the effect, listed.
    EffectAnimation* addEffectAnimation(SceneLayer* layer, int layerId, int duration300,
                                        data::AnimationData* animation, int zOrder);
    void removeEffectsOf(Object* object, const int* effectId, bool remove);
    bool isLayerDisabled(int layerId) const;
    // The drawing order of the particle groups and effects that follow objects of menu layers: next to
    // their objects. Run after the particles' step, last in the effects' step.
    void placeMenuCompanions();
    void placeBesideObject(ParticleManager* particles, Object* target);
    // An object in a menu layer (and in the layer's tree).
    static bool isMenuObject(Object* object);
};

} // namespace rimo
