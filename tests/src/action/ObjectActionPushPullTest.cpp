// Push/pull and back-and-forth on the scene-commands fixture: Mover at the left, Near 200 pixels to its right,
// Far 200 below Near. Positions are scene coordinates (y down).
#include "SceneCommandsFixture.h"
#include "geometry/Helpers.h"
#include "object/ObjectMovement.h"

using cocos2d::Vec2;

namespace {

using PushPullCommands = SceneCommandsScene;

// The fixed text ends in a comma, so fields must hold at least one JSON member and no trailing
// comma. Group 2 is set here; a test that needs another group has to build its own record.
rimo::data::ObjectCommandData* pushPull(const std::string& fields) {
    return sceneCommand<rimo::data::ObjectCommandObjectPushPullData>(
        5, "objectPushPull", R"("targettingType": 0, "targetObjectGroup": 2, )" + fields);
}

// Compares x and y separately with a tolerance of 0.01, since positions are floats built up by
// repeated movement.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

} // namespace

// The cases run in order on one scene and their pushes add up, so a new case must allow for where
// the earlier ones left Near and Far. Angles count clockwise from up: 90 pushes right, 180 down,
// 270 left. In the falloff case Near is halfway between 100 and 0 percent, so a strength of 10
// moves it 5.
TEST_F(PushPullCommands, TargetsInsideTheAreaArePushedAlongTheEffectDirection) {
    struct Case {
        const char* name;
        std::string fields;
        // Expected displacement over the command and the one frame after it, not a final position.
        Vec2 nearMove, farMove;
        // Expected keep flag from run. It is about the command's life, not about hits: an area
        // that reaches nobody still keeps the command, while a one-time push that does move Near
        // ends it.
        bool keep;
    } const cases[] = {
        // Near stands 200 pixels from the base point, half the area's length.
        {"the strength falls off with the distance",
         R"("angle": 90, "rectangle": true, "rectangleDistance": 400, "rectangleHeight": 40, "effectDirection": 90, "effectValue": 10,
            "distanceEffect": true, "nearValue": 100, "farValue": 0)", {5, 0}, {0, 0}, true},
        {"a rectangle to the right reaches Near only",
         R"("angle": 90, "rectangle": true, "rectangleDistance": 250, "rectangleHeight": 40, "effectDirection": 90,
            "effectValue": 10)", {10, 0}, {0, 0}, true},
        {"once only", R"("angle": 90, "rectangle": true, "rectangleDistance": 250, "rectangleHeight": 40, "effectDirection": 180,
            "effectValue": 6, "oneTimeEffect": true)", {0, 6}, {0, 0}, false},
        {"a fan down and to the right reaches both",
         R"("angle": 135, "rectangle": false, "circleDistance": 400, "arcAngle": 120, "effectDirection": 270,
            "effectValue": 4)", {-4, 0}, {-4, 0}, true},
        {"an area reaching nobody", R"("angle": 270, "rectangle": true, "rectangleDistance": 80, "rectangleHeight": 40, "effectValue": 10)", {0, 0}, {0, 0},
         true},
        {"a base connection the frame lacks ends the command",
         R"("angle": 90, "rectangle": true, "rectangleDistance": 250, "rectangleHeight": 40, "effectValue": 10, "effectRangeBaseConnect": true,
            "effectRangeBaseConnectId": 77)", {0, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh before the command runs, because earlier cases have already displaced the
        // objects.
        const Vec2 nearBefore = near->getCenterPosition(), farBefore = far->getCenterPosition();
        EXPECT_EQ(run(pushPull(c.fields)).keep, c.keep);
        play->step(1);
        expectNear(near->getCenterPosition() - nearBefore, c.nearMove);
        expectNear(far->getCenterPosition() - farBefore, c.farMove);
        // These frames pass before the next case takes its starting positions, so movement in them
        // counts for neither case.
        play->step(2);
    }
}

TEST_F(PushPullCommands, TheActingObjectIsNeverItsOwnTargetAndMissingConnectionsEndTheCommand) {
    // Every object is a target here, Mover included; its area starts at its own centre.
    struct Case {
        const char* name;
        std::string fields;
        Vec2 nearMove;
        bool keep;
    } const cases[] = {
        {"Mover skips itself", R"("effectDirectionType": 0, "effectDirection": 90)", {10, 0}, true},
        {"along the way Mover faces", R"("effectDirectionType": 1)", {10, 0}, true},
        {"from a connection point the frame lacks", R"("effectDirectionType": 2, "connectId": 77)", {0, 0}, false},
        {"an area turned by a connection point the frame lacks",
         R"("directionType": 2, "connectId": 77, "effectDirectionType": 0, "effectDirection": 90)", {0, 0}, false},
    };
    // Keypad direction 6 is right. The case with effectDirectionType 1 names no angle and gets its
    // expected move of (10, 0) from this.
    mover->setDispDirection(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 moverBefore = mover->getCenterPosition(), nearBefore = near->getCenterPosition();
        // Built without pushPull, which would fix the target group to 2 and so never put Mover
        // among the candidates.
        EXPECT_EQ(run(sceneCommand<rimo::data::ObjectCommandObjectPushPullData>(
                          5, "objectPushPull",
                          R"("targettingType": 0, "targetObjectGroup": -1, "angle": 90, "rectangle": true,
                             "rectangleDistance": 250, "rectangleHeight": 40, "effectValue": 10, )" +
                              c.fields))
                      .keep,
                  c.keep);
        play->step(1);
        expectNear(mover->getCenterPosition() - moverBefore, {0, 0});
        expectNear(near->getCenterPosition() - nearBefore, c.nearMove);
        play->step(2);
    }
}

// The 180 pass is the counterpart: the same rectangle turned downwards must leave Near where it
// is, which shows that the angle of 0 does the reaching.
TEST_F(PushPullCommands, AnAngleOfZeroReachesUpwards) {
    // Far runs the command: Near stands 200 pixels straight above it.
    rimo::ObjectAction* own = far->getCurrentObjectAction();
    ASSERT_NE(own, nullptr);
    for (int angle : {0, 180}) {
        SCOPED_TRACE(angle);
        const Vec2 before = near->getCenterPosition();
        // Executed on Far's own action, so Far is the acting object and the area extends from it.
        own->execCommand(pushPull(R"("angle": )" + std::to_string(angle) +
                                  R"(, "rectangle": true, "rectangleDistance": 250, "rectangleHeight": 40, "effectDirection": 90,
                                     "effectValue": 8)"));
        play->step(1);
        expectNear(near->getCenterPosition() - before, angle == 0 ? Vec2(8, 0) : Vec2(0, 0));
    }
}

TEST_F(PushPullCommands, AKeptPushRunsEveryFrameUntilTheActionChanges) {
    rimo::ObjectAction* idle = action();
    const Vec2 before = near->getCenterPosition();
    // Put into the action's own command list instead of being run once, so the frame update
    // executes it. The length of 600 keeps Near inside the area while it drifts from 200 to 212
    // pixels away.
    idle->getObjCommandList()->addObject(pushPull(
        R"("angle": 90, "rectangle": true, "rectangleDistance": 600, "rectangleHeight": 40, "effectDirection": 90,
           "effectValue": 3)"));
    play->step(4);
    // Four frames at 3 pixels each give 12.
    EXPECT_NEAR(near->getCenterPosition().x - before.x, 12.0f, 0.01f);
    // A new action runs its own list: the push stops.
    mover->playAction(2, -1, -1);
    play->step(1);
    // Sampled one frame after the switch, so only movement beyond that frame would fail the test.
    // A push still running would add 9 pixels over the next three frames.
    const float stopped = near->getCenterPosition().x;
    play->step(3);
    EXPECT_FLOAT_EQ(near->getCenterPosition().x, stopped);
}

TEST_F(PushPullCommands, BackAndForthSetsTheInputDirectionAndReplaysTheAction) {
    struct Case {
        // moveType gives the vertical part (1 up, 2 down) and turnType the horizontal one (1
        // right, 2 left), with 0 for none. Together they form a keypad direction: up and right is
        // 9, down and left is 1, neither is 0.
        int moveType, turnType, direction;
    } const cases[] = {{1, 0, 8}, {1, 1, 9}, {2, 2, 1}, {0, 2, 4}, {0, 0, 0}, {2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        run(sceneCommand<rimo::data::ObjectCommandForthBackMoveTurnData>(
            39, "forthBackMoveTurn",
            R"("directionId": -2, "moveType": )" + std::to_string(c.moveType) + R"(, "turnType": )" +
                std::to_string(c.turnType)));
        EXPECT_EQ(mover->getInputDirectionId(), c.direction);
        // The movement holds the direction as a vector, which has to agree with the id on the
        // object.
        EXPECT_EQ(mover->getObjectMovement()->getInputDirection(), rimo::getVectorFromDirection(c.direction));
        EXPECT_EQ(mover->getCurrentObjectAction()->getId(), 1);
    }
    // Any other direction id names the animation direction to show: 2 is the motion's left-facing one.
    run(sceneCommand<rimo::data::ObjectCommandForthBackMoveTurnData>(
        39, "forthBackMoveTurn", R"("directionId": 2, "moveType": 1, "turnType": 0)"));
    play->step(1);
    // The result is keypad 4, left. Had the 2 been read as a keypad direction, it would have meant
    // down.
    EXPECT_EQ(mover->calcDispDirection(nullptr), 4);
}
