// Link conditions that relate the owner to other objects of its layer kind by geometry: another object
// near it, objects facing each other, the owner facing another, another facing a direction. They read
// centres (positions for facing each other) converted to engine axes and display directions, and change
// nothing. The candidates are the running objects of the owner's layer kind, in the scene's order.
//
// The pair tests live inside their checkers: checkObjectNear in checkLinkConditionObjectNear, checkFacingEachOther
// and checkFacing as the `pass` of checkLinkConditionObjectFacingEachOther and checkLinkConditionObjectFacing,
// checkFacingDirection in checkLinkConditionObjectFacingDirection, and calcAttackAreaDistance in
// checkLinkConditionAttackAreaNear.
#include <algorithm>
#include <cmath>

#include "action/ObjectAction.h"
#include "collision/ObjectWallIntersect.h"
#include "geometry/Vertex4Distance.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "scene/DebugMenu.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

using Cond = data::ObjectActionLinkConditionData;

// An int, so that it can be compared with the conditions' -1 and used as a bit number in
// checkLinkConditionAttackAreaTouched.
int groupOf(Object* o) { return static_cast<int>(o->getObjectData()->getGroup()); }
int typeOf(Object* o) { return static_cast<int>(o->getObjectData()->getId()); }

// Engine axes (y up) are needed because getDirectionBetween measures its angle from up.
Vec2 centreOf(Object* o, Scene* scene) { return Scene::getPositionCocos2dFromScene(o->getCenterPosition(), scene); }

// The display direction, for the checks that fall back when none is set.
int shownDirection(Object* o) {
    // Zero and negative values count as not set.
    return o->getDispDirection() > 0 ? o->getDispDirection() : o->getDispDirectionByCurrentDirectionData();
}

// The candidates of object near (ownAlone false) and of facing direction (ownAlone: -2 is the owner).
std::vector<Object*> selectOthers(Object* owner, __Array* all, int objectType, int group, int objectId,
                                  bool ownAlone) {
    std::vector<Object*> out;
    // Without ownAlone, -2 gets no special treatment and is compared with the type ids below like
    // an ordinary id.
    if (objectType == 1 && objectId == -2 && ownAlone) {
        out.push_back(owner);
        return out;
    }
    // An unknown object type, or id -1 with type 1, selects nothing. Callers must decide for
    // themselves what an empty list means.
    if (objectType != 0 && objectType != 1) return out;
    if (objectType == 1 && objectId == -1) return out;
    Ref* item = nullptr;
    CCARRAY_FOREACH(all, item) {
        auto* x = static_cast<Object*>(item);
        if (!x) break;
        if (objectType == 0) {
            // Group -1 takes every group, but the owner is left out.
            if (x != owner && (group == -1 || groupOf(x) == group)) out.push_back(x);
        } else if (objectId == -3) {
            // Id -3 stands for every object but the owner.
            if (x != owner) out.push_back(x);
        } else if (typeOf(x) == objectId) {
            // The owner is not filtered out here: asking for its own type id returns it along with
            // the others of that type.
            out.push_back(x);
        }
    }
    return out;
}

// The attacker's attack attribute against the condition: 0 any, 1 the preset, 2 equal to (or, without
// equal, different from) the value; other types as otherTypes says.
bool attributeHolds(Object* attacker, int type, int presetId, int value, bool equal, bool otherTypes) {
    const int attribute = attacker->getAttackAttribute();
    switch (type) {
    case 0: return true;
    case 1: return attribute == presetId;
    case 2: return equal ? attribute == value : attribute != value;
    // checkLinkConditionAttackAreaTouched passes true and checkLinkConditionAttackAreaNear false,
    // so an unknown attribute type holds in the first and fails in the second.
    default: return otherTypes;
    }
}

// The sides of a contact's list, limited to the four sides.
int contactSides(Ref* entry) {
    auto* contact = dynamic_cast<ObjectCollision::ObjectWallIntersectTemp*>(entry);
    // An entry of another class gives 0, which matches no side mask.
    return contact ? ObjectWallIntersect::getWallBit(contact->getWallIntersectList()) & 15 : 0;
}

std::vector<Vertex4> quadsOf(Object* o, int kind) {
    // Starts out empty, so callers can test empty() to learn that the object has no area of this
    // kind.
    std::vector<Vertex4> quads;
    o->getTimelineList(kind, quads);
    return quads;
}

bool distanceHolds(int distanceType, int distance, float d) {
    // Both limits are inclusive: with distance 100, a measured 100 satisfies type 1 as well as
    // type 2. Type 0 ignores the measurement.
    switch (distanceType) {
    case 0: return true;
    case 1: return d >= static_cast<float>(distance);
    case 2: return d <= static_cast<float>(distance);
    default: return false;
    }
}

// Facing each other and facing: every selected object must pass (the table of the two conditions).
template <class Pass>
bool everyOtherPasses(Object* owner, __Array* all, int objectType, int group, int objectId, Pass pass) {
    // These cases are refused up front because the loop below passes when nothing is selected. An
    // owner alone in its layer kind, id -1 and unknown types would otherwise count as true. A
    // group or type id that no object has is not refused: with three objects and none in group 2,
    // asking for group 2 gives true.
    if (objectType == 0) {
        if (all->count() == 1 && all->getObjectAtIndex(0) == owner) return false;
    } else if (objectType == 1) {
        if (objectId == -1) return false;
    } else {
        return false;
    }
    for (Object* x : selectOthers(owner, all, objectType, group, objectId, false)) {
        if (!pass(x)) return false;
    }
    return true;
}

} // namespace

// The order of the arguments matters: the result is the direction in which b lies as seen from a,
// and swapping them turns it round. Both points must be in engine axes. For a (0, 0) and b (10,
// 0), v is (1, 0), atan2(-1, 0) is -90 degrees, and negating it gives 90, a quarter turn clockwise
// from up.
int ObjectAction::getDirectionBetween(const Vec2& a, const Vec2& b) {
    const Vec2 v = (b - a).getNormalized();
    // The signed angle from up to v, counter-clockwise positive; negated it runs clockwise from up.
    float t = -std::atan2(0.0f * v.y - 1.0f * v.x, 0.0f * v.x + 1.0f * v.y) * 57.29578f;
    // A point straight to the left comes out as -90 and becomes 270.
    if (t < 0.0f) t += 360.0f;
    return getDirectionFromDegree(static_cast<double>(t));
}

// d is the direction under test; r is the reference and is read only when objectDirection is set,
// in which case directionBit is ignored. Otherwise 990 accepts any d, even one outside the mask's
// range, and any other mask accepts d when its bit d is set: mask 64 accepts direction 6. The
// range test on d keeps the shift within an int.
bool ObjectAction::checkDirection(int d, int r, bool objectDirection, int directionBit, bool otherDirections) {
    bool match;
    if (objectDirection) match = d == r;
    else if (directionBit == 990) match = true;
    else match = d >= 0 && d < 31 && (directionBit & (1 << d)) != 0;
    // The inversion comes last and so covers every case: a d outside the mask's range passes when
    // otherDirections is set, and 990 then accepts nothing.
    return otherDirections ? !match : match;
}

// One object that meets both the direction and the distance test is enough; the two cannot be met
// by different objects. The direction is the one from the owner towards the other object.
bool ObjectAction::checkLinkConditionObjectNear(data::ObjectActionLinkConditionObjectNearData* c) {
    Scene* scene = getScene();
    if (!c || !_object || !scene || !_object->getSceneLayer()) return false;
    __Array* all = scene->getObjectAll(_object->getSceneLayer()->getType());
    const Vec2 own = centreOf(_object, scene);
    for (Object* x : selectOthers(_object, all, c->getObjectType(), c->getObjectGroup(), c->getObjectId(), false)) {
        const Vec2 other = centreOf(x, scene);
        // The owner's own display direction, with no fallback to its animation's.
        if (!checkDirection(getDirectionBetween(own, other), _object->getDispDirection(), c->getObjectDirection(),
                            c->getDirectionBit(), c->getOtherDirections()))
            continue;
        // Measured from centre to centre, so the sizes of the objects play no part.
        if (distanceHolds(c->getDistanceType(), c->getDistance(), own.distance(other))) return true;
    }
    return false;
}

// Each selected object must pass, and everyOtherPasses settles what happens when there is none.
// The two directions are worked out separately, each from its own object towards the other.
bool ObjectAction::checkLinkConditionObjectFacingEachOther(data::ObjectActionLinkConditionObjectFacingEachOtherData* c) {
    Scene* scene = getScene();
    if (!c || !_object || !scene || !_object->getSceneLayer()) return false;
    Object* owner = _object;
    auto pass = [owner, scene](Object* x) {
        const Vec2 a = Scene::getPositionCocos2dFromScene(owner->getPosition(), scene);
        const Vec2 b = Scene::getPositionCocos2dFromScene(x->getPosition(), scene);
        const int ra = shownDirection(owner), rb = shownDirection(x);
        // Opposite keypad directions add up to 10, as 6 and 4 or 7 and 3 do, so the sum confirms
        // that the two look in opposite directions.
        return ra == getDirectionBetween(a, b) && rb == getDirectionBetween(b, a) && ra + rb == 10;
    };
    return everyOtherPasses(owner, scene->getObjectAll(owner->getSceneLayer()->getType()), c->getObjectType(),
                            c->getObjectGroup(), c->getObjectId(), pass);
}

bool ObjectAction::checkLinkConditionObjectFacing(data::ObjectActionLinkConditionObjectFacingData* c) {
    Scene* scene = getScene();
    if (!c || !_object || !scene || !_object->getSceneLayer()) return false;
    Object* owner = _object;
    auto pass = [owner, scene](Object* x) {
        // Reads the owner's display direction as it is, without the fallback of shownDirection
        // that the facing-each-other test uses.
        return owner->getDispDirection() == getDirectionBetween(centreOf(owner, scene), centreOf(x, scene));
    };
    return everyOtherPasses(owner, scene->getObjectAll(owner->getSceneLayer()->getType()), c->getObjectType(),
                            c->getObjectGroup(), c->getObjectId(), pass);
}

bool ObjectAction::checkLinkConditionObjectFacingDirection(
    data::ObjectActionLinkConditionObjectFacingDirectionData* c) {
    Scene* scene = getScene();
    if (!c || !_object || !scene || !_object->getSceneLayer()) return false;
    __Array* all = scene->getObjectAll(_object->getSceneLayer()->getType());
    // Passing true lets id -2 test the owner's own direction. One candidate that holds is enough
    // here, unlike in the two facing conditions above, so an empty selection gives false.
    for (Object* x : selectOthers(_object, all, c->getObjectType(), c->getObjectGroup(), c->getObjectId(), true)) {
        const int dx = shownDirection(x);
        // Comparing with != inverts the result when otherDirections is set: equal directions then
        // give false and different ones true. The 0 passed below is a filler, as checkDirection
        // does not read r without objectDirection.
        const bool holds = c->getObjectDirection()
                               ? (dx == shownDirection(_object)) != c->getOtherDirections()
                               : checkDirection(dx, 0, false, c->getDirectionBit(), c->getOtherDirections());
        if (holds) return true;
    }
    return false;
}

// ---- conditions on attack contacts and attack areas

bool ObjectAction::checkLinkConditionAttackAreaTouched(data::ObjectActionLinkConditionAttackAreaTouchedData* c) {
    if (!c || !_object) return false;
    const int ownGroup = groupOf(_object);
    // While the debug menu's invincible setting is on, an owner of group 0 is never reported as
    // touched.
    if (ownGroup == 0 && DebugMenu::get() && DebugMenu::get()->getInvincible()) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(_object->getCollisionHitAttackList(), item) {
        auto* contact = dynamic_cast<ObjectCollision::ObjectWallIntersectTemp*>(item);
        Object* attacker = contact ? contact->getObject() : nullptr;
        // An entry without an attacker ends the walk, and the entries after it are not looked at.
        if (!attacker) break;
        // The attacker must be able to hit the owner's group: for group 1, mask 6 has the bit set
        // (6 >> 1 is 3, which is odd) and mask 5 has not. Groups outside 0 to 31 are skipped
        // before the shift, which would be undefined for them.
        if (ownGroup < 0 || ownGroup >= 32 ||
            !((static_cast<unsigned>(attacker->getPlayObjectData()->getHitObjectGroupBit()) >> ownGroup) & 1u))
            continue;
        bool selected = false;
        if (c->getObjectType() == 0) {
            selected = c->getObjectGroup() == -1 || groupOf(attacker) == c->getObjectGroup();
        } else if (c->getObjectType() == 1) {
            const int id = c->getObjectId();
            // -3 takes any attacker but the owner, -2 the owner alone, -1 none, and any other
            // value is a type id.
            selected = id == -3 ? attacker != _object : id == -2 ? attacker == _object : id != -1 && typeOf(attacker) == id;
        }
        if (!selected || !attributeHolds(attacker, c->getAttributeType(), c->getAttributePresetId(),
                                         c->getAttributeValue(), c->getAttributeEqual(), true))
            continue;
        // One shared side is enough.
        if (contactSides(contact) & c->getWallBit()) return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionObjectHit(data::ObjectActionLinkConditionObjectHitData* c) {
    Scene* scene = getScene();
    // An owner with no attack area in its current frame cannot be hitting anything, whatever the
    // contact list holds.
    if (!c || !_object || !scene || !_object->getSceneLayer() || quadsOf(_object, 2).empty()) return false;
    std::vector<Object*> targets;
    // Handled here because selectOthers is called below with ownAlone false and would take -2 for
    // a type id.
    if (c->getObjectType() == 1 && c->getObjectId() == -2) {
        targets.push_back(_object);
    } else {
        targets = selectOthers(_object, scene->getObjectAll(_object->getSceneLayer()->getType()), c->getObjectType(),
                               c->getObjectGroup(), c->getObjectId(), false);
    }
    if (targets.empty()) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(_object->getCollisionAttackHitList(), item) {
        auto* contact = dynamic_cast<ObjectCollision::ObjectWallIntersectTemp*>(item);
        if (!contact) break;
        // The contact list covers everything the owner's attack met, so contacts with objects the
        // condition did not select are passed over.
        if (std::find(targets.begin(), targets.end(), contact->getObject()) == targets.end()) continue;
        if (contactSides(contact) & c->getWallBit()) return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionAttackAreaNear(data::ObjectActionLinkConditionAttackAreaNearData* c) {
    Scene* scene = getScene();
    if (!c || !_object || !scene || !_object->getSceneLayer()) return false;
    // Kind 1 areas of the owner are measured against kind 2 areas, the attack areas, of each
    // candidate.
    const std::vector<Vertex4> hits = quadsOf(_object, 1);
    const Vec2 own = centreOf(_object, scene);
    for (Object* x : selectOthers(_object, scene->getObjectAll(_object->getSceneLayer()->getType()), c->getObjectType(),
                                  c->getObjectGroup(), c->getObjectId(), true)) {
        const bool direction = checkDirection(getDirectionBetween(own, centreOf(x, scene)), _object->getDispDirection(),
                                              c->getObjectDirection(), c->getDirectionBit(), c->getOtherDirections());
        const std::vector<Vertex4> attacks = quadsOf(x, 2);
        // Also guarantees that at least one pair is measured, so the starting -1 does not reach
        // distanceHolds.
        if (hits.empty() || attacks.empty()) continue;
        // Negative means nothing measured yet, so the first result is taken whatever its size.
        // Results 40, 25 and 60 leave 25.
        float distance = -1.0f;
        bool touching = false;
        for (const Vertex4& h : hits) {
            for (const Vertex4& k : attacks) {
                // touching is set by the call and ends both loops, so later pairs are not
                // measured.
                const float r = calcVertex4Distance(h, k, touching);
                if (r < distance || distance < 0.0f) distance = r;
                if (touching) break;
            }
            if (touching) break;
        }
        // The direction comes from the centres but the distance from the areas, and direction,
        // distance and attribute must all hold for the same candidate.
        if (direction && distanceHolds(c->getDistanceType(), c->getDistance(), distance) &&
            attributeHolds(x, c->getAttributeType(), c->getAttributePresetId(), c->getAttributeValue(),
                           c->getAttributeEqual() != 0, false))
            return true;
    }
    return false;
}

} // namespace rimo
