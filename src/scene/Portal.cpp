/*
 * Collects the player objects that touch one area of a two-area portal and passes them to the game
 * manager once the move setting's condition holds. addTouchObject filters a touch, records the
 * object with its arrival point and lets decideMove raise the move or waiting flag. update counts
 * the wait and, with the move flag up, calls handOver, which gives the manager the destination,
 * the setting and the object list, then starts a new list. The two flags, the elapsed wait and the
 * touched list are the state these steps share, so a touch takes effect at the next update.
 */
#include "scene/Portal.h"

#include <cmath>

#include "app/GameManager.h"
#include "base/StringUtils.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "data/project/LayerIndex.h"
#include "data/project/TransitionPortalData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "scene/Scene.h"

USING_NS_CC;

namespace rimo {

namespace {

// Sliding effects (codes 7 and higher) carry pictures of the objects across the screen.
constexpr int kFirstSlideEffect = 7;

// Offset as a fraction of length: 30 in 120 gives 0.25. A zero, negative or NaN length, or a
// quotient that is not finite, gives the middle, 0.5. The result is not clamped, so an offset
// outside the area gives a ratio below 0 or above 1.
float ratioIn(float offset, float length) {
    if (!(length > 0.0f)) return 0.5f;
    const float r = offset / length;
    return std::isfinite(r) ? r : 0.5f;
}

} // namespace

// ------------------------------------------------------------------------------------------------ touched data

PortalTouchedData* PortalTouchedData::create(Object* object, Vec2 appearPosition, int sceneLayerId,
                                             int visibleDelay300) {
    auto* data = new (std::nothrow) PortalTouchedData();
    if (data && data->init(object, appearPosition, sceneLayerId, visibleDelay300)) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

// Fills what is known at the touch. The portal centres are set afterwards by createTouchedData,
// and srcObjectPos by handOver for sliding effects.
bool PortalTouchedData::init(Object* object, Vec2 appearPosition, int sceneLayerId, int visibleDelay300) {
    setObject(object);
    setAppearPosition(appearPosition);
    setSceneLayerId(sceneLayerId);
    setVisibleDelay300(visibleDelay300);
    setNeedObjectMoveEffect(true);
    // A list of its own, so children that join or leave the object after the touch do not change
    // what was recorded. It stays empty, not null, when the object has no children.
    auto* children = __Array::create();
    if (object && object->getChildrenObjectList()) children->addObjectsFromArray(object->getChildrenObjectList());
    setChildrenObjectList(children);
    return true;
}

// ------------------------------------------------------------------------------------------------ portal

Portal* Portal::create(int number, int areaIndex, __Array* areaSettingList, __Array* movableList,
                       data::MoveSettingData* moveSetting, const data::SceneData* sceneData) {
    auto* portal = new (std::nothrow) Portal();
    if (portal && portal->init(number, areaIndex, areaSettingList, movableList, moveSetting, sceneData)) {
        portal->autorelease();
        return portal;
    }
    delete portal;
    return nullptr;
}

// Both areas must be present: areaIndex picks the one this node covers, the other one is the
// destination. On failure create deletes the half-built portal and returns null.
bool Portal::init(int number, int areaIndex, __Array* areaSettingList, __Array* movableList,
                  data::MoveSettingData* moveSetting, const data::SceneData* sceneData) {
    if (!Node::init() || areaIndex < 0 || areaIndex > 1 || !areaSettingList || areaSettingList->count() < 2)
        return false;
    auto* a = dynamic_cast<data::AreaSettingData*>(areaSettingList->getObjectAtIndex(areaIndex));
    // The index flips between the two entries: 0 gives 1, 1 gives 0.
    auto* o = dynamic_cast<data::AreaSettingData*>(areaSettingList->getObjectAtIndex((areaIndex + 1) % 2));
    if (!a || !o) return false;
    setPortalType(areaIndex);
    // A missing or mistyped entry counts as not movable, and addTouchObject then ignores every
    // touch.
    auto* movable = movableList && movableList->count() > areaIndex
                        ? dynamic_cast<__Bool*>(movableList->getObjectAtIndex(areaIndex))
                        : nullptr;
    setIsMovable(movable && movable->getValue());

    // The area's (x, y) is its top-left corner. Engine y grows upwards, so the bottom edge lies
    // one height lower: a top at engine y 500 with height 80 puts the node at 420.
    Vec2 corner = Scene::getPositionCocos2dFromScene(Vec2(a->getX(), a->getY()), sceneData);
    corner.y -= a->getHeight();
    setAnchorPoint(Vec2::ZERO);
    setPosition(corner);
    setContentSize(Size(a->getWidth(), a->getHeight()));

    // Must come before setName, which reads the layer id back.
    setSceneLayerId(data::layerIdOfIndex(a->getLayerIndex()));
    setKeepHorzPosition(a->getKeepHorzPosition());
    setKeepVertPosition(a->getKeepVertPosition());
    setName(StringUtils::format("potal_%d_%d_%d", a->getSceneId(), getSceneLayerId(), number));
    setRePortalDirectionBit(a->getRePortalDirectionBit());

    setMoveToSceneId(o->getSceneId());
    setIsSameScene(a->getSceneId() == o->getSceneId());
    setMoveToSceneLayerId(data::layerIdOfIndex(o->getLayerIndex()));
    setMoveToPortalSize(Size(o->getWidth(), o->getHeight()));
    // Left in scene coordinates, unlike this node's own position, because calcAppearPosition works
    // in scene coordinates.
    setMoveToPortalPosition(Vec2(o->getX(), o->getY()));

    setMoveSettingData(moveSetting);
    setTouchedObjectIdList(__Array::create());
    reset();
    return true;
}

// Clears the flags and the wait but leaves the touched list alone; a caller that wants to collect
// afresh has to empty or replace the list itself.
void Portal::reset() {
    setWaitElapsed(0.0f);
    setWaitingFlag(false);
    setMoveFlag(false);
}

// Works per axis. With a source left edge of 100 and width 200, x = 150 gives 0.25; a destination
// left edge of 1000 and width 400 then gives 1100, or 1200 (the centre) when the axis is not kept.
Vec2 Portal::calcAppearPosition(Vec2 position, Vec2 srcTopLeft, Size srcSize, bool keepHorz, bool keepVert,
                                Vec2 dstTopLeft, Size dstSize) {
    const float rx = keepHorz ? ratioIn(position.x - srcTopLeft.x, srcSize.width) : 0.5f;
    const float ry = keepVert ? ratioIn(position.y - srcTopLeft.y, srcSize.height) : 0.5f;
    return Vec2(dstTopLeft.x + dstSize.width * rx, dstTopLeft.y + dstSize.height * ry);
}

void Portal::decideMove(data::MoveSettingData::EnumConditionType type, int touchedCount, int eligibleCount,
                        bool* moveFlag, bool* waitingFlag) {
    using Type = data::MoveSettingData::EnumConditionType;
    // The immediate types can raise moveFlag but never lower it. The timed types leave it alone
    // and recompute waitingFlag on each call; update raises moveFlag when the time is up. With 3
    // eligible objects, an "all" type fails at 2 touched and holds at 3.
    switch (type) {
        case Type::AnyTouched: *moveFlag = *moveFlag || touchedCount > 0; break;
        case Type::AllTouched: *moveFlag = *moveFlag || touchedCount == eligibleCount; break;
        case Type::AnyTouchedAfterTime: *waitingFlag = touchedCount > 0; break;
        case Type::AllTouchedAfterTime: *waitingFlag = touchedCount == eligibleCount; break;
    }
}

// An object that has an owner parent is not counted or collected by itself; its parent's record
// lists it among the children.
bool Portal::isEligible(Object* object) {
    data::ObjectData* type = object ? object->getObjectData() : nullptr;
    return type && type->isGroupPlayer() && type->getOperatable() && !object->getOwnParentObject();
}

// Compares instance ids, not pointers. This keeps an object that stays in the area from being
// collected again each frame.
bool Portal::isCarried(Object* object) const {
    const int instanceId = object->getInstanceId();
    Ref* item = nullptr;
    CCARRAY_FOREACH(getTouchedObjectIdList(), item) {
        Object* carried = static_cast<PortalTouchedData*>(item)->getObject();
        if (carried && carried->getInstanceId() == instanceId) return true;
    }
    return false;
}

// The checks up to createTouchedData have no side effects, so a refused object can simply try
// again on its next touch. Past them the object is recorded and the switch assignments run, once
// per collected object because isCarried stops repeats.
void Portal::addTouchObject(Object* object) {
    data::MoveSettingData* setting = getMoveSettingData();
    if (!object || !setting || !getIsMovable()) return;
    if (object->getLayerId() != getSceneLayerId()) return;
    if (!isEligible(object) || isCarried(object)) return;
    if (setting->getPreMoveKeyInput()) {
        InputManager* input = InputManager::getInstance();
        if (!input || !input->isPressed(setting->getPreMoveOperationKeyId(), -1)) return;
    }
    if (setting->getPreMoveTouchedSwitchVariableCondition() &&
        !checkSwichAndVariablesCondision(setting->getPreMoveTouchedSwitchVariableConditionList()))
        return;

    createTouchedData(object, object->getPosition());
    GameManager* manager = GameManager::peekInstance();
    if (manager && setting->getPreMoveChangeSwitchVariable())
        manager->calcSwichVariableChange(setting->getPreMoveSwitchVariableAssignList());

    // The objects that have to touch for an "all" condition: the eligible ones of the object's layer kind.
    int eligible = 0;
    // Stays null without a scene or layer. The eligible count is then 0, which an "all" type
    // cannot match once an object is in the list.
    __Array* candidates = nullptr;
    Scene* scene = object->getScene();
    SceneLayer* layer = object->getSceneLayer();
    if (scene && layer) candidates = scene->getObjectAll(layer->getType());
    Ref* item = nullptr;
    CCARRAY_FOREACH(candidates, item) {
        if (isEligible(static_cast<Object*>(item))) ++eligible;
    }

    const bool wasMoving = getMoveFlag();
    bool move = wasMoving;
    bool waiting = getWaitingFlag();
    decideMove(setting->getPreMoveConditionType(), static_cast<int>(getTouchedObjectIdList()->count()), eligible,
               &move, &waiting);
    setMoveFlag(move);
    setWaitingFlag(waiting);
    if (setting->getPreMoveConditionType() == data::MoveSettingData::EnumConditionType::AnyTouched && move) {
        // Everyone eligible goes with the first to touch, arriving where it arrives.
        CCARRAY_FOREACH(candidates, item) {
            auto* other = static_cast<Object*>(item);
            // These objects skip the key, layer and touched-condition checks and trigger no switch
            // assignments. Passing the first object's position gives them its arrival point.
            if (other != object && isEligible(other) && !isCarried(other))
                createTouchedData(other, object->getPosition());
        }
    }

    // This second condition list is tested only once a move or wait is due, after the switch
    // assignments above. If it fails, the whole group is dropped and has to be collected again.
    if ((getMoveFlag() || getWaitingFlag()) && setting->getPreMoveSwitchVariableCondition() &&
        !checkSwichAndVariablesCondision(setting->getPreMoveSwitchVariableConditionList())) {
        setMoveFlag(false);
        setWaitingFlag(false);
        getTouchedObjectIdList()->removeAllObjects();
    }
}

void Portal::createTouchedData(Object* object, Vec2 position) {
    data::MoveSettingData* setting = getMoveSettingData();
    const Size size = getContentSize();
    // Converts the node's bottom-left corner from engine to scene coordinates. Scene y grows
    // downwards, so the top edge is one height less: a bottom at 500 with height 80 gives 420. The
    // cast selects the Scene overload, as a bare nullptr would fit the scene data pointer too.
    Vec2 topLeft = Scene::getPositionCocos2dFromScene(getPosition(), static_cast<Scene*>(nullptr));
    topLeft.y -= size.height;
    const Vec2 appear = calcAppearPosition(position, topLeft, size, getKeepHorzPosition(), getKeepVertPosition(),
                                           getMoveToPortalPosition(), getMoveToPortalSize());
    const int delay300 = setting && setting->getPostMoveShowPlayersInTouchedOrder()
                             ? setting->getPostMoveShowDuration300()
                             : 0;
    PortalTouchedData* data = PortalTouchedData::create(object, appear, getMoveToSceneLayerId(), delay300);
    if (!data) return;
    data->setSrcPortalCenterPos(getPosition() + Vec2(size.width, size.height) * 0.5f);
    const Size dst = getMoveToPortalSize();
    // Half the size is added in both cases, yet the two centres are in different systems: the
    // source counts up from a bottom-left corner in engine coordinates, the destination down from
    // a top-left corner in scene coordinates.
    data->setDstPortalCenterPos(getMoveToPortalPosition() + Vec2(dst.width, dst.height) * 0.5f);
    if (setting && setting->getPreMoveInvalidateTouchedPlayer()) {
        if (data::PlayObjectData* play = object->getPlayObjectData())
            play->setSystemSwitchData(data::DisabledId, true);
        // An object hidden at the touch has nothing to show moving, so its move effect is turned
        // off as well.
        if (!setting->getPreMoveKeepDisplay()) {
            object->setVisible(false);
            data->setNeedObjectMoveEffect(false);
        }
    }
    getTouchedObjectIdList()->addObject(data);
}

// Every condition in the list must hold, and one holds as soon as any record selected for it
// matches. An empty or null list passes; a missing manager, an entry of another type or a
// condition that selects no record fails.
bool Portal::checkSwichAndVariablesCondision(__Array* conditions) {
    if (!conditions || conditions->count() == 0) return true;
    GameManager* manager = GameManager::peekInstance();
    if (!manager) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(conditions, item) {
        auto* c = dynamic_cast<data::SwitchVariableConditionData*>(item);
        if (!c) return false;
        auto* selected = __Array::create();
        bool holds = false;
        if (c->getSwtch()) {
            // A portal's switch condition picks the instances by the condition's variable qualifier, as its
            // variable condition does; its switch qualifier is not read.
            manager->getSwitchVariableDataList(c->getVariableQualifierId(), c->getSwitchObjectId(), c->getSwitchId(),
                                               true, selected);
            for (ssize_t i = 0; i < selected->count() && !holds; ++i) {
                auto* record = dynamic_cast<data::PlaySwitchData*>(selected->getObjectAtIndex(i));
                holds = record && GameManager::checkSwitchCondition(static_cast<int>(c->getSwitchValue()),
                                                                    record->getValue(), record->isState());
            }
        } else {
            manager->getSwitchVariableDataList(c->getVariableQualifierId(), c->getVariableObjectId(),
                                               c->getVariableId(), false, selected);
            for (ssize_t i = 0; i < selected->count() && !holds; ++i) {
                auto* record = dynamic_cast<data::PlayVariableData*>(selected->getObjectAtIndex(i));
                holds = record && manager->checkVariableCondition(
                                      static_cast<int>(c->getCompareValueType()), record->getValue(),
                                      static_cast<int>(c->getCompareOperator()), c->getComparedValue(),
                                      c->getComparedVariableQualifierId(), c->getComparedVariableObjectId(),
                                      c->getComparedVariableId());
            }
        }
        if (!holds) return false;
    }
    return true;
}

void Portal::update(float dt) {
    data::MoveSettingData* setting = getMoveSettingData();
    if (getWaitingFlag()) {
        // Rounding to the nearest unit means the wait can end up to half a unit (1/600 s) early:
        // 599.5 already counts as 600.
        setWaitElapsed(getWaitElapsed() + dt);
        // Counted in whole 1/300 s: a single-precision sum of frame times falls just short of a wait that
        // ends on a frame (120 frames of 1/60 s make 599.9996/300 s), which would hold it a frame longer.
        if (setting && std::llround(static_cast<double>(getWaitElapsed()) * 300.0) >=
                           static_cast<long long>(setting->getPreMoveConditionDuration300()))
            setMoveFlag(true);
    }
    // Tested after the wait, so a wait that ends in this frame is handed over in the same frame.
    if (getMoveFlag()) handOver();
}

void Portal::handOver() {
    GameManager* manager = GameManager::peekInstance();
    data::MoveSettingData* setting = getMoveSettingData();
    if (!manager || !setting) {
        reset();
        return;
    }
    // One move at a time: while another portal's move is handed over (an area beside this one, touched in
    // the same frame) or a scene change runs, this one is refused and starts collecting afresh. Taking it
    // would mix the two moves: the first one's destination scene with this one's players and setting.
    if (manager->getNeedPortalMove() || manager->isSceneChanging()) {
        reset();
        getTouchedObjectIdList()->removeAllObjects();
        return;
    }
    if (!getIsSameScene()) {
        manager->setNextSceneId(getMoveToSceneId());
    } else if (Scene* current = manager->getCurrentScene()) {
        // For a move within the scene, the next scene id is filled in only if none is set and the
        // current scene really is the destination.
        if (manager->getNextSceneId() == 0 && current->getSceneData() &&
            current->getSceneData()->getId() == getMoveToSceneId())
            manager->setNextSceneId(getMoveToSceneId());
    }
    manager->setIsPortalMoving(true);
    manager->setNeedSceneChange(!getIsSameScene());
    manager->setPortalData(setting);

    __Array* touched = getTouchedObjectIdList();
    if (!setting->getPostMoveShowPlayersInTouchedOrder()) {
        // Player 1 first, then player 2 and so on; objects without a player number stay behind.
        auto* ordered = __Array::create();
        // Numbers above the project's player count are never looked up. With a count of 2 and
        // players 3, 2, 1 touched in that order, the list becomes 1, 2.
        const int players = manager->getProjectData() ? manager->getProjectData()->getPlayerCount() : 0;
        for (int k = 1; k <= players; ++k) {
            Ref* item = nullptr;
            CCARRAY_FOREACH(touched, item) {
                auto* data = static_cast<PortalTouchedData*>(item);
                data::PlayObjectData* play = data->getObject() ? data->getObject()->getPlayObjectData() : nullptr;
                data::PlayVariableData* id = play ? play->getVariableData(data::PlayerIDId) : nullptr;
                if (id && id->getValue() == k) {
                    ordered->addObject(data);
                    // One object per player number: the first in touch order wins.
                    break;
                }
            }
        }
        // If no object had a matching number, the list in touch order is used, so the move does
        // not go out empty.
        if (ordered->count() > 0) touched = ordered;
    }
    manager->setPortalTouchedPlayerList(touched);
    // The check at the top of handOver reads this flag, so another portal is refused while it
    // stays set.
    manager->setNeedPortalMove(true);

    if (static_cast<int>(setting->getPreMoveEffect()) >= kFirstSlideEffect) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(touched, item) {
            auto* data = static_cast<PortalTouchedData*>(item);
            Object* object = data->getObject();
            if (!object) continue;
            if (auto* node = dynamic_cast<Node*>(object->getBasePlayer())) node->setVisible(false);
            // Taken now, not at the touch, since the object may have moved during a wait.
            data->setSrcObjectPos(
                Scene::getPositionCocos2dFromScene(object->getPosition(), static_cast<Scene*>(nullptr)));
        }
    }
    reset();
    // The list now belongs to the game manager; collecting starts afresh.
    setTouchedObjectIdList(__Array::create());
}

} // namespace rimo
