// Landing on a slope, being pushed out from under it, and walking a contact point along the incline.
#include <algorithm>
#include <cmath>

#include "scene/Slope.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

constexpr float kDegToRad = 0.017453292f;
// Linked slopes are followed this many times at most, so that a ring of links cannot recurse forever.
constexpr int kMaxLinkDepth = 64;

// The top edge stays where it is because the height grows by what the origin drops: y 10 and
// height 20 with k 0.2 become 9.8 and 20.2, and the top remains at 30.
Rect grownDown(Rect r, float k) {
    r.origin.y -= k;
    r.size.height += k;
    return r;
}

Vec2 centreOf(const Rect& r) { return Vec2(r.getMidX(), r.getMidY()); }

// Tries the lines in order; the first one through which hit(index) finds the slope gives the contact point.
template <typename C, size_t N, typename Hit>
bool firstLineHit(C& c, const Vec2 (&lines)[N][2], Vec2& contactPoint, Hit hit) {
    // The line goes into c.a and c.b before hit runs, because the hit functions read it from
    // there. contactPoint is written on success only and keeps its old value when no line hits.
    for (size_t i = 0; i < N; ++i) {
        c.a = lines[i][0];
        c.b = lines[i][1];
        if (hit(i)) {
            contactPoint = c.point;
            return true;
        }
    }
    return false;
}

} // namespace

// The probe reaches only from the height of one slope end to the other, so an x beside the slope
// gives no crossing and callers need a fallback for that case.
bool Slope::crossVertical(float x, Vec2& hit) const {
    return checkHitLine(Vec2(x, _worldStart.y), Vec2(x, _worldEnd.y), hit);
}

// Starts at c.point, travels c.move->x and overwrites c.point with the result. A caller that wants
// a shorter walk or another starting point must change those two first.
void Slope::walk(Contact& c) { c.point = calcMovePosition(c.move->x, c.point, c.wallRect->size); }

// wallRect is the position after move has been applied. On a true result move is replaced by the
// offset from that moved position to the corrected one, so it no longer means the original step.
// Both hit flags are cleared on entry, while passThrough is only ever set to true here and has to
// be initialised by the caller.
bool Slope::checkHit(Rect wallRect, Rect referenceRect, Vec2& move, bool passing, bool stopOnReferenceHit,
                     bool& hitFromBelow, bool& landed, bool& passThrough, bool slip, float slipRate) {
    hitFromBelow = false;
    landed = false;
    if (_passableFromUpper && _passableFromLower) {
        passThrough = true;
        return false;
    }
    // The side test and the end points used below depend on the slope's world segment, so it is
    // refreshed before either. A slope passable from both sides has already returned and keeps its
    // previous segment.
    updateWorldSpaceRect();
    // Undoing the move gives the rectangle the object came from.
    Rect fromRect(wallRect.origin - move, wallRect.size);
    // The side comes from the reference rectangle, not the moved one, so a move that carries the
    // object's centre across the surface does not change which side is handled.
    const bool above = checkUpSide(centreOf(referenceRect));
    if ((_passableFromUpper && above) || (_passableFromLower && !above)) {
        passThrough = true;
        return false;
    }
    // Growing by 0.2 keeps contact with an object that rests 0.1 above the surface, the margin a
    // landing adds below.
    const bool referenceHit = checkHitRect(grownDown(referenceRect, 0.2f));
    // Walking move.x along the incline changes the height by sin(degree) times that distance, so
    // the search reaches that much further down. At 30 degrees and move.x 4 this is 2 + 0.2 = 2.2;
    // without it an object walking downhill would lose the surface.
    const float k = std::fabs(std::sin(_degree * kDegToRad) * move.x) + 0.2f;
    bool fromHit = false;
    const bool hit = checkHitRect(wallRect, grownDown(fromRect, k), fromHit);
    if (!hit && !referenceHit) return false;
    // When the reference rectangle touches, it becomes the starting position in place of the one
    // derived from move.
    if (referenceHit) fromRect = referenceRect;
    // This comes after the contact test, so passThrough is reported only for a slope that is
    // really touched.
    if (passing) {
        passThrough = true;
        return false;
    }

    // Leaves a gap of 0.1 on the object's side of the surface. It reads the flags when called, so
    // they must be final by then; landed takes precedence if both are set.
    auto finish = [&]() {
        if (landed)
            move.y += 0.1f;
        else if (hitFromBelow)
            move.y -= 0.1f;
        return true;
    };

    Vec2 p;
    Vec2 contactPoint;
    if (above) {
        if (referenceHit && stopOnReferenceHit) return false;
        const bool rising = _type == kTypeRising;
        // The bottom corner nearer the upper end meets the surface first: the right one on a
        // rising slope, the left one on a falling one. The contact point of the upper side refers
        // to this corner throughout.
        const float edge = rising ? fromRect.getMaxX() : fromRect.getMinX();
        if (crossVertical(edge, p)) {
            // The starting rectangle is set with that corner on the surface. With a crossing at
            // (100, 50) and a width of 20, a rising slope gives the origin (80, 50).
            fromRect.origin = rising ? Vec2(p.x - fromRect.size.width, p.y) : p;
        } else if (isVertical()) {
            // A vertical slope acts as a wall, so x returns to the starting position. y returns
            // too if the object was wholly above or below the segment; if the heights overlap, y
            // keeps its move and both flags stay false.
            move.x = fromRect.origin.x - wallRect.origin.x;
            const float lo = std::min(_worldStart.y, _worldEnd.y);
            const float hi = std::max(_worldStart.y, _worldEnd.y);
            if (lo > fromRect.getMaxY() || fromRect.getMinY() > hi) {
                move.y = fromRect.origin.y - wallRect.origin.y;
                hitFromBelow = _worldEnd.y > fromRect.getMaxY();
                landed = fromRect.getMinY() > _worldStart.y;
            }
            return finish();
        } else if (rising) {
            // The corner lies beside the slope, so the rectangle takes the height of the end it is
            // next to and keeps its x.
            fromRect.origin.y = fromRect.getMaxX() > _worldEnd.x ? _worldEnd.y : _worldStart.y;
        } else {
            fromRect.origin.y = fromRect.getMinX() > _worldStart.x ? _worldEnd.y : _worldStart.y;
        }
        const bool found = rising ? procUpSideUpSlope(contactPoint, move, wallRect, fromRect, slip, slipRate)
                                  : procUpSideDownSlope(contactPoint, move, wallRect, fromRect, slip, slipRate);
        if (!found) return false;
        // An object rising faster than the surface under it is not caught.
        if (move.y > 0.0f && move.y > contactPoint.y - wallRect.origin.y) return false;
        move = contactPoint - wallRect.origin;
        // The contact is the bottom right corner on a rising slope, while move is measured from
        // the origin. For an origin of (100, 50), width 20 and contact (121, 53), the difference
        // (21, 3) becomes (1, 3), and the margin makes it (1, 3.1).
        if (rising) move.x -= wallRect.size.width;
        landed = true;
        move.y += 0.1f;
        return true;
    }

    const bool rising = _type == kTypeRising;
    const float h = fromRect.size.height;
    // From below, the top corner nearer the lower end meets the slope first: top left when rising,
    // top right when falling. The starting rectangle is hung from the slope by that corner, but
    // only if its top is not above the upper end.
    if (rising && _worldEnd.y >= fromRect.getMaxY()) {
        if (crossVertical(fromRect.getMinX(), p))
            fromRect.origin = Vec2(p.x, p.y - h);
        else if (!isVertical())
            fromRect.origin.y = (fromRect.getMinX() > _worldStart.x ? _worldEnd.y : _worldStart.y) - h;
    } else if (!rising && _worldStart.y >= fromRect.getMaxY()) {
        if (crossVertical(fromRect.getMaxX(), p))
            fromRect.origin = Vec2(p.x - fromRect.size.width, p.y - h);
        else if (!isVertical())
            fromRect.origin.y = (_worldStart.x > fromRect.getMaxX() ? _worldStart.y : _worldEnd.y) - h;
    }
    const bool found = rising ? procDownSideUpSlope(contactPoint, move, wallRect, fromRect, hitFromBelow, landed)
                              : procDownSideDownSlope(contactPoint, move, wallRect, fromRect, hitFromBelow, landed);
    if (!found) return false;
    move = contactPoint - wallRect.origin;
    // For a hit from below the contact is a top corner, otherwise it is already the new origin.
    // The extra 1 and the 0.1 from finish leave the top 1.1 under the contact: contact y 80,
    // origin y 58 and height 20 give 22 - 21 - 0.1 = 0.9, so the top ends at 78.9.
    if (hitFromBelow) {
        if (!rising) move.x -= wallRect.size.width;
        move.y -= wallRect.size.height + 1.0f;
    }
    if (isVertical()) {
        move.x = 0.0f;
        const float top = rising ? _worldEnd.y : _worldStart.y;
        if (fromRect.getMinY() > top) {
            // Coming from above the upper end, the object lands only if the vertical line runs
            // strictly inside its width; it then goes back to its starting height plus the margin.
            if (wallRect.getMinX() < _worldStart.x && _worldStart.x < wallRect.getMaxX()) {
                move.y = fromRect.origin.y - wallRect.origin.y;
                landed = true;
                move.y += 0.1f;
                return true;
            }
        } else {
            // Beside the vertical segment the object is stopped sideways only. Clearing
            // hitFromBelow keeps finish from lowering it by the margin.
            move.x = fromRect.origin.x - wallRect.origin.x;
            move.y = 0.0f;
            hitFromBelow = false;
        }
    }
    return finish();
}

// Makes the same side and pass-through decisions as checkHit but computes no correction: move is
// only read. As there, passThrough is never reset to false.
bool Slope::simpleCheckHit(Rect wallRect, Rect referenceRect, Vec2& move, bool passing, bool& passThrough) {
    if (_passableFromUpper && _passableFromLower) {
        passThrough = true;
        return false;
    }
    updateWorldSpaceRect();
    const Rect fromRect(wallRect.origin - move, wallRect.size);
    const bool above = checkUpSide(centreOf(referenceRect));
    if ((_passableFromUpper && above) || (_passableFromLower && !above)) {
        passThrough = true;
        return false;
    }
    // The same reach as in checkHit with a margin of 1, here used for the reference rectangle as
    // well. At 30 degrees and move.x 4 it is 3.
    const float k = std::fabs(std::sin(_degree * kDegToRad) * move.x) + 1.0f;
    const bool referenceHit = checkHitRect(grownDown(referenceRect, k));
    bool fromHit = false;
    const bool hit = checkHitRect(wallRect, grownDown(fromRect, k), fromHit);
    if (!hit && !referenceHit) return false;
    if (passing) {
        passThrough = true;
        return false;
    }
    return true;
}

// Changes move.x alone, and does so before the probe lines are chosen, so the direction and the
// walk that follow already include the slide.
void Slope::applySlip(Vec2& move, const Rect& fromRect, bool slip, float slipRate) const {
    if (!slip) return;
    const float s = getSlipValue();
    if (s == 0.0f) return;
    const bool rising = _type == kTypeRising;
    // Beyond the upper end the object stands level and does not slide.
    if (rising ? !(_worldEnd.x >= fromRect.getMaxX()) : !(fromRect.getMinX() >= _worldStart.x)) return;
    // The rate is full at 150 and capped there. Zero, negative and NaN rates leave the move
    // unchanged, even for an object standing still.
    const float q = slipRate / 150.0f;
    if (!(q >= 0.0f)) return;
    const float d = std::min(q, 1.0f);
    if (!(d > 0.0f)) return;
    const float e = move.x;
    // A standing object slides by the whole slip value whatever the rate; a moving one has its
    // step scaled. With s 0.5 and slipRate 75, f is 0.25, so a step of 4 becomes 3 uphill and 5
    // downhill, while a standing object moves 0.5 towards the lower end.
    const float f = (e == 0.0f ? 1.0f : d) * s;
    if (e == 0.0f)
        move.x = rising ? -f : f;
    else if ((e > 0.0f) == rising)
        move.x = e - e * f; // uphill
    else
        move.x = e + e * f; // downhill
}

bool Slope::procUpSideUpSlope(Vec2& contactPoint, Vec2& move, Rect& wallRect, Rect& fromRect, bool slip,
                              float slipRate) {
    applySlip(move, fromRect, slip, slipRate);
    const Rect& F = fromRect;
    const Rect& W = wallRect;
    // Zero counts as moving right here and as moving left on the falling slope, which is uphill in
    // both cases.
    const bool pos = move.x >= 0.0f;
    // The first line is the starting bottom edge, widened by 0.1 at both sides. The others run
    // from the trailing side of the starting rectangle to the leading side of the moved one, so a
    // fast move cannot jump over the slope between the two positions.
    const Vec2 lines[3][2] = {
        {{F.getMinX() - 0.1f, F.getMinY()}, {F.getMaxX() + 0.1f, F.getMinY()}},
        {pos ? Vec2(F.getMinX(), F.getMinY()) : Vec2(F.getMaxX(), F.getMinY()),
         pos ? Vec2(W.getMaxX(), W.getMinY()) : Vec2(W.getMinX(), W.getMinY())},
        {pos ? Vec2(F.getMinX(), F.getMaxY()) : Vec2(F.getMaxX(), F.getMinY()),
         pos ? Vec2(W.getMaxX(), W.getMinY()) : Vec2(W.getMinX(), W.getMaxY())},
    };
    Contact c;
    c.move = &move;
    c.wallRect = &wallRect;
    c.fromRect = &fromRect;
    return firstLineHit(c, lines, contactPoint, [&](size_t) { return hitUpSideUpSlope(c); });
}

bool Slope::procUpSideDownSlope(Vec2& contactPoint, Vec2& move, Rect& wallRect, Rect& fromRect, bool slip,
                                float slipRate) {
    applySlip(move, fromRect, slip, slipRate);
    const Rect& F = fromRect;
    const Rect& W = wallRect;
    const bool pos = move.x > 0.0f;
    const Vec2 lines[3][2] = {
        {{F.getMinX() - 0.1f, F.getMinY()}, {F.getMaxX() + 0.1f, F.getMinY()}},
        {pos ? Vec2(F.getMinX(), F.getMinY()) : Vec2(F.getMaxX(), F.getMinY()),
         pos ? Vec2(W.getMaxX(), W.getMinY()) : Vec2(W.getMinX(), W.getMinY())},
        {pos ? Vec2(F.getMinX(), F.getMinY()) : Vec2(F.getMaxX(), F.getMaxY()),
         pos ? Vec2(W.getMaxX(), W.getMaxY()) : Vec2(W.getMinX(), W.getMinY())},
    };
    Contact c;
    c.move = &move;
    c.wallRect = &wallRect;
    c.fromRect = &fromRect;
    return firstLineHit(c, lines, contactPoint, [&](size_t) { return hitUpSideDownSlope(c); });
}

namespace {

// The four lines of the underside procs: the top line, the bottom line, the bottom line one lower, and the
// diagonal that differs between rising and falling slopes.
void downSideLines(Vec2 lines[4][2], const Rect& F, const Rect& W, bool pos, bool rising) {
    // Lines run from the trailing side of the starting rectangle to the leading side of the moved
    // one, covering the whole sweep. Their order matters, since the first that meets the slope
    // decides: a crossing top line counts as a hit from below even if the bottom line crosses too.
    lines[0][0] = pos ? Vec2(F.getMinX(), F.getMaxY()) : Vec2(F.getMaxX(), F.getMaxY());
    lines[0][1] = pos ? Vec2(W.getMaxX(), W.getMaxY()) : Vec2(W.getMinX(), W.getMaxY());
    lines[1][0] = pos ? Vec2(F.getMinX(), F.getMinY()) : Vec2(F.getMaxX(), F.getMinY());
    lines[1][1] = pos ? Vec2(W.getMaxX(), W.getMinY()) : Vec2(W.getMinX(), W.getMinY());
    lines[2][0] = lines[1][0] - Vec2(0.0f, 1.0f);
    lines[2][1] = lines[1][1] - Vec2(0.0f, 1.0f);
    if (rising) {
        lines[3][0] = pos ? Vec2(F.getMinX(), F.getMaxY()) : Vec2(F.getMaxX(), F.getMinY());
        lines[3][1] = pos ? Vec2(W.getMaxX(), W.getMinY()) : Vec2(W.getMinX(), W.getMaxY());
    } else {
        lines[3][0] = pos ? Vec2(F.getMinX(), F.getMinY()) : Vec2(F.getMaxX(), F.getMaxY());
        lines[3][1] = pos ? Vec2(W.getMaxX(), W.getMaxY()) : Vec2(W.getMinX(), W.getMinY());
    }
}

// Indexed like the array filled by downSideLines, so the two must change together. True makes the
// hit functions report a landing, false a hit from below.
const bool kDownSideBottomLine[4] = {false, true, true, false};

} // namespace

bool Slope::procDownSideUpSlope(Vec2& contactPoint, Vec2& move, Rect& wallRect, Rect& fromRect,
                                bool& hitFromBelow, bool& landed) {
    Vec2 lines[4][2];
    // Standing still counts as moving left here and as moving right in the falling version,
    // matching the branches of the hit functions that include zero.
    downSideLines(lines, fromRect, wallRect, move.x > 0.0f, true);
    Contact c;
    c.move = &move;
    c.wallRect = &wallRect;
    c.fromRect = &fromRect;
    c.hitFromBelow = &hitFromBelow;
    c.landed = &landed;
    return firstLineHit(c, lines, contactPoint, [&](size_t i) { return hitDownSideUpSlope(c, kDownSideBottomLine[i]); });
}

bool Slope::procDownSideDownSlope(Vec2& contactPoint, Vec2& move, Rect& wallRect, Rect& fromRect,
                                  bool& hitFromBelow, bool& landed) {
    Vec2 lines[4][2];
    downSideLines(lines, fromRect, wallRect, move.x >= 0.0f, false);
    Contact c;
    c.move = &move;
    c.wallRect = &wallRect;
    c.fromRect = &fromRect;
    c.hitFromBelow = &hitFromBelow;
    c.landed = &landed;
    return firstLineHit(c, lines, contactPoint, [&](size_t i) { return hitDownSideDownSlope(c, kDownSideBottomLine[i]); });
}

bool Slope::hitUpSideUpSlope(Contact& c) {
    if (!checkHitLine(c.a, c.b, c.point)) return false;
    const Rect& F = *c.fromRect;
    const Rect& W = *c.wallRect;
    Vec2& move = *c.move;
    Vec2 p;
    if (move.x != 0.0f) {
        // The crossing of the probe line may lie anywhere along the bottom, so the contact is
        // moved to the leading corner: first straight through it, from 0.6 below, then along its
        // path extended by one move at either end. If both miss, the first crossing stays.
        if (checkHitLine(Vec2(F.getMaxX(), F.getMinY() - 0.6f), Vec2(F.getMaxX(), F.getMaxY()), p))
            c.point = p;
        else if (checkHitLine(Vec2(F.getMaxX(), F.getMinY()) - move, Vec2(W.getMaxX(), W.getMinY()) + move, p))
            c.point = p;
    }
    if (move.x > 0.0f) {
        // walkAlong goes level only from an x at or beyond the end, so at the end's height the
        // point takes the corner's own x.
        if (c.point.y >= _worldEnd.y) c.point.x = F.getMaxX();
        walk(c);
        return true;
    }
    if (move.x < 0.0f) {
        // W already stands where the move takes it: the corner's way this frame runs from W.maxX - move.x to
        // W.maxX, and only what lies past the upper end is walked along the incline.
        const float before = W.getMaxX() - move.x;
        if (_worldEnd.x >= before) {
            walk(c);
        } else if (_worldEnd.x >= W.getMaxX()) {
            // Only the part past the end follows the incline. With move.x -6, W's right side at 98
            // and the end at 100, the corner came from 104: 4 were level, and -2 is walked down
            // from the end.
            c.point = _worldEnd;
            move.x = W.getMaxX() - _worldEnd.x;
            walk(c);
        } else {
            // Short of the upper end the object is held where it is. With the end under it, it stands at the
            // end's height: coming down across the end it does not sink onto it, and level with it the margin
            // is not added again each frame. Past the end it is held no higher than the end.
            const float y = W.getMinX() < _worldEnd.x ? _worldEnd.y : std::min(W.getMinY(), _worldEnd.y);
            c.point = Vec2(W.getMaxX(), y);
        }
        return true;
    }
    // Standing still, the right corner rests on the surface if it is over the slope.
    if (crossVertical(W.getMaxX(), p)) {
        c.point = p;
        return true;
    }
    // Only the left corner is over the slope, so the right one is past the upper end and the
    // object stands level at that end's height.
    if (crossVertical(W.getMinX(), p)) {
        c.point = Vec2(p.x + W.size.width, _worldEnd.y);
        return true;
    }
    // Neither corner crosses: an object wider than the slope can span it and rests on the upper
    // end. Otherwise the result is false and the next probe line is tried.
    if (W.size.width > _rect.size.width || _worldStart.y == _worldEnd.y) {
        c.point = Vec2(W.getMaxX(), _worldEnd.y);
        return true;
    }
    return false;
}

// The mirror of hitUpSideUpSlope: the contact is the bottom left corner, the upper end is
// _worldStart, and moving left is uphill.
bool Slope::hitUpSideDownSlope(Contact& c) {
    if (!checkHitLine(c.a, c.b, c.point)) return false;
    const Rect& F = *c.fromRect;
    const Rect& W = *c.wallRect;
    Vec2& move = *c.move;
    Vec2 p;
    if (move.x != 0.0f) {
        if (checkHitLine(Vec2(F.getMinX(), F.getMinY() - 0.6f), Vec2(F.getMinX(), F.getMaxY()), p))
            c.point = p;
        else if (checkHitLine(Vec2(F.getMinX(), F.getMinY()) - move, Vec2(W.getMinX(), W.getMinY()) + move, p))
            c.point = p;
    }
    if (move.x < 0.0f) {
        if (c.point.y >= _worldStart.y) c.point.x = F.getMinX();
        walk(c);
        return true;
    }
    if (move.x > 0.0f) {
        const float before = W.getMinX() - move.x;
        if (before >= _worldStart.x) {
            walk(c);
        } else if (W.getMinX() >= _worldStart.x) {
            // With move.x 6, W's left side at 102 and the upper end at 100, the corner came from
            // 96, so 2 remain to be walked downhill.
            c.point = _worldStart;
            move.x = W.getMinX() - _worldStart.x;
            walk(c);
        } else {
            const float y = W.getMaxX() > _worldStart.x ? _worldStart.y : std::min(W.getMinY(), _worldStart.y);
            c.point = Vec2(W.getMinX(), y);
        }
        return true;
    }
    if (crossVertical(W.getMinX(), p)) {
        c.point = p;
        return true;
    }
    if (crossVertical(W.getMaxX(), p)) {
        c.point = Vec2(p.x - W.size.width, _worldStart.y);
        return true;
    }
    if (W.size.width > _rect.size.width) {
        c.point = Vec2(W.getMinX(), _worldStart.y);
        return true;
    }
    return false;
}

// Once the line crosses the slope this always succeeds and sets exactly one flag. The flag tells
// checkHit how to read c.point: as a top corner for hitFromBelow, as the new origin for landed.
bool Slope::hitDownSideUpSlope(Contact& c, bool bottomLine) {
    if (!checkHitLine(c.a, c.b, c.point)) return false;
    const Rect& F = *c.fromRect;
    const Rect& W = *c.wallRect;
    Vec2& move = *c.move;
    Vec2 p;
    if (move.x <= 0.0f && bottomLine) {
        *c.landed = true;
        if (_worldEnd.x >= W.getMaxX()) {
            walk(c);
        } else if (_worldEnd.x >= W.getMaxX() + move.x) {
            c.point = _worldEnd;
            move.x -= _worldEnd.x - W.getMaxX();
            walk(c);
        } else {
            // With the origin itself as contact the correction is zero, so the object keeps its
            // place apart from the margin.
            c.point = W.origin;
        }
        return true;
    }
    if (move.x <= 0.0f) {
        // Moving left under a rising slope, the top left corner runs into it. The contact is moved
        // to that corner and then led down along the incline.
        if (checkHitLine(Vec2(F.getMinX(), F.getMaxY()) - move, Vec2(W.getMinX(), W.getMaxY()) + move, p))
            c.point = p;
        else
            c.point.x = F.getMinX();
        *c.hitFromBelow = true;
        walk(c);
        return true;
    }
    if (bottomLine) {
        if (checkHitLine(Vec2(F.getMaxX(), F.getMinY()) - move, Vec2(W.getMaxX(), W.getMinY()) + move, p))
            c.point = p;
        else
            c.point.x = F.getMaxX();
        if (c.point.y >= _worldEnd.y) c.point.x = F.getMaxX();
        walk(c);
        // The walk was done for the bottom right corner, but checkHit takes a landed contact as
        // the origin and does not subtract the width itself.
        c.point.x -= W.size.width;
        *c.landed = true;
        return true;
    }
    *c.hitFromBelow = true;
    // Moving right leads away from the surface, so the crossing on the probe line is used as it
    // is, without a walk.
    return true;
}

// The mirror of hitDownSideUpSlope. Its landing contact on a leftward move is the bottom left
// corner, already the origin, so no width is taken off.
bool Slope::hitDownSideDownSlope(Contact& c, bool bottomLine) {
    if (!checkHitLine(c.a, c.b, c.point)) return false;
    const Rect& F = *c.fromRect;
    const Rect& W = *c.wallRect;
    Vec2& move = *c.move;
    Vec2 p;
    if (move.x >= 0.0f && bottomLine) {
        *c.landed = true;
        if (W.getMinX() >= _worldStart.x) {
            walk(c);
        } else if (W.getMinX() + move.x >= _worldStart.x) {
            c.point = _worldStart;
            move.x -= _worldStart.x - W.getMinX();
            walk(c);
        } else {
            c.point = W.origin;
        }
        return true;
    }
    if (move.x >= 0.0f) {
        if (checkHitLine(Vec2(F.getMaxX(), F.getMaxY()) - move, Vec2(W.getMaxX(), W.getMaxY()) + move, p))
            c.point = p;
        else
            c.point.x = F.getMaxX();
        *c.hitFromBelow = true;
        walk(c);
        return true;
    }
    if (bottomLine) {
        if (checkHitLine(Vec2(F.getMinX(), F.getMinY()) - move, Vec2(W.getMinX(), W.getMinY()) + move, p))
            c.point = p;
        else
            c.point.x = F.getMinX();
        if (c.point.y >= _worldStart.y) c.point.x = F.getMinX();
        walk(c);
        *c.landed = true;
        return true;
    }
    *c.hitFromBelow = true;
    return true;
}

Vec2 Slope::calcMovePosition(float distance, Vec2& position, Size& size) {
    return walkAlong(distance, position, size, 0);
}

// distance is signed and measured along the incline, not horizontally: 10 at 30 degrees gives
// about (8.66, 5). What overshoots an end continues level or on a linked slope, whose world ends
// must be current because they are not refreshed here.
Vec2 Slope::walkAlong(float distance, const Vec2& position, Size& size, int depth) {
    Vec2 r;
    // Already at or past the end it is heading for, the point moves level.
    if ((distance > 0.0f && position.x >= _worldEnd.x) || (distance < 0.0f && _worldStart.x >= position.x)) {
        r = position + Vec2(distance, 0.0f);
    } else {
        const float t = _degree * kDegToRad;
        r = position + Vec2(std::cos(t), std::sin(t)) * distance;
    }
    const bool deeper = depth < kMaxLinkDepth;
    Slope* start = _connectStartSlope;
    Slope* end = _connectEndSlope;
    if (_type == kTypeRising) {
        if (distance > 0.0f && r.y > _worldEnd.y) {
            // The overshoot is kept as a length, so no distance is lost at the end: with the end
            // at (100, 50) and r at (104, 53) it is 5, and the level continuation is (105, 50).
            const float a = r.distance(_worldEnd);
            const Vec2 clamp(_worldEnd.x + a, _worldEnd.y);
            if (!end || !deeper) {
                r = clamp;
            } else if (_canMoveEndSlope) {
                if (end->getType() == _type && !end->getPassableFromUpper())
                    r = end->walkAlong(a, _worldEnd, size, depth + 1);
                else
                    r = clamp;
            } else if (end->getType() == _type) {
                r = clamp;
            }
        } else if (distance < 0.0f && _worldStart.y > r.y) {
            // At the lower end no flag is asked: a link of the same type is always followed. The
            // remainder is passed on negative because the walk still goes left.
            const float a = r.distance(_worldStart);
            if (!start || !deeper)
                r = Vec2(_worldStart.x - a, _worldStart.y);
            else if (start->getType() == _type)
                r = start->walkAlong(-a, _worldStart, size, depth + 1);
        }
    } else {
        // A falling slope has its upper end at _worldStart, so the conditions of the rising case
        // apply here to leftward walks and the start link.
        if (distance < 0.0f && r.y > _worldStart.y) {
            const float a = r.distance(_worldStart);
            const Vec2 clamp(_worldStart.x - a, _worldStart.y);
            if (!start || !deeper) {
                r = clamp;
            } else if (_canMoveStartSlope) {
                if (start->getType() == _type && !start->getPassableFromUpper())
                    r = start->walkAlong(-a, _worldStart, size, depth + 1);
                else
                    r = clamp;
            } else if (start->getType() == _type) {
                r = clamp;
            }
        } else if (distance > 0.0f && _worldEnd.y > r.y) {
            // The lower end of a falling slope, reached by walking right, so the remainder stays
            // positive.
            const float a = r.distance(_worldEnd);
            if (!end || !deeper)
                r = Vec2(_worldEnd.x + a, _worldEnd.y);
            else if (end->getType() == _type)
                r = end->walkAlong(a, _worldEnd, size, depth + 1);
        }
    }
    return r;
}

} // namespace rimo
