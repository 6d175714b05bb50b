// Template moves steering an object of the two-layer scene, update by update.
#include "object/ObjectTemplateMove.h"

#include <cmath>
#include <set>
#include <vector>

#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"
#include "object/Object.h"
#include "geometry/Helpers.h"
#include "object/ObjectMovement.h"

using cocos2d::Vec2;
using rimo::ObjectTemplateMove;
namespace data = rimo::data;

class ObjectTemplateMoveTest : public SceneFixture {};

namespace {

data::ObjectCommandTemplateMoveData* makeCommand(data::ObjectCommandTemplateMoveData::EnumMoveType type) {
    auto* command = new data::ObjectCommandTemplateMoveData();
    command->autorelease();
    command->setCommandType(data::ObjectCommandData::kCommandTemplateMove);
    command->setMoveType(type);
    return command;
}

} // namespace

TEST_F(ObjectTemplateMoveTest, HorizontalLegsTurnTheForcedDirection) {
    struct Case {
        const char* name;
        int duration300;
        float dt;
        std::vector<Vec2> directions; // the forced direction after each update
    };
    const Case cases[] = {
        // Legs of 0.5 s at 0.125 s: the starting update advances the leg twice, so it ends in the third
        // update's advance and turns in the fourth.
        {"legs of three updates", 150, 0.125f, {{1, 0}, {1, 0}, {1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {1, 0}}},
        // A leg as long as one update is over at the second update, whose change of direction id is
        // dropped; the side has flipped, so the third update goes right again and the fourth turns.
        {"a turn in the second update is dropped", 150, 0.5f, {{1, 0}, {1, 0}, {1, 0}, {-1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(startFixture("two-layers"), nullptr);
        rimo::Object* crate = play->findObject("Crate A");
        ASSERT_NE(crate, nullptr);
        ObjectTemplateMove* move = crate->getObjectTemplateMove();
        ASSERT_NE(move, nullptr);
        auto* command = makeCommand(data::ObjectCommandTemplateMoveData::kMoveTypeHorizontal);
        command->setHorizontalMoveStartRight(true);
        command->setHorizontalMoveDuration300(c.duration300);
        move->start(command);
        std::vector<Vec2> seen;
        for (size_t i = 0; i < c.directions.size(); ++i) {
            move->update(c.dt);
            seen.push_back(crate->getObjectMovement()->getDirection());
        }
        EXPECT_EQ(seen, c.directions);
        EXPECT_EQ(move->getState(), ObjectTemplateMove::kStateMove);
    }
}

TEST_F(ObjectTemplateMoveTest, StopEndsARunningPatternAtTheFirstUpdate) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* crate = play->findObject("Crate A");
    ObjectTemplateMove* move = crate->getObjectTemplateMove();
    auto* vertical = makeCommand(data::ObjectCommandTemplateMoveData::kMoveTypeVertical);
    vertical->setVerticalInfinite(true);
    move->start(vertical);
    move->update(1 / 60.0f);
    EXPECT_EQ(crate->getObjectMovement()->getDirection(), Vec2(0, 1));
    EXPECT_TRUE(crate->getObjectMovement()->isDirectionForced());

    auto* stop = makeCommand(data::ObjectCommandTemplateMoveData::kMoveTypeStop);
    move->start(stop);
    move->update(1 / 60.0f);
    EXPECT_FALSE(crate->getObjectMovement()->isDirectionForced());
    EXPECT_EQ(move->getObjCommand(), nullptr);
    EXPECT_EQ(move->getState(), ObjectTemplateMove::kStateNone);
    EXPECT_EQ(move->getMoveType(), 7);
}

TEST_F(ObjectTemplateMoveTest, NearPlayerHeadsForTheNearestPlayer) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* crate = play->findObject("Crate A");
    ObjectTemplateMove* move = crate->getObjectTemplateMove();
    rimo::Object* hero = move->getNearPlayer(false);
    ASSERT_NE(hero, nullptr);
    auto* near = makeCommand(data::ObjectCommandTemplateMoveData::kMoveTypeNearPlayer);
    move->start(near);
    move->update(1 / 60.0f); // state 1 only starts
    EXPECT_FALSE(crate->getObjectMovement()->isDirectionForced());
    move->update(1 / 60.0f); // a new direction id in the second update is dropped
    move->update(1 / 60.0f);
    const Vec2 toHero = hero->getCenterPosition() - crate->getCenterPosition();
    const Vec2 forced = crate->getObjectMovement()->getDirection();
    // Scene y runs down, the movement's y up.
    EXPECT_GT(forced.length(), 0.5f);
    EXPECT_GE(forced.x * toHero.x, 0.0f);
    EXPECT_LE(forced.y * toHero.y, 0.0f);
}

TEST_F(ObjectTemplateMoveTest, RandomMovesTakeEveryTableAngleAndPause) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* crate = play->findObject("Crate A");
    ObjectTemplateMove* move = crate->getObjectTemplateMove();
    auto* random = makeCommand(data::ObjectCommandTemplateMoveData::kMoveTypeRandom);
    random->setRandomMoveDuration300(150);
    random->setRandomMoveStop300(75);
    std::set<int> angles;
    for (int i = 0; i < 64; ++i) {
        move->start(random);
        move->update(0.125f);
        const Vec2 d = crate->getObjectMovement()->getDirection();
        angles.insert(static_cast<int>(std::lround(rimo::getDegreeFromVector(d))) % 360);
    }
    EXPECT_EQ(angles, (std::set<int>{0, 45, 90, 135, 180, 225, 270, 315}));
    // The move of 0.5 s ends in the third update's advance; the fourth stands for the pause of 0.25 s.
    for (int i = 0; i < 3; ++i) move->update(0.125f);
    EXPECT_FALSE(crate->getObjectMovement()->isDirectionForced());
    EXPECT_TRUE(move->getSideFlag());
    // The pause starts advanced twice and is over at the next update, which moves again.
    move->update(0.125f);
    EXPECT_TRUE(crate->getObjectMovement()->isDirectionForced());
    EXPECT_FALSE(move->getSideFlag());
}

TEST_F(ObjectTemplateMoveTest, TheCommandStartsTheMove) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* crate = play->findObject("Crate A");
    ASSERT_NE(crate->getCurrentObjectAction(), nullptr);
    auto* bound = makeCommand(data::ObjectCommandTemplateMoveData::kMoveTypeBound);
    crate->getCurrentObjectAction()->execCommand(bound);
    EXPECT_EQ(crate->getObjectTemplateMove()->getObjCommand(), bound);
    EXPECT_EQ(crate->getObjectTemplateMove()->getState(), ObjectTemplateMove::kStateStart);
    EXPECT_TRUE(crate->getObjectTemplateMove()->isBoundMove());
    // The bounce starts along the object's move direction and heads that way at once.
    crate->getObjectTemplateMove()->update(1 / 60.0f);
    const Vec2 expected = rimo::getVectorFromDirection(crate->getMoveDirection());
    EXPECT_EQ(crate->getObjectTemplateMove()->getDirection(), rimo::getVectorFromDegree(rimo::getDegreeFromVector(expected)));
    EXPECT_TRUE(crate->getObjectMovement()->isDirectionForced());
}

TEST_F(ObjectTemplateMoveTest, ABoundMoveTurnsAwayFromOtherObjectsWalls) {
    // A wall object on one side turns the component along that side's axis, whichever way it points.
    struct Case {
        const char* side;
        bool turnsX;
        bool turnsY;
    } cases[] = {{"left", true, false}, {"right", true, false}, {"up", false, true}, {"down", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        ASSERT_NE(startFixture("two-layers"), nullptr);
        rimo::Object* crate = play->findObject("Crate A");
        rimo::Object* other = play->findObject("Coin A");
        ASSERT_TRUE(crate && other);
        ObjectTemplateMove* move = crate->getObjectTemplateMove();
        crate->getObjectMovement()->setDirection(Vec2(1, 1).getNormalized());
        move->start(makeCommand(data::ObjectCommandTemplateMoveData::kMoveTypeBound));
        move->update(0.0f);
        const Vec2 before = move->getDirection();
        ASSERT_GT(before.x, 0.0f);
        ASSERT_GT(before.y, 0.0f);
        const std::string side = c.side;
        cocos2d::__Array* list = side == "left"    ? crate->getLeftWallObjectList()
                                 : side == "right" ? crate->getRightWallObjectList()
                                 : side == "up"    ? crate->getUpWallObjectList()
                                                   : crate->getDownWallObjectList();
        list->addObject(other);
        move->update(0.0f);
        const Vec2 after = move->getDirection();
        EXPECT_FLOAT_EQ(after.x, c.turnsX ? -before.x : before.x);
        EXPECT_FLOAT_EQ(after.y, c.turnsY ? -before.y : before.y);
    }
}
