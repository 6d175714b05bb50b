#include "AnimationTestSupport.h"

#include "../../engine/support/RuntimeTest.h"
#include "animation/Player.h"

#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace rimo;
using namespace rimo::test;

namespace {

using Kind = data::TimelineInfoData::EnumTimelineType;

// An object node in a scene layer: what an animation node converts its areas for.
class HostNode : public cocos2d::Node, public PlayerHost {
public:
    static HostNode* create(cocos2d::Node* layer) {
        auto* host = new HostNode();
        host->init();
        host->autorelease();
        host->_layer = layer;
        return host;
    }
    cocos2d::Node* getAreaLayerNode() const override { return _layer; }

private:
    cocos2d::Node* _layer = nullptr;
};

// Timelines 1 wall (2, 4, 8, 10), 2 hit (1, 2, 6, 8), 3 attack (1, 2, 6, 8), 4 connection (5, 6), 5 an
// empty wall, 6 a wall of no size. Direction 1 is on the sheet (16 x 16 cells), direction 2 on the GIF (8 x 6).
std::string timelines() {
    return "[" + timelineJson(1, 0, {{0, 2, 4, 8, 10}}) + ", " + timelineJson(2, 1, {{0, 1, 2, 6, 8}}) + ", " +
           timelineJson(3, 2, {{0, 1, 2, 6, 8}}) + ", " + timelineJson(4, 3, {{0, 5, 6, 0, 0}}) + ", " +
           timelineJson(5, 0, {}) + ", " + timelineJson(6, 0, {{0, 3, 3, 0, 0}}) + "]";
}

class PlayerAreasTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        writeGif(project.dir() + "anim.gif", 8, 6, {{0, 0, 0}, {255, 0, 0}}, 0, {solidImage(0, 0, 8, 6, 1, 10)});
        project.load();
        FrameSpec frame;
        std::string directions = directionJson(1, 1, {frame}, timelines()) + ", " + directionJson(2, 2, {frame}, timelines());
        player = Player::create(animationJson(motionJson(1, directions, true, 1, false)));
        // The layer sits at (100, 50) in the world, the object at its origin, the node at (40, 30).
        layer = cocos2d::Node::create();
        layer->setPosition(100.0f, 50.0f);
        HostNode* host = HostNode::create(layer);
        layer->addChild(host);
        host->addChild(player);
        player->setPosition(40.0f, 30.0f, false);
        layer->retain();
    }
    void TearDown() override {
        layer->release();
        RuntimeTest::TearDown();
    }

    ScratchProject project{"player-areas"};
    Player* player = nullptr;
    cocos2d::Node* layer = nullptr;
};

void expectQuad(const Vertex4& actual, const Vertex4& expected) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f);
    }
}

TEST_F(PlayerAreasTest, AreasOfTheCurrentFrameInLayerSpace) {
    // Worked by hand: a point (x, y) of the frame (y down) lies at (40, 30) + rotate(scale(x, -y)) in the
    // layer, rotations clockwise. Walls keep upright, sized by the scale part of the transform.
    struct Case {
        const char* what;
        int direction;
        float rotation;
        cocos2d::Vec2 scale;
        int timeline;
        Player::EnumCollidedBit bits;
        int amount;
        Vertex4 expected;
    } cases[] = {
        {"hit", 1, 0, {1, 1}, 2, Player::kCollidedBitNone, 0, {{{41, 28}, {47, 28}, {47, 20}, {41, 20}}}},
        {"attack", 1, 0, {1, 1}, 3, Player::kCollidedBitNone, 0, {{{41, 28}, {47, 28}, {47, 20}, {41, 20}}}},
        {"wall", 1, 0, {1, 1}, 1, Player::kCollidedBitNone, 0, {{{42, 16}, {50, 16}, {50, 26}, {42, 26}}}},
        {"connection", 1, 0, {1, 1}, 4, Player::kCollidedBitNone, 0, {{{45, 24}, {45, 24}, {45, 24}, {45, 24}}}},
        {"hit grown up and right", 1, 0, {1, 1}, 2, Player::EnumCollidedBit(1 | 4), 2,
         {{{41, 30}, {49, 30}, {49, 20}, {41, 20}}}},
        {"hit, turned 90 and scaled 2 x 1", 1, 90, {2, 1}, 2, Player::kCollidedBitNone, 0,
         {{{38, 28}, {38, 16}, {30, 16}, {30, 28}}}},
        {"wall, turned 90 and scaled 2 x 1", 1, 90, {2, 1}, 1, Player::kCollidedBitNone, 0,
         {{{23, 13}, {39, 13}, {39, 23}, {23, 23}}}},
        {"wall grown down, turned", 1, 90, {2, 1}, 1, Player::kCollidedBitDown, 3,
         {{{23, 10}, {39, 10}, {39, 23}, {23, 23}}}},
        {"hit grown left in image units, scaled", 1, 0, {2, 1}, 2, Player::kCollidedBitLeft, 1,
         {{{40, 28}, {54, 28}, {54, 20}, {40, 20}}}},
        {"connection, turned and scaled", 1, 90, {2, 1}, 4, Player::kCollidedBitNone, 0,
         {{{34, 20}, {34, 20}, {34, 20}, {34, 20}}}},
        {"hit of a GIF animation", 2, 0, {1, 1}, 2, Player::kCollidedBitNone, 0,
         {{{41, 28}, {47, 28}, {47, 20}, {41, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->play(1, c.direction, false, false);
        player->setRotation(c.rotation);
        player->setScale(c.scale.x, c.scale.y);
        player->update(0.0f);
        Vertex4 quad;
        quad.Zero();
        ASSERT_TRUE(player->convertToLayerSpaceTimelineVertex4(c.timeline, quad, c.bits, c.amount));
        expectQuad(quad, c.expected);
    }
}

TEST_F(PlayerAreasTest, ListsAndRectanglesOfAKind) {
    player->play(1, 1, false, false);
    player->update(0.0f);
    std::vector<cocos2d::Rect> rects;
    // The empty wall and the wall of no size are not areas.
    player->convertToLayerSpaceTimelineRectList(Kind::Wall, rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], cocos2d::Rect(42, 16, 8, 10));
    rects.clear();
    player->convertToLayerSpaceTimelineRectList(Player::kTimelineTypeAllButConnection, rects);
    EXPECT_EQ(rects.size(), 3u);
    std::vector<Vertex4> quads;
    player->convertToLayerSpaceTimelineVertex4List(Player::kTimelineTypeAll, quads);
    EXPECT_EQ(quads.size(), 4u);

    cocos2d::Rect rect;
    EXPECT_TRUE(player->convertToLayerSpaceTimelineRect(2, rect));
    EXPECT_EQ(rect, cocos2d::Rect(41, 20, 6, 8));
    EXPECT_FALSE(player->convertToLayerSpaceTimelineRect(5, rect));
    EXPECT_FALSE(player->convertToLayerSpaceTimelineRect(42, rect));
    // A wall of no size is found but gives nothing: the corners stay as they were.
    Vertex4 quad;
    quad.Zero();
    EXPECT_TRUE(player->convertToLayerSpaceTimelineVertex4(6, quad));
    EXPECT_EQ(quad.getRect(), cocos2d::Rect::ZERO);
}

TEST_F(PlayerAreasTest, AreasFollowTheStoredPositionAndItsFractions) {
    player->play(1, 1, false, false);
    player->update(0.0f);
    player->setPosition(40.5f, 30.25f, false);
    cocos2d::Rect rect;
    player->convertToLayerSpaceTimelineRect(2, rect);
    EXPECT_EQ(rect, cocos2d::Rect(41.5f, 20.25f, 6, 8));
    // Moving the layer moves the world, not the layer space.
    layer->setPosition(0.0f, 0.0f);
    player->update(0.0f);
    player->convertToLayerSpaceTimelineRect(1, rect);
    EXPECT_EQ(rect, cocos2d::Rect(42.5f, 16.25f, 8, 10));
}

TEST_F(PlayerAreasTest, RepeatedConversionsFollowChangesBelowAndAboveTheNode) {
    // Areas and the world transform's products are kept between conversions: each change must show.
    player->play(1, 1, false, false);
    player->update(0.0f);
    cocos2d::Rect rect;
    ASSERT_TRUE(player->convertToLayerSpaceTimelineRect(2, rect));
    EXPECT_EQ(rect, cocos2d::Rect(41, 20, 6, 8));
    // A turn of a node below the animation node, and back.
    player->setRotation(90.0f);
    player->convertToLayerSpaceTimelineRect(2, rect);
    EXPECT_NEAR(rect.origin.x, 30.0f, 1e-3f);
    EXPECT_NEAR(rect.origin.y, 23.0f, 1e-3f);
    EXPECT_NEAR(rect.size.width, 8.0f, 1e-3f);
    EXPECT_NEAR(rect.size.height, 6.0f, 1e-3f);
    player->setRotation(0.0f);
    player->convertToLayerSpaceTimelineRect(2, rect);
    EXPECT_EQ(rect, cocos2d::Rect(41, 20, 6, 8));
    // The owner moved inside the layer: seen from the next frame on, by every kind.
    player->getParent()->setPosition(5.0f, 0.0f);
    player->update(0.0f);
    player->convertToLayerSpaceTimelineRect(2, rect);
    EXPECT_EQ(rect, cocos2d::Rect(46, 20, 6, 8));
    player->convertToLayerSpaceTimelineRect(1, rect);
    EXPECT_EQ(rect, cocos2d::Rect(47, 16, 8, 10));
    // The same again, once more.
    player->convertToLayerSpaceTimelineRect(1, rect);
    EXPECT_EQ(rect, cocos2d::Rect(47, 16, 8, 10));
}

TEST_F(PlayerAreasTest, AreasAfterEveryKindOfChangeAreThoseOfAFreshNodeInTheSameState) {
    // Frame after frame the node, its owner or the layer moves, turns, grows, flips or changes hands; the
    // areas read must be those a node made afresh in the same place reads.
    player->play(1, 1, false, false);
    cocos2d::Node* host = player->getParent();
    HostNode* otherHost = HostNode::create(layer);
    otherHost->setPosition(-30.0f, 12.0f);
    layer->addChild(otherHost);
    std::mt19937 random(54);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto value = [&](float from, float step, int steps) { return from + step * static_cast<float>(pick(steps)); };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"node moved", [&] { player->setPosition(value(-20, 0.25f, 200), value(-10, 0.5f, 90), false); }},
        {"node moved, its drawn place kept", [&] { player->setPosition(value(-20, 0.75f, 60), value(0, 0.5f, 40), true); }},
        {"node turned", [&] { player->setRotation(value(-180, 15, 25)); }},
        {"node turned about its centre", [&] { player->setCenterRotation(value(0, 45, 8)); }},
        {"node scaled or flipped", [&] { player->setScale(value(-2, 0.5f, 9), value(0.5f, 0.5f, 4)); }},
        {"owner moved", [&] { player->getParent()->setPosition(value(-40, 1.5f, 60), value(-8, 2, 10)); }},
        {"owner turned", [&] { player->getParent()->setRotation(value(-90, 30, 7)); }},
        {"owner flipped", [&] { player->getParent()->setScaleX(pick(2) ? -1.0f : 1.0f); }},
        {"layer scrolled", [&] { layer->setPosition(value(-300, 7.5f, 80), value(-60, 3, 40)); }},
        {"changed owner", [&] {
             cocos2d::Node* to = player->getParent() == host ? otherHost : host;
             player->retain();
             player->removeFromParentAndCleanup(false);
             to->addChild(player);
             player->release();
         }},
    };
    // The areas read (walls or hits first, twice) against those of a node made afresh in the same state.
    auto expectAsFresh = [&](bool wallsFirst) {
        cocos2d::Node* freshLayer = cocos2d::Node::create();
        freshLayer->setPosition(layer->getPosition());
        HostNode* freshHost = HostNode::create(freshLayer);
        cocos2d::Node* owner = player->getParent();
        freshHost->setPosition(owner->getPosition());
        freshHost->setRotation(owner->getRotation());
        freshHost->setScale(owner->getScaleX(), owner->getScaleY());
        freshLayer->addChild(freshHost);
        Player* fresh = Player::create(animationJson(motionJson(1, directionJson(1, 1, {FrameSpec()}, timelines()),
                                                                true, 1, false)));
        freshHost->addChild(fresh);
        fresh->play(1, 1, false, false);
        fresh->setPosition(player->getPosition().x, player->getPosition().y, false);
        fresh->setRotation(player->getRotation());
        fresh->setCenterRotation(player->getCenterRotation());
        fresh->setScale(player->getScaleX(), player->getScaleY());
        fresh->update(0.0f);
        // The three kinds in one walk give what each kind's list of the fresh node gives (read first, while
        // nothing was converted since the change, or after the single areas below).
        auto expectListsAsFresh = [&] {
            std::vector<Vertex4> walls, hits, attacks, hits2, attacks2;
            player->convertToLayerSpaceAreaLists(&walls, hits, attacks);
            player->convertToLayerSpaceAreaLists(nullptr, hits2, attacks2);
            for (auto [kind, got] : {std::make_pair(Kind::Wall, &walls), std::make_pair(Kind::Hit, &hits),
                                     std::make_pair(Kind::Attack, &attacks), std::make_pair(Kind::Hit, &hits2),
                                     std::make_pair(Kind::Attack, &attacks2)}) {
                std::vector<Vertex4> expected;
                fresh->convertToLayerSpaceTimelineVertex4List(kind, expected);
                ASSERT_EQ(got->size(), expected.size()) << "kind " << static_cast<int>(kind);
                for (size_t k = 0; k < expected.size(); ++k)
                    for (int i = 0; i < 4; ++i)
                        ASSERT_EQ((*got)[k][i], expected[k][i]) << "kind " << static_cast<int>(kind) << ", corner " << i;
            }
        };
        if (!wallsFirst) expectListsAsFresh();
        for (int pass = 0; pass < 2; ++pass) {
            for (int timeline : wallsFirst ? std::vector<int>{1, 2, 3} : std::vector<int>{2, 3, 1}) {
                Vertex4 got, expected;
                got.Zero();
                expected.Zero();
                ASSERT_TRUE(player->convertToLayerSpaceTimelineVertex4(timeline, got));
                ASSERT_TRUE(fresh->convertToLayerSpaceTimelineVertex4(timeline, expected));
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(got[i], expected[i]) << "timeline " << timeline << ", corner " << i;
            }
        }
        if (wallsFirst) expectListsAsFresh();
    };
    for (int round = 0; round < 120; ++round) {
        const Change& change = changes[pick(static_cast<int>(sizeof changes / sizeof changes[0]))];
        SCOPED_TRACE(std::string(change.what) + ", round " + std::to_string(round));
        change.apply();
        player->update(0.0f);

        expectAsFresh(pick(2) == 0);
        // A wall correction may move the node again in the same frame: its walls follow at once.
        if (pick(3) == 0) {
            player->setPosition(player->getPosition() + cocos2d::Vec2(value(-3, 0.5f, 13), value(-3, 0.5f, 13)), false);
            expectAsFresh(true);
        }
    }
}

TEST_F(PlayerAreasTest, ListsInOneWalkFollowAMoveAboveTheNodeWhateverOrderTheKindsComeIn) {
    // A wall reads the transform again even when nothing marked the node changed, and the hits and
    // attacks read with it share that reading: the owner moved since the last reading shows in every
    // kind, also when the hit and attack timelines come before the wall in the direction.
    std::string hitFirst = "[" + timelineJson(1, 1, {{0, 1, 2, 6, 8}}) + ", " + timelineJson(2, 2, {{0, 1, 2, 6, 8}}) +
                           ", " + timelineJson(3, 0, {{0, 2, 4, 8, 10}}) + "]";
    Player* other = Player::create(animationJson(motionJson(1, directionJson(1, 1, {FrameSpec()}, hitFirst), true, 1, false)));
    HostNode* host = HostNode::create(layer);
    layer->addChild(host);
    host->addChild(other);
    other->setPosition(40.0f, 30.0f, false);
    other->play(1, 1, false, false);
    auto lists = [&](std::vector<Vertex4>& walls, std::vector<Vertex4>& hits, std::vector<Vertex4>& attacks) {
        walls.clear();
        hits.clear();
        attacks.clear();
        other->convertToLayerSpaceAreaLists(&walls, hits, attacks);
        ASSERT_EQ(walls.size(), 1u);
        ASSERT_EQ(hits.size(), 1u);
        ASSERT_EQ(attacks.size(), 1u);
    };
    std::vector<Vertex4> walls, hits, attacks, walls2, hits2, attacks2;
    // Two frames read, the second without the node's own transform worked out again.
    for (int frame = 0; frame < 2; ++frame) {
        other->update(0.0f);
        lists(walls, hits, attacks);
    }
    host->setPosition(5.0f, 0.0f);
    lists(walls2, hits2, attacks2);
    for (auto [what, before, after] : {std::make_tuple("wall", &walls, &walls2), std::make_tuple("hit", &hits, &hits2),
                                       std::make_tuple("attack", &attacks, &attacks2)})
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ((*after)[0][i], (*before)[0][i] + cocos2d::Vec2(5.0f, 0.0f)) << what << ", corner " << i;
        }
}

TEST_F(PlayerAreasTest, NothingWithoutAConcretePlayer) {
    Vertex4 quad;
    quad.Zero();
    EXPECT_FALSE(player->convertToLayerSpaceTimelineVertex4(2, quad));
    std::vector<Vertex4> quads;
    player->convertToLayerSpaceTimelineVertex4List(Player::kTimelineTypeAll, quads);
    EXPECT_TRUE(quads.empty());
    EXPECT_FALSE(player->getTimelineBackside(2));
}

} // namespace
