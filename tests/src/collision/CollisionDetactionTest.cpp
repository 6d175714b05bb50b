#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "base/AutoreleasePool.h"
#include "collision/CollisionDetaction.h"
#include "system/Random.h"

using cocos2d::Node;
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace collision_detaction_test {

// An object as the broad phase sees it: one rect for every area kind, a move and a point.
class FakeBody : public Node, public CollisionOwner {
public:
    static FakeBody* create(const Rect& rect) {
        auto* body = new FakeBody();
        body->init();
        body->rect = rect;
        body->autorelease();
        return body;
    }
    Rect getCollisionWallRect() const override { return rect; }
    Vec2 getCollisionMove() const override { return move; }
    bool getCollisionCachedRect(int, Rect& out) const override {
        if (!hasAreas) return false;
        out = rect;
        return true;
    }
    Vec2 getCollisionPoint() const override { return point; }

    Rect rect;
    Vec2 move;
    Vec2 point;
    bool hasAreas = true;
};

class FakePortal : public Node, public CollisionOwner {
public:
    static FakePortal* create(const Rect& box) {
        auto* portal = new FakePortal();
        portal->init();
        portal->setPosition(box.origin);
        portal->setContentSize(box.size);
        portal->autorelease();
        return portal;
    }
    bool isCollisionPortal() const override { return true; }
};

using Pair = std::pair<Node*, Node*>;

Pair ordered(Node* a, Node* b) {
    return a < b ? Pair(a, b) : Pair(b, a);
}

class CollisionDetactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer = Node::create();
        layer->setContentSize(Size(800, 640));
        detection = new CollisionDetaction();
        detection->init(layer, 3, false, [this](CollisionNode* a, CollisionNode* b) {
            reported.emplace_back(a->getNode(), b->getNode());
        });
    }
    void TearDown() override { detection->release(); }

    CollisionNode* add(Node* owner, int type) {
        CollisionNode* node = CollisionNode::create(owner, type);
        detection->addNode(node);
        return node;
    }

    cocos2d::AutoreleasePool pool;
    Node* layer = nullptr;
    CollisionDetaction* detection = nullptr;
    std::vector<Pair> reported;
};

} // namespace collision_detaction_test
using namespace collision_detaction_test;

TEST_F(CollisionDetactionTest, FilesNodesInTheCellThatHoldsTheirDoubledBounds) {
    struct Case {
        const char* what;
        int type;
        Rect rect;
        Vec2 point;
        bool hasAreas;
        int cell;
    };
    const Case cases[] = {
        {"a level-2 cell", kCollisionNodeHit, Rect(120, 90, 40, 30), {}, true, 5},
        {"the lower-left level-3 cell", kCollisionNodeHit, Rect(10, 10, 20, 20), {}, true, 21},
        {"a level-3 cell in the middle", kCollisionNodeHit, Rect(330, 250, 20, 20), {}, true, 36},
        {"straddling the middle", kCollisionNodeHit, Rect(390, 300, 20, 20), {}, true, 0},
        {"no cached areas", kCollisionNodeAttack, Rect(10, 10, 20, 20), {}, false, 84},
        {"a point", kCollisionNodePoint, {}, Vec2(150, 100), true, 24},
        {"a point near the far corner", kCollisionNodePoint, {}, Vec2(799.5f, 639.5f), true, 84},
        {"a point on the far corner", kCollisionNodePoint, {}, Vec2(800, 640), true, 84},
        {"the origin", kCollisionNodePoint, {}, Vec2(0, 0), true, 21},
        {"a point left of the area", kCollisionNodePoint, {}, Vec2(-1, 5), true, 0},
        {"doubled bounds leave the area", kCollisionNodeWall, Rect(700, 10, 80, 20), {}, true, 0},
        {"an unknown type", 9, Rect(10, 10, 20, 20), {}, true, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBody* body = FakeBody::create(c.rect);
        body->point = c.point;
        body->hasAreas = c.hasAreas;
        CollisionNode* node = CollisionNode::create(body, c.type);
        EXPECT_EQ(detection->calcCellIndex(node), c.cell);
    }
}

TEST_F(CollisionDetactionTest, MortonCodesAndTheDeepestCells) {
    // Column bits at the even places, row bits at the odd ones, for every column and row of the deepest
    // level and past it.
    for (unsigned column = 0; column < 300; ++column) {
        for (unsigned row = 0; row < 300; row += (row < 260 ? 1 : 13)) {
            unsigned expected = 0;
            for (unsigned bit = 0; bit < 16; ++bit)
                expected |= (((column >> bit) & 1u) << (2 * bit)) | (((row >> bit) & 1u) << (2 * bit + 1));
            ASSERT_EQ(CollisionDetaction::mortonCode(column, row), expected) << column << ", " << row;
        }
    }
    // At level 8 (256 x 256 cells of 3.125 x 2.5) level 8 starts at cell 21845: a point files in its own cell.
    auto* deep = new CollisionDetaction();
    deep->init(layer, CollisionDetaction::kMaxLevel, false, nullptr);
    struct Case {
        Vec2 point;
        int cell;
    } cases[] = {
        {Vec2(0, 0), 21845},
        {Vec2(4, 3), 21845 + 3},
        {Vec2(799, 639), 21845 + 65535},
        // Column 128, row 0: bit 7 of the column, Morton code 1 << 14.
        {Vec2(400, 1), 21845 + (1 << 14)},
    };
    for (const Case& c : cases) {
        FakeBody* body = FakeBody::create(Rect());
        body->point = c.point;
        EXPECT_EQ(deep->calcCellIndex(CollisionNode::create(body, kCollisionNodePoint)), c.cell)
            << c.point.x << ", " << c.point.y;
    }
    deep->release();
}

TEST_F(CollisionDetactionTest, SweptWallBoundsCoverTheOldPlace) {
    FakeBody* body = FakeBody::create(Rect(10, 10, 20, 20));
    CollisionNode* node = CollisionNode::create(body, kCollisionNodeWallSwept);
    EXPECT_EQ(detection->calcCellIndex(node), 21);
    // Moved 200 right and 100 down on screen: it stood at (-190, 110) before, so the bounds leave the area.
    body->move = Vec2(200, 100);
    EXPECT_EQ(detection->calcCellIndex(node), 0);
    // A node that is no object stands at the origin with no size.
    CollisionNode* plain = CollisionNode::create(Node::create(), kCollisionNodeWallSwept);
    EXPECT_EQ(detection->calcCellIndex(plain), 21);
    // A portal is filed by its position and content size, an object is not a portal.
    FakePortal* portal = FakePortal::create(Rect(120, 90, 40, 30));
    EXPECT_EQ(detection->calcCellIndex(CollisionNode::create(portal, kCollisionNodePortal)), 5);
    EXPECT_EQ(detection->calcCellIndex(CollisionNode::create(body, kCollisionNodePortal)), 84);
}

TEST_F(CollisionDetactionTest, ReportsEveryOverlappingPairOnceOnRandomLayouts) {
    rimo::srand(12345);
    for (int layout = 0; layout < 20; ++layout) {
        SCOPED_TRACE(layout);
        detection->init(layer, 3, false, [this](CollisionNode* a, CollisionNode* b) {
            reported.emplace_back(a->getNode(), b->getNode());
        });
        reported.clear();
        std::vector<FakeBody*> bodies;
        const int count = 20 + layout * 5;
        for (int i = 0; i < count; ++i) {
            // Some bodies reach beyond the area's edges.
            const float w = 4.0f + static_cast<float>(rimo::rand() % 120);
            const float h = 4.0f + static_cast<float>(rimo::rand() % 120);
            const float x = static_cast<float>(rimo::rand() % 860) - 30.0f;
            const float y = static_cast<float>(rimo::rand() % 700) - 30.0f;
            bodies.push_back(FakeBody::create(Rect(x, y, w, h)));
            add(bodies.back(), kCollisionNodeHit);
        }
        detection->update();

        std::set<Pair> found;
        for (const Pair& p : reported) {
            EXPECT_NE(p.first, p.second);
            EXPECT_TRUE(found.insert(ordered(p.first, p.second)).second) << "a pair came twice";
        }
        for (size_t i = 0; i < bodies.size(); ++i) {
            for (size_t j = i + 1; j < bodies.size(); ++j) {
                if (bodies[i]->rect.intersectsRect(bodies[j]->rect)) {
                    EXPECT_TRUE(found.count(ordered(bodies[i], bodies[j])))
                        << "missed " << i << " and " << j;
                }
            }
        }
        // A query of one node finds every body that overlaps it.
        CollisionNode* probe = detection->getNodeList()->getNodes().at(0);
        reported.clear();
        detection->hitTestNode(probe);
        std::set<Node*> met;
        for (const Pair& p : reported) {
            EXPECT_EQ(p.second, bodies[0]);
            met.insert(p.first);
        }
        for (size_t j = 1; j < bodies.size(); ++j) {
            if (bodies[0]->rect.intersectsRect(bodies[j]->rect)) {
                EXPECT_TRUE(met.count(bodies[j])) << j;
            }
        }
        // The broad phase prunes: far fewer pairs than all of them.
        if (layout == 19) {
            EXPECT_LT(found.size(), bodies.size() * (bodies.size() - 1) / 2);
        }
    }
}

TEST_F(CollisionDetactionTest, PairOrderAndRebuildRules) {
    FakeBody* a = FakeBody::create(Rect(10, 10, 20, 20));
    FakeBody* b = FakeBody::create(Rect(12, 12, 20, 20));
    FakeBody* c = FakeBody::create(Rect(14, 14, 20, 20));
    CollisionNode* na = add(a, kCollisionNodeHit);

    // One node: a rebuild files it, a rebuild for pairs leaves the cells empty, an update reports nothing.
    detection->rebuildCells();
    EXPECT_EQ(detection->getCells()->getList(21)->getNodes().size(), 1);
    detection->rebuildCellsIfPair();
    EXPECT_TRUE(detection->getCells()->getList(21)->getNodes().empty());
    detection->update();
    EXPECT_TRUE(reported.empty());

    // The same node registered twice is filed once.
    detection->addNode(na);
    add(b, kCollisionNodeHit);
    add(c, kCollisionNodeHit);
    detection->update();
    EXPECT_EQ(detection->getCells()->getList(21)->getNodes().size(), 3);
    const std::vector<Pair> expected = {{a, b}, {a, c}, {b, c}};
    EXPECT_EQ(reported, expected);

    // A removed node leaves its cell at once: nothing pairs with a thing that is gone.
    detection->removeNodeByOwner(b);
    EXPECT_EQ(detection->getCells()->getList(21)->getNodes().size(), 2);
    reported.clear();
    detection->hitTestNode(detection->getNodeList()->getNodes().at(0));
    EXPECT_EQ(reported, (std::vector<Pair>{{c, a}}));
}

TEST_F(CollisionDetactionTest, NodeQueryWalksItsCellTheCellsBelowThenTheCellsAbove) {
    // One node in each of cells 0 (straddling), 1 (level 1), 5 and 21 (below 1), and 84 (another branch).
    FakeBody* top = FakeBody::create(Rect(390, 300, 20, 20));
    FakeBody* quarter = FakeBody::create(Rect(150, 120, 60, 60));
    FakeBody* sixteenth = FakeBody::create(Rect(120, 90, 40, 30));
    FakeBody* corner = FakeBody::create(Rect(10, 10, 20, 20));
    FakeBody* far = FakeBody::create(Rect(770, 610, 20, 20));
    for (FakeBody* body : {top, quarter, sixteenth, corner, far})
        add(body, kCollisionNodeHit);
    detection->rebuildCells();
    ASSERT_EQ(detection->getCells()->getList(1)->getNodes().size(), 1);

    FakeBody* probe = FakeBody::create(Rect());
    CollisionNode* node = CollisionNode::create(probe, kCollisionNodeHit);
    node->setIndex(1);
    detection->hitTestNode(node);
    const std::vector<Pair> expected = {{quarter, probe}, {sixteenth, probe}, {corner, probe}, {top, probe}};
    EXPECT_EQ(reported, expected);

    // A node moved to another place is found there once moved, and only there.
    reported.clear();
    CollisionNode* moving = detection->getCells()->getList(84)->getNodes().at(0);
    far->rect = Rect(10, 10, 20, 20);
    detection->moveNode(moving);
    EXPECT_EQ(moving->getIndex(), 21);
    EXPECT_TRUE(detection->getCells()->getList(84)->getNodes().empty());
    EXPECT_EQ(detection->getCells()->getList(21)->getNodes().size(), 2);
    // From the top cell down, the walk meets the moved node in its new branch, and a removed node nowhere
    // (the walk skips branches that hold no node: moves and removals keep that right).
    node->setIndex(0);
    detection->hitTestNode(node);
    EXPECT_EQ(reported, (std::vector<Pair>{{top, probe}, {quarter, probe}, {sixteenth, probe}, {corner, probe},
                                           {far, probe}}));
    reported.clear();
    detection->removeNodeByOwner(corner);
    detection->removeNodeByOwner(sixteenth);
    detection->hitTestNode(node);
    EXPECT_EQ(reported, (std::vector<Pair>{{top, probe}, {quarter, probe}, {far, probe}}));

    // A stale index outside the cells reports nothing.
    reported.clear();
    node->setIndex(500);
    detection->hitTestNode(node);
    EXPECT_TRUE(reported.empty());
}

TEST_F(CollisionDetactionTest, ComponentsRegisterWhileTheirOwnerRuns) {
    EXPECT_EQ(getCollisionComponentName(0), "CollisionComponent0");
    EXPECT_EQ(getCollisionComponentName(4), "CollisionComponent4");
    EXPECT_EQ(getCollisionComponentName(5), "CollisionComponent?");
    EXPECT_EQ(getCollisionComponentName(-1), "CollisionComponent?");

    FakeBody* body = FakeBody::create(Rect(10, 10, 20, 20));
    CollisionComponent* component = CollisionComponent::create(detection, kCollisionNodeHit);
    ASSERT_NE(component, nullptr);
    body->addComponent(component);
    EXPECT_EQ(body->getComponent("CollisionComponent2"), component);
    body->onEnter();
    ASSERT_NE(component->getNode(), nullptr);
    EXPECT_EQ(detection->getNodeList()->getNodes().size(), 1);
    body->onEnter(); // entering again keeps the node
    EXPECT_EQ(detection->getNodeList()->getNodes().size(), 1);
    body->onExit();
    EXPECT_EQ(component->getNode(), nullptr);
    EXPECT_TRUE(detection->getNodeList()->getNodes().empty());

    // Components taken off a running owner leave the detection too, so the owner is not kept in it.
    body->onEnter();
    EXPECT_EQ(detection->getNodeList()->getNodes().size(), 1);
    body->removeAllComponents();
    EXPECT_TRUE(detection->getNodeList()->getNodes().empty());
    body->onExit();
}

TEST_F(CollisionDetactionTest, HookedOwnerClearsTheDetectionWhenItLeaves) {
    int calls = 0;
    layer->setonExitTransitionDidStartCallback([&calls]() { ++calls; });
    detection->init(layer, 3, true, nullptr);
    add(FakeBody::create(Rect(10, 10, 20, 20)), kCollisionNodeHit);
    layer->onExitTransitionDidStart();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(detection->getOwner(), nullptr);
    EXPECT_EQ(detection->getNodeList(), nullptr);
    // The owner has its own callback back; a cleared detection ignores node operations.
    layer->onExitTransitionDidStart();
    EXPECT_EQ(calls, 2);
    detection->addNode(CollisionNode::create(layer, 2));
    detection->rebuildCells();
    detection->update();
}

TEST_F(CollisionDetactionTest, RebuildsWhileNodesMoveFileWhatARebuildFromNothingFiles) {
    // Rebuild after rebuild, with bodies moving between cells, moved by a query, registered twice, removed
    // and added: every cell holds the nodes of a detection made afresh from the same list, in the same
    // order, and an update reports the same pairs in the same order.
    rimo::srand(777);
    auto randomRect = []() {
        return Rect(static_cast<float>(rimo::rand() % 860) - 30.0f, static_cast<float>(rimo::rand() % 700) - 30.0f,
                    4.0f + static_cast<float>(rimo::rand() % 90), 4.0f + static_cast<float>(rimo::rand() % 90));
    };
    std::vector<FakeBody*> bodies;
    for (int i = 0; i < 60; ++i) {
        bodies.push_back(FakeBody::create(randomRect()));
        add(bodies.back(), kCollisionNodeHit);
    }
    detection->addNode(detection->getNodeList()->getNodes().at(3));
    auto owners = [](CollisionNodeList* list) {
        std::vector<Node*> out;
        for (CollisionNode* node : list->getNodes()) out.push_back(node->getNode());
        return out;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        for (int k = 0; k < 6; ++k) {
            FakeBody* body = bodies[static_cast<size_t>(rimo::rand() % 60)];
            // Mostly a small step, now and then a jump.
            if (rimo::rand() % 4 == 0) body->rect = randomRect();
            else body->rect.origin += Vec2(static_cast<float>(rimo::rand() % 41) - 20.0f, 9.0f);
        }
        auto& nodes = detection->getNodeList()->getNodes();
        if (round % 7 == 3) detection->moveNode(nodes.at(rimo::rand() % nodes.size()));
        if (round % 11 == 5) detection->removeNode(nodes.at(rimo::rand() % nodes.size()));
        if (round % 13 == 8) add(bodies[static_cast<size_t>(rimo::rand() % 60)], kCollisionNodeHit);
        reported.clear();
        detection->update();
        const std::vector<Pair> pairs = reported;

        auto* fresh = new CollisionDetaction();
        reported.clear();
        fresh->init(layer, 3, false, [this](CollisionNode* a, CollisionNode* b) {
            reported.emplace_back(a->getNode(), b->getNode());
        });
        std::vector<std::pair<CollisionNode*, CollisionNode*>> twins;
        for (CollisionNode* node : nodes) {
            CollisionNode* twin = nullptr;
            for (const auto& known : twins)
                if (known.first == node) twin = known.second;
            if (!twin) twin = CollisionNode::create(node->getNode(), node->getType());
            twins.emplace_back(node, twin);
            fresh->addNode(twin);
        }
        fresh->update();
        EXPECT_EQ(pairs, reported);
        for (int cell = 0; cell < detection->getCellCount(); ++cell)
            ASSERT_EQ(owners(detection->getCells()->getList(cell)), owners(fresh->getCells()->getList(cell))) << cell;
        fresh->release();
    }
}
