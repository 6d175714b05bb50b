/*
 * Makes objects act as walls for one another, and lets one object push, hold or carry another.
 * Near objects are gathered into a candidate list; the other functions take such a list, drop the
 * pairs that do not concern each other, and either narrow a record's limits, move the record out
 * of a wall, or note who touches whom. The side lists filled by updateSideWallObjectLists are what
 * carryRiders reads to find who stands on the owner, so contacts must be filed before riders can
 * be carried. Loops over candidates end at the first entry that is not an Object, so a gap in the
 * array hides everything after it.
 */
#include "collision/ObjectWallContacts.h"

#include <cmath>

#include "collision/ObjectCollision.h"
#include "collision/WallGroupPushBack.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

constexpr float kTolerance = 0.6f;

bool pushedBack(const Object* object) { return object->getObjectData()->getPushedbackByObject(); }

void addOnce(cocos2d::__Array* list, Object* object) {
    if (list && !list->containsObject(object)) list->addObject(object);
}

} // namespace

// Only a's data is asked about b's, so the answer is the same both ways only as far as
// isCollideWith is. An object without data collides with nothing.
bool collideWithEachOther(const Object* a, const Object* b) {
    const data::ObjectData* da = a->getObjectData();
    const data::ObjectData* db = b->getObjectData();
    if (!da || !db) return false;
    return da->isCollideWith(db);
}

bool ignoresObjectWalls(const Object* object) {
    const ObjectTemplateMove* move = object->getObjectTemplateMove();
    return move && move->isIgnoredObjectWall();
}

bool isCourseMoving(const Object* object) {
    const ObjectCourseMove* course = object->getCourseMove();
    return course && course->isMoving();
}

// Without play data, or without the switch in it, the object counts as not slipping.
bool slipsOnSlopes(const Object* object) {
    data::PlaySwitchData* slip =
        object->getPlayObjectData() ? object->getPlayObjectData()->getSwitchData(data::SlipOnSlopeId) : nullptr;
    return slip && slip->getValue();
}

// The group is a snapshot of where the object was at the refresh: after anything moves the object
// it must be refreshed again, as resolveAgainstObjectWalls does after a push.
WallHitInfoGroup* refreshWallHitInfoGroup(Object* object) {
    ObjectCollision* collision = object->getObjectCollision();
    collision->updateWallHitInfoGroup();
    return collision->getWallHitInfoGroup();
}

void detectNearWallObjects(Object* owner) {
    ObjectCollision* wall = owner->getObjectWallCollision();
    // Emptied before the early return, so an owner without a layer or a collision group is left
    // with an empty list and not with the previous neighbours.
    wall->getObjectList()->removeAllObjects();
    SceneLayer* layer = owner->getSceneLayer();
    if (!layer || owner->getObjectData()->getCollideWithObjectGroupBit() == 0) return;
    layer->updateWallCollision(owner, [owner, wall](CollisionNode* node) {
        auto* other = node ? dynamic_cast<Object*>(node->getNode()) : nullptr;
        if (!other || other == owner || other->getLayerId() != owner->getLayerId()) return;
        if (!collideWithEachOther(owner, other)) return;
        wall->addObject(other);
    });
}

void narrowByObjectWalls(WallHitInfo& record, const Object* owner, cocos2d::__Array* objects) {
    if (!objects || ignoresObjectWalls(owner)) return;
    for (ssize_t i = 0; i < objects->count(); ++i) {
        auto* other = dynamic_cast<Object*>(objects->getObjectAtIndex(i));
        if (!other) break;
        if (!collideWithEachOther(owner, other)) continue;
        // Only this pairing is skipped: an owner that is itself pushed back is still limited by
        // the walls of other pushed-back objects.
        if (!pushedBack(owner) && pushedBack(other)) continue;
        std::vector<Vertex4> quads;
        other->getTimelineList(0, quads);
        for (const Vertex4& quad : quads) {
            const Rect r = quad.getRect();
            // Quads are applied one by one, so the gaps between an object's separate wall areas
            // stay open.
            applyWallRect(record, r.origin, r.size);
        }
    }
}

void collectWallWallObjects(const WallHitInfo& record, cocos2d::__Array* candidates, cocos2d::__Array* out) {
    if (!candidates || !out) return;
    const Vec2& c = record.center;
    const Vec2& lo = record.boundMin;
    const Vec2& hi = record.boundMax;
    for (ssize_t i = 0; i < candidates->count(); ++i) {
        auto* other = dynamic_cast<Object*>(candidates->getObjectAtIndex(i));
        if (!other) break;
        std::vector<Vertex4> quads;
        other->getTimelineList(0, quads);
        bool touches = false;
        for (const Vertex4& quad : quads) {
            const Rect r = quad.getRect();
            const float x = r.getMinX(), y = r.getMinY(), right = r.getMaxX(), top = r.getMaxY();
            // The overlap needed is 0.6 at the wall's bottom but 1.2 at its top. With lo.y = 0 and
            // hi.y = 20, a wall starting at 19.5 fails (20 < 20.1) and one ending at 1.0 fails
            // (-0.2 < 0), while one ending at 1.5 passes.
            const bool acrossHeight = hi.y >= y + kTolerance && top - 2.0f * kTolerance >= lo.y;
            // The record's centre decides which side a wall is tested on. With lo.x = 10, a wall
            // starting left of the centre touches if its right edge is at 9.5, but not at 9.3, the
            // limit being 9.4.
            if (acrossHeight && ((x <= c.x && right >= lo.x - kTolerance) || (right >= c.x && x <= hi.x + kTolerance))) {
                touches = true;
                break;
            }
            const bool acrossWidth = hi.x >= x + kTolerance && right - 2.0f * kTolerance >= lo.x;
            if (acrossWidth && ((y <= c.y && top >= lo.y - kTolerance) || (top >= c.y && y <= hi.y + kTolerance))) {
                touches = true;
                break;
            }
        }
        if (touches) addOnce(out, other);
    }
}

// Entries are only added here, so contacts from earlier calls remain until the lists are cleared
// elsewhere. Whether the owner itself ignores object walls is not checked; updateWallHitInfo tests
// that before calling.
void updateSideWallObjectLists(const WallHitInfo& record, Object* owner, cocos2d::__Array* objects) {
    if (!objects) return;
    ObjectCollision* mine = owner->getObjectWallCollision();
    const Vec2& c = record.center;
    const Vec2& lo = record.boundMin;
    const Vec2& hi = record.boundMax;
    for (ssize_t i = 0; i < objects->count(); ++i) {
        auto* other = dynamic_cast<Object*>(objects->getObjectAtIndex(i));
        if (!other) break;
        if (ignoresObjectWalls(other) || !collideWithEachOther(owner, other)) continue;
        ObjectCollision* theirs = other->getObjectWallCollision();
        std::vector<Vertex4> quads;
        other->getTimelineList(0, quads);
        for (const Vertex4& quad : quads) {
            const Rect r = quad.getRect();
            const float rx = r.getMinX(), ry = r.getMinY(), rmaxX = r.getMaxX(), rmaxY = r.getMaxY();
            // Beside: the area reaches into the record's height (asymmetric: 0.6 at its bottom, 1.2 at
            // its top).
            if (hi.y >= ry + kTolerance && rmaxY - 2.0f * kTolerance >= lo.y) {
                // The two side tests are not exclusive. For a record from 0 to 20 with its centre
                // at 10, a wall from 5 to 15 passes both and is filed as left and right.
                if (c.x >= rx && rmaxX >= lo.x - kTolerance) {
                    addOnce(mine->getLeftWallObjectList(), other);
                    addOnce(theirs->getRightWallObjectList(), owner);
                }
                if (rmaxX >= c.x && hi.x + kTolerance >= rx) {
                    addOnce(mine->getRightWallObjectList(), other);
                    addOnce(theirs->getLeftWallObjectList(), owner);
                }
            }
            // Above or below: the same with the axes swapped.
            if (hi.x >= rx + kTolerance && rmaxX - 2.0f * kTolerance >= lo.x) {
                if (c.y >= ry && rmaxY >= lo.y - kTolerance) {
                    addOnce(mine->getDownWallObjectList(), other);
                    addOnce(theirs->getUpWallObjectList(), owner);
                }
                // A rider standing on the owner arrives here: it enters the owner's up list, and
                // the owner enters its down list. carryRiders accepts either entry.
                if (rmaxY >= c.y && hi.y + kTolerance >= ry) {
                    addOnce(mine->getUpWallObjectList(), other);
                    addOnce(theirs->getDownWallObjectList(), owner);
                }
            }
        }
    }
}

void resolveAgainstObjectWalls(Object* owner, WallHitInfo& record, Rect& n, const Rect& b, const Vec2& cur,
                               Vec2& delta, cocos2d::__Array* objects) {
    if (!objects || objects->count() == 0 || ignoresObjectWalls(owner)) return;
    const bool p = pushedBack(owner);
    const bool ownerOnCourse = isCourseMoving(owner);
    for (ssize_t i = 0; i < objects->count(); ++i) {
        auto* other = dynamic_cast<Object*>(objects->getObjectAtIndex(i));
        if (!other) break;
        if (other->getDisabled() || other->getLayerId() != owner->getLayerId()) continue;
        if (!collideWithEachOther(owner, other) || ignoresObjectWalls(other)) continue;
        WallHitInfoGroup* group = refreshWallHitInfoGroup(other);
        // A cheap test against the box around the whole group, made after the refresh so that it
        // uses the other object's current place.
        if (!record.getBoundRect().intersectsRect(group->getRect())) continue;
        const bool q = pushedBack(other);
        Vec2 v = delta;
        if (q && !isCourseMoving(other)) {
            // A still pusher that is not itself pushed back still pushes: by how far its old box lies
            // from where its wall areas were last frame.
            if (!p && delta == Vec2::ZERO) {
                const Rect g = owner->getObjectCollision()->getOldWallHitInfoGroup()->getRect();
                // Horizontally the centres are compared, vertically the bottoms: an old centre at
                // 50 and a present one at 52 give a push of 2 to the right.
                v = Vec2(b.getMidX() - g.getMidX(), b.getMinY() - g.getMinY());
            }
            // pushObject takes the box by reference, so it gets a copy and n stays as it is.
            Rect pusher = n;
            other->getObjectWallCollision()->pushObject(v, pusher, owner);
            group = refreshWallHitInfoGroup(other);
        }
        // An owner on a course has pushed the other by now, but is not held back by its walls.
        if (ownerOnCourse) continue;
        Rect t = b;
        escapeRectFromWallHitInfoGroup(t, n, v, *group);
        Vec2 d = cur - t.origin;
        if (!p && delta == Vec2::ZERO) d = Vec2::ZERO;
        bool pushedX = false, pushedY = false;
        pushBackWallHitInfoFromGroup(record, pushedX, pushedY, *group, d, delta);
        if (pushedX) n.origin.x = record.boundMin.x;
        if (pushedY) n.origin.y = record.boundMin.y;
        // The move is measured again from the start box, so the next candidates are pushed and
        // tested with what is left of it: a start at 100 and a record stopped at 104 leave delta.x
        // = 4.
        if (pushedX || pushedY) delta = record.boundMin - b.origin;
    }
}

void carryRiders(Object* owner, const WallHitInfo& record, const Rect& start, cocos2d::__Array* objects,
                 const WallTileList* tiles, const Rect& oldGroupRect, const Vec2& sceneMove) {
    const Vec2 total = record.boundMin - start.origin;
    if (!objects || objects->count() == 0 || ignoresObjectWalls(owner) || total == Vec2::ZERO) return;
    ObjectMovement* ownerMovement = owner->getObjectMovement();
    for (ssize_t i = 0; i < objects->count(); ++i) {
        auto* rider = dynamic_cast<Object*>(objects->getObjectAtIndex(i));
        if (!rider) break;
        if (rider->getDisabled()) continue;
        // Either object's list is enough, as the contact may have been filed from the rider's side
        // or from the owner's.
        const bool onTop = rider->getDownWallObjectList()->containsObject(owner) ||
                           owner->getObjectWallCollision()->getUpWallObjectList()->containsObject(rider);
        if (!onTop || isCourseMoving(rider) || !pushedBack(rider) || ignoresObjectWalls(rider)) continue;
        ObjectMovement* movement = rider->getObjectMovement();
        // A rider that is not jumping needs a movement that allows being moved by a lift.
        if (!(movement && movement->getCanMoveLift()) && !rider->getJumping()) continue;
        WallHitInfoGroup* group = refreshWallHitInfoGroup(rider);
        const float gap = group->getBoundMin().y - start.getMaxY();
        // A jumping rider clear of the platform's top stays where it is.
        if (!(rider->getJumping() && (gap < -kTolerance || gap > kTolerance))) {
            Vec2 dl = total;
            // Taking off the gap sets the rider exactly on the platform. With the top at 100, the
            // rider's bottom at 100.4 and a move of -3, dl.y is -3.4 and the bottom lands on 97,
            // the new top.
            dl.y -= gap;
            WallHitInfo w;
            w.object = rider;
            w.size = group->getRect().size;
            w.boundMin = group->getBoundMin() + dl;
            w.boundMax = group->getBoundMax() + dl;
            w.center = w.boundMin + Vec2(w.size.width, w.size.height) * 0.5f;
            w.initHit(rider);
            if (tiles && !tiles->empty()) {
                TileSweep sweep;
                sweep.referenceRect = oldGroupRect;
                sweep.tiles = tiles;
                Vec2 move = dl;
                pushBackWallHitInfoFromTiles(w, move, sweep);
            }
            Vec2 pos = Scene::getPositionCocos2dFromScene(rider->getPosition());
            // The offset comes from the record after the tile sweep and not from dl, so a rider
            // stopped by a tile moves only as far as the tile lets it. It is added in y-up
            // coordinates, hence the conversion before and after.
            pos += w.boundMin - group->getBoundMin();
            Vec2 moved = Scene::getPositionCocos2dFromScene(pos);
            // The rider keeps its whole-pixel offset from the platform.
            auto snap = [](float ownerNow, float ownerOld, float riderOld, float& value) {
                // Compares the whole-pixel distance now with the one before the move and shifts
                // the rider by at most one pixel. Owner from 47.9 to 50.2 and rider from 40.5 to
                // 42.8: the distance was 7 and is now 8, so the rider goes to 43. In the other
                // direction .99 keeps it at the near end of the pixel.
                const int a = static_cast<int>(ownerNow) - static_cast<int>(value);
                const int b = static_cast<int>(ownerOld) - static_cast<int>(riderOld);
                if (a > b) value = std::trunc(value + 1.0f);
                else if (a < b) value = std::trunc(value - 1.0f) + 0.99f;
            };
            const Vec2 riderNow = rider->getPosition();
            const Vec2 ownerNow = owner->getPosition();
            // Holds only if the owner's position already includes sceneMove when this is called.
            const Vec2 ownerBefore = ownerNow - sceneMove;
            snap(ownerNow.x, ownerBefore.x, riderNow.x, moved.x);
            snap(ownerNow.y, ownerBefore.y, riderNow.y, moved.y);
            // A platform going up lifts the rider through the rider's own wall step instead.
            if (total.y > 0.0f) moved.y = riderNow.y;
            rider->setPosition(moved);
        }
        // Outside the block above, so a jumping rider that was left in place is listed too.
        if (ownerMovement && ownerMovement->getObjectMoveLiftList())
            ownerMovement->getObjectMoveLiftList()->addObject(rider);
    }
}

} // namespace rimo
