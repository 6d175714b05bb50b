// Owner of every shown particle effect. It makes the group of each effect instance, steps every group
// once per frame with the scene's game speed (the scene's update calls update; nothing is registered with
// the scheduler), drops the groups whose emitters have all stopped, leaves the groups of inactive layers
// frozen, and offers the operations by which objects, action commands, layers and the scene stop, detach,
// hide, fade or remove them.
//
// Groups are kept in creation order. Objects and other owners refer to groups they started; they ask
// existsParticleGroup before touching one, since the manager may have dropped it.
//
// The capture support (the two render textures, LayerList, BoundingBoxList, the capture flags and
// offsets, setCapture) is kept for callers that want to capture particles; the player itself does not
// use it.
#pragma once

#include <set>
#include <utility>

#include "base/Array.h"
#include "base/Dictionary.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "effects/ParticleGroup.h"
#include "effects/ParticleRenderTexture.h"

namespace rimo {

class ParticleManager : public cocos2d::Ref {
public:
    // The emitters one layer shows at a time: a group that would pass this is not made (one action-log
    // line while the layer is full).
    static constexpr int kMaxEmittersPerLayer = 256;

    static ParticleManager* getInstance();
    static void purge();

    ~ParticleManager() override;

    // A new group of the particle list at a position (see ParticleGroup), appended to the list; null when
    // the group can't be made. A group following an object is drawn behind it when the object's
    // connection area says so.
    ParticleGroup* addParticle(cocos2d::Node* followTarget, int sceneId, int sceneLayerId, int particleId,
                               cocos2d::Vec2 position, int connectionId, float duration300, bool unlimited,
                               cocos2d::__Dictionary* particleList);
    // Every emitter ends at once; the group leaves the list.
    void removeParticle(ParticleGroup* group);
    // The groups following node with the particle id (-2: any id) end and leave the list.
    void removeParticlesOfFollowed(const cocos2d::Node* node, int particleId);
    // The same groups stop emitting (immediately: their particles end too); with detach they stop
    // following. They stay in the list until every emitter has stopped.
    void stopEmitteParticlesOfFollowed(const cocos2d::Node* node, int particleId, bool immediately, bool detach);
    // The same groups stay where they are, emit no more and follow nothing.
    void detachParticlesOfFollowed(const cocos2d::Node* node, int particleId);
    // Ends every group and empties the group and disabled-layer lists.
    void removeAllParticles();
    // The frame's step (see the file comment); dt in seconds.
    void update(float dt);
    // Shows or hides the emitters of the groups on a menu layer or on a layer of the scene: a menu's layer
    // that shares the id of a layer of the scene below it keeps its own visibility.
    void setVisible(bool menuLayer, int layerId, bool visible);
    // The emitters of the groups on the layer (a SceneLayer: its scene and layer id) take the opacity
    // factor alpha (0 to 1).
    void setAlpha(cocos2d::Node* layer, float alpha);
    // A new array of the groups following node.
    cocos2d::__Array* getParticleArray(const cocos2d::Node* node) const;
    bool existsParticleGroup(const ParticleGroup* group) const;
    void setCapture(int offset, int size);

    virtual void setCapture(bool capture) { _capture = capture; }
    RIMO_PROPERTY(cocos2d::__Array*, particleGroupList, ParticleGroupList)
    // cocos2d::__Integer layer ids whose groups are not stepped.
    RIMO_PROPERTY(cocos2d::__Array*, disabledLayerIdList, DisabledLayerIdList)
    RIMO_PROPERTY(cocos2d::__Array*, layerList, LayerList)
    RIMO_PROPERTY(cocos2d::__Array*, boundingBoxList, BoundingBoxList)
    RIMO_PROPERTY(ParticleRenderTexture*, renderTexture, RenderTexture)
    RIMO_PROPERTY(cocos2d::RenderTexture*, sceneLayerRenderTexture, SceneLayerRenderTexture)

public:
    virtual bool getCapture() const { return _capture; }
    RIMO_PROPERTY(int, captureOffset, CaptureOffset)
    RIMO_PROPERTY(int, captureSize, CaptureSize)
    RIMO_PROPERTY(bool, showBox, ShowBox)
    RIMO_PROPERTY(int, layerIndex, LayerIndex)

protected:
    ParticleManager() = default;
    virtual bool init();

    // The groups following node with the particle id (-2 any), from the last to the first.
    template <typename Fn> void forEachFollowing(const cocos2d::Node* node, int particleId, Fn&& fn);
    // Whether the layer can show emitters more (kMaxEmittersPerLayer); says once when it is full.
    bool layerHasRoom(int sceneId, int sceneLayerId, int emitters);

    bool _capture = false;
    // The layers (scene id, layer id) found full since they last had room.
    std::set<std::pair<int, int>> _fullLayers;
};

} // namespace rimo
