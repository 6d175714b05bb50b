// The one-way edge rule and the four callers that judge a tile's walled side by it: the wall sweep, the
// wall limits, the snap onto surfaces and the physics contact, each with its own reach past the edge.
#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "collision/OneWayEdge.h"
#include "collision/TileWallSweep.h"
#include "collision/WallLimits.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::WallTile;
using rimo::WallTileList;

namespace one_way_edge_test {

// A reference square of 8 whose side facing the tile's side lies at `at`.
Rect referenceAt(int side, float at) {
    switch (side) {
    case 1: return Rect(4, at, 8, 8);
    case 2: return Rect(at - 8, 4, 8, 8);
    case 4: return Rect(at, 4, 8, 8);
    default: return Rect(4, at - 8, 8, 8);
    }
}

// A tile of the 32 px grid, as the sweep and the snap take it: 0.6 inside its faces.
Rect wallRectOf(float x, float y) {
    WallTile t;
    t.full = Rect(x, y, 32, 32);
    return t.wallRect();
}

} // namespace one_way_edge_test

using namespace one_way_edge_test;

TEST(OneWayEdge, EachSideStopsWhatReachesNoFurtherThanTheMarginPastItsLine) {
    // References typed exactly at each caller's reach into a grid tile (2.2 past the face for the sweep,
    // 1.6 for the snap, 0.001 for the limits) are outside, whatever a difference of the two would round
    // to; a little further in they are not.
    const rimo::OneWayEdgeReach sweep = rimo::kSweepEdgeReach, snap = rimo::kSnapEdgeReach;
    const rimo::OneWayEdgeReach limits = rimo::kWallLimitEdgeReach, contact = rimo::kPhysicsContactEdgeReach;
    struct Case {
        const char* name;
        int side;
        Rect edges;
        float at;
        rimo::OneWayEdgeReach reach;
        bool outside;
    } cases[] = {
        {"sweep: 2.2 into the top", 1, wallRectOf(0, 0), 29.8f, sweep, true},
        {"sweep: 2.3 into the top", 1, wallRectOf(0, 0), 29.7f, sweep, false},
        {"sweep: 2.2 into the right side", 4, wallRectOf(32, 0), 61.8f, sweep, true},
        {"sweep: 2.2 into the left side", 2, wallRectOf(256, 0), 258.2f, sweep, true},
        {"sweep: 2.3 into the left side", 2, wallRectOf(256, 0), 258.3f, sweep, false},
        {"sweep: 2.2 into the bottom", 8, wallRectOf(0, 320), 322.2f, sweep, true},
        {"snap: 1.6 into the top", 1, wallRectOf(0, 0), 30.4f, snap, true},
        {"snap: 1.7 into the top", 1, wallRectOf(0, 0), 30.3f, snap, false},
        {"snap: 1.6 into the right side", 4, wallRectOf(0, 0), 30.4f, snap, true},
        {"snap: 1.6 into the left side", 2, wallRectOf(128, 0), 129.6f, snap, true},
        {"limits: 0.001 into the top", 1, Rect(0, 128, 32, 32), 159.999f, limits, true},
        {"limits: 0.002 into the top", 1, Rect(0, 128, 32, 32), 159.998f, limits, false},
        {"limits: 0.001 into the left side", 2, Rect(128, 0, 32, 32), 128.001f, limits, true},
        {"limits: 0.001 into the right side", 4, Rect(128, 0, 32, 32), 159.999f, limits, true},
        {"limits: 0.001 into the bottom", 8, Rect(0, 128, 32, 32), 128.001f, limits, true},
        {"limits: 0.002 into the bottom", 8, Rect(0, 128, 32, 32), 128.002f, limits, false},
        {"limits: outside the left side", 2, Rect(128, 0, 32, 32), 100.0f, limits, true},
        // The contact leaves what lies exactly on the line.
        {"contact: on the top", 1, Rect(0, 0, 32, 32), 32.0f, contact, false},
        {"contact: just above the top", 1, Rect(0, 0, 32, 32), 32.01f, contact, true},
        {"contact: on the left side", 2, Rect(0, 0, 32, 32), 0.0f, contact, false},
        {"contact: just left of the left side", 2, Rect(0, 0, 32, 32), -0.01f, contact, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rimo::isOutsideOneWayEdge(c.side, c.edges, referenceAt(c.side, c.at), c.reach), c.outside);
    }
}

namespace one_way_edge_test {

// A platform of the 32 px grid walled only on its top, its bottom at y.
WallTile platform(float y) {
    WallTile t;
    t.full = Rect(0, y, 32, 32);
    t.wallBits = 1;
    return t;
}

// Whether the sweep holds a box falling 4 onto the platform from where its bottom was at refBottom.
bool sweepHolds(float y, float refBottom) {
    const WallTileList tiles{platform(y)};
    rimo::TileSweep s;
    s.tiles = &tiles;
    s.referenceRect = Rect(4, refBottom, 8, 8);
    Vec2 move(0, -4);
    Rect rect(4, refBottom - 4, 8, 8);
    rimo::pushBackRectFromTiles(rect, move, s);
    return s.verticalCorrection;
}

// Whether the wall limits count the platform under a box standing at refBottom (as in the frame before).
bool limitsHold(float y, float refBottom) {
    const WallTileList tiles{platform(y)};
    rimo::WallHitInfo record = rimo::makeWallHitInfo(Rect(4, refBottom - 1, 8, 9), nullptr);
    rimo::updateWallHitInfoBounds(record, Vec2(0, 1), Rect(4, refBottom, 8, 8), tiles);
    return (rimo::getWallSideBits(record) & 8) != 0;
}

// Whether a box 0.3 above the platform is snapped onto it when its reference bottom was at refBottom.
bool snapHolds(float y, float refBottom) {
    Vec2 offset;
    return rimo::getTileSnapOffset(Rect(4, y + 32.3f, 8, 8), offset, {platform(y)}, Rect(4, refBottom, 8, 8),
                                   false, false);
}

// Whether the platform's top edge, as a tile lays it, stops a body whose shape's centre is at centreY.
bool physicsHolds(float y, float centreY) {
    cocos2d::PhysicsBody* edge = cocos2d::PhysicsBody::createEdgeSegment(Vec2(0, y + 32), Vec2(32, y + 32));
    return GameManager::checkPassTile(edge->getFirstShape(), Vec2(16, centreY));
}

} // namespace one_way_edge_test

TEST(OneWayEdge, EachCallerJudgesByItsOwnReach) {
    // Platforms of the grid with their bottoms at 0, 128 and 256 (tops at 32, 160, 288).
    struct Case {
        const char* name;
        bool (*holds)(float, float);
        float platform;
        float reference;
        bool held;
    } cases[] = {
        // The sweep takes its wall rectangle 0.6 inside the face and blocks what reached 1.6 past that:
        // 2.2 past the face, that far included.
        {"sweep: from above", sweepHolds, 0, 34, true},
        {"sweep: 2 into it before", sweepHolds, 0, 30, true},
        {"sweep: 2.2 into it before", sweepHolds, 0, 29.8f, true},
        {"sweep: 2.2 into a higher one before", sweepHolds, 256, 285.8f, true},
        {"sweep: 2.3 into it before", sweepHolds, 0, 29.7f, false},
        {"sweep: 3 into it before", sweepHolds, 0, 29, false},
        // The limits count an edge only within 0.001 of the face: a box that had sunk 1 into the platform
        // does not read as standing on it.
        {"limits: standing on it", limitsHold, 0, 32, true},
        {"limits: 0.0005 into it", limitsHold, 0, 31.9995f, true},
        {"limits: 0.001 into a higher one", limitsHold, 128, 159.999f, true},
        {"limits: 0.002 into a higher one", limitsHold, 128, 159.998f, false},
        {"limits: sunk 0.01 into it", limitsHold, 0, 31.99f, false},
        {"limits: sunk 1 into it", limitsHold, 0, 31, false},
        {"limits: 3 into it", limitsHold, 0, 29, false},
        // The snap takes the wall rectangle and 1 past it: 1.6 past the face, that far included.
        {"snap: sunk 1.5", snapHolds, 0, 30.5f, true},
        {"snap: sunk 1.6", snapHolds, 0, 30.4f, true},
        {"snap: sunk 1.6 into a higher one", snapHolds, 256, 286.4f, true},
        {"snap: sunk 1.7", snapHolds, 0, 30.3f, false},
        {"snap: sunk 2", snapHolds, 0, 30, false},
        {"snap: sunk 3", snapHolds, 0, 29, false},
        // The contact stops only a body whose centre is strictly outside the edge's line.
        {"physics: above", physicsHolds, 0, 40, true},
        {"physics: just above the line", physicsHolds, 0, 32.01f, true},
        {"physics: on the line", physicsHolds, 0, 32, false},
        {"physics: on a higher one's line", physicsHolds, 256, 288, false},
        {"physics: 1 under the line", physicsHolds, 0, 31, false},
        {"physics: coming from below", physicsHolds, 0, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.holds(c.platform, c.reference), c.held);
    }
}

namespace one_way_edge_test {

// A tile of the grid at (64, 64) walled on the given sides.
WallTile gridTile(int bits) {
    WallTile t;
    t.full = Rect(64, 64, 32, 32);
    t.wallBits = bits;
    return t;
}

} // namespace one_way_edge_test

TEST(OneWayEdge, TheSweepJudgesEachFaceByWhereTheMoveBegan) {
    // The tile spans 64 to 96 on both axes. A square of 8 moves 4 towards a face from where it was (the
    // reference); the face blocks it only when the reference's near side was at most 2.2 past the face.
    struct Case {
        const char* name;
        int bits;
        Vec2 from;
        Vec2 move;
        Vec2 to;
    } cases[] = {
        {"right face, from 1 outside", 4, Vec2(97, 70), Vec2(-4, 0), Vec2(96, 70)},
        {"right face, from 2 inside", 4, Vec2(94, 70), Vec2(-4, 0), Vec2(96, 70)},
        {"right face, from 3 inside", 4, Vec2(93, 70), Vec2(-4, 0), Vec2(89, 70)},
        {"left face only, met moving left", 2, Vec2(97, 70), Vec2(-4, 0), Vec2(93, 70)},
        {"bottom face, from 1 below", 8, Vec2(70, 55), Vec2(0, 4), Vec2(70, 56)},
        {"bottom face, from 2 inside", 8, Vec2(70, 58), Vec2(0, 4), Vec2(70, 56)},
        {"bottom face, from 3 inside", 8, Vec2(70, 59), Vec2(0, 4), Vec2(70, 63)},
        {"top face only, met moving up", 1, Vec2(70, 55), Vec2(0, 4), Vec2(70, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WallTileList tiles{gridTile(c.bits)};
        rimo::TileSweep s;
        s.tiles = &tiles;
        s.referenceRect = Rect(c.from.x, c.from.y, 8, 8);
        Vec2 move = c.move;
        Rect rect(c.from + c.move, cocos2d::Size(8, 8));
        rimo::pushBackRectFromTiles(rect, move, s);
        EXPECT_NEAR(rect.origin.x, c.to.x, 1e-4);
        EXPECT_NEAR(rect.origin.y, c.to.y, 1e-4);
        EXPECT_EQ(s.horizontalCorrection || s.verticalCorrection, rect.origin != c.from + c.move);
    }
}

TEST(OneWayEdge, TheSnapOntoASideFaceNeedsTheReferenceWithin1Point6OfIt) {
    // A box 0.4 into the tile's left face (x 64) or right face (x 96) is snapped out when that face is
    // walled and the reference's near side was at most 1.6 past the face (1 past the wall rectangle).
    struct Case {
        const char* name;
        int bits;
        float x;
        float referenceX;
        float offset; // 0: not snapped
    } cases[] = {
        {"left face, reference where the box is", 2, 56.4f, 56.4f, 0.4f},
        {"left face, reference 1.5 past it", 2, 56.4f, 57.5f, 0.4f},
        {"left face, reference 2 past it", 2, 56.4f, 58.0f, 0.0f},
        {"right face only, box at the left face", 4, 56.4f, 56.4f, 0.0f},
        {"right face, reference where the box is", 4, 95.6f, 95.6f, -0.4f},
        {"right face, reference 1.5 past it", 4, 95.6f, 94.5f, -0.4f},
        {"right face, reference 2 past it", 4, 95.6f, 94.0f, 0.0f},
        {"left face only, box at the right face", 2, 95.6f, 95.6f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 offset;
        const bool found = rimo::getTileSnapOffset(Rect(c.x, 70, 8, 8), offset, {gridTile(c.bits)},
                                                   Rect(c.referenceX, 70, 8, 8), false, false);
        EXPECT_EQ(found, c.offset != 0.0f);
        EXPECT_NEAR(offset.x, c.offset, 1e-4);
        EXPECT_EQ(offset.y, 0.0f);
    }
}

namespace one_way_edge_test {

// Whether an edge from a to b stops a body whose node is at p.
bool edgeStops(Vec2 a, Vec2 b, Vec2 p) {
    cocos2d::PhysicsBody* edge = cocos2d::PhysicsBody::createEdgeSegment(a, b);
    return GameManager::checkPassTile(edge->getFirstShape(), p);
}

} // namespace one_way_edge_test

TEST(OneWayEdge, EachEdgeATileLaysStopsOnlyBodiesOutsideItsSide) {
    // The tile spans x 64 to 96 and y 96 to 128; each walled side runs with its outside on the left: the
    // top rightwards, the left side upwards, the right side downwards, the bottom leftwards. A body is
    // stopped only when it lies strictly outside the side's line (anywhere along it).
    const Vec2 bottomLeft(64, 96), topLeft(64, 128), topRight(96, 128), bottomRight(96, 96);
    struct Case {
        const char* name;
        Vec2 a, b;
        Vec2 body;
        bool stopped;
    } cases[] = {
        {"top, 1 above", topLeft, topRight, Vec2(80, 129), true},
        {"top, beside the tile above its line", topLeft, topRight, Vec2(200, 129), true},
        {"top, on its line", topLeft, topRight, Vec2(80, 128), false},
        {"top, 1 inside", topLeft, topRight, Vec2(80, 127), false},
        {"left, 1 left of it", bottomLeft, topLeft, Vec2(63, 110), true},
        {"left, on its line", bottomLeft, topLeft, Vec2(64, 110), false},
        {"left, 1 inside", bottomLeft, topLeft, Vec2(65, 110), false},
        {"right, 1 right of it", topRight, bottomRight, Vec2(97, 110), true},
        {"right, on its line", topRight, bottomRight, Vec2(96, 110), false},
        {"right, 1 inside", topRight, bottomRight, Vec2(95, 110), false},
        {"bottom, 1 below", bottomRight, bottomLeft, Vec2(80, 95), true},
        {"bottom, on its line", bottomRight, bottomLeft, Vec2(80, 96), false},
        {"bottom, 1 inside", bottomRight, bottomLeft, Vec2(80, 97), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edgeStops(c.a, c.b, c.body), c.stopped);
    }
}
