/*
 * Sorts the candidate slopes by how the rectangle meets them and tests them in that order, for a
 * single record or for an object. Slopes get the full test until one answers; the later ones get
 * the simple test, which still decides whether they belong in the passable list. That list carries
 * state from one call to the next, so it is read before a slope's test and updated after it.
 */
#include "collision/SlopePass.h"

#include "collision/ObjectCollision.h"
#include "object/Object.h"
#include "scene/Slope.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

// Sort keys, smallest first: a slope spanning the whole rectangle leads the list, and one that is
// not being entered goes last.
constexpr float kNotHeadingFor = 100000000.0f;
constexpr float kUnderneath = -9999999.0f;

} // namespace

std::vector<Slope*> orderSlopesForMove(cocos2d::__Array* slopes, const Rect& reference, const Vec2& move) {
    std::vector<Slope*> list;
    if (!slopes) return list;
    for (ssize_t i = 0; i < slopes->count(); ++i) {
        auto* slope = dynamic_cast<Slope*>(slopes->getObjectAtIndex(i));
        if (!slope) break;
        list.push_back(slope);
    }
    // A list of one returns before the world rects are refreshed, so callers can't rely on this
    // function for that.
    if (list.size() <= 1) return list;
    std::vector<float> keys(list.size(), kNotHeadingFor);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->updateWorldSpaceRect();
        const float startX = list[i]->getWorldStart().x;
        const float endX = list[i]->getWorldEnd().x;
        const bool over = reference.getMinX() >= startX && reference.getMaxX() <= endX;
        if (move.x > 0.0f) {
            // Take a reference from 0 to 10 moving right: a slope starting at 8 gets key 2 and one
            // starting at 4 gets key 6, so the one at 8 comes first.
            if (over)
                keys[i] = kUnderneath;
            else if (reference.getMinX() <= startX && startX <= reference.getMaxX())
                keys[i] = reference.getMaxX() - startX;
        } else if (move.x < 0.0f) {
            // Moving left, the key is negative while the slope's end lies inside the rectangle:
            // left edge 10 and end 12 give -2.
            if (over)
                keys[i] = kUnderneath;
            else if (reference.getMinX() >= startX && reference.getMaxX() >= endX)
                keys[i] = reference.getMinX() - endX;
        }
    }
    // A stable sort: equal keys keep the list order.
    for (size_t pass = 0; pass + 1 < list.size(); ++pass) {
        for (size_t i = 0; i + 1 < list.size() - pass; ++i) {
            if (keys[i + 1] < keys[i]) {
                std::swap(keys[i], keys[i + 1]);
                std::swap(list[i], list[i + 1]);
            }
        }
    }
    return list;
}

bool checkSlopeListHitRect(const WallHitInfo& record, const Rect& previous, bool& hitFromBelow, bool& landed,
                           cocos2d::__Array* slopes, cocos2d::__Array* passableSlopes, Vec2& move, bool slip,
                           float slopeTouchedTime) {
    hitFromBelow = false;
    landed = false;
    bool hit = false;
    const std::vector<Slope*> ordered = orderSlopesForMove(slopes, previous, move);
    const Rect newRect(record.boundMin, cocos2d::Size(record.boundMax - record.boundMin));
    for (Slope* slope : ordered) {
        const bool inPassable = passableSlopes && passableSlopes->containsObject(slope);
        bool pass = false;
        // Only the first slope to answer sets the two flags, yet the rest are still visited so
        // that their pass state stays current.
        if (hit) {
            slope->simpleCheckHit(newRect, previous, move, inPassable, pass);
        } else {
            bool below = false, down = false;
            if (slope->checkHit(newRect, previous, move, inPassable, false, below, down, pass, slip,
                                slopeTouchedTime)) {
                hit = true;
                hitFromBelow = below;
                landed = down;
            }
        }
        if (!passableSlopes) continue;
        if (pass && !inPassable)
            passableSlopes->addObject(slope);
        else if (!pass && inPassable)
            passableSlopes->removeObject(slope);
    }
    return hit;
}

bool checkSlopeListHitObject(Object* object, bool& hitFromBelow, bool& landed, cocos2d::__Array* slopes, Vec2& move,
                             bool slip) {
    hitFromBelow = false;
    landed = false;
    ObjectCollision* collision = object->getObjectCollision();
    WallHitInfoGroup* cur = collision->getWallHitInfoGroup();
    WallHitInfoGroup* old = collision->getOldWallHitInfoGroup();
    cocos2d::__Array* passable = object->getPassableSlopeTouchedList();
    const std::vector<Slope*> ordered = orderSlopesForMove(slopes, old->getRect(), move);
    // Runs backwards because a removal shifts the later entries down. Without this step a slope
    // that is no longer a candidate would stay listed, since the main loop visits candidates only.
    for (ssize_t i = passable->count() - 1; i >= 0; --i) {
        if (!slopes || !slopes->containsObject(passable->getObjectAtIndex(i))) passable->removeObjectAtIndex(i);
    }
    bool hit = false;
    for (Slope* slope : ordered) {
        const bool inPassable = passable->containsObject(slope);
        bool pass = false;
        const int u = slope->getCheckHitWallHitInfoId(cur, move);
        const int m = slope->getCheckHitWallHitInfoId(old, Vec2::ZERO);
        if (u >= 0 && u < cur->getWallHitInfoListCount()) {
            Rect newRect = cur->getWallHitInfo(u).getBoundRect();
            // Worked out again for each slope with the current move, so slopes after a hit are
            // tested at the corrected position.
            newRect.origin += move;
            Rect grown = newRect;
            collision->getSlopeCheckRect()->setWallHitInfoList(grown, cur->getWallHitInfoList(), move);
            // Without a matching old record the rectangle is taken back by the move: at x 105
            // after a move of 5, it was at 100.
            const Rect oldRect = m >= 0 && m < old->getWallHitInfoListCount()
                                     ? old->getWallHitInfo(m).getBoundRect()
                                     : Rect(newRect.origin - move, newRect.size);
            if (hit) {
                slope->simpleCheckHit(newRect, oldRect, move, inPassable, pass);
            } else {
                bool below = false, down = false;
                if (slope->checkHit(newRect, oldRect, move, inPassable, object->getJumping(), below, down, pass, slip,
                                    object->getSlopeTouchedFrame())) {
                    hit = true;
                    hitFromBelow = below;
                    landed = down;
                }
            }
            if (pass) {
                if (!inPassable) passable->addObject(slope);
                continue;
            }
        }
        // Reached when the slope is not being passed or has no usable current record; either way
        // it leaves the list.
        if (inPassable) passable->removeObject(slope);
    }
    return hit;
}

bool getDistToUpperSlope(const cocos2d::Rect& rect, float& distance, cocos2d::__Array* slopes) {
    bool found = false;
    if (!slopes) return false;
    for (ssize_t i = 0; i < slopes->count(); ++i) {
        auto* slope = dynamic_cast<Slope*>(slopes->getObjectAtIndex(i));
        if (!slope) break;
        if (slope->getPassableFromUpper()) continue;
        float d = 0.0f;
        // Only an answering slope writes distance, so the caller's value survives a false return.
        if (slope->calcDistToUpper(d, rect)) {
            distance = d;
            found = true;
        }
    }
    return found;
}

} // namespace rimo
