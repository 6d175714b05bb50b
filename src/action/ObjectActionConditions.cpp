// Link conditions: groups are conjunctions cut after each condition without condAnd, the link's
// conditions hold when any group holds. Ignored conditions only count; a group of ignored conditions never
// holds. Wall sides are bits: 1 up, 2 left, 4 right, 8 down.
#include <cmath>

#include "action/ObjectAction.h"
#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "data/object/SwitchVariableCompare.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/Slope.h"
#include "system/Random.h"

using namespace cocos2d;

namespace rimo {

namespace {

using Cond = data::ObjectActionLinkConditionData;

// The four values are single-bit masks, so one int holds a set of sides and & intersects two sets.
// For example, 6 is left and right, 12 is right and down, and 15 is all four.
constexpr int kUp = 1;
constexpr int kLeft = 2;
constexpr int kRight = 4;
constexpr int kDown = 8;

// A finding passes the tile-group filter of a wall condition; a tile without tile data (group -1) belongs to no
// group, whatever group the condition asks for.
template <class Condition> bool inAskedTileGroup(const Object::LinkWallFinding& wall, Condition* c) {
    return !c->getUseTileGroup() || (wall.tileGroup >= 0 && wall.tileGroup == c->getTileGroup());
}

// A play record without an HP variable reads as 0, so checkLinkConditionHpZero treats such an
// object as one whose HP has run out.
double hpOf(Object* object) {
    data::PlayVariableData* hp = object->getPlayObjectData()->getVariableData(data::HPId);
    return hp ? hp->getValue() : 0.0;
}

} // namespace

// Works in two passes: the first looks for a condition that is not ignored, the second evaluates
// the groups. The first keeps "nothing to test" (-1) apart from "tested and failed" (0), which the
// second pass alone would mix up, since a link with only ignored conditions would also end with 0.
int ObjectAction::checkLinkCondition(data::ObjectActionLinkData* link) {
    __Array* groups = link->getLinkConditionGroupList();
    if (!link->getLinkConditionList() || link->getLinkConditionList()->count() == 0 || !groups ||
        groups->count() == 0)
        return -1;
    // A plain look (nothing runs that could change the lists), up to the first empty entry as the walk below.
    bool anyActive = false;
    for (Ref* item : groups->data) {
        if (!item) break;
        for (Ref* c : static_cast<__Array*>(item)->data) {
            if (!c) break;
            if (!static_cast<Cond*>(c)->getIgnored()) anyActive = true;
        }
    }
    if (!anyActive) return -1;
    Ref* item = nullptr;
    // Stays 0 until a group holds. A later group that fails does not take the 1 back, which makes
    // the groups alternatives.
    int result = 0;
    // The walk does not stop at the first group that holds. Later groups are still evaluated, so
    // their scripts run and their probability conditions draw a random number even when the result
    // is already 1.
    CCARRAY_FOREACH(groups, item) {
        auto* group = static_cast<__Array*>(item);
        bool ok = true;
        // Counts the skipped conditions so that the end of the group can tell whether anything was
        // really tested; ok starts as true and would pass by itself.
        ssize_t ignored = 0;
        Ref* c = nullptr;
        CCARRAY_FOREACH(group, c) {
            auto* condition = static_cast<Cond*>(c);
            // An ignored condition leaves ok as the conditions before it set it, so it neither
            // fails nor rescues the group. Its NotFlag is not looked at either.
            if (condition->getIgnored()) {
                ++ignored;
                continue;
            }
            // The type code decides which data class the record is cast to. The casts are static
            // and unchecked, so each code must stay paired with the class its checker takes.
            switch (condition->getType()) {
            case Cond::kTypeWallTouched:
                ok = checkLinkConditionWallTouched(static_cast<data::ObjectActionLinkConditionWallTouchedData*>(condition));
                break;
            case Cond::kTypeNoWall:
                ok = checkLinkConditionNoWall(static_cast<data::ObjectActionLinkConditionNoWallData*>(condition));
                break;
            case Cond::kTypeWallAhead:
                ok = checkLinkConditionWallAhead(static_cast<data::ObjectActionLinkConditionWallAheadData*>(condition));
                break;
            case Cond::kTypeNoWallAhead:
                ok = checkLinkConditionNoWallAhead(
                    static_cast<data::ObjectActionLinkConditionNoWallAheadData*>(condition));
                break;
            case Cond::kTypeHpZero:
                ok = checkLinkConditionHpZero(static_cast<data::ObjectActionLinkConditionHpZeroData*>(condition));
                break;
            case Cond::kTypeProbability:
                ok = checkLinkConditionProbability(
                    static_cast<data::ObjectActionLinkConditionProbabilityData*>(condition));
                break;
            case Cond::kTypeWaitTime:
                ok = checkLinkConditionWaitTime(static_cast<data::ObjectActionLinkConditionWaitTimeData*>(condition));
                break;
            case Cond::kTypeSwitchVariableChanged:
                ok = checkLinkConditionSwitchVariableChanged(
                    static_cast<data::ObjectActionLinkConditionSwitchVariableChangedData*>(condition));
                break;
            case Cond::kTypeAnimationFinished:
                ok = checkLinkConditionAnimationFinished(
                    static_cast<data::ObjectActionLinkConditionAnimationFinishedData*>(condition));
                break;
            case Cond::kTypeJumpTop:
                ok = checkLinkConditionJumpTop(static_cast<data::ObjectActionLinkConditionJumpTopData*>(condition));
                break;
            case Cond::kTypeObjectActionChanged:
                ok = checkLinkConditionObjectActionChanged(
                    static_cast<data::ObjectActionLinkConditionObjectActionChangedData*>(condition));
                break;
            case Cond::kTypeSlopeTouched:
                ok = checkLinkConditionSlopeTouched(
                    static_cast<data::ObjectActionLinkConditionSlopeTouchedData*>(condition));
                break;
            case Cond::kTypeBuriedInWall:
                ok = checkLinkConditionBuriedInWallData(
                    static_cast<data::ObjectActionLinkConditionBuriedInWallData*>(condition));
                break;
            case Cond::kTypeScript:
                ok = checkLinkConditionScript(static_cast<data::ObjectActionLinkConditionScriptData*>(condition));
                break;
            case Cond::kTypeLocked:
                ok = checkLinkConditionLocked(static_cast<data::ObjectActionLinkConditionLockedData*>(condition));
                break;
            case Cond::kTypeObjectNear:
                ok = checkLinkConditionObjectNear(static_cast<data::ObjectActionLinkConditionObjectNearData*>(condition));
                break;
            case Cond::kTypeObjectFacingEachOther:
                ok = checkLinkConditionObjectFacingEachOther(
                    static_cast<data::ObjectActionLinkConditionObjectFacingEachOtherData*>(condition));
                break;
            case Cond::kTypeObjectFacing:
                ok = checkLinkConditionObjectFacing(
                    static_cast<data::ObjectActionLinkConditionObjectFacingData*>(condition));
                break;
            case Cond::kTypeObjectFacingDirection:
                ok = checkLinkConditionObjectFacingDirection(
                    static_cast<data::ObjectActionLinkConditionObjectFacingDirectionData*>(condition));
                break;
            case Cond::kTypeObjectWallTouched:
                ok = checkLinkConditionObjectWallTouched(
                    static_cast<data::ObjectActionLinkConditionObjectWallTouchedData*>(condition));
                break;
            case Cond::kTypeNoObjectWallTouched:
                ok = checkLinkConditionNoObjectWallTouched(
                    static_cast<data::ObjectActionLinkConditionNoObjectWallTouchedData*>(condition));
                break;
            case Cond::kTypeCameraOutOfRange:
                ok = checkLinkConditionCameraOutOfRange(
                    static_cast<data::ObjectActionLinkConditionCameraOutOfRangeData*>(condition));
                break;
            case Cond::kTypeObjectFound:
                ok = checkLinkConditionObjectFound(static_cast<data::ObjectActionLinkConditionObjectFoundData*>(condition));
                break;
            case Cond::kTypeAttackAreaTouched:
                ok = checkLinkConditionAttackAreaTouched(
                    static_cast<data::ObjectActionLinkConditionAttackAreaTouchedData*>(condition));
                break;
            case Cond::kTypeAttackAreaNear:
                ok = checkLinkConditionAttackAreaNear(
                    static_cast<data::ObjectActionLinkConditionAttackAreaNearData*>(condition));
                break;
            case Cond::kTypeObjectHit:
                ok = checkLinkConditionObjectHit(static_cast<data::ObjectActionLinkConditionObjectHitData*>(condition));
                break;
            // Codes from kTypeCustomHead up go to the custom checker, which also gets the link. A
            // lower code that has no case above holds from kTypeMax up and fails below it.
            default: {
                const int code = static_cast<int>(condition->getType());
                if (code >= Cond::kTypeCustomHead)
                    ok = checkLinkConditionCustom(static_cast<data::ObjectActionLinkConditionCustomData*>(condition),
                                                  link);
                else
                    ok = code >= Cond::kTypeMax; // codes without a checker hold
                break;
            }
            }
            // The inversion comes after the switch, so it applies to every kind of condition,
            // including cases where a checker returns false because its object or scene is
            // missing: with NotFlag set, those hold.
            if (condition->getNotFlag()) ok = !ok;
            // One failure settles the group, and the conditions after it are not evaluated. Their
            // order therefore matters for scripts and random draws: a probability placed after a
            // failed condition draws no number.
            if (!ok) break;
        }
        // At least one condition must have been tested. With 2 conditions, both ignored, 2 < 2 is
        // false and the group does not count although ok is still true; with one ignored, 1 < 2
        // lets ok decide. An empty group fails in the same way, by 0 < 0.
        if (ok && ignored < static_cast<ssize_t>(group->count())) result = 1;
    }
    return result;
}

// One finding that shares a side with the asked set is enough. Asked sides 6 (left, right) against
// a wall on 12 (right, down) give 4, so the condition holds. With no side asked it can't hold.
bool ObjectAction::checkLinkConditionWallTouched(data::ObjectActionLinkConditionWallTouchedData* c) {
    for (const Object::LinkWallFinding& wall : _object->getLinkConditionTileWall()) {
        if (!inAskedTileGroup(wall, c)) continue;
        if (wall.sides & c->getWallBit() & 15) return true;
    }
    return false;
}

// For an object of the player group a wall ahead counts only while the input points towards it;
// for other objects any asked side with a wall is enough.
bool ObjectAction::checkLinkConditionWallAhead(data::ObjectActionLinkConditionWallAheadData* c) {
    const bool player = _object->getObjectData()->isGroupPlayer();
    const int d = _object->getInputDirectionId();
    // Splits the keypad direction into two axes, with y positive upwards. Direction 7 gives x -1
    // and y 1, 6 gives x 1 and y 0, and 5 or a value outside 1 to 9 gives 0 and 0, which matches
    // no side for a player.
    const int x = (d == 1 || d == 4 || d == 7) ? -1 : (d == 3 || d == 6 || d == 9) ? 1 : 0;
    const int y = (d >= 1 && d <= 3) ? -1 : (d >= 7 && d <= 9) ? 1 : 0;
    for (const Object::LinkWallFinding& wall : _object->getAheadTileWall()) {
        if (!inAskedTileGroup(wall, c)) continue;
        // Filtering by tile group first means that the sides of a wall in another group are never
        // mixed in; each finding is judged by its own sides.
        const int s = wall.sides & c->getWallBit() & 15;
        if (!player && s) return true;
        // A diagonal input satisfies either of its two sides. With direction 9, a wall on the up
        // side or on the right side is enough, while one only on the left or down side is passed
        // over.
        if (((s & kUp) && y > 0) || ((s & kLeft) && x < 0) || ((s & kRight) && x > 0) || ((s & kDown) && y < 0))
            return true;
    }
    return false;
}

// Uses the combined side bits and not the single findings, so no tile group plays a part. Each
// term tests the whole asked set, so one touched side among those asked makes all of them fail:
// with 6 asked and only the left touched, the right term fails too. With no side asked the
// condition fails.
bool ObjectAction::checkLinkConditionNoWall(data::ObjectActionLinkConditionNoWallData* c) {
    const int w = c->getWallBit();
    const int s = _object->getSlopeBit();
    const int t = _object->getLinkConditionTileWallBit();
    return ((w & kUp) && (t & (s | w)) == 0) || ((w & kLeft) && (w & t) == 0) || ((w & kRight) && (w & t) == 0) ||
           ((w & kDown) && (t & (s | w)) == 0);
}

// Works on the sides ahead of the object. The up and down terms also want the asked sides free of
// slopes, while the left and right terms look at tile walls only. For example, asking down (8)
// with a slope bit of 8 ahead fails even without a tile there.
bool ObjectAction::checkLinkConditionNoWallAhead(data::ObjectActionLinkConditionNoWallAheadData* c) {
    const int w = c->getWallBit();
    const int s = _object->getAheadSlopeBit();
    const int t = _object->getAheadTileWallBit();
    return ((w & kUp) && (w & (t | s)) == 0) || ((w & kLeft) && (w & t) == 0) || ((w & kRight) && (w & t) == 0) ||
           ((w & kDown) && (w & (t | s)) == 0);
}

// For -2 the owner alone is tested. For -3 (all but the owner) or a type id, every matching object
// in the owner's layer kind must have no HP left.
bool ObjectAction::checkLinkConditionHpZero(data::ObjectActionLinkConditionHpZeroData* c) {
    const int id = c->getObjectId();
    if (id == -2) return hpOf(_object) <= 0.0;
    // Ids 0 and below -3 name nothing: the condition fails.
    if (id != -3 && id < 1) return false;
    Scene* scene = getScene();
    if (!scene) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(_object->getSceneLayer()->getType()), item) {
        auto* other = static_cast<Object*>(item);
        // With -3 the owner is skipped. With a type id it is not, so an owner of that type must
        // have run out of HP as well.
        if (id == -3 ? other == _object : static_cast<int>(other->getObjectData()->getId()) != id) continue;
        if (hpOf(other) > 0.0) return false;
    }
    // Also reached when no object matched, so the condition holds once the last instance of the
    // type has left the scene. checkLinkConditionBuriedInWallData answers an empty selection the
    // other way.
    return true;
}

// Draws a new number on each evaluation, so a link tested every frame gets a new chance every
// frame and not one per activation of the action.
bool ObjectAction::checkLinkConditionProbability(data::ObjectActionLinkConditionProbabilityData* c) {
    // The project's 15-bit generator: its values reach 32767, so every threshold up to 10000 can fire.
    const int r = rimo::rand() % 10000;
    // The probability is a percentage with steps of 0.01. For example, 25.5 becomes 2550 and holds
    // for r from 0 to 2549; 100 becomes 10000, above every possible r, and 0 never holds.
    return r < static_cast<int>(c->getProbability() * 100.0);
}

bool ObjectAction::checkLinkConditionWaitTime(data::ObjectActionLinkConditionWaitTimeData* c) {
    // Both sides are in seconds, so no 1/300 conversion is needed. Duration goes back to 0 when
    // setup restarts the action, and the wait then begins again.
    return static_cast<double>(getDuration()) >= c->getTime();
}

// Without a player or a current motion there is nothing to wait for, so the condition holds;
// otherwise such an object could stay in the action for good.
bool ObjectAction::checkLinkConditionAnimationFinished(data::ObjectActionLinkConditionAnimationFinishedData*) {
    BasePlayer* player = _object->getBasePlayer();
    if (!player) return true;
    AnimationMotion* motion = player->getCurrentAnimationMotion();
    return !motion || motion->isAllAnimationFinished();
}

bool ObjectAction::checkLinkConditionJumpTop(data::ObjectActionLinkConditionJumpTopData*) {
    // Set by the movement in the update in which a running jump reaches its top.
    return _object->getJumpTop();
}

// Two tests must pass: the side of the contact (direction 0 down, 1 up, 2 either) and the type of
// the slope (0 or 1, with 2 for either). Unknown values of either setting fail.
bool ObjectAction::checkLinkConditionSlopeTouched(data::ObjectActionLinkConditionSlopeTouchedData* c) {
    const int bits = _object->getSlopeBit();
    const int direction = static_cast<int>(c->getDirectionType());
    const bool side = (direction == 0 && (bits & kDown)) || (direction == 1 && (bits & kUp)) ||
                      (direction == 2 && (bits & (kUp | kDown)));
    if (!side) return false;
    const int downward = static_cast<int>(c->getDownwardType());
    // With either type accepted the side bits already answer the question, so the list of slopes
    // is not needed.
    if (downward == 2) return true;
    if (downward != 0 && downward != 1) return false;
    cocos2d::Ref* item = nullptr;
    // One slope of the asked type anywhere in the list of touched slopes is enough. The list is
    // not narrowed to the side tested above, and entries that are not a Slope are passed over.
    CCARRAY_FOREACH(_object->getSlopeTouchedList(), item) {
        auto* slope = dynamic_cast<Slope*>(item);
        if (slope && slope->getType() == downward) return true;
    }
    return false;
}

// Tests the owner for -2, all other objects of its layer kind for -3, or the instances of a type;
// every selected object must be buried. Ids 0, -1 and below -3 leave candidates null and fail.
bool ObjectAction::checkLinkConditionBuriedInWallData(data::ObjectActionLinkConditionBuriedInWallData* c) {
    const int id = c->getObjectId();
    if (id == -2) return _object->getBuriedInWallFlag();
    RefPtr<__Array> candidates;
    if (id == -3) {
        Scene* scene = getScene();
        if (!scene) return false;
        candidates = __Array::create();
        Ref* item = nullptr;
        CCARRAY_FOREACH(scene->getObjectAll(_object->getSceneLayer()->getType()), item) {
            if (item != _object) candidates->addObject(item);
        }
    } else if (id >= 1) {
        candidates = getTargetObjectById(id, -1);
    }
    // Without this check the loop below would find no objection in an empty selection and the
    // condition would hold.
    if (!candidates || candidates->count() == 0) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(candidates.get(), item) {
        if (!static_cast<Object*>(item)->getBuriedInWallFlag()) return false;
    }
    return true;
}

// A missing switch record fails before any comparison, whatever the test is.
bool ObjectAction::checkSwitchCondition(data::PlaySwitchData* record, int condition) {
    // A test the table doesn't know always holds for a link.
    return record && compareSwitchByTest(condition, record->getValue(), record->isState(), true);
}

bool ObjectAction::checkVariableCondition(data::PlayVariableData* record, int op, double c) {
    if (!record) return false;
    // The variable is compared in single precision.
    return compareValueByOperator(static_cast<double>(static_cast<float>(record->getValue())), c, op);
}

// First settles the value to compare with, which only variables need, then finds whose switch or
// variable is meant: 0 the project's common ones, -2 the owner's, -5 those of the objects it has
// locked, 1 or more those of an object type. It tests the present value, so it holds for as long
// as the value fits.
bool ObjectAction::checkLinkConditionSwitchVariableChanged(data::ObjectActionLinkConditionSwitchVariableChangedData* c) {
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    const bool isSwitch = c->getSwtch();
    const int objectId = isSwitch ? c->getSwitchObjectId() : c->getVariableObjectId();
    const int qualifier = static_cast<int>(isSwitch ? c->getSwitchQualifierId() : c->getVariableQualifierId());
    const int id = isSwitch ? c->getSwitchId() : c->getVariableId();
    double compare = c->getCompareValue();
    if (!isSwitch) {
        // Type 0 keeps the constant read above, 1 reads another variable and 2 uses NaN. Any other
        // type fails the condition.
        const int type = static_cast<int>(c->getCompareValueType());
        if (type == 1) {
            const int otherObject = c->getCompareVariableObjectId();
            const int otherId = c->getCompareVariableId();
            data::PlayVariableData* other = nullptr;
            // The other variable may be a common one (0), the owner's (-2) or one of a type's
            // single instance (1 or more). If any step finds nothing, other stays null and the
            // condition fails instead of comparing with a default.
            if (otherId == -1) return false;
            if (otherObject == 0 && play) other = play->getCommonVariableData(otherId);
            else if (otherObject == -2) other = _object->getPlayObjectData()->getVariableData(otherId);
            else if (otherObject >= 1) {
                Object* single = getSingleInstance(otherObject, 2);
                other = single ? single->getPlayObjectData()->getVariableData(otherId) : nullptr;
            }
            if (!other) return false;
            compare = other->getValue();
        } else if (type == 2) {
            // In plain floating-point comparison NaN is neither below, above nor equal to
            // anything, not even another NaN.
            compare = std::nan("1");
        } else if (type != 0) {
            return false;
        }
    }
    // Shared by all the per-object cases below, so that a missing play record fails alike in each
    // of them.
    auto passes = [&](data::PlayObjectData* record) {
        if (!record) return false;
        return isSwitch ? checkSwitchCondition(record->getSwitchData(id), c->getSwitchCondition())
                        : checkVariableCondition(record->getVariableData(id), c->getCompareVariableOperator(), compare);
    };
    if (objectId == 0) {
        if (!play) return false;
        return isSwitch ? checkSwitchCondition(play->getCommonSwitchData(id), c->getSwitchCondition())
                        : checkVariableCondition(play->getCommonVariableData(id), c->getCompareVariableOperator(),
                                                 compare);
    }
    // A variable id of -1 names no variable and fails here before any lookup.
    if (objectId == -2) return (isSwitch || id != -1) && passes(_object->getPlayObjectData());
    if (objectId == -5) {
        // Only the single instances (-1) or the locked objects themselves (-2).
        if (qualifier != -1 && qualifier != -2) return false;
        Ref* item = nullptr;
        // One passing object is enough here, unlike the every-instance case for a type. With
        // qualifier -1 the locked object only supplies its type, and the value is read from that
        // type's single instance, which may be a different object.
        CCARRAY_FOREACH(getTargetObjectLocked(-1), item) {
            auto* locked = static_cast<Object*>(item);
            Object* target = qualifier == -1
                                 ? getSingleInstance(static_cast<int>(locked->getObjectData()->getId()), 2)
                                 : locked;
            if (target && passes(target->getPlayObjectData())) return true;
        }
        return false;
    }
    if (objectId >= 1) {
        // Every instance in both layer kinds must pass. With no instance at all the loop finds no
        // failure and the condition holds.
        if (qualifier == -2) {
            Ref* item = nullptr;
            CCARRAY_FOREACH(getTargetObjectById(objectId, 2), item) {
                if (!passes(static_cast<Object*>(item)->getPlayObjectData())) return false;
            }
            return true;
        }
        // A qualifier below -2 sets no target here or in the search that follows, so the condition
        // fails, as it does for an instance id that is not present.
        Object* target = qualifier == -1 ? getSingleInstance(objectId, 2) : nullptr;
        if (qualifier >= 0) {
            Ref* item = nullptr;
            CCARRAY_FOREACH(getTargetObjectById(objectId, 2), item) {
                if (static_cast<Object*>(item)->getInstanceId() == qualifier) {
                    target = static_cast<Object*>(item);
                    break;
                }
            }
        }
        return target && passes(target->getPlayObjectData());
    }
    return false;
}

// Looks at the action each object of the type is in now, not at the moment of a switch, so it
// holds for as long as one of them fits. An owner of the same type is tested too.
bool ObjectAction::checkLinkConditionObjectActionChanged(data::ObjectActionLinkConditionObjectActionChangedData* c) {
    Scene* scene = getScene();
    if (!scene) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(_object->getSceneLayer()->getType()), item) {
        auto* other = static_cast<Object*>(item);
        if (static_cast<int>(other->getObjectData()->getId()) != c->getObjectId()) continue;
        ObjectAction* action = other->getCurrentObjectAction();
        // An object without a current action is skipped even when other actions are asked for.
        if (!action) continue;
        // OtherActions turns the match round. With action 7 asked, an object in action 5 gives
        // false != false without the flag, which is no match, and false != true with it, which is
        // one.
        if ((action->getId() == c->getActionId()) != c->getOtherActions()) return true;
    }
    return false;
}

// Decides whether x is one of the objects the condition asks about; whether x is locked is settled
// by the caller. Type 0 selects by group, with -1 for every group. Type 1 selects by id: -3 all
// but the owner, -2 the owner, 1 or more an object type. Anything else matches nothing.
bool ObjectAction::matchLockedObject(data::ObjectActionLinkConditionLockedData* c, Object* x) const {
    if (c->getLockedObjectType() == 0)
        return c->getLockedObjectGroup() == -1 || static_cast<int>(x->getObjectData()->getGroup()) == c->getLockedObjectGroup();
    if (c->getLockedObjectType() != 1) return false;
    const int id = c->getLockedObjectId();
    if (id == -3) return x->getId() != _object->getId();
    if (id == -2) return x->getId() == _object->getId();
    return id >= 1 && static_cast<int>(x->getObjectData()->getId()) == id;
}

// Walks the possible locked objects, not the lockers: the play data of each object is asked which
// instance ids have locked it. One object that is both locked by the asked side and accepted by
// matchLockedObject is enough.
bool ObjectAction::checkLinkConditionLocked(data::ObjectActionLinkConditionLockedData* c) {
    const int locking = c->getLockingObjectId();
    Scene* scene = getScene();
    if (locking == -1 || !scene) return false;
    const int own = _object->getInstanceId();
    // Fetched once before the walk, as the instances of the locking type are the same for each
    // object. For -2 and -3 it stays null and is not used; for 0 or an id below -3 it stays null
    // and nothing counts as locked.
    RefPtr<__Array> lockers = locking >= 1 ? getTargetObjectById(locking, -1) : nullptr;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(_object->getSceneLayer()->getType()), item) {
        auto* x = static_cast<Object*>(item);
        data::PlayObjectData* play = x->getPlayObjectData();
        bool locked = false;
        if (locking == -2) {
            locked = play->isLocked(own);
        } else if (locking == -3) {
            // Locked, but not by the owner.
            locked = play->getLock() && !play->isLocked(own);
        } else if (play->getLock() && lockers) {
            Ref* l = nullptr;
            CCARRAY_FOREACH(lockers.get(), l) {
                if (play->isLocked(static_cast<Object*>(l)->getInstanceId())) locked = true;
            }
        }
        if (locked && matchLockedObject(c, x)) return true;
    }
    return false;
}

} // namespace rimo
