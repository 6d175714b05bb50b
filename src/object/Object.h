// The runtime game object: one running instance of an object type in a scene layer. An engine node that
// carries the instance's play record, its action program at run time, its animation player and its
// companions. Objects are made only through the replaceable creator hooks (create,
// createWithSceneDataAndScenePartObjectData), never constructed by other code.
//
// Position model: the animation player (a child node) carries the engine position (y up); the object's
// scene position (y down) is derived from it. Without a player the stored scene position is the position.
// Scale is a factor, rotation is in degrees. Times ending in 300 are in 1/300 s.
//
// Per frame the layer calls update(dt) (the object frame, see ObjectFrame.cpp), and after the camera has
// moved lateUpdate(dt). An object leaves its layer only through removeSelf and finalize.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "2d/Node.h"
#include "action/ObjectAction.h"
#include "animation/Player.h"
#include "collision/CollisionOwner.h"
#include "collision/ObjectCollision.h"
#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/Record.h"
#include "data/object/ObjectData.h"
#include "data/object/ObjectReappearData.h"
#include "data/object/PlayObjectData.h"
#include "data/project/SceneData.h"
#include "data/project/ScenePartData.h"
#include "collision/WallHitInfo.h"
#include "geometry/Vertex4.h"
#include "timing/EventTimer.h"
#include "math/Geometry.h"
#include "math/Vec2.h"
#include "physics/PhysicsShape.h"
#include "object/MovementHost.h"
#include "object/ObjectAfterImage.h"
#include "object/ObjectCourseMove.h"
#include "object/ObjectLoopCopy.h"
#include "object/ObjectLoopMove.h"
#include "object/ObjectSilhouette.h"
#include "2d/DrawNode.h"
#include "object/ObjectMovement.h"
#include "object/ObjectTemplateMove.h"
#include "object/ObjectDamaged.h"
#include "object/ObjectVisible.h"
#include "physics/PhysicsBody.h"

namespace rimo {

class AreaData;
class LimitTileSetList;
class Scene;
class SceneLayer;

class Object : public cocos2d::Node, public PlayerHost, public CollisionOwner, public MovementHost, public DamageHost {
public:
    // A connected object and whether it is drawn behind its parent.
    class ConnectObjectDispPriority : public cocos2d::Ref {
    public:
        static ConnectObjectDispPriority* create(Object* object, bool behind);
        virtual bool init(Object* object, bool behind);
        RIMO_PROPERTY(bool, behind, Behind)

    public:
        virtual Object* getObject() const { return static_cast<Object*>(_object.get()); }
        virtual void setObject(Object* object);

    protected:
        // An Object (the class is incomplete here).
        data::PropertyValue<cocos2d::Node*> _object;
    };

    using CreateFunc = Object* (*)(SceneLayer* layer, int objectId, int actionId, cocos2d::Vec2 position,
                                   cocos2d::Vec2 scale, float rotation, int moveDirectionId, int courseId,
                                   int coursePointId, int motionId);
    using CreateWithPartFunc = Object* (*)(SceneLayer* layer, data::ScenePartObjectData* part, int objectId);

    // The scene part id of objects that belong to no placed part.
    static constexpr unsigned int DEFAULT_SCENE_PARTS_ID = 99999998;
    static constexpr int OVERLAP_EFFECT_TARGET_TILE = 1;
    static constexpr int OVERLAP_EFFECT_TARGET_OBJ = 2;

    // The creator hooks; position and scale are scene values.
    static CreateFunc create;
    static CreateWithPartFunc createWithSceneDataAndScenePartObjectData;
    static void setCreate(CreateFunc fn) { create = fn; }
    static void setCreateWithSceneDataAndScenePartObjectData(CreateWithPartFunc fn) {
        createWithSceneDataAndScenePartObjectData = fn;
    }
    // The default hooks.
    static Object* _create(SceneLayer* layer, int objectId, int actionId, cocos2d::Vec2 position,
                           cocos2d::Vec2 scale, float rotation, int moveDirectionId, int courseId,
                           int coursePointId, int motionId);
    static Object* _createWithSceneDataAndScenePartObjectData(SceneLayer* layer, data::ScenePartObjectData* part,
                                                              int objectId);
    // Makes an object again from its reappear record (not through the hooks).
    static Object* createReappearData(SceneLayer* layer, data::ObjectReappearData* data);

    // Live objects.
    static int _objectCount;

    ~Object() override;

    // ---- creation (Object.cpp)
    virtual bool init(SceneLayer* layer, int objectId, int actionId, cocos2d::Vec2 position, cocos2d::Vec2 scale,
                      float rotation, int moveDirectionId, int courseId, int coursePointId, int motionId);
    virtual bool initWithSceneDataAndScenePartObjectData(SceneLayer* layer, data::ScenePartObjectData* part,
                                                         int objectId);
    // The registration a layer performs when it takes the object in: broad phase, object id, instance id
    // and the type's instance count, layer id.
    void initialize(Scene* scene, SceneLayer* layer);

    // ConnectObjectDispPriority entries.
    RIMO_PROPERTY(cocos2d::__Array*, connectObjectDispPriorityList, ConnectObjectDispPriorityList)
    // The object's number in its layer.
    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(unsigned int, scenePartsId, ScenePartsId)
    RIMO_PROPERTY(data::SceneData*, sceneData, SceneData)
    // Null for objects not placed in the scene.
    RIMO_PROPERTY(data::ScenePartObjectData*, scenePartObjectData, ScenePartObjectData)
    RIMO_PROPERTY(data::ObjectData*, objectData, ObjectData)
    RIMO_PROPERTY(data::ObjectReappearData*, objectReappearData, ObjectReappearData)
    RIMO_PROPERTY(ObjectAction*, currentObjectAction, CurrentObjectAction)
    // ObjectAction by action id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, objectActionList, ObjectActionList)
    RIMO_PROPERTY(ObjectMovement*, objectMovement, ObjectMovement)
    // The animation node, the child named "player"; null when the type's animation lacks the motion.
    RIMO_PROPERTY(Player*, player, Player)

public:
    // The player's current concrete player (not retained).
    virtual BasePlayer* getBasePlayer() const { return _basePlayer; }
    virtual void setBasePlayer(BasePlayer* basePlayer) { _basePlayer = basePlayer; }

    RIMO_PROPERTY(int, prevObjectActionId, PrevObjectActionId)
    RIMO_PROPERTY(bool, jumpActionFlag, JumpActionFlag)
    RIMO_PROPERTY(bool, disappearFlag, DisappearFlag)
    RIMO_PROPERTY(data::PlayObjectData*, playObjectData, PlayObjectData)
    // The hit/attack component and the wall component.
    RIMO_PROPERTY(ObjectCollision*, objectCollision, ObjectCollision)
    RIMO_PROPERTY(ObjectCollision*, objectWallCollision, ObjectWallCollision)
    RIMO_PROPERTY(int, layerId, LayerId)
    // The area caches of the frame, in layer space.
    RIMO_PROPERTY(cocos2d::Rect, wallVertRectCache, WallVertRectCache)
    RIMO_PROPERTY(cocos2d::Rect, hitVertRectCache, HitVertRectCache)
    RIMO_PROPERTY(cocos2d::Rect, attackVertRectCache, AttackVertRectCache)
    // Collision lists of the frame.
    RIMO_PROPERTY(cocos2d::__Array*, collisionAttackHitList, CollisionAttackHitList)
    RIMO_PROPERTY(cocos2d::__Array*, collisionHitAttackList, CollisionHitAttackList)
    RIMO_PROPERTY(cocos2d::__Array*, attackObjectList, AttackObjectList)
    RIMO_PROPERTY(bool, collisionWallWallChecked, CollisionWallWallChecked)
    RIMO_PROPERTY(cocos2d::__Array*, collisionWallWallList, CollisionWallWallList)
    RIMO_PROPERTY(cocos2d::__Array*, collisionPortalHitList, CollisionPortalHitList)
    // Whether the last attack and portal pass hit something or entered a portal.
    RIMO_PROPERTY(bool, collisionHitFlag, CollisionHitFlag)
    // The node name of the portal the object appeared in after a portal move; empty when none.
    RIMO_PROPERTY(std::string, arrivalPortalName, ArrivalPortalName)

public:
    virtual Object* getOwnParentObject() const { return static_cast<Object*>(_ownParentObject.get()); }
    virtual void setOwnParentObject(Object* parent) { _ownParentObject.set(parent); }

protected:
    // An Object (the class is incomplete here).
    data::PropertyValue<cocos2d::Node*> _ownParentObject;

    RIMO_PROPERTY(cocos2d::__Array*, childrenObjectList, ChildrenObjectList)
    RIMO_PROPERTY(cocos2d::Vec2, oldPosition, OldPosition)
    RIMO_PROPERTY(cocos2d::Vec2, oldScale, OldScale)
    RIMO_PROPERTY(cocos2d::Size, oldSize, OldSize)
    RIMO_PROPERTY(int, initialActionId, InitialActionId)
    // The object's own time scale; the scene's factor applies only inside update.
    RIMO_PROPERTY(float, timeScale, TimeScale)
    // The connected objects (ConnectObject) the type made for this object.
    RIMO_PROPERTY(cocos2d::__Array*, connectObjectList, ConnectObjectList)
    // The object's scaled running time, seconds.
    RIMO_PROPERTY(double, duration, Duration)
    RIMO_PROPERTY(ObjectVisible*, objectVisible, ObjectVisible)
    // ObjectDamaged, one per damaged setting of the type.
    RIMO_PROPERTY(cocos2d::__Array*, damagedList, DamagedList)
    // The pauses of the action and of the animation.
    RIMO_PROPERTY(EventTimer*, timerPauseAction, TimerPauseAction)
    RIMO_PROPERTY(EventTimer*, timerPauseAnimation, TimerPauseAnimation)
    // The object's travel along the course its scene part names (made on the first update).
    RIMO_PROPERTY(ObjectCourseMove*, courseMove, CourseMove)
    RIMO_PROPERTY(ObjectTemplateMove*, objectTemplateMove, ObjectTemplateMove)
    RIMO_PROPERTY(ObjectAfterImage*, objectAfterImage, ObjectAfterImage)
    RIMO_PROPERTY(ObjectLoopMove*, objectLoopMove, ObjectLoopMove)
    RIMO_PROPERTY(bool, removeLayerMoveFlag, RemoveLayerMoveFlag)
    RIMO_PROPERTY(cocos2d::Vec2, parentFollowPosOffset, ParentFollowPosOffset)
    // -1: follow the parent's centre.
    RIMO_PROPERTY(int, parentFollowConnectId, ParentFollowConnectId)
    // rimo::ObjectEffect, one per effect setting of the type while its effect setting flag is on.
    RIMO_PROPERTY(cocos2d::__Array*, objectEffectList, ObjectEffectList)
    // Null until the object first crosses the edge of a horizontally looping scene.
    RIMO_PROPERTY(ObjectSceneLoop*, objectSceneLoop, ObjectSceneLoop)
    RIMO_PROPERTY(bool, lateRemove, LateRemove)
    // A wait that suspends the update; negative: until cleared.
    RIMO_PROPERTY(int, waitDuration300, WaitDuration300)
    RIMO_PROPERTY(bool, isPortalWarped, IsPortalWarped)
    RIMO_PROPERTY(int, sceneIdOfFirstCreated, SceneIdOfFirstCreated)
    // The material of the body's wall boxes.
    RIMO_PROPERTY(cocos2d::PhysicsMaterial, physicsMaterial, PhysicsMaterial)
    // The wall correction of the frame, carried to a physics-affected body's node by the refresh.
    RIMO_PROPERTY(cocos2d::Vec2, collisionPushBackVec, CollisionPushBackVec)
    // The category and collision masks the layer gave the body. Kept here: a frame without wall areas
    // leaves the body without shapes, and the engine keeps masks only on shapes.
    RIMO_PROPERTY(int, physicsBitMask, PhysicsBitMask)
    // The sides on which the last wall correction found another object's wall area of the same layer.
    RIMO_PROPERTY(int, objectSameLayerWallBit, ObjectSameLayerWallBit)

public:
    SceneLayer* getSceneLayer() const { return _sceneLayer; }
    // The layer's scene. Non-const: the engine's const getScene is another.
    Scene* getScene();
    bool initObjectActionList(data::ObjectData* objectData);
    // Replaces the animation node with a new one of the animation.
    Player* createPlayer(data::AnimationData* animation);
    // The object's layer, for the player's areas in layer space.
    cocos2d::Node* getAreaLayerNode() const override;
    // The action of that id, or an existing one when the object has none of that id.
    ObjectAction* getObjectAction(int actionId) const;
    // Object variable 19, truncated.
    int getInstanceId() const;
    int getPlayerId() const;
    int getAttackAttribute() const;
    int getControllerId() const;
    // Object switch 6.
    bool getDisabled() const;
    // Returns the previous value.
    bool setDisabled(bool disabled);
    virtual bool isBullet() const { return false; }
    int getMoveDirection() const { return _moveDirection; }
    int getDispDirection() const { return _dispDirection; }
    // Keeps the old value as the previous display direction when it changes.
    void setDispDirection(int direction) {
        if (direction == _dispDirection) return;
        _prevDispDirection = _dispDirection;
        _dispDirection = direction;
    }

    // ---- frame (ObjectFrame.cpp)
    void update(float dt) override;
    // Virtual, so that the kinds of object (bullets, connected objects) can add to it.
    virtual void lateUpdate(float dt);
    // The effects of the type's effect settings start on their switches' rising edges and stop on the
    // falling ones.
    void updateObjectEffects();
    void updateVisible(float dt);
    void setVisible(bool visible) override;
    virtual bool isVisible() const override;
    void updatePortalActivation();
    // The current action chooses no next action for the seconds; the action current when they end is
    // freed again.
    void pauseAction(float duration);
    // The animation's current motion stands still for the seconds.
    void pauseAnimation(float duration);
    void loopHorizontal(bool copy);
    void loopVertical(bool flag);
    // Scene coordinates (y down).
    void setPosition(float x, float y) override;
    void setPosition(const cocos2d::Vec2& position) override;
    const cocos2d::Vec2& getPosition() const override;
    // d is an engine-oriented (y up) step.
    void addPosition(const cocos2d::Vec2& d);
    cocos2d::Vec2 getDispPosition() const;
    float getScaleX() const override;
    float getScaleY() const override;
    void setScale(const cocos2d::Vec2& scale);
    void setRotation(float rotation) override;
    float getRotation() const override;
    const cocos2d::Size& getContentSize() const override;
    cocos2d::Rect getRect() const;
    cocos2d::Vec2 getCenterPosition() const;
    // The centre taken from the display position.
    cocos2d::Vec2 getCenterDispPosition() const;
    cocos2d::Vec2 getFootPosition() const;
    cocos2d::Vec2 getLeftDownPosition() const;
    // Whether the first-update task has run.
    bool isFirstUpdateDone() const { return !_firstUpdateTask; }
    // Whether it has left its layer for good (removeSelf).
    bool isRemoved() const { return _removed; }

    // ---- movement (ObjectMovementHost.cpp)
    // The motion flags that the movement writes every update.
    bool getJumping() const { return _movementFlags.jumping; }
    void setJumping(bool jumping) { _movementFlags.jumping = jumping; }
    bool getFalling() const { return _movementFlags.falling; }
    void setFalling(bool falling) { _movementFlags.falling = falling; }
    bool getFloor() const { return _movementFlags.floor; }
    void setFloor(bool floor) { _movementFlags.floor = floor; }
    bool getJumpTop() const { return _movementFlags.jumpTop; }
    void setJumpTop(bool jumpTop) { _movementFlags.jumpTop = jumpTop; }
    bool getJumpStarted() const { return _movementFlags.jumpStarted; }
    void setJumpStarted(bool started) { _movementFlags.jumpStarted = started; }
    // The movement's host interface.
    data::ObjectData* getMovementObjectData() const override { return getObjectData(); }
    data::ObjectActionData* getMovementActionData() const override;
    double getMovementVariable(int id) const override;
    float getMovementTimeScale() const override { return getTimeScale(); }
    bool updateMovementCourseMove(float dt, cocos2d::Vec2& move) override;
    bool isMovementBouncing() const override;
    void updateMovementTemplateMove(const cocos2d::Vec2& move, const cocos2d::Vec2& gravity) override;
    // The look-ahead of the template move: a tile wall in the way of the quads (wall) and a floor under
    // the leading edge of their box (floor).
    void checkWallAndFloor(bool& wall, bool& floor, const std::vector<Vertex4>& quads, const cocos2d::Vec2& move);
    cocos2d::Vec2 getMovementSceneGravity() const override;
    float getMovementSceneWater() const override;
    float getMovementSceneWidth() const override;
    cocos2d::PhysicsBody* getMovementPhysicsBody() const override;
    void getMovementPhysicsTouches(std::vector<MovementPhysicsTouch>& touches) const override;
    MovementFlags& getMovementFlags() override { return _movementFlags; }
    bool getMovementJumpRequest() const override { return getJumpActionFlag(); }
    void setMovementJumpRequest(bool request) override { setJumpActionFlag(request); }
    int getMovementInputDirectionId() const override { return _inputDirectionId; }
    bool isMovementJumpKeyPressed() const override;
    bool isMovementFreeMoving() const override;
    cocos2d::Vec2 getMovementCenter() const override;
    void onForceMoveEnded(bool snap) override;
    // Makes the movement with its direction and speeds; part of init.
    void initMovement(int moveDirectionId);
    // An automatic loop carries the object (ObjectLoopMove.cpp).
    bool isMovementLoopAuto() const override;
    // The wall-effect values the tiles under and around the object set go back to the movement's own at
    // the end of its next update, unless the wall step sets them again; the wall push stops at once.
    void resetWallEffectValues();

    // ---- damage, invincibility and visibility (ObjectDamage.cpp)
    // One hit of the attacker's attack: who takes it, how much HP it costs, the reactions it starts.
    void damaged(Object* attacker);
    // False when other is this object's parent and the type is unattackable to it, or while LateRemove.
    bool checkAttackableObject(Object* other) const;
    bool isInvincible() const;
    // The damage host interface.
    data::ObjectData* getDamageObjectData() const override { return getObjectData(); }
    data::PlayObjectData* getDamagePlayObjectData() const override { return getPlayObjectData(); }
    bool isDamageSwitchGateOpen(bool objectSwitch, int objectSwitchId, int systemSwitchId) const override;
    void setDamageSwitchGateOff(bool objectSwitch, int objectSwitchId, int systemSwitchId) override;
    void applyDamageFilterEffect(data::FilterEffect* effect, bool on) override;
    void playDamageSe(int seId) override;
    cocos2d::__Array* pauseDamageBgms() override;
    void resumeDamageBgms(cocos2d::__Array* ids) override;
    void playDamageBgm(int bgmId) override;
    void stopDamageBgm(int bgmId) override;
    // Makes the visibility component and the damage reactions; part of init.
    bool initDamage();
    // The disappear setting's HP decrement of other objects, when the setting asks for it.
    void decrementOtherObjectsHp();

    // ---- areas and timeline caches (ObjectAreas.cpp)
    // The quads of the frame's wall, hit and attack areas, rebuilt by updateTimelineListCache.
    const std::vector<Vertex4>& getWallVertListCache() const { return _wallVertListCache; }
    const std::vector<Vertex4>& getHitVertListCache() const { return _hitVertListCache; }
    const std::vector<Vertex4>& getAttackVertListCache() const { return _attackVertListCache; }
    // Whether the object is still where the caches were built (a move since leaves them behind).
    bool isTimelineListCacheAtPosition() const { return _timelineListCachePosition == getPosition(); }
    void getTimelineList(int kind, std::vector<Vertex4>& out) const;
    bool getTimeline(int kind, int id, Vertex4& out) const;
    void updateTimelineListCache();
    static void updateTimelineListCache(cocos2d::__Array* objects);
    // One node per area of the kind (0 wall, 1 hit, 2 attack, 3 connection), in layer space.
    cocos2d::__Array* getAreaArray(int kind) const;
    cocos2d::__Array* getAreaArray(cocos2d::Vec2 offset, int kind) const;
    // A new node spanning the union of the areas of the kind (4: every kind but connection); null without
    // areas.
    cocos2d::Node* getAreaNode(Player::EnumTimelineType kind) const;
    // A new node for the one area id; null when the frame has none.
    cocos2d::Node* getAreaNode(int id) const;
    bool getAreaBackSide(int id) const;
    // The rectangle spanning every area of the kind (layer space, as getAreaArray), left in position and
    // size; zero when there is none.
    void getAreaTotalRect(int kind, cocos2d::Vec2* position, cocos2d::Size* size) const;
    // The first point of connection area id in the player's node space.
    bool getConnectionPoint(int id, cocos2d::Vec2* out) const;
    // A new rotated area record for area id: the object's size at the area's corner (image space, moved by
    // the origin) from the object's position, turned by the auto-generated direction's offset; null when
    // the frame has no such area.
    AreaData* getAreaData(int id) const;
    // Shows or hides the player's wall, hit, attack and connection areas after the menu's four options.
    void setupDebugDisplayArea();
    void setVisibleDebugDisplayArea(int kind, bool visible);
    void setVisibleDebugDisplayAreaAll(bool visible);
    // Shows or hides the frame a debugging tool may hang under the image, SpriteStudio or GIF player.
    void setVisibleDebugDisplayPlayer(bool visible);
    // Scene space. Non-const: it converts through the object's scene.
    cocos2d::Rect getAreaRect(int id);
    bool existsArea(int id) const;
    // The wall-area attack rule: while invincible walls attack, hit areas count as attack areas too.
    bool isWallAreaAttack() const;

    // ---- limit tiles (ObjectLimitTiles.cpp)
    // One limit-tile set per move restriction of the type, told this object; null without restrictions.
    LimitTileSetList* getLimitTileSetList() const { return _limitTileSetList.get(); }
    void setUpLimitTileSets();

    // ---- broad-phase bounds (ObjectCollisionBounds.cpp)
    // The union of the current wall areas, the move since the old position (scene axes), the cached area
    // unions and the position in the layer's engine coordinates.
    cocos2d::Rect getCollisionWallRect() const override;
    cocos2d::Vec2 getCollisionMove() const override;
    bool getCollisionCachedRect(int type, cocos2d::Rect& rect) const override;
    cocos2d::Vec2 getCollisionPoint() const override;

    // ---- walls (ObjectWalls.cpp)
    // Takes this frame's move (scene coordinates, y down) back out of the walls it ran into (tiles, slopes,
    // other objects), moves the object by the correction and records what it touches on each side.
    void wallCollisionCorrection(const cocos2d::Vec2& sceneMove);
    // The sides touching a tile wall after the last correction: 1 up, 2 left, 4 right, 8 down.
    int getTileWallBit() const { return _tileWallBit; }
    int getMovementTileWallBit() const override { return _tileWallBit; }
    // Moves an object of group 0 whose wall areas stick out of the scene's limit area back inside it
    // (not when the areas are larger than the limit area, or the scene has none).
    void changePositionInLimitArea(const data::SceneData* sceneData);
    // The objects whose walls touched this object on each side in its last wall correction.
    RIMO_PROPERTY(cocos2d::__Array*, leftWallObjectList, LeftWallObjectList)
    RIMO_PROPERTY(cocos2d::__Array*, rightWallObjectList, RightWallObjectList)
    RIMO_PROPERTY(cocos2d::__Array*, upWallObjectList, UpWallObjectList)
    RIMO_PROPERTY(cocos2d::__Array*, downWallObjectList, DownWallObjectList)

public:
    // The sides of those lists that hold an object: 1 up, 2 left, 4 right, 8 down.
    int getObjectWallBit() const;
    // The floor test counts the walls of objects in the same layer only.
    int getMovementObjectWallBit() const override { return getObjectSameLayerWallBit(); }
    int getMovementSlopeBit() const override { return _slopeBit; }
    // The slopes the object is passing through (from their passable side).
    RIMO_PROPERTY(cocos2d::__Array*, passableSlopeTouchedList, PassableSlopeTouchedList)
    // The slopes the wall areas touched in the last wall correction.
    RIMO_PROPERTY(cocos2d::__Array*, slopeTouchedList, SlopeTouchedList)

public:

    // Fills the wall-wall list, once a frame: the near objects of a colliding group whose wall areas
    // touch one of this object's.
    void updateCollisionWallWallList();

    // ---- tile corners (ObjectTileCorners.cpp)
    // Moves the object so that the corner of its wall area (its hit area without one) nearest to a tile
    // corner lies on it.
    void absorbToTileCorners();
    // Set when a snapping forced move ends: the late update snaps the object.
    bool getNeedAbsorbToTileCorners() const { return _needAbsorbToTileCorners; }
    void setNeedAbsorbToTileCorners(bool need) { _needAbsorbToTileCorners = need; }

    // ---- parents, children, connections and removal (ObjectRelations.cpp)
    void addChildObject(Object* child, cocos2d::Vec2 offset, int connectId);
    void removeChildObject(Object* child);
    void changeParentObject(Object* parent, cocos2d::Vec2 offset, int connectId);
    void updateAsChildBefore(float dt);
    void updateAsChild(float dt);
    void checkCreateConnectObject();
    void unconnectAllConnectObject();
    void addConnectObjectDispPriority(Object* connected, bool behind);
    void removeConnectObjectDispPriority(Object* connected);
    void removeAfterimage();
    // The object leaves the game; noReappear is passed to the layer's removeObject.
    void removeSelf(bool withDisappear, bool noReappear);
    // Takes the object out of its layer and into target of the same scene, keeping its place on screen,
    // its state and its action; it gets a new instance id. Nothing happens for a null or the same layer.
    void moveToLayer(SceneLayer* target);
    // Puts the object back onto target as a restored game had it: it leaves its layer's object list, node
    // tree and collision detections for target's, and keeps its place, its instance id and its state.
    void returnToLayer(SceneLayer* target);
    // Releases the object's ties to the managers and to other objects; the last step of removal.
    void finalize();
    // The particle groups following the object with the particle id (-2 any) end, or stop emitting
    // (immediately: their particles end too).
    void removeParticles(int particleId);
    void stopEmitteParticles(int particleId, bool immediately);
    // Empties the collision lists of the frame.
    void clearCollision();
    // The keep-collision flag: the collision lists are kept for one frame.
    bool getKeepCollision() const { return _keepCollision; }
    void setKeepCollision(bool keep) { _keepCollision = keep; }

    // ---- contact records (ObjectContacts.cpp)
    // Whether any contact list holds something, or the wall-wall list was checked this frame.
    bool isCollision() const;
    // Every attack contact naming other leaves the list (hit by this object, or hitting it).
    void removeCollisionAttackHit(Object* other);
    void removeCollisionHitAttack(Object* other);
    // Empties both collision components' candidate lists and the four wall-object lists.
    void clearCollisionComponents();
    // Other leaves this object's contact lists and both its collision components.
    void forgetCollisionObject(Object* other);

    // ---- actions, directions and input (ObjectActions.cpp)
    // A wall finding of the last wall update that the link conditions read: the sides touched (1 up,
    // 2 left, 4 right, 8 down) and the touched tile's group (-1 for a tile without tile data).
    struct LinkWallFinding {
        int sides = 0;
        int tileGroup = -1;
    };
    // Makes actionId current (< 0 keeps the current one; an unknown id takes the first action) and shows
    // its motion; moveDirectionId -1 keeps the previous move direction, animDirectionId < 0 lets the
    // object choose. Returns the current action.
    ObjectAction* setup(int actionId, int moveDirectionId, int animDirectionId, bool inertia);
    // setup, then the next update runs the action with no elapsed time and tests no link.
    void playAction(int actionId, int moveDirectionId, int animDirectionId);
    void setJumpAction(bool jump);
    // The next update tests no link and runs the current action with no elapsed time.
    void playActionSwitched() { _actionSwitched = true; }
    void setMoveDirection(int direction);
    int getPrevMoveDirection() const { return _prevMoveDirection; }
    int getMoveDirectionBit() const { return _moveDirection < 0 ? 0 : 1 << _moveDirection; }
    int getPrevDispDirection() const { return _prevDispDirection; }
    int getDispDirectionBit() const { return _dispDirection < 0 ? 0 : 1 << _dispDirection; }
    void setInputDirectionId(int direction);
    int getInputDirectionId() const { return _inputDirectionId; }
    int getInputDirectionIdOld() const { return _prevInputDirectionId; }
    // The display direction of a direction record (null: the player's current one); 0 without one.
    int calcDispDirection(data::DirectionData* record) const;
    // Reads the movement keys of a player-group object; the direction read, -1 for none.
    void updateInputPlayer();
    int updateInputPlayerMoveNormal();
    int updateInputPlayerMoveTankCar();
    void updateInputPlayerDirection();
    // Direction choice (ObjectDirections.cpp). The direction id of the motion (motionId < 0: the action's
    // own) that the object shows for the action; -1 when the type's animation lacks the motion. May turn
    // the display direction.
    int getAnimDirectionId(data::ObjectData* type, data::ObjectActionData* action, int motionId);
    // The direction record to show for the bits, preferring a one-direction record, then the current one.
    data::DirectionData* getDirectionData(int bits, int dispBits, data::MotionData* motion,
                                          data::DirectionData* current) const;
    int getDispDirectionByCurrentDirectionData() const { return calcDispDirection(nullptr); }
    // The bits of the direction record shown now; 0 when none.
    int getCurrentDirectionBit() const;
    // The direction shown is one drawing turned toward any direction.
    bool isAutoGeneration() const;
    // Tank and car moves: the display and move directions follow the heading the movement took this
    // frame (previousHeading before it); a drawn picture plays the action again when the heading turned.
    void updateTankCarDirections(const cocos2d::Vec2& previousHeading);
    // The id of the motion the object's player shows now; -1 without one.
    int getShownMotionId() const;
    // The movement's three speed timers take the current action's rates: at once when inertia is off and
    // object variable 31 is not above 0, else over variable 31's seconds.
    void setupInertia(bool inertia);
    // Falling as the movement keys see it: also in the frame after a jump's top.
    bool isFallingForInput() const;
    // The link-condition findings of the last wall update (filled by the wall correction).
    std::vector<LinkWallFinding>& getLinkConditionTileWall() { return _linkConditionTileWall; }
    std::vector<LinkWallFinding>& getAheadTileWall() { return _aheadTileWall; }
    // The sides of the findings together.
    static int getTileWallBit(const std::vector<LinkWallFinding>& findings);
    int getLinkConditionTileWallBit() const { return getTileWallBit(_linkConditionTileWall); }
    int getAheadTileWallBit() const { return getTileWallBit(_aheadTileWall); }
    int getSlopeBit() const { return _slopeBit; }
    void setSlopeBit(int bits) { _slopeBit = bits; }
    int getAheadSlopeBit() const { return _aheadSlopeBit; }
    void setAheadSlopeBit(int bits) { _aheadSlopeBit = bits; }
    // How long (1/300 s) the object has been touching slopes without a break; the slope passes slide it
    // the faster the longer it stands on one.
    float getSlopeTouchedFrame() const { return _slopeTouchedFrame; }
    void setSlopeTouchedFrame(float frames) { _slopeTouchedFrame = frames; }
    bool getBuriedInWallFlag() const { return _buriedInWallFlag; }
    void setBuriedInWallFlag(bool buried) { _buriedInWallFlag = buried; }
    // The axes along which the last wall correction put the object back out of a wall edge it had
    // crossed: 1 on such an axis, else 0. A falling object loses its next horizontal input move after it.
    cocos2d::Vec2 getReturnedPos() const { return _returnedPos; }
    void setReturnedPos(const cocos2d::Vec2& returned) { _returnedPos = returned; }
    cocos2d::Vec2 getMovementReturnedPos() const override { return _returnedPos; }

    // ---- physics bodies (ObjectPhysics.cpp)
    // One contact of the object's body with a disk or rectangle part, kept from its begin to its
    // separation. The normal is the contact's, turned to point from the object to the part.
    class HitPhysicsObjData : public cocos2d::Ref {
    public:
        static HitPhysicsObjData* create();
        virtual bool init() { return true; }
        RIMO_PROPERTY(cocos2d::Vec2, normal, Normal)
        RIMO_PROPERTY(cocos2d::PhysicsBody*, physicsBody, PhysicsBody)
    };
    // HitPhysicsObjData records, oldest first.
    RIMO_PROPERTY(cocos2d::__Array*, hitPhysicsObjList, HitPhysicsObjList)
    // The node that carries the object's physics body (a child of the object); null without one.
    RIMO_PROPERTY(cocos2d::Node*, physicsNode, physicsNode)
    // The physics parts the object carries (PhysicsBase nodes, children of its layer).
    RIMO_PROPERTY(cocos2d::__Array*, physicsPartsList, PhysicsPartsList)
    // The carried parts the layer's capture draws behind the object and in front of it, each list by
    // ascending part priority (hidden nodes between captures).
    RIMO_PROPERTY(cocos2d::__Array*, drawBackPhysicsPartsList, DrawBackPhysicsPartsList)
    RIMO_PROPERTY(cocos2d::__Array*, drawFrontPhysicsPartsList, DrawFrontPhysicsPartsList)

public:
    // Each carried part leaves the layer's part list and the node tree; the lists empty, the physics
    // node goes.
    void removeAllPhysicsParts();
    // With the physics setting and a player: create builds the body and its node; otherwise the
    // node and the player are synced and the body is rebuilt for the current frame.
    void setupPhysicsBody(bool create);
    // The body's category and collision bit masks.
    void setPhyiscBitMask(int bits);
    // The type's physics drive: the body carries the object (following connected parts), or
    // physics moves it (affected).
    bool isPhysicsFollowing() const;
    bool isPhysicsAffected() const;

    // ---- around-character view, silhouette and scene-loop copy (ObjectView.cpp)
    // The motion of the current action and the direction it is shown in; -1 when unknown.
    int getCurrentAnimMotionId() const;
    int getCurrentAnimDirectionId();
    // Prepares the silhouette (view type 0) or the mask window (types 1 and 2). Spelled as the design has it.
    void setUpArroundCharacterView();
    // Late update: overlap bit 2 when an object in front covers the object's centre.
    void updateOverlapByObjects();
    // The layer's drawing pass, for the target bit it draws: the silhouette or the mask, only where the
    // object is covered.
    void drawSilhouette(cocos2d::Renderer* renderer, cocos2d::Mat4 transform, int targetBits);
    void drawTransparentMaskNode(cocos2d::Renderer* renderer, cocos2d::Mat4 transform, int targetBits);
    // Bits OVERLAP_EFFECT_TARGET_TILE and OVERLAP_EFFECT_TARGET_OBJ.
    RIMO_PROPERTY(int, overlapEffectTargetBits, OverlapEffectTargetBits)
    RIMO_PROPERTY(bool, silhouetteEnabled, SilhouetteEnabled)
    RIMO_PROPERTY(bool, transparentMaskEnabled, TransparentMaskEnabled)
    // What covers the object this frame, the same bits; the wall correction clears them every frame.
    RIMO_PROPERTY(int, overlapFlags, OverlapFlags)
    RIMO_PROPERTY(ObjectSilhouetteImage*, silhouetteNode, SilhouetteNode)
    RIMO_PROPERTY(cocos2d::DrawNode*, transparentMaskNode, TransparentMaskNode)

protected:
    Object();
    // The first-update task: run once by the first update.
    void setupOnFirstUpdate(int courseId, int coursePointId);
    // Whether the object has areas now: a concrete player, and object switch 6 off.
    bool hasAreas() const;
    // A node over rect (layer space), turned with the object.
    cocos2d::Node* makeAreaNode(const cocos2d::Rect& rect) const;
    // The player's part of the frame: rotation, scale, the snapped position and its own update.
    void updatePlayer(Player* player, float dt, float scaledDt);
    // The scene camera's point turned over with the scene height (the anchor of objects fixed in the
    // camera); (0, 0) without a camera.
    cocos2d::Vec2 getConvertedCameraPosition();
    // The built-in variables mirrored each frame (update step 19).
    void updateSystemVariables(const cocos2d::Vec2& rememberedDispPosition);
    // Drops this object from the collision lists of the other objects of its kind of layer.
    void removeFromOtherObjects();

    // A child's player takes the parent's filter effects, image overlays and colour fill.
    void takeOverParentEffects(Object* parent);

    // The steps of the wall correction, in the order it runs them (ObjectWalls.cpp).
    // The findings of the last correction are cleared.
    void resetWallFindings();
    // The wall areas (none when nothing can stop the object) and the objects whose wall areas are near.
    void collectWallAreasAndNearObjects(std::vector<Vertex4>& quads);
    // An object without wall areas takes only the overlap settings of the tiles at its centre.
    void applyCentreGimmicksOnly();
    // Each wall area against tiles, slopes and near objects: records what touches each side and returns
    // the correction (engine coordinates).
    cocos2d::Vec2 resolveWallAreas(const std::vector<Vertex4>& quads, const cocos2d::Vec2& sceneMove);
    // Moves the object by the correction, or hands it to its physics body.
    void placeByWallCorrection(const cocos2d::Vec2& correction);
    // Marks the gimmick tiles under the object's centre whose gimmick targets its group as lain on (their
    // trigger of kind 3 fires at their next update).
    void updateTileGimmickHitCenterPos();
    // The tiles the attack areas touch, of the groups the object hits.
    void markAttackedTiles();

    SceneLayer* _sceneLayer = nullptr;
    BasePlayer* _basePlayer = nullptr;
    // Refreshed from the player by getPosition.
    mutable cocos2d::Vec2 _scenePosition;
    cocos2d::Vec2 _scale{1.0f, 1.0f};
    mutable cocos2d::Size _objectContentSize;
    float _objectRotation = 0.0f;
    int _moveDirection = -1;
    int _prevMoveDirection = -1;
    int _dispDirection = 0;
    int _prevDispDirection = -1;
    int _inputDirectionId = -1;
    int _prevInputDirectionId = -1;
    int _givenMoveDirectionId = -1;
    bool _deferredWallCorrection = true;
    bool _actionSwitched = false;
    bool _keepCollision = false;
    bool _takeJumpDirection = false;
    bool _removed = false;
    int _followCountdown300 = 0;
    cocos2d::Vec2 _followPoint;
    cocos2d::Vec2 _cameraOffset;
    cocos2d::Vec2 _updateAnchor;
    cocos2d::Vec2 _lateAnchor;
    std::function<void()> _firstUpdateTask;
    MovementFlags _movementFlags;
    std::vector<Vertex4> _wallVertListCache;
    std::vector<Vertex4> _hitVertListCache;
    std::vector<Vertex4> _attackVertListCache;
    cocos2d::Vec2 _timelineListCachePosition;
    std::vector<LinkWallFinding> _linkConditionTileWall;
    std::vector<LinkWallFinding> _aheadTileWall;
    float _slopeTouchedFrame = 0.0f;
    int _slopeBit = 0;
    int _aheadSlopeBit = 0;
    bool _buriedInWallFlag = false;
    cocos2d::Vec2 _returnedPos;
    std::unique_ptr<LimitTileSetList> _limitTileSetList;
    int _tileWallBit = 0;
    bool _needAbsorbToTileCorners = false;
    // The action changed by the links in this update.
    bool _actionChangedByLinks = false;
    // While set, the union of the wall areas the wall correction has just computed: the broad-phase
    // search it starts reads that instead of computing the areas again.
    const cocos2d::Rect* _knownCollisionWallRect = nullptr;
};

} // namespace rimo
