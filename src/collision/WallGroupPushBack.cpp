/*
 * Keeps one object's wall areas clear of another's, the walls being the records of a
 * WallHitInfoGroup. The axis-by-axis push moves a single record; the escape ends in that same
 * push, after choosing a direction from the buried quarters and cutting the way in into small
 * steps. The last function turns the roles round: there the group has to move, and the shift found
 * so far is added to each record before it is compared, so the order of the records can affect the
 * result. The group is only read and nothing is kept between calls.
 */
#include "collision/WallGroupPushBack.h"

#include <algorithm>
#include <cmath>

#include "collision/TileWallSweep.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

constexpr float kInset = 0.6f;

Rect shrink(const Rect& r, float by) {
    return Rect(r.origin.x + by, r.origin.y + by, r.size.width - by * 2.0f, r.size.height - by * 2.0f);
}

float squaredDiagonal(const Rect& r) { return r.size.width * r.size.width + r.size.height * r.size.height; }

// The point a fraction t of the way from a to b; an axis on which they are equal takes b's value.
Vec2 lerpPoint(const Vec2& a, const Vec2& b, float t) {
    return Vec2(a.x == b.x ? b.x : a.x + (b.x - a.x) * t, a.y == b.y ? b.y : a.y + (b.y - a.y) * t);
}

} // namespace

// A swept box of 30 by 40 over an area of 10 by 10 gives 2500 / 200 = 12.5, so 12 steps. The
// negated comparisons also catch NaN: a NaN divisor gives 2, and a NaN or infinite ratio gives the
// cap before the cast to int, which is undefined for values out of range.
int getWallSubStepCount(const Rect& swept, const Rect& area) {
    const float divisor = squaredDiagonal(area);
    if (!(divisor > 0.0f)) return 2;
    const float ratio = squaredDiagonal(swept) / divisor;
    // Bounded: a tiny area with a huge move would otherwise take millions of steps in one frame.
    if (!(ratio < static_cast<float>(kMaxWallSubSteps))) return kMaxWallSubSteps;
    return std::max(2, static_cast<int>(ratio));
}

// The x edges stay full and intersectsRect counts shared edges, so areas standing exactly side by
// side are a hit.
bool checkHitRectInsetY(const Rect& a, const Rect& b) {
    const Rect inset(a.origin.x, a.origin.y + kInset, a.size.width, a.size.height - kInset * 2.0f);
    return inset.intersectsRect(b);
}

void pushBackWallHitInfoFromGroup(WallHitInfo& info, bool& pushedX, bool& pushedY, const WallHitInfoGroup& group,
                                  const Vec2& step, const Vec2& move) {
    pushedX = pushedY = false;
    // Starts where the record was before the step. Each pass brings only its own axis up to date,
    // so the first one tests the new place on its axis against the old place on the other.
    Rect test(info.boundMin - step, Size(info.boundMax - info.boundMin));
    const auto& records = group.getWallHitInfoList();
    // One axis: x tests the wall inset only vertically (a wall the record rests on does not push it
    // sideways), y tests the shrunk wall.
    auto pass = [&](bool isX) {
        const float stepAlong = isX ? step.x : step.y;
        for (const WallHitInfo& record : records) {
            (isX ? test.origin.x : test.origin.y) = isX ? info.boundMin.x : info.boundMin.y;
            const Rect rr = record.getBoundRect();
            const Rect rs = shrink(rr, kInset);
            if (isX ? !checkHitRectInsetY(rr, test) : !rs.intersectsRect(test)) continue;
            const float wallMid = isX ? rs.getMidX() : rs.getMidY();
            const float centre = isX ? info.center.x : info.center.y;
            // The inset cancels out, leaving the record flush with the unshrunk wall: for a wall
            // from 100 to 120 and a record from 90 to 105, 100.6 - 105 - 0.6 = -5 puts the record
            // at 85 to 100.
            const float towardsLow = (isX ? rs.getMinX() - info.boundMax.x : rs.getMinY() - info.boundMax.y) - kInset;
            const float towardsHigh = (isX ? rs.getMaxX() - info.boundMin.x : rs.getMaxY() - info.boundMin.y) + kInset;
            float d;
            // The sign of the step matters only when the two centres coincide; the record then
            // goes back against the step.
            if (stepAlong > 0.0f) d = wallMid >= centre ? towardsLow : towardsHigh;
            else if (stepAlong < 0.0f) d = centre >= wallMid ? towardsHigh : towardsLow;
            else continue;
            info.moveBy(isX ? Vec2(d, 0.0f) : Vec2(0.0f, d));
            (isX ? pushedX : pushedY) = true;
        }
    };
    const Vec2 n = move.getNormalized();
    // The order follows the whole move, not the step. A tie, or a move of zero, takes x first.
    if (std::fabs(n.x) >= std::fabs(n.y)) {
        pass(true);
        // The last push may have come after test was set, so the corrected x is copied before y is
        // tested.
        test.origin.x = info.boundMin.x;
        pass(false);
    } else {
        pass(false);
        test.origin.y = info.boundMin.y;
        pass(true);
    }
}

bool escapeRectFromWallHitInfoGroup(Rect& r, const Rect& other, const Vec2& move, const WallHitInfoGroup& group) {
    int quarters = 0;
    for (const WallHitInfo& record : group.getWallHitInfoList())
        quarters |= getBuriedQuarters(r, shrink(record.getBoundRect(), kInset));
    if (quarters == 0) return true;
    Vec2 d;
    // All four quarters buried leave no free side to go by, so the direction runs from the other
    // rectangle to r; equal origins give none.
    if (quarters == 15) {
        d = r.origin - other.origin;
        if (d == Vec2::ZERO) return false;
    } else if (!getEscapeDirection(quarters, true, move.y != 0.0f, d)) {
        return false;
    }
    WallHitInfo info = makeWallHitInfo(r, nullptr);
    const Vec2 gMin = group.getBoundMin();
    const Vec2 gMax = group.getBoundMax();
    const Rect g(gMin, Size(gMax - gMin));
    float f = 0.0f, h = 0.0f;
    // Only the size of f and h is used below, the sign comes from d. With d.x = 1, r from 10 to 20
    // and a group from 0 to 50, f = 50 - 10 + 1 = 41, and far starts at x = -31.
    if (d.x < 0.0f) f = gMin.x - r.getMaxX() - 1.0f;
    else if (d.x > 0.0f) f = gMax.x - r.getMinX() + 1.0f;
    if (d.y < 0.0f) h = gMin.y - r.getMaxY() - 1.0f;
    else if (d.y > 0.0f) h = gMax.y - r.getMinY() + 1.0f;
    if (d.x != 0.0f && d.y == 0.0f) {
        d.x = std::fabs(f) * d.x;
    } else if (d.x == 0.0f && d.y != 0.0f) {
        d.y = std::fabs(h) * d.y;
    } else if (d.x != 0.0f && d.y != 0.0f) {
        const float m = std::min(std::fabs(f), std::fabs(h));
        d = Vec2(m * d.x, m * d.y);
    }
    const Rect far(r.origin - d, r.size);
    const int n = getWallSubStepCount(far.unionWithRect(r), g);
    for (int j = 1; j <= n; ++j) {
        // Only the difference of the two points reaches the push; info stays at r until a step
        // moves it. An axis on which far and r agree gives a step of exactly 0, which the push
        // skips.
        const Vec2 from = lerpPoint(far.origin, r.origin, static_cast<float>(j - 1) / static_cast<float>(n));
        const Vec2 to = lerpPoint(far.origin, r.origin, static_cast<float>(j) / static_cast<float>(n));
        bool pushedX = false, pushedY = false;
        pushBackWallHitInfoFromGroup(info, pushedX, pushedY, group, to - from, move);
        // The first push ends the search, and only an axis that was pushed is written back.
        if (pushedX) r.origin.x = info.boundMin.x;
        if (pushedY) r.origin.y = info.boundMin.y;
        if (pushedX || pushedY) return true;
    }
    return false;
}

Vec2 getPushBackFromWallHitInfoGroup(const Rect& p, const WallHitInfoGroup& group, Vec2 m) {
    Vec2 acc;
    const auto& records = group.getWallHitInfoList();
    auto shrunk = [&acc](const WallHitInfo& record) {
        Rect c = shrink(record.getBoundRect(), kInset);
        // All records move as one group, so each is compared where the shift found so far has
        // already taken it.
        c.origin += acc;
        return c;
    };
    Rect b(p.origin - m, p.size);
    // Contacts the pusher already had before its move: a 0.1 margin.
    for (const WallHitInfo& record : records) {
        const Rect c = shrunk(record);
        if (!c.intersectsRect(b)) continue;
        const bool sideways = c.getMidX() != b.getMidX();
        const bool vertical = c.getMidY() != b.getMidY();
        if (!sideways && !vertical) continue;
        const float left = b.getMinX() - c.getMaxX() - 0.1f;
        const float right = b.getMaxX() - c.getMinX() + 0.1f;
        const float up = b.getMaxY() - c.getMinY() + 0.1f;
        const float down = b.getMinY() - c.getMaxY() - 0.1f;
        const float sx = c.getMidX() > b.getMidX() ? right : left;
        const float sy = b.getMidY() > c.getMidY() ? down : up;
        if (sideways && vertical) {
            // A diagonal contact shortens the move on the axis with the smaller correction.
            if (std::fabs(sx) > std::fabs(sy)) m.y += sy;
            else m.x += sx;
            // The shortened move sets the pusher's earlier position anew, and the remaining
            // records are left to the two passes below.
            b = Rect(p.origin - m, p.size);
            break;
        }
        if (sideways) acc.x += sx;
        else acc.y += sy;
    }
    // b now has the new x and the old y, so the x pass sees only contacts made by moving sideways;
    // y follows after it.
    b.origin.x = p.origin.x;
    // A move along y alone skips this pass and one along x alone skips the y pass, while a move of
    // zero runs both.
    if (m.x != 0.0f || m.y == 0.0f) {
        for (const WallHitInfo& record : records) {
            const Rect c = shrunk(record);
            if (!c.intersectsRect(b)) continue;
            // Adding the inset clears the unshrunk wall: with the pusher from 0 to 10 and a wall
            // from 8 to 20, 10 - 8.6 + 0.6 = 2 moves the wall to 10. Equal centres give no push on
            // this axis.
            if (p.getMidX() > c.getMidX()) acc.x += p.getMinX() - c.getMaxX() - kInset;
            else if (c.getMidX() > p.getMidX()) acc.x += p.getMaxX() - c.getMinX() + kInset;
        }
    }
    b.origin.y = p.origin.y;
    if (m.x == 0.0f || m.y != 0.0f) {
        for (const WallHitInfo& record : records) {
            const Rect c = shrunk(record);
            if (!c.intersectsRect(b)) continue;
            if (p.getMidY() > c.getMidY()) acc.y += p.getMinY() - c.getMaxY() - kInset;
            else if (c.getMidY() > p.getMidY()) acc.y += p.getMaxY() - c.getMinY() + kInset;
        }
    }
    return acc;
}

} // namespace rimo
