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
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::WallTile;
using rimo::WallTileList;

TEST(OneWayEdge, EachSideStopsWhatReachesNoMoreThanTheReachPastIt) {
    const Rect tile(0, 0, 32, 32);
    const rimo::OneWayEdgeReach sweep = rimo::kSweepEdgeReach;
    const rimo::OneWayEdgeReach contact = rimo::kPhysicsContactEdgeReach;
    struct Case {
        const char* name;
        int side;
        Rect reference;
        rimo::OneWayEdgeReach reach;
        bool outside;
    } cases[] = {
        {"above the top", 1, Rect(4, 40, 8, 8), sweep, true},
        {"on the top", 1, Rect(4, 32, 8, 8), sweep, true},
        {"2.1 into the top", 1, Rect(4, 29.9f, 8, 8), sweep, true},
        {"2.3 into the top", 1, Rect(4, 29.7f, 8, 8), sweep, false},
        {"left of the left side", 2, Rect(-8, 4, 8, 8), sweep, true},
        {"2.3 into the left side", 2, Rect(-5.7f, 4, 8, 8), sweep, false},
        {"2.1 into the right side", 4, Rect(29.9f, 4, 8, 8), sweep, true},
        {"2.3 into the right side", 4, Rect(29.7f, 4, 8, 8), sweep, false},
        {"below the bottom", 8, Rect(4, -8, 8, 8), sweep, true},
        {"2.3 into the bottom", 8, Rect(4, -5.7f, 8, 8), sweep, false},
        {"a point on the top", 1, Rect(Vec2(16, 32), Size::ZERO), sweep, true},
        {"a point 3 under the top", 1, Rect(Vec2(16, 29), Size::ZERO), sweep, false},
        // A reach that is not inclusive leaves what lies exactly at it.
        {"a point on the top, strictly", 1, Rect(Vec2(16, 32), Size::ZERO), contact, false},
        {"a point just above the top, strictly", 1, Rect(Vec2(16, 32.01f), Size::ZERO), contact, true},
        {"a point on the left side, strictly", 2, Rect(Vec2(0, 16), Size::ZERO), contact, false},
        {"a point left of the left side, strictly", 2, Rect(Vec2(-0.01f, 16), Size::ZERO), contact, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rimo::isOutsideOneWayEdge(c.side, tile, c.reference, c.reach), c.outside);
    }
}

namespace one_way_edge_test {

// A platform walled only on its top, its top at y 32.
WallTile platform() {
    WallTile t;
    t.full = Rect(0, 0, 32, 32);
    t.wallBits = 1;
    return t;
}

// Whether the sweep holds a box falling 4 onto the platform from where its bottom was at refBottom.
bool sweepHolds(float refBottom) {
    const WallTileList tiles{platform()};
    rimo::TileSweep s;
    s.tiles = &tiles;
    s.referenceRect = Rect(4, refBottom, 8, 8);
    Vec2 move(0, -4);
    Rect rect(4, refBottom - 4, 8, 8);
    rimo::pushBackRectFromTiles(rect, move, s);
    return s.verticalCorrection;
}

// Whether the wall limits count the platform under a box standing at refBottom (as in the frame before).
bool limitsHold(float refBottom) {
    const WallTileList tiles{platform()};
    rimo::WallHitInfo record = rimo::makeWallHitInfo(Rect(4, refBottom - 1, 8, 9), nullptr);
    rimo::updateWallHitInfoBounds(record, Vec2(0, 1), Rect(4, refBottom, 8, 8), tiles);
    return (rimo::getWallSideBits(record) & 8) != 0;
}

// Whether a box 0.3 above the platform is snapped onto it when its reference bottom was at refBottom.
bool snapHolds(float refBottom) {
    Vec2 offset;
    return rimo::getTileSnapOffset(Rect(4, 32.3f, 8, 8), offset, {platform()}, Rect(4, refBottom, 8, 8), false,
                                   false);
}

// Whether the platform's top edge, as a tile lays it, stops a body whose shape's centre is at y.
bool physicsHolds(float y) {
    cocos2d::PhysicsBody* edge = cocos2d::PhysicsBody::createEdgeSegment(Vec2(0, 32), Vec2(32, 32));
    return GameManager::checkPassTile(edge->getFirstShape(), Vec2(16, y));
}

} // namespace one_way_edge_test

using namespace one_way_edge_test;

TEST(OneWayEdge, EachCallerJudgesByItsOwnReach) {
    struct Case {
        const char* name;
        bool (*holds)(float);
        float reference;
        bool held;
    } cases[] = {
        // The sweep takes its wall rectangle 0.6 inside the face and blocks what reached 1.6 past that:
        // 2.2 past the face.
        {"sweep: from above", sweepHolds, 34, true},
        {"sweep: 2 into it before", sweepHolds, 30, true},
        {"sweep: 3 into it before", sweepHolds, 29, false},
        // The limits count an edge only within 0.001 of the face: a box that had sunk 1 into the platform
        // does not read as standing on it.
        {"limits: standing on it", limitsHold, 32, true},
        {"limits: 0.0005 into it", limitsHold, 31.9995f, true},
        {"limits: sunk 0.01 into it", limitsHold, 31.99f, false},
        {"limits: sunk 1 into it", limitsHold, 31, false},
        {"limits: 3 into it", limitsHold, 29, false},
        // The snap takes 1.6 past the face.
        {"snap: sunk 1.5", snapHolds, 30.5f, true},
        {"snap: sunk 1.7", snapHolds, 30.3f, false},
        {"snap: sunk 2", snapHolds, 30, false},
        {"snap: sunk 3", snapHolds, 29, false},
        // The contact stops only a body whose centre is strictly outside the edge's line.
        {"physics: above", physicsHolds, 40, true},
        {"physics: just above the line", physicsHolds, 32.01f, true},
        {"physics: on the line", physicsHolds, 32, false},
        {"physics: 1 under the line", physicsHolds, 31, false},
        {"physics: coming from below", physicsHolds, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.holds(c.reference), c.held);
    }
}
