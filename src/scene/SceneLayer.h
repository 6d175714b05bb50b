// One layer of a running scene, or one menu layer shown over every scene: the engine node that owns what is
// placed on it (tile maps, game objects, portals, slopes, loop courses, physics parts, broad-phase
// detections, overlay sprites, its render-texture chain). Beside each layer the scene makes a sub scene
// layer of the same id (createSimple) that draws additively blended particles over it.
//
// Object lists: objectList is the update order, rebuilt at the start of every update by type priority
// (higher first, equal priorities in creation order); createObjectList keeps creation order. Every object
// in objectList is also in createObjectList and is a child node of the layer. Every path that makes an
// object in a layer applies the same set-up (setUpObject): object id from the layer's counter, layer id,
// physics masks 1 << (layer id - 1), scene part id.
//
// update(dt) is the layer's frame, one call per step in a fixed order; see SceneLayer.cpp.
//
// Runaway creation is bounded: objects made while the layer's objects update are updated in the same frame,
// but an object whose maker was itself made this frame, more than kMaxCreationGeneration makers back from an
// object the frame began with, waits for the next frame; and a layer holds at most kMaxObjectCount objects.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "2d/Node.h"
#include "base/Array.h"
#include "base/RefPtr.h"
#include "data/Record.h"
#include "data/object/ObjectReappearData.h"
#include "data/project/LayerData.h"
#include "data/project/SceneData.h"
#include "data/project/ScenePartData.h"
#include "effects/RenderTextureCtrl.h"
#include "scene/LayerCollisionDetections.h"
#include "scene/LayerCollisionQueries.h"
#include "timing/TimerFloat.h"
#include "timing/TimerVec2.h"

namespace rimo {

class PhysicsBase;
class PhysicsRopeParts;

class Object;
class ObjectTakeoverStatesData;
class Scene;

class SceneLayer : public cocos2d::Node {
public:
    // Layer kinds; kTypeAll only selects in the scene's object queries.
    enum EnumType : int { kTypeScene = 0, kTypeMenu = 1, kTypeAll = 2 };

    // The object id of start-point parts.
    static constexpr int START_POINT_OBJECT_ID = 99999999;

    static SceneLayer* create(Scene* scene, data::SceneData* sceneData, int layerId, bool skipCarriedPlayers,
                              bool blendAdditive, int startPointGroupIndex);
    static SceneLayer* createSimple(Scene* scene, data::SceneData* sceneData, int layerId, cocos2d::Size size,
                                    bool blendAdditive);
    static SceneLayer* createMenu(Scene* scene, data::SceneData* sceneData, int layerId, cocos2d::Size size,
                                  bool blendAdditive);

    ~SceneLayer() override;

    // ---- creation, life cycle and the frame (SceneLayer.cpp)
    virtual bool init(Scene* scene, data::SceneData* sceneData, int layerId, bool skipCarriedPlayers,
                      bool blendAdditive, int startPointGroupIndex);
    virtual bool initSimple(Scene* scene, data::SceneData* sceneData, int layerId, cocos2d::Size size,
                            bool blendAdditive);
    virtual bool initMenu(Scene* scene, data::SceneData* sceneData, int layerId, cocos2d::Size size,
                          bool blendAdditive);

    // TileMap entries: the map, then its hidden copies for looping scenes.
    RIMO_PROPERTY(cocos2d::__Array*, tileMapList, TileMapList)
    RIMO_PROPERTY(data::LayerData*, layerData, LayerData)
    // Objects in update order.
    RIMO_PROPERTY(cocos2d::__Array*, objectList, ObjectList)
    // The same objects in creation order.
    RIMO_PROPERTY(cocos2d::__Array*, createObjectList, CreateObjectList)
    // ScenePartObjectData waiting for their appear condition.
    RIMO_PROPERTY(cocos2d::__Array*, uncreateObjectList, UncreateObjectList)
    // ObjectReappearData of removed placed objects waiting for their reappear condition.
    RIMO_PROPERTY(cocos2d::__Array*, deleteObjectList, DeleteObjectList)
    // Portal entries.
    RIMO_PROPERTY(cocos2d::__Array*, portalObjectList, PortalObjectList)
    // The layer's physics parts (PhysicsBase nodes), its own and its objects'.
    RIMO_PROPERTY(cocos2d::__Array*, physicsObjectList, PhysicsObjectList)
    // Slope entries, children of the layer, linked at shared end points.
    RIMO_PROPERTY(cocos2d::__Array*, slopeList, SlopeList)
    // OthersLoopCourse entries, children of the layer.
    RIMO_PROPERTY(cocos2d::__Array*, loopCourseList, LoopCourseList)
    // 1 = the front layer.
    RIMO_PROPERTY(int, layerId, LayerId)
    RIMO_PROPERTY(data::SceneData*, sceneData, SceneData)
    // The group, common, rough-wall and wall detections, the wall-collision object and the running wall
    // test's callback are in _collisionDetections (SceneLayerCollision.cpp).
    // Whether the scene has prepared the wall detections.
    RIMO_PROPERTY(bool, wallCollisionInit, WallCollisionInit)
    // SceneSprite entries, the full-screen overlay sprites.
    RIMO_PROPERTY(cocos2d::__Array*, sceneSpriteList, SceneSpriteList)
    RIMO_PROPERTY(bool, blendAdditive, BlendAdditive)
    // The render-texture chain the layer is drawn through (SceneLayerRenderer.cpp).
    RIMO_PROPERTY(RenderTextureCtrl*, renderTexture, RenderTexture)
    // Shader entries whose fade-out ended; the next update takes them off the chain.
    RIMO_PROPERTY(cocos2d::__Array*, removeShaderList, RemoveShaderList)
    // The layer updates only while non-zero.
    RIMO_PROPERTY(int, activeFlg, ActiveFlg)

public:
    virtual bool getIsVisible() const { return _isVisible; }
    void setIsVisible(bool visible);

    RIMO_PROPERTY(EnumType, type, Type)
    // Opacity 0 to 255 and offset of a menu layer.
    RIMO_PROPERTY(TimerFloat*, alphaValue, AlphaValue)
    RIMO_PROPERTY(TimerVec2*, positionValue, PositionValue)
    // Remove the menu layer when its fade-out reaches 0.
    RIMO_PROPERTY(bool, removeSelfFlag, RemoveSelfFlag)

public:
    // The scene that owns the layer (not retained). Non-const: the engine's const getScene is another.
    Scene* getScene() { return _scene; }
    SceneLayer* getSubSceneLayer() const { return static_cast<SceneLayer*>(_subSceneLayer.get()); }
    void setSubSceneLayer(SceneLayer* layer) { _subSceneLayer.set(layer); }
    bool isFirstUpdate() const { return _firstUpdate; }

    // The layer's frame, its steps in order.
    void update(float dt) override;
    // After the camera moved: every object's late update, then the sub layer's.
    void lateUpdate(float dt);
    void loopVertical(bool fixed);
    void loopHorizontal(bool fixed);
    // Removes every object (no reappear records) until the list is empty.
    void end();
    void addObject(Object* object);
    // A copy of an object carried here by a portal, at position (scene coordinates), with its action,
    // scale, rotation, direction, variables and switches; a fresh instance id. Null for a test-play-only type.
    Object* addOtherSceneObject(Object* object, cocos2d::Vec2 position);
    // Registers objects with the broad phase.
    void addCollisionDetaction(Object* object);
    void addCollisionDetection();
    int publishObjectId() { return _objectId++; }
    int getObjectId() const { return _objectId; }
    // Some tile map holds a tile, or the layer holds an object.
    bool isExist() const;
    // The object set-up shared by every path that makes an object in a layer.
    void setUpObject(Object* object, unsigned int scenePartsId);

    void setScale(float x, float y) override;
    void addChild(cocos2d::Node* child, int localZOrder, int tag) override;
    void addChild(cocos2d::Node* child, int localZOrder, const std::string& name) override;
    // The layer a child is added to: the sub scene layer for an additively blended particle emitter.
    SceneLayer* layerForChild(cocos2d::Node* child);
    using cocos2d::Node::addChild;
    void removeChild(cocos2d::Node* child, bool cleanup = true) override;
    void removeChildByTag(int tag, bool cleanup = true) override;
    void removeChildByName(const std::string& name, bool cleanup = true) override;
    void removeRenderTexture();

    // ---- appearance, disappearance and reappearance (SceneLayerObjects.cpp)
    static constexpr int kMaxObjectCount = 4000;
    static constexpr int kMaxCreationGeneration = 8;
    // Whether the layer holds kMaxObjectCount objects.
    bool isObjectCapReached() const;
    // Whether the layer can take one more object; the first refusal of the layer is logged.
    bool canCreateObject();
    // Removes the object from the layer, first recording it for reappearance unless noReappear.
    void removeObject(Object* object, bool noReappear);
    // Makes every waiting reappear record whose condition holds, until none does.
    void createReappearObject();
    void reappearObjectByAction(int objectId);
    void enableObjectByAction(int objectId);
    // A record of that scene and layer whose part made none of objects.
    static bool matchObjectReappearData(data::ObjectReappearData* record, int sceneId, int layerId,
                                        cocos2d::__Array* objects);

    // ---- update order and display order (SceneLayerOrder.cpp)
    void updateObjectPriority();
    void updateObjectDispPriority();

    // ---- filter effects and overlay sprites (SceneLayerShaders.cpp)
    // Tells the chain its host layer, then puts on it the project's screen effects (first in the chain)
    // and the scene's start-up filter effects addressed to this layer or to every layer.
    void createShader(cocos2d::Layer* layer);
    // On this layer and then its sub layer: adds a shader of the kind rising from 0 to value over the
    // seconds, or moves the existing one's intensity there (clearing its ignored mark).
    void setShader(Shader::ShaderKind kind, float value, float seconds);
    // The first shader of the kind after the screen-effect passes, or null.
    Shader* getShader(Shader::ShaderKind kind) const;
    // getShader of the sub layer; null without one.
    Shader* getShaderSub(Shader::ShaderKind kind) const;
    // On this layer and then its sub layer: fades the shader to 0; once the fade has ended the next
    // update takes it off the chain (a darkness mask stays on the chain at 0).
    void removeShader(Shader::ShaderKind kind, float seconds);
    // Takes the ended fade-outs and then every shader of removeShaderList but darkness masks off the chain.
    void updateShader();
    // An overlay picture at position (the layer's engine coordinates) faded in to opacity (0 to 255).
    void createSceneSprite(int imageId, int opacity, cocos2d::Vec2 position, float seconds);
    // Fades every overlay picture out; each leaves once its fade has ended at 0.
    void removeSceneSprite(float seconds);
    // The frame's overlay step: every picture updates, then those whose fade has ended at 0 leave.
    void updateSceneSprites(float dt);

    // ---- tiles and the layer's collision queries (SceneLayerTiles.cpp)
    // Candidates in the layer's engine coordinates: wall tiles and limit tiles under the box swept back by
    // move, and tiles of any kind meeting the box (see LayerCollisionQueries).
    cocos2d::__Array* getCollisionTileList(cocos2d::Vec2 lowerLeft, cocos2d::Vec2 upperRight, cocos2d::Vec2 move);
    cocos2d::__Array* getCollisionTile2List(cocos2d::Vec2 lowerLeft, cocos2d::Vec2 upperRight);
    // The loop courses whose rectangle meets the box (engine corners).
    cocos2d::__Array* getCollisionLoopCourseList(cocos2d::Vec2 lowerLeft, cocos2d::Vec2 upperRight);
    const LayerCollisionQueries& getCollisionQueries() const { return _collisionQueries; }
    // getCollisionTile2List's tiles appended to out, filtered by keep (see LayerCollisionQueries).
    void collectCollisionTile2(cocos2d::Vec2 lowerLeft, cocos2d::Vec2 upperRight,
                               const std::function<bool(const Tile*)>& keep,
                               std::vector<Tile*>& out);

    // ---- slopes (SceneLayerSlopes.cpp)
    // Makes a slope for every slope part of the layer and links them.
    void createSlopes();
    // Brings every slope's engine-space end points and rectangle up to date with the layer's place: once a
    // frame and at creation, so that no reader of a slope depends on another having updated it first.
    void updateSlopes();
    // Makes a loop course for every loop part of the layer.
    void createLoopCourses();
    // The slopes whose rectangle (grown by 0.5) meets the box swept back by move, engine coordinates.
    cocos2d::__Array* getCollisionSlopeList(cocos2d::Vec2 lowerLeft, cocos2d::Vec2 upperRight, cocos2d::Vec2 move);

    // ---- group collision detections (SceneLayerCollision.cpp)
    // The common detection for g = -1, else hit detection g; null for a group that has none.
    CollisionDetaction* getGroupCollisionDetection(int g) const;
    CollisionDetaction* getGroupRoughWallCollisionDetection(int g) const;
    CollisionDetaction* getGroupWallCollisionDetection(int g) const;
    // The wall test of one object: callback sees the wall nodes of the groups it collides with.
    void updateWallCollision(Object* object, const std::function<void(CollisionNode*)>& callback);
    // Every wall detection, or the one of a group, files its nodes again (pairs only).
    void rebuildGroupWallCollisionDetections();
    void rebuildGroupWallCollisionDetection(int group);
    // The detections let go of the layer, its objects and portals.
    void clearCollisionDetections();

    // ---- the render-texture chain and the frame's capture (SceneLayerRenderer.cpp)
    // The frame's capture of a scene layer: its objects sorted by local z order, its tile maps and
    // behindObjects (the objects of the visible layers behind it) through the layer form of the chain;
    // then the sub scene layer's chain in the node form. tilesOnly captures the tiles alone. host: the chain
    // whose first pass the layer may be drawn straight into (see RenderTextureCtrl). Returns the chain a
    // following layer may be drawn straight into, or null.
    RenderTextureCtrl* updateRenderer(float dt, cocos2d::Mat4* transform, cocos2d::__Array* behindObjects,
                                      bool tilesOnly, RenderTextureCtrl* host = nullptr);
    // The node form, for menu layers: the layer's chain and then the sub scene layer's, seen by camera.
    void updateRenderer(float dt, cocos2d::Mat4* transform, cocos2d::Camera* camera);
    // Sorts by ascending local z order, keeping the order of equal ones.
    static void sortObjectByLocalZOrder(cocos2d::__Array* list);
    // With blendAdditiveRenderTexture, the chain's last pass is composited additively.
    void setBlendAdditiveRenderTextureSprite();

    // ---- menu layers: fade, slide and removal (SceneMenuLayer.cpp)
    // Fades the layer and its sub scene layer to alpha (0 to 255) over the seconds; with removeSelf the
    // layer removes itself in the update its opacity reaches 0.
    void setFade(float alpha, float seconds, bool removeSelf);
    // Whether the opacity stands exactly at 0.
    bool isFadeout() const;
    // Slides the layer's offset to position over the seconds.
    void setPosition(const cocos2d::Vec2& position, float seconds);
    using cocos2d::Node::setPosition;
    // Whether the offset is anywhere but (0, 0).
    bool isSlideout() const;

protected:
    SceneLayer();

    // ---- menu-layer helpers (SceneMenuLayer.cpp)
    // The frame's fade and slide with d = dt x the menu layers' time scale; last, the self-removal.
    void updateMenuFadeAndSlide(float dt);

    // ---- physics parts (SceneLayerPhysics.cpp)
public:
    // One resolved end of a joint: the node whose body takes the joint, the joint point relative to the
    // node, and the node's or the end's position (engine coordinates).
    class ConnectTarget : public cocos2d::Ref {
    public:
        static ConnectTarget* create();
        virtual bool init() { return true; }
        RIMO_PROPERTY(cocos2d::Node*, node, Node)
        RIMO_PROPERTY(cocos2d::Vec2, anchor, Anchor)
        RIMO_PROPERTY(cocos2d::Vec2, position, Position)
    };
    // The physics parts an object carries, when its type has physics; called by every path that makes an
    // object in a layer.
    void createPhysicsObjectWithObject(Object* object);
    // v turned by -degrees (node rotations are clockwise).
    static cocos2d::Vec2 rotateAnchor(cocos2d::Vec2 v, float degrees);

private:
    // The layer's own parts of the scene data.
    void createPhysicsObject(data::SceneData* sceneData);
    // Builds the parts of a definition set: disks and rectangles first, then the joints in order.
    void buildPhysicsParts(const std::vector<data::PhysicsPartData*>& defs, Object* owner);
    void createPinJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                        cocos2d::__Array* parts, Object* owner);
    void createAxisJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                         cocos2d::__Array* parts, Object* owner);
    // An explosion or an attraction, at a fixed point or fastened to a part or object.
    void createForcePart(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                         cocos2d::__Array* parts, Object* owner);
    void createSpringJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                           cocos2d::__Array* parts, Object* owner);
    void createRopeJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                         cocos2d::__Array* parts, Object* owner);
    // A node with a zero-size static body (group -1, no masks) that a joint can be pinned to.
    cocos2d::Node* createStaticPhysicNode(cocos2d::Vec2 position, bool fromScene);
    PhysicsBase* getConnectedPhysicsPartsFromList(cocos2d::__Array* list, int id);
    cocos2d::Node* getConnectedTarget(int id, int subId, cocos2d::__Array* parts, bool& isObject);
    // Resolves a connection end of a joint built for owner (or for the layer when null).
    cocos2d::Node* resolveConnection(int id, int subId, cocos2d::__Array* parts, Object* owner, bool& isObject);
    void jointTwoConnectTarget(ConnectTarget* first, ConnectTarget* second);
    void checkIgnoreRopeCollision(const std::vector<PhysicsRopeParts*>& segments, cocos2d::__Array* connected);
    // Every part's update(dt), in list order.
    void updatePhysicsParts(float dt);

protected:

    // ---- chain helpers (SceneLayerRenderer.cpp)
    // Makes the chain over the layer (the project's screen size) as a child of the layer; false when it
    // can't be made.
    bool createRenderTexture(bool additive, int order);
    // The sub scene layer's chain in the node form; false when its passes are hidden instead.
    bool updateSubRenderer(float dt, cocos2d::Mat4* transform, cocos2d::Camera* camera);
    // The chain's order: (number of layers of the scene data) - layerId + 2; for a sub scene layer
    // (simple) an id of 9999 counts as the number of layers.
    int getRenderTextureOrder(bool simple) const;

    // ---- tile helpers (SceneLayerTiles.cpp)
    // The layer's map and, when loops is set and the scene loops, its hidden copies around it; then their
    // grids over size.
    void createTileMaps(const cocos2d::Size& size, bool loops);
    void updateTileMaps(float dt);

    // ---- collision helpers (SceneLayerCollision.cpp)
    void createGroupCollisionDetections(bool withCommon);
    // The hit and rough-wall detections file their nodes again; the common one too withCommon (its
    // portals never move, so only the first frame needs it).
    void rebuildGroupCollisionDetections(bool withCommon);
    // Makes a Portal for every area of the project's portals on this layer of this scene and registers it.
    void createPortals();
    void updatePortals(float dt);
    // The frame's attack and portal pass: every object's candidate search, the contact lists emptied
    // (unless kept), every object's ObjectCollision::update, and, but on the first frame, the portal
    // hand-over (Object::updatePortalActivation).
    void runCollisionPass(bool firstFrame);
    // One object's broad-phase queries. First frame: its wall node against the common detection and the
    // hit detections of groups 0 and 1 in its hit groups. Otherwise its hit node against the common
    // detection, every hit detection of its hit groups and every rough-wall detection of its collide-with
    // groups. Its switch 4 (PortalTouchedId) then follows its portal list.
    void searchCollisionCandidates(Object* object, bool firstFrame);
    // The pair callbacks of the common, hit and rough-wall detections; the second node is the querying one.
    void onPortalTouchPair(CollisionNode* first, CollisionNode* second);
    void onHitCandidatePair(CollisionNode* first, CollisionNode* second);
    void onWallCandidatePair(CollisionNode* first, CollisionNode* second);

    // ---- creation helpers (SceneLayer.cpp)
    // The start points of the layer's placed parts: by part index, the records of the players who start there.
    void pickStartPoints(cocos2d::__Array* parts, bool skipCarriedPlayers, int startPointGroupIndex,
                         cocos2d::__Dictionary* chosen);
    // Whether an object a portal is carrying came from this placed part (it is not made again).
    static bool isCarriedByPortal(data::ScenePartObjectData* part);
    // Makes the placed objects of the layer's part list (init step 3).
    void createPlacedObjects(bool skipCarriedPlayers, int startPointGroupIndex, bool menu);
    // The object made for a start point.
    Object* createStartPointObject(data::ScenePartObjectData* part, int objectId, int playerId);

    // ---- frame helpers (SceneLayer.cpp)
    void updateAppearance();
    void updateReappearance();
    void updateObjects(float dt);
    void updateDisappearance();
    // Empties every object's collision lists of the frame, but for objects that keep them once.
    void clearCollisionLists();

    // ---- appearance helpers (SceneLayerObjects.cpp)
    // The appearance decision for a placed part when the layer is made: adds to created or waiting.
    void decideAppearance(data::ScenePartObjectData* part, cocos2d::__Array* created,
                          cocos2d::__Array* waiting, bool menu);
    bool checkObjectAppearCondition(data::ScenePartObjectData* part);
    void appearObject(data::ScenePartObjectData* part);
    bool checkObjectDisappearCondition(Object* object);
    bool checkObjectReappearCondition(data::ObjectReappearData* record);
    void reappearObject(data::ObjectReappearData* record);
    bool checkNotReappearObject(data::ScenePartObjectData* part) const;
    bool checkCommandReappearObject(data::ScenePartObjectData* part) const;
    void removeCommandReappearObject(data::ScenePartObjectData* part);
    bool checkSceneChangeReappearObject(data::ScenePartObjectData* part) const;
    void removeSceneChangeReappearObject(data::ScenePartObjectData* part);
    ObjectTakeoverStatesData* getObjectTakeoverStatesAsScene(data::ScenePartObjectData* part) const;
    bool checkObjectTakeoverStatesAsScene(data::ScenePartObjectData* part) const;
    Object* createTakeoverStatesObject(ObjectTakeoverStatesData* states, data::ScenePartObjectData* part);
    // The scene data id of the layer, used in the reappear records.
    int getSceneId() const;
    // Whether the type of part must not be made by the player.
    static bool isTestplayOnly(int objectId);

    Scene* _scene = nullptr;
    // A SceneLayer (the class is incomplete here).
    rimo::data::PropertyValue<cocos2d::Node*> _subSceneLayer;
    bool _isVisible = true;
    bool _blendAdditiveRenderTexture = false;
    int _objectId = 0;
    bool _firstUpdate = false;
    // The objects made during this frame's update of objects, with how many makers made this frame stand
    // before them (SceneLayer.cpp); the generation of the object being updated, -1 outside that update.
    std::unordered_map<Object*, int> _madeInUpdate;
    int _updatingGeneration = -1;
    bool _objectCapLogged = false;
    LayerCollisionQueries _collisionQueries;
    LayerCollisionDetections _collisionDetections;
    // Shaders fading out after removeShader, until their fade ends (SceneLayerShaders.cpp).
    cocos2d::RefPtr<cocos2d::__Array> _fadingShaders;
};

} // namespace rimo
