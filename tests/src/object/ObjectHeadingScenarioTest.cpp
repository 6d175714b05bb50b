// A rover driven as a tank whose picture is one drawing turned toward its heading: the drawing (drawn facing
// right) turns with the heading, and the display and move directions are the heading's keypad direction.
#include <GLFW/glfw3.h>

#include <cmath>

#include "../scene/SceneFixture.h"
#include "data/JsonReader.h"
#include "data/object/ObjectMoveDispDirectionSettingData.h"
#include "geometry/Helpers.h"
#include "object/ObjectMovement.h"

class RoverHeading : public SceneFixture {};

TEST_F(RoverHeading, TheTurnedDrawingFollowsTheHeading) {
    ASSERT_NE(startFixture("directions"), nullptr);
    rimo::Object* rover = play->findObject(1);
    ASSERT_NE(rover, nullptr);
    ASSERT_NE(rover->getPlayer(), nullptr);
    // Forward held, then the right turn as well: 3 degrees a frame clockwise from up.
    play->pressKey(play->frame() + 1, GLFW_KEY_UP);
    play->step(2);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    struct Row {
        int turned;  // frames of turning
        float heading;
        int direction;
    };
    const Row rows[] = {{1, 3, 8}, {5, 15, 8}, {20, 60, 9}, {40, 120, 3}};
    int turned = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.turned);
        play->step(row.turned - turned);
        turned = row.turned;
        const float degree = rimo::getDegreeFromVector(rover->getObjectMovement()->getDirection());
        ASSERT_NEAR(degree, row.heading, 1e-3);
        EXPECT_TRUE(rover->isAutoGeneration());
        // The drawing faces right: the node turns by the heading less a quarter turn.
        EXPECT_NEAR(rover->getPlayer()->getAutoGenerationRotation(), std::fmod(row.heading + 270.0f, 360.0f), 1e-3);
        EXPECT_EQ(rover->getDispDirection(), row.direction);
        EXPECT_EQ(rover->getMoveDirection(), row.direction);
    }
}

TEST_F(RoverHeading, ADrawnPictureTurnsWhenTheHeadingDoes) {
    ASSERT_NE(startFixture("directions"), nullptr);
    rimo::Object* rover = play->findObject("Drawn rover");
    ASSERT_NE(rover, nullptr);
    ASSERT_NE(rover->getPlayer(), nullptr);
    auto shownBits = [&] {
        rimo::data::DirectionData* record = rover->getPlayer()->getCurrentDirectionData();
        return record ? record->getDirectionBit() : 0;
    };
    // Each row: the heading the movement took this frame, after the one before.
    struct Row {
        const char* name;
        cocos2d::Vec2 heading;
        int direction;
        int shown;
    };
    const Row rows[] = {{"left", {-1, 0}, 4, 1 << 4}, {"up-left", {-0.7071f, 0.7071f}, 7, 1 << 4},
                        {"right", {1, 0}, 6, 1 << 6}};
    cocos2d::Vec2 before = rover->getObjectMovement()->getDirection();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rover->getObjectMovement()->setDirection(row.heading);
        rover->updateTankCarDirections(before);
        before = row.heading;
        EXPECT_FALSE(rover->isAutoGeneration());
        EXPECT_EQ(rover->getMoveDirection(), row.direction);
        EXPECT_EQ(shownBits(), row.shown);
        play->step();
        EXPECT_EQ(shownBits(), row.shown);
    }
}

TEST_F(RoverHeading, TheDirectionSettingsKeysTurnARotatedDrawing) {
    ASSERT_NE(startFixture("directions"), nullptr);
    rimo::Object* rover = play->findObject(1);
    ASSERT_NE(rover, nullptr);
    // Walking normally, with the direction setting's right key on operation key 1 (Z) in its action 1.
    rimo::data::ObjectData* type = rover->getObjectData();
    type->setMoveType(rimo::data::ObjectData::kMoveTypeNormal);
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"upOperationKeyId": -1, "downOperationKeyId": -1, "leftOperationKeyId": -1, "rightOperationKeyId": 1,
            "actionInfoList": [{"id": 1, "actionId": 1, "disabled": false}]})",
        doc));
    type->setMoveDispDirectionSetting(rimo::data::ObjectMoveDispDirectionSettingData::create(doc));
    play->step(2);
    ASSERT_TRUE(rover->isAutoGeneration());
    const int facing = rover->getDispDirection();
    ASSERT_NE(facing, 6);
    struct Row {
        const char* name;
        bool flag;
        int direction;
    };
    const Row rows[] = {{"setting off", false, facing}, {"setting on", true, 6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        type->setMoveDispDirectionSettingFlag(row.flag);
        play->pressKey(play->frame() + 1, GLFW_KEY_Z);
        play->releaseKey(play->frame() + 2, GLFW_KEY_Z);
        play->step(3);
        EXPECT_EQ(rover->getDispDirection(), row.direction);
    }
}
