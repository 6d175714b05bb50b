/*
 * Checks how LayerCollisionDetections sets up its detections per group, rejects pairs early and
 * runs an object's wall test. Bodies with a fixed rectangle are added with a group number and a
 * mask of the groups they collide with, entered by hand and then queried. Results arrive through
 * callbacks, which become a pair count and an ordered list of nodes. The wall test's stages build
 * on one another's state, so their order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Boxes.h"
#include "scene/LayerCollisionDetections.h"

using cocos2d::Node;
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::LayerCollisionDetections;

namespace layer_collision_detections_test {

// Both rectangles it reports come from rect; the node's own position is never set, so moving a
// Body means changing rect.
class Body : public Node, public CollisionOwner {
public:
    static Body* create(const Rect& rect) {
        auto* body = new Body();
        body->init();
        body->rect = rect;
        body->autorelease();
        return body;
    }
    Rect getCollisionWallRect() const override { return rect; }
    bool getCollisionCachedRect(int, Rect& out) const override {
        out = rect;
        return true;
    }
    Rect rect;
};

// A name's place in the list is its group number, and bit n of a mask stands for group n.
cocos2d::__Array* groupNames(std::initializer_list<const char*> names) {
    auto* list = cocos2d::__Array::create();
    for (const char* name : names)
        list->addObject(cocos2d::__String::create(name));
    return list;
}

class LayerCollisionDetectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer = Node::create();
        layer->setContentSize(Size(800, 640));
    }
    // Keeps the autoreleased layer and bodies alive for the whole test. As detections is declared
    // later, it is destroyed first, while those nodes still exist.
    cocos2d::AutoreleasePool pool;
    Node* layer = nullptr;
    LayerCollisionDetections detections;
};

} // namespace layer_collision_detections_test
using namespace layer_collision_detections_test;

TEST_F(LayerCollisionDetectionsTest, OneOfEachKindPerGroupInGroupOrder) {
    detections.create(layer, groupNames({"Player", "Enemy"}), true, nullptr, nullptr, nullptr);
    ASSERT_EQ(detections.getGroupCount(), 2);
    EXPECT_EQ(detections.getGroupCollisionDetection(-1)->getName(), "CollisionDetection:common");
    EXPECT_EQ(detections.getGroupCollisionDetection(1)->getName(), "CollisionDetection:Enemy");
    EXPECT_EQ(detections.getGroupRoughWallCollisionDetection(0)->getName(), "groupRoughWallCollisionDetection:Player");
    EXPECT_EQ(detections.getGroupWallCollisionDetection(1)->getName(), "groupWallCollisionDetection:Enemy");
    EXPECT_EQ(detections.getGroupWallCollisionDetection(0)->getLevel(), 3);
    // Levels 0 to 3 with four times the cells at each step: 1 + 4 + 16 + 64 = 85.
    EXPECT_EQ(detections.getGroupWallCollisionDetection(0)->getCellCount(), 85);
    // A group beyond the list has no detection (it is not read past the end).
    EXPECT_EQ(detections.getGroupCollisionDetection(2), nullptr);
    EXPECT_EQ(detections.getGroupRoughWallCollisionDetection(-1), nullptr);
    EXPECT_EQ(detections.getGroupWallCollisionDetection(7), nullptr);

    // No groups: only the common detection; a menu layer has none at all.
    detections.create(layer, groupNames({}), true, nullptr, nullptr, nullptr);
    EXPECT_EQ(detections.getGroupCount(), 0);
    EXPECT_NE(detections.getCommonCollisionDetection(), nullptr);
    detections.create(layer, groupNames({"Player"}), false, nullptr, nullptr, nullptr);
    EXPECT_EQ(detections.getGroupCollisionDetection(-1), nullptr);
}

TEST_F(LayerCollisionDetectionsTest, CandidatesWithinTheMargin) {
    const Rect area(0, 0, 10, 10);
    struct Case {
        const char* what;
        int otherGroup, bits;
        bool areas, otherAreas;
        Rect other;
        bool candidate;
    };
    // The first two rows pin the margin: area ends at x 10, so a gap of 0.5 counts and a gap of
    // exactly 1 does not. In the last two, bits of -1 has every bit set, so only a range check on
    // the group can reject them; shifting an int by 40 or -1 would be undefined.
    const Case cases[] = {
        {"0.5 pixels away", 1, 0b10, true, true, Rect(10.5f, 0, 5, 5), true},
        {"1 pixel away", 1, 0b10, true, true, Rect(11, 0, 5, 5), false},
        {"overlapping, group not collected", 0, 0b10, true, true, Rect(5, 5, 5, 5), false},
        {"no areas of its own", 1, 0b10, false, true, Rect(5, 5, 5, 5), false},
        {"the other has no areas", 1, 0b10, true, false, Rect(5, 5, 5, 5), false},
        {"a group outside the bits' range", 40, -1, true, true, Rect(5, 5, 5, 5), false},
        {"group -1", -1, -1, true, true, Rect(5, 5, 5, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LayerCollisionDetections::isCandidate(c.otherGroup, c.bits, c.areas, area, c.otherAreas, c.other),
                  c.candidate);
    }
}

TEST_F(LayerCollisionDetectionsTest, WallTestSeesTheNodesOfTheGroupsItCollidesWith) {
    int pairs = 0;
    detections.create(layer, groupNames({"Player", "Enemy", "Item"}), true, nullptr,
                      [&](CollisionNode*, CollisionNode*) { ++pairs; }, nullptr);
    // The first three bodies overlap one another, at x 100 to 120, 110 to 130 and 105 to 125, so
    // only the group bits can keep them apart.
    Body* player = Body::create(Rect(100, 100, 20, 30));
    Body* enemy = Body::create(Rect(110, 100, 20, 30));
    Body* otherPlayer = Body::create(Rect(105, 100, 20, 30));
    Body* item = Body::create(Rect(700, 500, 20, 20)); // far away, in another branch
    detections.addObject(player, 0, 0b110);
    detections.addObject(otherPlayer, 0, 0);
    detections.addObject(enemy, 1, 0b1);
    detections.addObject(item, 2, 0);
    EXPECT_NE(player->getComponent("CollisionComponent1"), nullptr); // it collides with objects
    EXPECT_EQ(otherPlayer->getComponent("CollisionComponent1"), nullptr);
    // The bodies have no running parent, so onEnter has to be called by hand.
    for (Body* body : {player, otherPlayer, enemy, item})
        body->onEnter();
    EXPECT_EQ(detections.getGroupWallCollisionDetection(0)->getNodeList()->getNodes().size(), 2);
    // A wall detection of one node leaves it unfiled until the object's own wall test files it.
    detections.rebuildWallDetections();
    auto filed = [&](int g) {
        CollisionNodeMap* cells = detections.getGroupWallCollisionDetection(g)->getCells();
        ssize_t count = 0;
        for (int i = 0; i < cells->getCount(); ++i)
            count += cells->getList(i)->getNodes().size();
        return count;
    };
    EXPECT_EQ(filed(0), 2);
    EXPECT_EQ(filed(1), 0);

    std::vector<Node*> seen;
    auto collect = [&](CollisionNode* node) { seen.push_back(node->getNode()); };
    detections.updateWallCollision(enemy, 1, 0b1, collect);
    EXPECT_EQ(filed(1), 1);
    // Comparing vectors also fixes the order: player was added before otherPlayer.
    EXPECT_EQ(seen, (std::vector<Node*>{player, otherPlayer}));
    seen.clear();
    // Bits 0b110 name groups 1 and 2. The enemy's node was filed by its own test just above, and
    // item is too far away to be seen.
    detections.updateWallCollision(player, 0, 0b110, collect);
    EXPECT_EQ(seen, std::vector<Node*>{enemy});
    EXPECT_EQ(detections.getWallCollisionObject(), nullptr);

    // Bits only of groups that do not exist, or none at all: nothing is tested.
    seen.clear();
    detections.updateWallCollision(player, 0, 0b1000, collect);
    detections.updateWallCollision(player, 0, 0, collect);
    detections.updateWallCollision(item, 2, 0b1, collect); // far from the players
    // One check serves all three calls, because collect only appends.
    EXPECT_TRUE(seen.empty());
    // Its own group: the other player, never itself.
    detections.updateWallCollision(player, 0, 0b1, collect);
    EXPECT_EQ(seen, std::vector<Node*>{otherPlayer});

    // The hit detections pair through the layer's callback.
    detections.getGroupCollisionDetection(0)->update();
    // The one pair is player with enemy: otherPlayer has no bits set and item is out of reach.
    EXPECT_EQ(pairs, 1);
    // Balances the onEnter calls; the engine's debug builds assert when a node is destroyed while
    // still running.
    for (Body* body : {player, otherPlayer, enemy, item})
        body->onExit();
    detections.clear();
    EXPECT_EQ(detections.getGroupCount(), 0);
}
