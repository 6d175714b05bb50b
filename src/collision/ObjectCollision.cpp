/*
 * Keeps an object's collision lists and wall-hit groups, and runs its attack and portal pass for
 * the frame. The add functions gather candidates without duplicates, and update() tests the
 * owner's attack quads against each candidate's hit quads, records a damaging contact on both
 * objects and then looks at the touched portals. The portal list is emptied by each pass, so it
 * has to be filled again before the next one, while the candidate lists stay until reset() or a
 * remove call. Quads come from the owner by area kind: 0 for walls, 1 for hit areas, 2 for
 * attacks.
 */
#include "collision/ObjectCollision.h"

#include <cmath>

#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "collision/ObjectWallIntersect.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "object/ObjectInvincible.h"
#include "object/ObjectVisible.h"
#include "scene/Portal.h"

using cocos2d::__Array;

namespace rimo {

namespace {

// The search before adding keeps an object reported twice from being walked twice by update(). A
// null list or object is ignored.
void addOnce(__Array* list, Object* object) {
    if (list && object && !list->containsObject(object)) list->addObject(object);
}

void removeIfThere(__Array* list, Object* object) {
    if (list && object) list->removeObject(object);
}

// The quad grown by the margin on every side; corners top-left, top-right, bottom-right, bottom-left, y up.
Vertex4 grown(const Vertex4& quad, float m) {
    Vertex4 out = quad;
    // The shifts depend on the corner order and run along the axes: with m = 0.6 a top-left corner
    // at (0, 10) moves to (-0.6, 10.6).
    out[0] += cocos2d::Vec2(-m, m);
    out[1] += cocos2d::Vec2(m, m);
    out[2] += cocos2d::Vec2(m, -m);
    out[3] += cocos2d::Vec2(-m, -m);
    return out;
}

// Whether the owner may attack the candidate at all: the candidate's group is among the owner's hit
// groups, the owner is not being removed, and the candidate is not a parent the type may not attack.
bool mayAttack(Object* owner, Object* candidate) {
    const data::ObjectData* type = owner->getObjectData();
    const data::ObjectData* other = candidate->getObjectData();
    const data::PlayObjectData* play = owner->getPlayObjectData();
    if (!type || !other || !play) return false;
    Object* parent = owner->getOwnParentObject();
    // The parent is recognised by its id, not by its pointer, so any candidate carrying the
    // parent's id is refused.
    if (parent && type->getUnattackableToParent() && candidate->getId() == parent->getId()) return false;
    if (owner->getLateRemove()) return false;
    const int group = static_cast<int>(other->getGroup());
    // A shift by a negative count or by 32 and more is undefined, so such groups are refused
    // before the mask is read.
    if (group < 0 || group >= 32) return false;
    // Bit n stands for group n: a mask of 5 lets the owner attack groups 0 and 2. The unsigned
    // cast keeps the shift free of sign extension when bit 31 is set.
    return (static_cast<unsigned>(play->getHitObjectGroupBit()) >> group) & 1u;
}

// An object without a visible component counts as not invincible.
bool isInvincible(Object* object) {
    ObjectVisible* visible = object->getObjectVisible();
    return visible && visible->isInvincible();
}

} // namespace

// ---- ObjectWallIntersectTemp

ObjectCollision::ObjectWallIntersectTemp* ObjectCollision::ObjectWallIntersectTemp::create(Object* object,
                                                                                         __Array* list) {
    // The result is autoreleased, so a caller that keeps it must retain it, as adding it to an
    // array does. Null comes back when allocation or init fails.
    auto* temp = new (std::nothrow) ObjectWallIntersectTemp();
    if (temp && temp->init(object, list)) {
        temp->autorelease();
        return temp;
    }
    delete temp;
    return nullptr;
}

ObjectCollision::ObjectWallIntersectTemp::~ObjectWallIntersectTemp() {
    if (_object) _object->release();
}

bool ObjectCollision::ObjectWallIntersectTemp::init(Object* object, __Array* list) {
    // The new object is retained before the old one is released, so a second init with the same
    // object can't drop its last reference in between.
    if (object) object->retain();
    if (_object) _object->release();
    _object = object;
    setWallIntersectList(list);
    return true;
}

// ---- SlopeCheckRect

ObjectCollision::SlopeCheckRect* ObjectCollision::SlopeCheckRect::create() {
    auto* record = new (std::nothrow) SlopeCheckRect();
    if (record && record->init()) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

bool ObjectCollision::SlopeCheckRect::init() {
    _rect = cocos2d::Rect(0, 0, 0, 0);
    _pointList.clear();
    return true;
}

// The caller's rect is changed too, and only its height grows. With rect y 0 and height 10, a box
// from y 8 to 12 moved by 2 tops out at 14, so the height becomes 14 and the listed point has y 8
// - 0 + 2 = 10.
void ObjectCollision::SlopeCheckRect::setWallHitInfoList(cocos2d::Rect& rect, const std::vector<WallHitInfo>& list,
                                                         const cocos2d::Vec2& move) {
    _rect = cocos2d::Rect(0, 0, 0, 0);
    _pointList.clear();
    for (const WallHitInfo& info : list) {
        cocos2d::Rect r(info.boundMin, cocos2d::Size(info.boundMax - info.boundMin));
        r.origin += move;
        if (r.getMaxY() > rect.getMaxY()) rect.size.height += r.getMaxY() - rect.getMaxY();
    }
    _rect = rect;
    for (const WallHitInfo& info : list) _pointList.push_back(info.boundMin - _rect.origin + move);
}

// ---- ObjectCollision

ObjectCollision* ObjectCollision::create(Object* owner) {
    auto* component = new (std::nothrow) ObjectCollision();
    if (component && component->init(owner)) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool ObjectCollision::init(Object* owner) {
    _owner = owner;
    setReturnedPos(cocos2d::Vec2::ZERO);
    setBuriedInWallFlag(false);
    setObjectList(__Array::create());
    setHitObjectList(__Array::create());
    setWallObjectList(__Array::create());
    setPortalList(__Array::create());
    setSlopeCheckRect(SlopeCheckRect::create());
    setLeftWallObjectList(__Array::create());
    setRightWallObjectList(__Array::create());
    setUpWallObjectList(__Array::create());
    setDownWallObjectList(__Array::create());
    setWallHitInfoGroup(WallHitInfoGroup::create(owner));
    setOldWallHitInfoGroup(WallHitInfoGroup::create(owner));
    return getObjectList() && getPortalList();
}

void ObjectCollision::reset() {
    if (getWallHitInfoGroup()) getWallHitInfoGroup()->remove();
    setReturnedPos(cocos2d::Vec2::ZERO);
    setBuriedInWallFlag(false);
    // The arrays are emptied in place, so the ones made by init() remain in use.
    for (__Array* list : {getLeftWallObjectList(), getRightWallObjectList(), getUpWallObjectList(),
                          getDownWallObjectList(), getObjectList(), getHitObjectList(), getWallObjectList()})
        if (list && list->count() > 0) list->removeAllObjects();
}

void ObjectCollision::addObject(Object* object) { addOnce(getObjectList(), object); }
void ObjectCollision::addHitObject(Object* object) { addOnce(getHitObjectList(), object); }
void ObjectCollision::addWallObject(Object* object) { addOnce(getWallObjectList(), object); }
void ObjectCollision::removeObject(Object* object) { removeIfThere(getObjectList(), object); }
void ObjectCollision::removeHitObject(Object* object) { removeIfThere(getHitObjectList(), object); }
void ObjectCollision::removeWallObject(Object* object) { removeIfThere(getWallObjectList(), object); }

void ObjectCollision::updateWallHitInfoGroup() {
    WallHitInfoGroup* group = getWallHitInfoGroup();
    if (!group || !_owner) return;
    group->remove();
    std::vector<Vertex4> quads;
    // Reads the quads afresh instead of the owner's cache, unlike lateUpdateWallHitInfoGroup().
    _owner->getTimelineList(0, quads);
    group->addWallHitInfo(quads);
}

void ObjectCollision::lateUpdateWallHitInfoGroup() {
    if (!_owner) return;
    std::vector<Vertex4> computed;
    // Points at the local vector or the owner's cache, so the cache needn't be copied. For a type
    // that collides with nothing it stays on the empty local vector, and that is what empties both
    // groups below.
    const std::vector<Vertex4>* quads = &computed;
    const data::ObjectData* data = _owner->getObjectData();
    if (data && (data->getCollideWithObjectGroupBit() != 0 || data->getCollideWithTileGroupBit() != 0)) {
        // The layer refreshed the area caches after the objects' updates; an object without one (not
        // yet in a layer's pass), or moved since (a snap to the tile grid), computes its quads.
        if (!_owner->getWallVertListCache().empty() && _owner->isTimelineListCacheAtPosition())
            quads = &_owner->getWallVertListCache();
        else _owner->getTimelineList(0, computed);
    }
    // Both groups are made of the same quads for the same owner: the second is a copy of the first.
    WallHitInfoGroup* made = nullptr;
    for (WallHitInfoGroup* group : {getWallHitInfoGroup(), getOldWallHitInfoGroup()}) {
        if (!group) continue;
        // The copy is taken only when both groups belong to the same object; otherwise the group
        // is filled from the quads itself.
        if (made && group->getObject() == made->getObject()) {
            *group = *made;
            continue;
        }
        group->remove();
        group->addWallHitInfo(*quads);
        made = group;
    }
}

// ---- attack and portal pass

void ObjectCollision::update() {
    Object* owner = _owner;
    if (!owner) return;
    // Holds the owner until the end of the pass, as damaged() may lead to its release while it is
    // still used below.
    cocos2d::RefPtr<Object> keepOwner(owner);
    __Array* portals = getPortalList();
    // Taken before the attack walk. The live count is asked again before an entry is read, since
    // damaged() runs in between.
    const ssize_t portalCount = portals ? portals->count() : 0;
    bool hit = false;
    // The attack quads' storage is kept for the next object (taken while in use).
    static std::vector<Vertex4> spareAttacks;
    std::vector<Vertex4> attacks;
    attacks.swap(spareAttacks);
    attacks.clear();
    owner->getTimelineList(2, attacks);

    __Array* candidates = getHitObjectList();
    // The walk may meet objects that the damage removes from the list: it works on a copy.
    std::vector<cocos2d::RefPtr<Object>> walk;
    for (ssize_t i = 0; candidates && i < candidates->count(); ++i) {
        auto* candidate = dynamic_cast<Object*>(candidates->getObjectAtIndex(i));
        // The first entry that is not an Object ends the copy, and the entries after it are left
        // out.
        if (!candidate) break;
        walk.emplace_back(candidate);
    }
    for (const cocos2d::RefPtr<Object>& held : walk) {
        Object* candidate = held.get();
        std::vector<Vertex4> hits;
        candidate->getTimelineList(1, hits);
        // Asked anew for each candidate: once damage to an earlier one has marked the owner for
        // removal, the remaining candidates are passed over.
        if (attacks.empty() || !mayAttack(owner, candidate)) continue;
        for (const Vertex4& attack : attacks) {
            // The margin lets quads meet across a small gap: an attack edge at x 10 reaches 10.6
            // and so touches a hit quad starting at 10.5.
            const Vertex4 a = grown(attack, kAttackMargin);
            for (const Vertex4& b : hits) {
                if (!Vertex4::intersectsVertex4(a, b)) continue;
                auto* attackSides = __Array::create();
                auto* hitSides = __Array::create();
                ObjectWallIntersect::getWallIntersect(a, b, attackSides, hitSides);
                // Overlap alone is not a hit; the attack quad must also have at least one touched
                // side.
                if (ObjectWallIntersect::getWallBit(attackSides) != 0 && !isInvincible(candidate)) {
                    hit = true;
                    ObjectVisible* visible = candidate->getObjectVisible();
                    ObjectDamageInvincible* invincible = visible ? visible->getObjectDamageInvincible() : nullptr;
                    // The hit flag is already set here, so a contact counts for the owner even
                    // when start() refuses and no damage or contact record follows.
                    if (invincible && invincible->start(false)) {
                        // Each object's record names the other object with the sides of its own
                        // quad. The candidate's record is in place before damaged() runs, the
                        // owner's is added after it.
                        candidate->getCollisionHitAttackList()->addObject(
                            ObjectWallIntersectTemp::create(owner, hitSides));
                        candidate->damaged(owner);
                        owner->getCollisionAttackHitList()->addObject(
                            ObjectWallIntersectTemp::create(candidate, attackSides));
                    }
                }
                // Once per touching pair of quads, hit or not.
                owner->getAttackObjectList()->addObject(candidate);
            }
        }
    }

    const data::ObjectData* type = owner->getObjectData();
    // While the warped flag is set the entering branch below is not reached, so an object standing
    // on its arrival portal isn't sent off again. The flag falls once no portal is touched, or
    // when the object heads out in a direction the arrival portal allows.
    if (owner->getIsPortalWarped()) {
        if (portalCount == 0) {
            owner->setIsPortalWarped(false);
        } else if (!owner->getArrivalPortalName().empty() && portals->count() > 0) {
            bool leave = false;
            for (ssize_t i = 0; i < portals->count(); ++i) {
                auto* portal = dynamic_cast<Portal*>(portals->getObjectAtIndex(i));
                if (!portal) break;
                if (!portal->getIsMovable() || portal->getName() != owner->getArrivalPortalName()) continue;
                // Without direction input the object stays warped, whatever its display direction
                // or movement vector says.
                if (owner->getInputDirectionId() <= 0) continue;
                const ObjectMovement* movement = owner->getObjectMovement();
                const int d = getPortalDirectionBit(type ? static_cast<int>(type->getMoveType()) : 0,
                                                    owner->getDispDirectionBit(),
                                                    movement ? movement->getDirection() : cocos2d::Vec2::ZERO);
                // The portal's value is a mask, so one shared bit is enough to leave.
                if (d & portal->getRePortalDirectionBit()) leave = true;
            }
            if (leave) owner->setIsPortalWarped(false);
        }
    } else if (portalCount > 0 && type && type->getGroup() == 0) {
        // Only objects of group 0 enter portals, and only with at least one wall quad in this
        // frame and no portal move going on. Of several touched portals the first in the list is
        // taken.
        std::vector<Vertex4> walls;
        owner->getTimelineList(0, walls);
        GameManager* manager = GameManager::getInstance();
        const bool moving = manager && manager->getIsPortalMoving();
        Ref* first = portals->count() > 0 ? portals->getObjectAtIndex(0) : nullptr;
        if (!walls.empty() && !moving && first) {
            owner->getCollisionPortalHitList()->addObject(first);
            hit = true;
            owner->setArrivalPortalName("");
        }
    }
    if (portals) portals->removeAllObjects();
    owner->setCollisionHitFlag(hit);
    // Clearing keeps the capacity, so the swap hands the grown storage to the next call.
    attacks.clear();
    spareAttacks.swap(attacks);
}

int ObjectCollision::getPortalDirectionBit(int moveType, int dispDirectionBit, const cocos2d::Vec2& direction) {
    if (moveType == 0) return dispDirectionBit;
    // Radians become degrees, and adding 360 before the remainder brings negative angles into 0 to
    // 360: straight down is -90 and gives 270, bit 2. Each sector is 45 degrees wide and centred
    // on a multiple of 45, so (1, 1) gives bit 9. A zero vector has angle 0 and gives bit 6.
    const float t = std::fmod(direction.getAngle() * 57.29578f + 360.0f, 360.0f);
    // This sector spans the wrap at 0, hence the "or": 350 and 10 both belong to it.
    if (t >= 337.5f || t < 22.5f) return 1 << 6;
    if (t >= 22.5f && t < 67.5f) return 1 << 9;
    if (t >= 67.5f && t < 112.5f) return 1 << 8;
    if (t >= 112.5f && t < 157.5f) return 1 << 7;
    if (t >= 157.5f && t < 202.5f) return 1 << 4;
    if (t >= 202.5f && t < 247.5f) return 1 << 1;
    if (t >= 247.5f && t < 292.5f) return 1 << 2;
    if (t >= 292.5f && t < 337.5f) return 1 << 3;
    // Not a number.
    return 1;
}

} // namespace rimo
