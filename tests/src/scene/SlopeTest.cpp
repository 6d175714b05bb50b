// Slope geometry: end order and incline, links, and the line, rectangle, swept and upper-side tests in the
// layer's engine coordinates. The sample's scene is running so that scene points convert to engine points.
#include "SceneFixture.h"

#include <cmath>

#include "collision/WallHitInfo.h"
#include "data/project/OthersData.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsBody.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::Slope;

namespace slope_test {

class SlopeGeometry : public SceneFixture {
protected:
    void SetUp() override {
        rimo::Scene* scene = startSample();
        ASSERT_NE(scene, nullptr);
        height = scene->getSceneSize().y;
    }
    // A slope between two scene points with its engine segment computed.
    Slope* make(Vec2 a, Vec2 b) {
        Slope* slope = Slope::create(a, b, false, false);
        slope->updateWorldSpaceRect();
        return slope;
    }
    // A scene point as an engine point.
    Vec2 engine(float x, float y) const { return Vec2(x, height - y); }

    float height = 0.0f;
};

} // namespace slope_test
using namespace slope_test;

TEST(Slope, InclineAndEndOrderDoNotDependOnTheDrawingOrder) {
    struct Case {
        Vec2 a, b;
        Vec2 start, end;
        float degree;
        Slope::Type type;
    } cases[] = {
        {{0, 100}, {100, 0}, {0, 100}, {100, 0}, 45.0f, Slope::kTypeRising},
        {{100, 0}, {0, 100}, {0, 100}, {100, 0}, 45.0f, Slope::kTypeRising},
        {{0, 0}, {100, 100}, {0, 0}, {100, 100}, -45.0f, Slope::kTypeFalling},
        {{100, 100}, {0, 0}, {0, 0}, {100, 100}, -45.0f, Slope::kTypeFalling},
        {{0, 50}, {200, 0}, {0, 50}, {200, 0}, 14.036243f, Slope::kTypeRising},
        {{0, 0}, {100, 0}, {0, 0}, {100, 0}, 0.0f, Slope::kTypeRising},
        {{100, 0}, {0, 0}, {0, 0}, {100, 0}, 0.0f, Slope::kTypeRising},
        // Vertical: drawn upward rises, drawn downward falls.
        {{10, 100}, {10, 0}, {10, 100}, {10, 0}, 90.0f, Slope::kTypeRising},
        {{10, 0}, {10, 100}, {10, 0}, {10, 100}, -90.0f, Slope::kTypeFalling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")");
        Slope* slope = Slope::create(c.a, c.b, true, false);
        ASSERT_NE(slope, nullptr);
        EXPECT_EQ(slope->getStartPoint(), c.start);
        EXPECT_EQ(slope->getEndPoint(), c.end);
        EXPECT_NEAR(slope->getDegree(), c.degree, 1e-3);
        EXPECT_EQ(slope->getType(), c.type);
        const Rect r = slope->getRect();
        EXPECT_EQ(r.origin, Vec2(std::min(c.a.x, c.b.x), std::min(c.a.y, c.b.y)));
        EXPECT_EQ(r.size.width, std::fabs(c.a.x - c.b.x));
        EXPECT_EQ(r.size.height, std::fabs(c.a.y - c.b.y));
        EXPECT_NEAR(slope->getSlipValue(), std::fabs(c.degree) / 90.0f * 1.5f, 1e-5);
        EXPECT_FALSE(slope->getMove());
        EXPECT_EQ(slope->getLayerId(), -1);
        EXPECT_EQ(slope->getPhysicsBody(), nullptr);
    }
}

TEST(Slope, LinksChainsEndToStartAndFansAtTheSamePoint) {
    cocos2d::__Array* chain = cocos2d::__Array::create();
    Slope* a = Slope::create(Vec2(0, 100), Vec2(100, 50), false, false);
    Slope* b = Slope::create(Vec2(100, 50), Vec2(200, 50), false, false);
    Slope* c = Slope::create(Vec2(300, 100), Vec2(200, 50), false, false);
    Slope* apart = Slope::create(Vec2(300.001f, 100), Vec2(400, 0), false, false);
    for (Slope* s : {a, b, c, apart})
        chain->addObject(s);
    for (Slope* s : {a, b, c, apart})
        s->checkConnect(chain);
    EXPECT_EQ(a->getConnectEndSlope(), b);
    EXPECT_TRUE(a->getCanMoveEndSlope());
    EXPECT_EQ(b->getConnectStartSlope(), a);
    EXPECT_TRUE(b->getCanMoveStartSlope());
    EXPECT_EQ(b->getConnectEndSlope(), c);
    EXPECT_EQ(c->getConnectStartSlope(), b);
    EXPECT_TRUE(c->getCanMoveStartSlope());
    EXPECT_EQ(a->getConnectStartSlope(), nullptr);
    // End points that differ however little are not linked.
    EXPECT_EQ(c->getConnectEndSlope(), nullptr);
    EXPECT_EQ(apart->getConnectStartSlope(), nullptr);

    cocos2d::__Array* fan = cocos2d::__Array::create();
    Slope* up = Slope::create(Vec2(0, 100), Vec2(100, 0), false, false);
    Slope* down = Slope::create(Vec2(0, 100), Vec2(100, 200), false, false);
    fan->addObject(up);
    fan->addObject(down);
    up->checkConnect(fan);
    EXPECT_EQ(up->getConnectStartSlope(), down);
    EXPECT_EQ(down->getConnectStartSlope(), up);
    EXPECT_FALSE(up->getCanMoveStartSlope());
    EXPECT_FALSE(down->getCanMoveStartSlope());

    // A slope outside the list links nothing.
    Slope* outside = Slope::create(Vec2(100, 0), Vec2(200, 0), false, false);
    outside->checkConnect(fan);
    EXPECT_EQ(outside->getConnectStartSlope(), nullptr);
}

TEST(Slope, ANeverUpdatedSlopeIsHitByNothing) {
    Slope* slope = Slope::create(Vec2(0, 100), Vec2(100, 0), false, false);
    Vec2 hit(7, 7);
    EXPECT_FALSE(slope->checkHitLine(Vec2(-10, -10), Vec2(10, 10), hit));
    EXPECT_EQ(hit, Vec2(7, 7));
    EXPECT_FALSE(slope->checkHitRect(Rect(-5, -5, 10, 10)));
    float dist = 123.0f;
    EXPECT_FALSE(slope->calcDistToUpper(dist, Rect(-5, 5, 10, 10)));
    EXPECT_EQ(dist, 123.0f);
}

TEST_F(SlopeGeometry, EngineEndsFollowTheType) {
    Slope* rising = make(Vec2(0, 100), Vec2(100, 0));
    EXPECT_EQ(rising->getWorldStart(), engine(0, 100));
    EXPECT_EQ(rising->getWorldEnd(), engine(100, 0));
    Slope* falling = make(Vec2(0, 0), Vec2(100, 100));
    EXPECT_EQ(falling->getWorldStart(), engine(0, 0));
    EXPECT_EQ(falling->getWorldEnd(), engine(100, 100));
    EXPECT_EQ(falling->getLayerSpaceRect(), Rect(0, height - 100, 100, 100));
}

TEST_F(SlopeGeometry, PointsAboveBelowAndAtTheEnds) {
    Slope* rising = make(Vec2(0, 100), Vec2(100, 0));
    Slope* falling = make(Vec2(0, 0), Vec2(100, 100));
    struct Case {
        const char* name;
        Slope* slope;
        Vec2 scenePoint;
        bool upper;
    } cases[] = {
        {"above rising", rising, {20, 50}, true},      {"below rising", rising, {80, 50}, false},
        {"on rising", rising, {50, 50}, true},         {"left end", rising, {0, 100}, true},
        {"right end", rising, {100, 0}, true},         {"beyond right, above", rising, {150, -60}, true},
        {"above falling", falling, {80, 50}, true},    {"below falling", falling, {20, 50}, false},
        {"under left end", falling, {0, 10}, false},   {"over right end", falling, {100, 90}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.slope->checkUpSide(engine(c.scenePoint.x, c.scenePoint.y)), c.upper);
    }
}

TEST_F(SlopeGeometry, LinesCrossOnlyWhenTheyMeetTheSegment) {
    Slope* slope = make(Vec2(0, 100), Vec2(100, 0));
    Vec2 hit;
    EXPECT_TRUE(slope->checkHitLine(engine(50, 0), engine(50, 100), hit));
    EXPECT_NEAR(hit.x, 50.0f, 1e-4);
    EXPECT_NEAR(hit.y, height - 50.0f, 1e-3);
    // A line ending exactly on the slope crosses it; one stopping short does not.
    EXPECT_TRUE(slope->checkHitLine(engine(50, 0), engine(50, 50), hit));
    EXPECT_FALSE(slope->checkHitLine(engine(50, 0), engine(50, 49), hit));
    // Parallel lines never cross, even lying on the slope.
    EXPECT_FALSE(slope->checkHitLine(engine(0, 100), engine(100, 0), hit));
    EXPECT_FALSE(slope->checkHitLine(engine(0, 90), engine(100, -10), hit));
    // Beyond the slope's ends.
    EXPECT_FALSE(slope->checkHitLine(engine(150, 0), engine(150, 100), hit));

    // A box the segment crosses, one wholly above, and one that holds the whole segment.
    EXPECT_TRUE(slope->checkHitRect(Rect(40, height - 60, 20, 20)));
    EXPECT_FALSE(slope->checkHitRect(Rect(10, height - 40, 20, 20)));
    EXPECT_FALSE(slope->checkHitRect(Rect(-10, height - 110, 120, 120)));
}

TEST_F(SlopeGeometry, SweptBoxesCrossShallowAndSteepSlopes) {
    // A 16 x 16 box whose frame moves wholly jump over the segment: only the sweep lines find it.
    struct Case {
        const char* name;
        Vec2 a, b;     // scene ends of the slope
        Rect from;     // scene rectangles (y down) of the box before and after the move
        Rect to;
        bool hit;
        bool hitFrom;
    } cases[] = {
        {"falls through a shallow slope", {0, 110}, {200, 90}, {92, 60, 16, 16}, {92, 120, 16, 16}, true, false},
        {"falls beside a shallow slope", {0, 110}, {200, 90}, {250, 60, 16, 16}, {250, 120, 16, 16}, false, false},
        {"runs right through a steep slope", {100, 200}, {110, 0}, {70, 92, 16, 16}, {130, 92, 16, 16}, true, false},
        {"runs left through a steep slope", {100, 200}, {110, 0}, {130, 92, 16, 16}, {70, 92, 16, 16}, true, false},
        {"rises diagonally through a 45 degree slope", {0, 100}, {100, 0}, {60, 60, 16, 16}, {20, 10, 16, 16}, true, false},
        {"starts on the slope", {0, 100}, {100, 0}, {42, 42, 16, 16}, {42, 80, 16, 16}, true, true},
        {"stays above", {0, 100}, {100, 0}, {10, 10, 16, 16}, {20, 20, 16, 16}, false, false},
        {"does not move", {0, 100}, {100, 0}, {10, 10, 16, 16}, {10, 10, 16, 16}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slope* slope = make(c.a, c.b);
        auto toEngine = [&](const Rect& r) {
            return Rect(r.origin.x, height - r.origin.y - r.size.height, r.size.width, r.size.height);
        };
        bool hitFrom = !c.hitFrom;
        EXPECT_EQ(slope->checkHitRect(toEngine(c.to), toEngine(c.from), hitFrom), c.hit);
        EXPECT_EQ(hitFrom, c.hitFrom);
    }
}

TEST_F(SlopeGeometry, GapAboveTheHigherEdgeAndTileTopJoins) {
    Slope* rising = make(Vec2(0, 100), Vec2(100, 0));
    float dist = 0.0f;
    // The right edge (x 60) stands over slope height 60 (scene y 40); the box's bottom is 10 above it.
    EXPECT_TRUE(rising->calcDistToUpper(dist, Rect(40, height - 30, 20, 20)));
    EXPECT_NEAR(dist, 10.0f, 1e-3);
    // Bottom below the slope: a negative gap is written but is not "above".
    EXPECT_FALSE(rising->calcDistToUpper(dist, Rect(40, height - 80, 20, 20)));
    EXPECT_NEAR(dist, -40.0f, 1e-3);
    // The edge outside the slope's span writes nothing.
    dist = 99.0f;
    EXPECT_FALSE(rising->calcDistToUpper(dist, Rect(120, height - 30, 20, 20)));
    EXPECT_EQ(dist, 99.0f);

    Slope* falling = make(Vec2(0, 0), Vec2(100, 100));
    EXPECT_TRUE(falling->calcDistToUpper(dist, Rect(40, height - 30, 20, 20)));
    EXPECT_NEAR(dist, 10.0f, 1e-3);

    // A tile whose top-left corner is the rising slope's upper end, walked onto to the right.
    const Rect tile(100, height - 32, 32, 32);
    const Rect wall(80, height + 2, 16, 16);
    EXPECT_TRUE(rising->checkConnectTileUp(tile, wall, Vec2(2, 0)));
    EXPECT_FALSE(rising->checkConnectTileUp(tile, wall, Vec2(-2, 0)));
    EXPECT_FALSE(rising->checkConnectTileUp(Rect(101, height - 32, 32, 32), wall, Vec2(2, 0)));
    EXPECT_FALSE(rising->checkConnectTileUp(tile, Rect(90, height - 60, 16, 16), Vec2(2, 0)));
    const Rect tileLeft(-32, height - 32, 32, 32);
    EXPECT_TRUE(falling->checkConnectTileUp(tileLeft, Rect(2, height + 2, 16, 16), Vec2(-2, 0)));
}

// The physics edge lies a pixel inside the drawn segment at both ends, along the segment: a level slope stays
// level (a pixel below its line) and an upright one upright, whichever way they were drawn; a rising or
// falling one has its ends moved a pixel inward on both axes.
TEST_F(SlopeGeometry, ThePhysicsEdgeIsInsetAlongTheSegment) {
    struct Case {
        const char* what;
        Vec2 a, b;         // drawn from a to b, scene coordinates
        Vec2 left, right;  // the edge's ends, scene coordinates
    } cases[] = {
        {"level, drawn rightwards", {100, 200}, {300, 200}, {101, 201}, {299, 201}},
        {"level, drawn leftwards", {300, 200}, {100, 200}, {101, 201}, {299, 201}},
        {"upright, drawn upwards", {100, 300}, {100, 100}, {100, 299}, {100, 101}},
        {"upright, drawn downwards", {100, 100}, {100, 300}, {100, 101}, {100, 299}},
        {"rising", {100, 300}, {200, 200}, {101, 299}, {199, 201}},
        {"falling", {200, 300}, {100, 200}, {101, 201}, {199, 299}},
        {"rising, drawn leftwards", {200, 200}, {100, 300}, {101, 299}, {199, 201}},
        {"falling, drawn rightwards", {100, 200}, {200, 300}, {101, 201}, {199, 299}},
        // A pixel of incline: the ends meet halfway on that axis rather than cross, so the edge is level
        // and does not tilt the other way.
        {"rising by a pixel", {100, 201}, {300, 200}, {101, 200.5f}, {299, 200.5f}},
        {"falling by a pixel", {100, 200}, {300, 201}, {101, 200.5f}, {299, 200.5f}},
    };
    rimo::data::SceneData* sceneData = play->scene()->getSceneData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rimo::data::JsonDocument doc;
        const std::string text = "{\"startX\": " + std::to_string(c.a.x) + ", \"startY\": " + std::to_string(c.a.y) +
                                 ", \"endX\": " + std::to_string(c.b.x) + ", \"endY\": " + std::to_string(c.b.y) +
                                 ", \"physicsFriction\": 0.5, \"physicsRepulsion\": 0.2}";
        ASSERT_TRUE(rimo::data::JsonReader::parse(text, doc));
        Slope* slope = Slope::create(rimo::data::OthersSlopeData::create(doc), 1, sceneData);
        ASSERT_NE(slope, nullptr);
        ASSERT_NE(slope->getPhysicsBody(), nullptr);
        ASSERT_EQ(slope->getPhysicsBody()->getShapes().size(), 1u);
        auto* edge = dynamic_cast<cocos2d::PhysicsShapeEdgeSegment*>(slope->getPhysicsBody()->getShapes().front());
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->getPointA(), engine(c.left.x, c.left.y));
        EXPECT_EQ(edge->getPointB(), engine(c.right.x, c.right.y));
    }
}

TEST_F(SlopeGeometry, TheSampleStageBuildsItsHillWithAPhysicsEdge) {
    rimo::SceneLayer* ground = play->scene()->getSceneLayer(1);
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->getSlopeList()->count(), 1);
    auto* hill = static_cast<Slope*>(ground->getSlopeList()->getObjectAtIndex(0));
    EXPECT_EQ(hill->getParent(), ground);
    EXPECT_EQ(hill->getStartPoint(), Vec2(704, 320));
    EXPECT_EQ(hill->getEndPoint(), Vec2(832, 256));
    EXPECT_NEAR(hill->getDegree(), 26.565f, 1e-3);
    EXPECT_TRUE(hill->getMove());
    EXPECT_FALSE(hill->getPassableFromUpper());
    EXPECT_TRUE(hill->getPassableFromLower());
    cocos2d::PhysicsBody* body = hill->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_EQ(body->getGroup(), -3);
    EXPECT_EQ(body->getCategoryBitmask(), 1);
    EXPECT_EQ(body->getCollisionBitmask(), 1);
    EXPECT_EQ(body->getContactTestBitmask(), 0x7fffffff);
    // The layer's query finds it under a box swept onto it, and not far away.
    EXPECT_EQ(ground->getCollisionSlopeList(Vec2(760, height - 300), Vec2(776, height - 280), Vec2(0, -4))->count(), 1);
    EXPECT_EQ(ground->getCollisionSlopeList(Vec2(100, height - 300), Vec2(116, height - 280), Vec2(0, -4))->count(), 0);
}

TEST_F(SlopeGeometry, PicksTheWallHitRecordTheSlopeActsOn) {
    Slope* rising = make(Vec2(0, 100), Vec2(100, 0)); // engine (0, H - 100) to (100, H)
    auto group = [&](std::vector<Rect> rects) {
        rimo::WallHitInfoGroup* g = new rimo::WallHitInfoGroup();
        g->autorelease();
        for (const Rect& r : rects) {
            rimo::Vertex4 quad;
            g->addWallHitInfo(quad);
            rimo::WallHitInfo& info = g->getWallHitInfoList().back();
            info.boundMin = r.origin;
            info.boundMax = r.origin + Vec2(r.size.width, r.size.height);
        }
        return g;
    };
    // One record: 0, wherever it is.
    EXPECT_EQ(rising->getCheckHitWallHitInfoId(group({Rect(500, 500, 10, 10)}), Vec2(0, -4)), 0);
    // None swept across the slope: -1.
    EXPECT_EQ(rising->getCheckHitWallHitInfoId(group({Rect(500, 500, 10, 10), Rect(520, 500, 10, 10)}),
                                                 Vec2(0, -4)),
              -1);
    // Two feet side by side falling onto the 45 degree slope: both cross it; the step between them
    // (8 up over 10 across) is gentler than the slope, so the right one, over the higher part, wins.
    const float footY = height - 50;
    EXPECT_EQ(rising->getCheckHitWallHitInfoId(
                  group({Rect(40, footY - 10, 10, 10), Rect(50, footY - 2, 10, 10)}), Vec2(0, -6)),
              1);
    // A right foot raised far above: too steep a step, the low one wins.
    EXPECT_EQ(rising->getCheckHitWallHitInfoId(
                  group({Rect(40, footY - 10, 10, 10), Rect(41, footY + 3, 10, 10)}), Vec2(0, -20)),
              0);
}
