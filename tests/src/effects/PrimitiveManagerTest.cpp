/*
 * Checks how a shared manager creates shape nodes, builds their vertices and lets go of them
 * again. A creator returns a node that starts out dirty and is listed by the manager. The next
 * update builds the vertices of a visible node, and an update also takes away nodes whose life
 * time has run out. The tests step the manager by hand with chosen seconds, then read the nodes,
 * the list count and the clock.
 */
#include <gtest/gtest.h>

#include "effects/PrimitiveManager.h"
#include "engine/support/RuntimeTest.h"

using namespace cocos2d;
using rimo::PrimitiveManager;
using rimo::PrimitiveNode;

namespace primitive_manager_test {
class PrimitiveManagerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        parent = Node::create();
        // Node::create() returns an autoreleased node, so this reference is what keeps it until
        // TearDown gives it back.
        parent->retain();
    }
    void TearDown() override {
        // The tests expect exact list counts and an exact clock, so nothing may stay in the shared
        // instance for the next test.
        PrimitiveManager::purge();
        parent->release();
        RuntimeTest::TearDown();
    }
    PrimitiveManager* manager() { return PrimitiveManager::getInstance(); }
    Node* parent = nullptr;
};

const Color4F kRed(1, 0, 0, 1);
} // namespace primitive_manager_test
using namespace primitive_manager_test;

TEST_F(PrimitiveManagerTest, ALifeTimeEndsInTheFirstUpdateWhoseTimeBeforeTheStepHasPassedIt) {
    PrimitiveNode* one = manager()->createDisk(10, 10, 4, kRed);
    PrimitiveNode* zero = manager()->createDisk(10, 10, 4, kRed);
    parent->addChild(one);
    parent->addChild(zero);
    manager()->setTimer(one, 1.0);
    manager()->setTimer(zero, 0.0);
    // Steps of 1/4 s: the zero one goes at the second update, the one-second one when 1.25 s have passed
    // before the step, i.e. at the sixth update (not the fifth, where exactly 1 s has passed).
    const int lastUpdateAlive[] = {1, 5};
    // Quarters add up exactly in binary floating point, so the clock reads exactly 1.0 before the
    // fifth step and has not yet passed the limit. With steps of 0.1 rounding could shift the
    // removal by one update.
    for (int update = 1; update <= 6; ++update) {
        manager()->update(0.25f);
        SCOPED_TRACE("update " + std::to_string(update));
        // The nodes can still be read after their removal because the autorelease pool keeps a
        // reference and nothing in this loop drains it.
        EXPECT_EQ(zero->getParent() != nullptr, update <= lastUpdateAlive[0]);
        EXPECT_EQ(one->getParent() != nullptr, update <= lastUpdateAlive[1]);
    }
    EXPECT_EQ(manager()->getPrimList()->count(), 0);
    // Removing shapes does not reset the clock: 6 x 0.25 = 1.5.
    EXPECT_DOUBLE_EQ(manager()->getTimer(), 1.5);
}

TEST_F(PrimitiveManagerTest, ShapesWithoutALifeTimeStayUntilRemoved) {
    PrimitiveNode* a = manager()->createPlate(0, 0, 8, 8, kRed);
    PrimitiveNode* b = manager()->createCircle(0, 0, 8, kRed);
    PrimitiveNode* c = manager()->createLine(0, 0, 8, 8, kRed);
    parent->addChild(a);
    parent->addChild(b);
    for (int i = 0; i < 100; ++i)
        manager()->update(1.0f);
    EXPECT_EQ(manager()->getPrimList()->count(), 3);
    // remove() takes the shape off the manager's list but leaves it under its parent, while
    // removeFromParent() does both. Together they bring the count from 3 to 1.
    manager()->remove(a);
    EXPECT_EQ(a->getParent(), parent);
    manager()->removeFromParent(b);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(manager()->getPrimList()->count(), 1);
    manager()->removeAll();
    EXPECT_EQ(manager()->getPrimList()->count(), 0);
    EXPECT_EQ(c->getReferenceCount(), 1u); // only the autorelease pool holds it now
}

TEST_F(PrimitiveManagerTest, CreatorsSizeAndAnchorTheirShapes) {
    struct Case {
        const char* name;
        PrimitiveNode* node;
        Size size;
        Vec2 anchor;
        Vec2 position;
    };
    // x runs from -3 to 5 and y from -2 to 7, which gives the polygon's expected size of 8 x 9.
    const Vec2 points[] = {Vec2(-3, 1), Vec2(5, -2), Vec2(1, 7)};
    // Disk and circle take a full width (6 gives 6 x 6), the ellipse takes half axes (5 and 3 give
    // 10 x 6). Keep the order of the rows: the ellipse and the line are fetched below as entries 5
    // and 1.
    const Case cases[] = {
        {"disk", manager()->createDisk(1, 2, 6, kRed), Size(6, 6), Vec2::ZERO, Vec2(1, 2)},
        {"line", manager()->createLine(1, 2, 7, 9, kRed), Size::ZERO, Vec2(0.5f, 0.5f), Vec2(1, 2)},
        {"rectangle", manager()->createRectangle(1, 2, 10, 4, kRed), Size(10, 4), Vec2(0.5f, 0.5f), Vec2(1, 2)},
        {"circle", manager()->createCircle(1, 2, 6, kRed), Size(6, 6), Vec2::ZERO, Vec2(1, 2)},
        {"plate", manager()->createPlate(1, 2, 10, 4, kRed), Size(10, 4), Vec2(0.5f, 0.5f), Vec2(1, 2)},
        {"ellipse", manager()->createEllipse(1, 2, 5, 3, 30, kRed), Size(10, 6), Vec2::ZERO, Vec2(1, 2)},
        {"polygon", manager()->createPolygon(1, 2, points, 3, kRed, kRed), Size(8, 9), Vec2::ZERO, Vec2(1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.node->getContentSize(), c.size);
        EXPECT_EQ(c.node->getAnchorPoint(), c.anchor);
        EXPECT_EQ(c.node->getPosition(), c.position);
        EXPECT_TRUE(c.node->isDirty());
    }
    // A step of zero seconds is enough, since drawing depends on the dirty flag and not on time
    // passing.
    manager()->update(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.node->isDirty());
        EXPECT_FALSE(c.node->getTriangleVertices().empty() && c.node->getLineVertices().empty());
    }
    float x = 0, y = 0, rx = 0, ry = 0, angle = 0;
    cases[5].node->getEllipse(&x, &y, &rx, &ry, &angle);
    EXPECT_EQ(angle, 30.0f);
    float x2 = 0, y2 = 0;
    // The end point comes back as it was given to the creator, (7, 9), not as the offset (6, 7)
    // from the node's position.
    cases[1].node->getLine(&x, &y, &x2, &y2);
    EXPECT_EQ(Vec2(x2, y2), Vec2(7, 9));
}

TEST_F(PrimitiveManagerTest, AHiddenShapeIsRedrawnOnlyOnceShown) {
    PrimitiveNode* plate = manager()->createPlate(0, 0, 8, 8, kRed);
    manager()->update(0.1f);
    plate->setVisible(false);
    plate->setRGBA(0, 1, 0, 1);
    // The update skips the hidden plate, so the flag stays set and the vertices keep the old red
    // until the plate is visible in a later update.
    manager()->update(0.1f);
    EXPECT_TRUE(plate->isDirty());
    ASSERT_FALSE(plate->getTriangleVertices().empty());
    EXPECT_EQ(plate->getTriangleVertices()[0].colors, Color4B(255, 0, 0, 255));
    plate->setVisible(true);
    manager()->update(0.1f);
    EXPECT_FALSE(plate->isDirty());
    EXPECT_EQ(plate->getTriangleVertices()[0].colors, Color4B(0, 255, 0, 255));
}

TEST_F(PrimitiveManagerTest, APolygonWithoutPointsKeepsItsPositionAndIgnoresColours) {
    PrimitiveNode* polygon = PrimitiveNode::createWithType(PrimitiveNode::kTypePolygon);
    polygon->setPosition(Vec2(3, 4));
    // Without points the call changes nothing, not even the position it was given, and leaves the
    // node clean.
    polygon->setPolygon(10, 20, nullptr, 0);
    EXPECT_EQ(polygon->getPosition(), Vec2(3, 4));
    EXPECT_FALSE(polygon->isDirty());
    polygon->setRGBA(0, 1, 0, 1);
    polygon->setFillRGBA(0, 1, 0, 1);
    EXPECT_FALSE(polygon->isDirty());
    const Vec2 points[] = {Vec2(0, 0), Vec2(4, 0), Vec2(0, 4)};
    polygon->setPolygon(10, 20, points, 3);
    EXPECT_EQ(polygon->getPosition(), Vec2(10, 20));
    EXPECT_TRUE(polygon->isDirty());
    const Vec2* stored = nullptr;
    int count = 0;
    polygon->getPolygon(&stored, &count);
    ASSERT_EQ(count, 3);
    // The points stay relative to the polygon: (4, 0) is not shifted by the position (10, 20).
    EXPECT_EQ(stored[1], Vec2(4, 0));
}

TEST_F(PrimitiveManagerTest, ShapesDrawFromTheirOwnOrigin) {
    PrimitiveNode* line = manager()->createLine(10, 20, 13, 24, kRed);
    PrimitiveNode* plate = manager()->createPlate(10, 20, 6, 4, kRed);
    manager()->update(0);
    ASSERT_GE(line->getLineVertices().size(), 2u);
    EXPECT_EQ(line->getLineVertices()[0].vertices, Vec2(0, 0));
    // The vertices are relative to the start point: (13, 24) - (10, 20) = (3, 4).
    EXPECT_EQ(line->getLineVertices()[1].vertices, Vec2(3, 4));
    // The limits start far outside the shape so that the first vertex replaces them; with no
    // vertices they would stay and the checks below would fail.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : plate->getTriangleVertices()) {
        minX = std::min(minX, v.vertices.x), maxX = std::max(maxX, v.vertices.x);
        minY = std::min(minY, v.vertices.y), maxY = std::max(maxY, v.vertices.y);
    }
    EXPECT_EQ(Vec2(minX, minY), Vec2(0, 0));
    EXPECT_EQ(Vec2(maxX, maxY), Vec2(6, 4));
}
