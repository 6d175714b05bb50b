// Tile gimmick settings applied to an object of the sample that touches the tiles, and the movement values
// they hand to its movement.
#include <algorithm>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "collision/GimmickTouch.h"
#include "data/object/PlayObjectData.h"
#include "data/project/OthersData.h"
#include "data/project/ProjectData.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"
#include "scene/Tile.h"
#include "scene/TileMap.h"

namespace gimmick_touch_test {

class SettingsTile : public rimo::Tile {
public:
    static SettingsTile* make(const std::string& settings) {
        auto* tile = new SettingsTile();
        tile->autorelease();
        rimo::data::JsonDocument doc;
        EXPECT_TRUE(rimo::data::JsonReader::parse(settings, doc)) << settings;
        tile->_settings = rimo::data::TileData::create(doc);
        tile->_settings->retain();
        tile->setTileData(tile->_settings);
        return tile;
    }
    ~SettingsTile() override { _settings->release(); }

private:
    rimo::data::TileData* _settings = nullptr;
};

class PlainTile : public rimo::Tile {};

class GimmickTouch : public SceneFixture {
protected:
    // The movement of the first object of the sample's stage, which is its owner.
    rimo::ObjectMovement* firstObjectMovement(rimo::Object*& owner) {
        rimo::Scene* scene = startSample();
        if (!scene) return nullptr;
        owner = static_cast<rimo::Object*>(scene->getObjectAll(rimo::SceneLayer::kTypeScene)->getObjectAtIndex(0));
        return owner->getObjectMovement();
    }
};

} // namespace gimmick_touch_test
using namespace gimmick_touch_test;

TEST_F(GimmickTouch, AppliesEachRecordOnceAndADeathWaitsForTheLateUpdate) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    cocos2d::__Array* objects = scene->getObjectAll(rimo::SceneLayer::kTypeScene);
    ASSERT_GT(objects->count(), 0);
    auto* owner = static_cast<rimo::Object*>(objects->getObjectAtIndex(0));
    rimo::data::PlayObjectData* play = owner->getPlayObjectData();
    const double maxHp = owner->getObjectData()->getMaxHp();
    play->setHp(1);
    auto* hurt = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": 0, "hpChanged": true, "hpChange": 2})");
    auto* other = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": 1, "hpChanged": true, "hpChange": 50})");
    auto* tiles = cocos2d::__Array::create();
    tiles->addObject(hurt);
    tiles->addObject(hurt); // the same record a second time is not applied again
    tiles->addObject(other); // another condition type
    rimo::applyTileGimmicks(owner, tiles, 0, nullptr);
    EXPECT_DOUBLE_EQ(play->getHp(), std::min(3.0, maxHp));

    auto* deadly = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": 0, "getDead": true})");
    tiles = cocos2d::__Array::create();
    tiles->addObject(deadly);
    tiles->addObject(hurt);
    play->setHp(1);
    rimo::applyTileGimmicks(owner, tiles, 0, nullptr);
    // Still in its layer; the walk stopped at the deadly tile.
    EXPECT_TRUE(owner->getLateRemove());
    EXPECT_NE(owner->getParent(), nullptr);
    EXPECT_DOUBLE_EQ(play->getHp(), 1);
}

TEST_F(GimmickTouch, TheTilesMovementValuesReachTheMovementAndGoBackAfterTheNextUpdate) {
    rimo::Object* owner = nullptr;
    rimo::ObjectMovement* m = firstObjectMovement(owner);
    ASSERT_NE(m, nullptr);
    const float slipBase = m->getWallSlip()->getBase();
    auto* tile = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": 0,
        "moveSpeedChanged": true, "moveSpeedChange": 3.5, "jumpChanged": true, "jumpChange": 2,
        "moveXFlag": true, "moveX": 1.5, "moveYFlag": true, "moveY": -2,
        "slipChanged": true, "slipChange": 40, "gravityEffectChanged": true, "gravityEffectChange": 25,
        "physicsFriction": 0.7})");
    auto* tiles = cocos2d::__Array::create();
    tiles->addObject(tile);
    owner->resetWallEffectValues();
    rimo::applyTileGimmicks(owner, tiles, 0, nullptr);
    EXPECT_FLOAT_EQ(m->getWallMoveSpeed()->getValue(), 3.5f);
    EXPECT_FLOAT_EQ(m->getWallJump()->getValue(), 2.0f);
    EXPECT_FLOAT_EQ(m->getWallMoveX(), 1.5f);
    EXPECT_FLOAT_EQ(m->getWallMoveY(), -2.0f);
    // 40 % of the way from the object's own slip to full slip.
    EXPECT_FLOAT_EQ(m->getWallSlip()->getValue(), (100.0f - slipBase) * 0.4f + slipBase);
    EXPECT_FLOAT_EQ(m->getWallGravityEffect()->getValue(), 25.0f);
    // The friction only for an object that physics moves; the sample's objects aren't.
    EXPECT_FLOAT_EQ(m->getWallFriction()->getValue(), m->getWallFriction()->getBase());

    // Reset before the wall step: the push stops at once, the rest after the movement's next update.
    owner->resetWallEffectValues();
    EXPECT_FLOAT_EQ(m->getWallMoveX(), 0.0f);
    EXPECT_FLOAT_EQ(m->getWallMoveSpeed()->getValue(), 3.5f);
    m->update(1.0f / 60);
    for (rimo::ObjectMovement::Value* value :
         {m->getWallMoveSpeed(), m->getWallJump(), m->getWallSlip(), m->getWallGravityEffect()}) {
        EXPECT_FLOAT_EQ(value->getValue(), value->getBase());
    }
}

TEST_F(GimmickTouch, AFloorThatPushesCarriesTheStandingPlayerOnlyWhileItPushes) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->step(30);
    const cocos2d::Vec2 rest = play->position(player);
    auto* conveyor = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": 0, "moveXFlag": true,
        "moveX": 2})");
    // Every tile of the stage's floor pushes.
    auto* map = static_cast<rimo::TileMap*>(play->scene()->getSceneLayer(1)->getTileMapList()->getObjectAtIndex(0));
    std::vector<rimo::Tile*> floor;
    for (int c = 0; c < 40; ++c) {
        for (int r = 0; r < 20; ++r) {
            if (rimo::Tile* t = map->getTile(c, r)) {
                t->setTileData(conveyor->getTileData());
                floor.push_back(t);
            }
        }
    }
    ASSERT_FALSE(floor.empty());
    play->step(30);
    const cocos2d::Vec2 pushed = play->position(player);
    EXPECT_GT(pushed.x, rest.x + 40);
    EXPECT_NEAR(pushed.y, rest.y, 1.0f);
    for (rimo::Tile* t : floor) t->setTileData(nullptr);
    play->step(2);
    const cocos2d::Vec2 stopped = play->position(player);
    play->step(30);
    EXPECT_EQ(play->position(player), stopped);
}

// The torch's animation has no wall areas; the player's has.
// A player placed inside the tile also touches its walls, so only the torch shows that settings for
// touching walls stay out.
struct OverlapCase {
    const char* object;
    bool withTouchCase;
};
class OverlapGimmicks : public GimmickTouch, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapGimmicks, AnObjectTakesTheOverlapGimmicksOfTheTileAtItsCentre) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* torch = play->findObject(GetParam().object);
    ASSERT_NE(torch, nullptr);
    auto* map = static_cast<rimo::TileMap*>(play->scene()->getSceneLayer(1)->getTileMapList()->getObjectAtIndex(0));
    rimo::Tile* tile = nullptr;
    for (int c = 10; c < 40 && !tile; ++c) {
        for (int r = 0; r < 20 && !tile; ++r) tile = map->getTile(c, r);
    }
    ASSERT_NE(tile, nullptr);
    struct Case {
        int conditionType;
        double attribute;
    };
    // Only the settings for objects over the tile apply; those for touching its walls don't.
    const Case cases[] = {{0, -1}, {1, 7}};
    for (const Case& c : cases) {
        if (c.conditionType == 0 && !GetParam().withTouchCase) continue;
        SCOPED_TRACE(c.conditionType);
        auto* over = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": )" +
                                        std::to_string(c.conditionType) +
                                        R"(, "areaAttributeFlag": true, "areaAttribute": 7})");
        tile->setTileData(over->getTileData());
        torch->getPlayObjectData()->setSystemVariableData(rimo::data::AreaAttributeId, -1);
        // The torch's centre on the middle of the tile (32-pixel tiles, scene rows from the top).
        const cocos2d::Vec2 middle(tile->getTileX() * 32 + 16, tile->getTileY() * 32 + 16);
        torch->setPosition(torch->getPosition() + (middle - torch->getCenterPosition()));
        play->step(1);
        EXPECT_EQ(play->objectVariable(torch, rimo::data::AreaAttributeId), c.attribute);
        // Three tiles higher the object is out of the area again.
        torch->setPosition(torch->getPosition() + cocos2d::Vec2(0, -96));
        play->step(1);
        EXPECT_EQ(play->objectVariable(torch, rimo::data::AreaAttributeId), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWallAreas, OverlapGimmicks, 
                         ::testing::Values(OverlapCase{"Torch", true}, OverlapCase{"Player", false}));

TEST_F(GimmickTouch, ASlopesMovementValuesReachTheMovementOfTheObjectsItConcerns) {
    rimo::Object* owner = nullptr;
    rimo::ObjectMovement* m = firstObjectMovement(owner);
    ASSERT_NE(m, nullptr);
    const float jumpBase = m->getWallJump()->getBase();
    struct Case {
        const char* groups;
        float moveSpeed, moveX, gravityEffect;
    };
    const Case cases[] = {
        // A slope for every group.
        {"-1", 2.5f, -1.0f, 40.0f},
        // A slope for a group the object isn't in leaves the values alone.
        {"0", m->getWallMoveSpeed()->getBase(), 0.0f, m->getWallGravityEffect()->getBase()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        owner->resetWallEffectValues();
        m->update(1.0f / 60);
        rimo::data::JsonDocument doc;
        const std::string text = std::string(R"({"startX": 0, "startY": 0, "endX": 64, "endY": 32, "objectGroupBit": )") +
                                 c.groups + R"(, "moveSpeedChanged": true, "moveSpeedChange": 2.5, "jumpChanged": false,
            "jumpChange": 9, "moveXFlag": true, "moveX": -1, "gravityEffectChanged": true, "gravityEffectChange": 40})";
        ASSERT_TRUE(rimo::data::JsonReader::parse(text, doc));
        rimo::Slope* slope = rimo::Slope::create(cocos2d::Vec2(0, 0), cocos2d::Vec2(64, 32), false, false);
        ASSERT_NE(slope, nullptr);
        slope->setSlopeData(rimo::data::OthersSlopeData::create(doc));
        ASSERT_NE(slope->getSlopeData(), nullptr);
        auto* slopes = cocos2d::__Array::create();
        slopes->addObject(slope);
        rimo::applySlopeGimmicks(owner, slopes);
        EXPECT_FLOAT_EQ(m->getWallMoveSpeed()->getValue(), c.moveSpeed);
        EXPECT_FLOAT_EQ(m->getWallMoveX(), c.moveX);
        EXPECT_FLOAT_EQ(m->getWallGravityEffect()->getValue(), c.gravityEffect);
        EXPECT_FLOAT_EQ(m->getWallJump()->getValue(), jumpBase);
    }
}

TEST_F(GimmickTouch, OnlyATileOfALayerInFrontCoversTheObjectItLiesOver) {
    rimo::Object* owner = nullptr;
    ASSERT_NE(firstObjectMovement(owner), nullptr);
    const int own = owner->getLayerId();
    struct Case {
        int conditionType;
        int tileLayer;
        bool covered;
    };
    const Case cases[] = {{1, own - 1, true}, {1, own, false}, {1, own + 1, false}, {0, own - 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.conditionType << " " << c.tileLayer);
        // Plain tiles with no settings count as well.
        auto* tile = new PlainTile();
        tile->autorelease();
        tile->setLayerId(c.tileLayer);
        auto* tiles = cocos2d::__Array::create();
        tiles->addObject(tile);
        owner->setOverlapFlags(0);
        rimo::applyTileGimmicks(owner, tiles, c.conditionType, nullptr);
        EXPECT_EQ((owner->getOverlapFlags() & rimo::Object::OVERLAP_EFFECT_TARGET_TILE) != 0, c.covered);
    }
}

TEST_F(GimmickTouch, AGimmickTileUnderAnObjectsCentreIsMarkedLainOnForItsTargetGroupsOnly) {
    // The sample's coin block (tile 5, 7 of the gimmick tileset) and the torch, which has no wall areas.
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* torch = play->findObject("Torch");
    ASSERT_NE(torch, nullptr);
    auto* map = static_cast<rimo::TileMap*>(play->scene()->getSceneLayer(1)->getTileMapList()->getObjectAtIndex(0));
    rimo::Tile* block = map->getTile(5, 7);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->getTileData(), nullptr);
    // A trigger kind that never fires: the block stays as it is and its mark stands.
    block->getTileData()->setPlayerMoveType(9);
    const int torchGroup = 1 << torch->getObjectData()->getGroup();
    struct Case {
        int targets;
        bool marked;
    } cases[] = {{torchGroup, true}, {~torchGroup, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets);
        block->getTileData()->setGimmickTargetObjectGroupBit(c.targets);
        block->setObjectOverlapped(false);
        // The torch's centre on the middle of the block (32-pixel tiles, scene rows from the top).
        const cocos2d::Vec2 middle(5 * 32 + 16, 7 * 32 + 16);
        torch->setPosition(torch->getPosition() + (middle - torch->getCenterPosition()));
        play->step(1);
        EXPECT_EQ(block->getObjectOverlapped(), c.marked);
        torch->setPosition(torch->getPosition() + cocos2d::Vec2(0, -96));
        play->step(1);
    }
}

TEST_F(GimmickTouch, TheCentreLookAfterTheOverlapWalkFindsWhatALookAloneFinds) {
    // The overlap walk keeps the aimed tiles it passes for the look at the corrected centre; that look must
    // find the same tiles as one that walks the layers itself, at the walk's point and away from it.
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* torch = play->findObject("Torch");
    ASSERT_NE(torch, nullptr);
    ASSERT_NE(torch->getPlayer(), nullptr);
    auto* map = static_cast<rimo::TileMap*>(play->scene()->getSceneLayer(1)->getTileMapList()->getObjectAtIndex(0));
    rimo::Tile* block = map->getTile(5, 7);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->getTileData(), nullptr);
    block->getTileData()->setPlayerMoveType(9);
    block->getTileData()->setGimmickTargetObjectGroupBit(1 << torch->getObjectData()->getGroup());
    cocos2d::__Dictionary* layers = play->scene()->getSceneLayerList();
    const rimo::data::ProjectData* project = rimo::data::ProjectData::getCurrent();
    ASSERT_NE(project, nullptr);
    // Corrections (engine axes) that take the torch's centre onto the block's middle, and three tiles above.
    const cocos2d::Vec2 centre = torch->getPlayer()->getCenterNodePosition();
    const cocos2d::Rect blockRect = block->convertToLayerSpaceRect();
    const cocos2d::Vec2 onBlock = cocos2d::Vec2(blockRect.getMidX(), blockRect.getMidY()) - centre;
    const cocos2d::Vec2 above = onBlock + cocos2d::Vec2(0, 96);
    auto pointOf = [&centre](const cocos2d::Vec2& correction) {
        return cocos2d::Vec2(rimo::snapPosition(centre.x + correction.x), rimo::snapPosition(centre.y + correction.y));
    };
    auto alone = [&](const cocos2d::Vec2& correction) {
        std::vector<rimo::Tile*> tiles;
        rimo::forgetCentreLook();
        rimo::collectAimedCentreTiles(torch, pointOf(correction), layers, project, tiles);
        return tiles;
    };
    const std::vector<rimo::Tile*> atBlock = alone(onBlock);
    ASSERT_NE(std::find(atBlock.begin(), atBlock.end(), block), atBlock.end());
    const std::vector<rimo::Tile*> atAbove = alone(above);
    EXPECT_EQ(std::find(atAbove.begin(), atAbove.end(), block), atAbove.end());
    struct Case {
        cocos2d::Vec2 walk;
        cocos2d::Vec2 look;
        const std::vector<rimo::Tile*>* expected;
    } cases[] = {{onBlock, onBlock, &atBlock}, {above, above, &atAbove}, {onBlock, above, &atAbove},
                 {above, onBlock, &atBlock}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.walk.y << " " << c.look.y);
        rimo::applyOverlapTileGimmicks(torch, c.walk, false);
        std::vector<rimo::Tile*> tiles;
        rimo::collectAimedCentreTiles(torch, pointOf(c.look), layers, project, tiles);
        EXPECT_EQ(tiles, *c.expected);
        // Taken once: a second look walks again and finds the same.
        tiles.clear();
        rimo::collectAimedCentreTiles(torch, pointOf(c.look), layers, project, tiles);
        EXPECT_EQ(tiles, *c.expected);
    }
}
