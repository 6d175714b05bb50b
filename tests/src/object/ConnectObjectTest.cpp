// Connected objects on the carrier of the connected-objects stage. The carrier stands at scene (200, 200)
// (the foot of its 32 x 32 picture, which spans x 184..216, y 168..200); its connection point 3 is at (28, 8)
// of the picture, so at (212, 176). The lamp (setting 1) sits on that point plus (4, 2); the shield (setting
// 2, the carrier's switch 2000) hangs from the carrier as a child, (6, 0) from it, drawn behind it.
#include "object/ConnectObject.h"

#include <memory>
#include <string>

#include "../scene/SceneFixture.h"
#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"
#include "base/AutoreleasePool.h"
#include "data/JsonReader.h"
#include "data/object/ObjectConnectSettingData.h"
#include "data/object/ObjectData.h"
#include "scene/SceneLayer.h"

using cocos2d::Vec2;

namespace {

constexpr int kLamp = 2;
constexpr int kShield = 3;

} // namespace

class ConnectObjectTest : public SceneFixture {
protected:
    void SetUp() override {
        objectsBefore = rimo::Object::_objectCount;
        ASSERT_NE(startFixture("connected-objects"), nullptr);
        carrier = play->findObject("Carrier");
        ASSERT_NE(carrier, nullptr);
    }
    rimo::ConnectObject* connected(int typeId) const {
        return dynamic_cast<rimo::ConnectObject*>(play->findObject(typeId));
    }
    // Sets the carrier's switch 2000 as a switch command does.
    void setShieldSwitch(bool on) {
        carrier->getPlayObjectData()->getSwitchData(2000)->setValue(on);
        GameManager::getInstance()->updateObjectVariableAndSwitch();
    }

    // Saves to slot 1, then loads it with the bits (15: the scene made again).
    void saveAndLoad(int bits) {
        using rimo::data::PlayData;
        GameManager* game = GameManager::getInstance();
        game->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(1);
        game->getPlayData()->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
        play->step(1);
        game->setLoadBit(bits);
        game->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
        play->step(2);
    }
    // A second carrier, made as a command makes one (no scene part), at p.
    rimo::Object* addCarrier(const Vec2& p) {
        rimo::SceneLayer* layer = carrier->getSceneLayer();
        rimo::Object* made = rimo::Object::create(layer, 1, -1, p, Vec2(1, 1), 0.0f, -1, -1, -1, -1);
        if (!made) return nullptr;
        made->initialize(layer->getScene(), layer);
        layer->addObject(made);
        return made;
    }
    // What base carries of the type, connected.
    std::vector<rimo::ConnectObject*> carriedBy(rimo::Object* base, int typeId) const {
        std::vector<rimo::ConnectObject*> out;
        for (rimo::Object* object : play->objects()) {
            auto* joined = dynamic_cast<rimo::ConnectObject*>(object);
            if (joined && joined->isConnected() && joined->getConnectBaseObject() == base &&
                static_cast<int>(object->getObjectData()->getId()) == typeId)
                out.push_back(joined);
        }
        return out;
    }
    int countOf(int typeId) const {
        int n = 0;
        for (rimo::Object* object : play->objects()) n += static_cast<int>(object->getObjectData()->getId()) == typeId;
        return n;
    }

    rimo::Object* carrier = nullptr;
    int objectsBefore = 0;
};

TEST_F(ConnectObjectTest, TheLampSitsOnTheConnectionPointInEveryFrame) {
    rimo::ConnectObject* lamp = connected(kLamp);
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->isConnected());
    EXPECT_EQ(lamp->getConnectBaseObject(), carrier);
    EXPECT_EQ(lamp->getConnectionId(), 3);
    EXPECT_EQ(lamp->getPosition(), Vec2(216, 178));
    // Each row is one frame: the carrier is moved, turned about its position (clockwise), mirrored, faced
    // another way, or shows a motion without the point; the lamp is where the row says after that frame.
    struct Frame {
        const char* name;
        Vec2 at;
        float rotation;
        float scaleX;
        int facing;  // keypad
        int action;
        Vec2 lamp;
    };
    const Frame frames[] = {
        {"moved", Vec2(230, 150), 0, 1, 6, 1, Vec2(246, 128)},
        {"moved on", Vec2(233, 150), 0, 1, 6, 1, Vec2(249, 128)},
        // The point (12, -24) from the position turns to (24, 12), then to (-12, 24).
        {"turned 90", Vec2(200, 200), 90, 1, 6, 1, Vec2(228, 214)},
        {"turned 180", Vec2(200, 200), 180, 1, 6, 1, Vec2(192, 226)},
        {"mirrored", Vec2(200, 200), 0, -1, 6, 1, Vec2(192, 178)},
        {"facing left: x adjustment mirrored", Vec2(200, 200), 0, 1, 4, 1, Vec2(208, 178)},
        {"facing down: y adjustment negated", Vec2(200, 200), 0, 1, 2, 1, Vec2(216, 174)},
        {"facing down-left: both", Vec2(200, 200), 0, 1, 1, 1, Vec2(208, 174)},
        {"no point in the frame: the centre", Vec2(200, 200), 0, 1, 6, 2, Vec2(204, 186)},
        {"the point again", Vec2(200, 200), 0, 1, 6, 1, Vec2(216, 178)},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        carrier->setPosition(f.at);
        carrier->setRotation(f.rotation);
        carrier->setScale(Vec2(f.scaleX, 1));
        carrier->playAction(f.action, -1, -1);
        // Faced after the action is played: the carrier's motion is drawn only left and right, so playing
        // it turns a downward display direction back to a drawn one.
        carrier->setDispDirection(f.facing);
        play->step(1);
        EXPECT_NEAR(lamp->getPosition().x, f.lamp.x, 1e-3f);
        EXPECT_NEAR(lamp->getPosition().y, f.lamp.y, 1e-3f);
    }
}

TEST_F(ConnectObjectTest, SettingsThatCannotMakeAnObjectMakeNone) {
    // The fixture's setting 3 names type 99: the first update made only the lamp.
    ASSERT_EQ(carrier->getConnectObjectList()->count(), 1);
    EXPECT_EQ(play->findObject(99), nullptr);
    EXPECT_EQ(rimo::ConnectObject::create(carrier, 3), nullptr);
    EXPECT_EQ(rimo::ConnectObject::create(carrier, 42), nullptr);
    EXPECT_EQ(rimo::ConnectObject::create(nullptr, 1), nullptr);
    // Switch changes do not make the lamp a second time.
    setShieldSwitch(false);
    play->step(2);
    EXPECT_EQ(carrier->getConnectObjectList()->count(), 1);
    int lamps = 0;
    for (rimo::Object* object : play->objects()) lamps += object->getObjectData()->getId() == kLamp ? 1 : 0;
    EXPECT_EQ(lamps, 1);
}

TEST_F(ConnectObjectTest, TheShieldHangsAsAChildBehindTheCarrierWhileItsSwitchIsOn) {
    ASSERT_EQ(connected(kShield), nullptr);
    setShieldSwitch(true);
    rimo::ConnectObject* shield = connected(kShield);
    ASSERT_NE(shield, nullptr);
    // Made at the carrier's foot plus (6, 0), as the carrier's child with that offset.
    EXPECT_EQ(shield->getPosition(), Vec2(206, 200));
    EXPECT_EQ(shield->getOwnParentObject(), carrier);
    EXPECT_TRUE(carrier->getChildrenObjectList()->containsObject(shield));
    EXPECT_EQ(shield->getConnectionId(), -1);
    ASSERT_EQ(carrier->getConnectObjectDispPriorityList()->count(), 2);

    // A child follows its parent's centre (200, 184) plus the offset, mirrored when the carrier faces left.
    struct Frame {
        const char* name;
        Vec2 at;
        int facing;
        Vec2 shield;
    };
    const Frame frames[] = {
        {"in place", Vec2(200, 200), 6, Vec2(206, 184)},
        {"moved", Vec2(260, 120), 6, Vec2(266, 104)},
        {"facing left", Vec2(260, 120), 4, Vec2(254, 104)},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        carrier->setPosition(f.at);
        carrier->setDispDirection(f.facing);
        play->step(1);
        // The offset for this frame is set after the follow: one more frame shows a changed facing.
        play->step(1);
        EXPECT_EQ(shield->getPosition(), f.shield);
        EXPECT_LT(shield->getLocalZOrder(), carrier->getLocalZOrder());
    }

    // Switch off: the shield stays in the scene as an ordinary object and no longer moves with the carrier.
    setShieldSwitch(false);
    EXPECT_FALSE(shield->isConnected());
    EXPECT_EQ(shield->getOwnParentObject(), nullptr);
    EXPECT_EQ(shield->getConnectBaseObject(), nullptr);
    EXPECT_FALSE(carrier->getChildrenObjectList()->containsObject(shield));
    EXPECT_EQ(carrier->getConnectObjectList()->count(), 1);
    EXPECT_EQ(carrier->getConnectObjectDispPriorityList()->count(), 1);
    EXPECT_EQ(connected(kShield), shield);
    const Vec2 left = shield->getPosition();
    carrier->setPosition(100, 100);
    play->step(2);
    EXPECT_EQ(shield->getPosition(), left);

    // On again: a new shield.
    setShieldSwitch(true);
    EXPECT_EQ(carrier->getConnectObjectList()->count(), 2);
}

TEST_F(ConnectObjectTest, ARemovedCarrierLetsItsLampGo) {
    rimo::ConnectObject* lamp = connected(kLamp);
    ASSERT_NE(lamp, nullptr);
    cocos2d::RefPtr<rimo::ConnectObject> keep(lamp);
    const Vec2 at = lamp->getPosition();
    carrier->removeSelf(false, false);
    EXPECT_FALSE(lamp->isConnected());
    EXPECT_EQ(lamp->getConnectBaseObject(), nullptr);
    play->step(2);
    EXPECT_EQ(connected(kLamp), lamp);
    EXPECT_EQ(lamp->getPosition(), at);
}

TEST_F(ConnectObjectTest, TheLampGoesBehindTheCarrierWhileItsPointIsOnTheBackSide) {
    rimo::ConnectObject* lamp = connected(kLamp);
    ASSERT_NE(lamp, nullptr);
    // Motion 3 keeps the point where it was, on the back side.
    struct Frame {
        const char* name;
        int action;
        bool behind;
    };
    const Frame frames[] = {{"front", 1, false}, {"back side", 3, true}, {"front again", 1, false}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        carrier->playAction(f.action, -1, -1);
        play->step(1);
        EXPECT_EQ(lamp->getPosition(), Vec2(216, 178));
        EXPECT_EQ(lamp->getLocalZOrder() < carrier->getLocalZOrder(), f.behind);
    }
}

TEST_F(ConnectObjectTest, ATypeThatWouldCarryItselfMakesNoObject) {
    // Setting 3 names the carrier's own type; then the lamp's type carries a carrier.
    auto* own = static_cast<rimo::data::ObjectConnectSettingData*>(
        carrier->getObjectData()->getConnectSettingList()->objectForKey(3));
    own->setObjectId(1);
    GameManager::getInstance()->updateObjectVariableAndSwitch();
    play->step(2);
    EXPECT_EQ(play->objects().size(), 2u);

    rimo::data::ObjectData* lampType = connected(kLamp)->getObjectData();
    lampType->setConnectSettingFlag(true);
    lampType->setConnectSettingList(carrier->getObjectData()->getConnectSettingList());
    GameManager::getInstance()->updateObjectVariableAndSwitch();
    play->step(2);
    // The lamp would carry a lamp (setting 1) and its own carrier (setting 3): nothing new.
    EXPECT_EQ(play->objects().size(), 2u);
    EXPECT_EQ(connected(kLamp)->getConnectObjectList()->count(), 0);
}

TEST_F(ConnectObjectTest, TheGamesEndFreesTheCarrierAndWhatItCarries) {
    // The carrier keeps its connected objects and each keeps its base: the end must still free them all.
    setShieldSwitch(true);
    play->step(2);
    ASSERT_EQ(play->objects().size(), 3u);
    play.reset();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(rimo::Object::_objectCount, objectsBefore);
}

// A save and its load keep the shield that was let go where it lay, free, and put the carrier's own shield and
// lamp back on the carrier: one of each, however often.
TEST_F(ConnectObjectTest, ALoadKeepsALetGoShieldWhereItLayAndTheCarriedOnesOnTheCarrier) {
    using rimo::data::PlayData;
    // The carrier's switch kept by a save, as a game that keeps its shield on would have it.
    carrier->getPlayObjectData()->getSwitchData(2000)->getSwitchData()->setToBeSaved(true);
    setShieldSwitch(true);
    play->step(2);
    setShieldSwitch(false);
    const Vec2 lay = connected(kShield)->getPosition();
    carrier->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(320);
    play->step(2);
    setShieldSwitch(true);
    play->step(2);
    GameManager* game = GameManager::getInstance();
    game->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(1);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        game->getPlayData()->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
        play->step(1);
        game->setLoadBit(15);
        game->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
        play->step(2);
        carrier = play->findObject("Carrier");
        ASSERT_NE(carrier, nullptr);
        int lamps = 0, free = 0, carried = 0;
        for (rimo::Object* object : play->objects()) {
            const int type = static_cast<int>(object->getObjectData()->getId());
            auto* joined = dynamic_cast<rimo::ConnectObject*>(object);
            const bool onCarrier = joined && joined->isConnected() && joined->getConnectBaseObject() == carrier;
            if (type == kLamp) {
                ++lamps;
                EXPECT_TRUE(onCarrier);
            } else if (type == kShield && onCarrier) {
                ++carried;
            } else if (type == kShield) {
                ++free;
                EXPECT_EQ(object->getPosition(), lay);
            }
        }
        EXPECT_EQ(lamps, 1);
        EXPECT_EQ(carried, 1);
        EXPECT_EQ(free, 1);
    }
}

// A carrier that no scene part placed (made as a command makes one) is made again from the file and carries its
// own lamp, as the placed one does: one lamp on each, however often the game is saved and loaded.
TEST_F(ConnectObjectTest, ACarrierMadeFromTheFileCarriesItsOwnLampOnly) {
    using rimo::data::PlayData;
    ASSERT_NE(addCarrier(Vec2(320, 200)), nullptr);
    play->step(2);
    GameManager* game = GameManager::getInstance();
    game->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(1);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        game->getPlayData()->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
        play->step(1);
        game->setLoadBit(15);
        game->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
        play->step(2);
        int carriers = 0;
        for (rimo::Object* object : play->objects()) {
            if (static_cast<int>(object->getObjectData()->getId()) != 1) continue;
            ++carriers;
            int lamps = 0;
            for (rimo::Object* other : play->objects()) {
                auto* lamp = dynamic_cast<rimo::ConnectObject*>(other);
                if (lamp && lamp->isConnected() && lamp->getConnectBaseObject() == object) ++lamps;
            }
            EXPECT_EQ(lamps, 1);
        }
        EXPECT_EQ(carriers, 2);
        int lamps = 0;
        for (rimo::Object* object : play->objects()) lamps += object->getObjectData()->getId() == kLamp ? 1 : 0;
        EXPECT_EQ(lamps, 2);
    }
}

// The lamp's type carries a shield of its own: after every load the carrier has its lamp and the lamp its
// shield, each with its own instance id, and no more of either.
TEST_F(ConnectObjectTest, ALoadGivesWhatACarriedObjectCarriesItsOwnRecordAtEveryDepth) {
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"id": 1, "name": "Lamp's shield", "objectId": 3,
        "objectSwitch": false, "objectSwitchId": -1, "systemSwitchId": -1, "positionType": 0, "connectionId": -1,
        "adjustX": 0, "adjustY": 0, "childObject": false, "setDirectionToConnectObjectDirection": false,
        "lowerPriority": false})", doc));
    rimo::data::ObjectData* lampType = connected(kLamp)->getObjectData();
    auto* settings = cocos2d::__Dictionary::create();
    settings->setObject(rimo::data::ObjectConnectSettingData::create(doc), 1);
    lampType->setConnectSettingFlag(true);
    lampType->setConnectSettingList(settings);
    GameManager::getInstance()->updateObjectVariableAndSwitch();
    play->step(2);
    ASSERT_EQ(carriedBy(carrier, kLamp).size(), 1u);
    rimo::Object* lamp = carriedBy(carrier, kLamp)[0];
    ASSERT_EQ(carriedBy(lamp, kShield).size(), 1u);
    const int lampId = lamp->getInstanceId();
    const int shieldId = carriedBy(lamp, kShield)[0]->getInstanceId();
    std::unique_ptr<rimo::data::JsonDocument> loaded;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        saveAndLoad(15);
        // The save made after a load writes the records that load read (the common lists aside, whose order a
        // load changes).
        auto saved = std::make_unique<rimo::data::JsonDocument>();
        ASSERT_TRUE(GameManager::getInstance()->getSaveDataFile(*saved));
        if (loaded) {
            for (const char* member : {"initObjDataList", "initEndTakeoverObjList", "playerDataList"})
                EXPECT_TRUE((*saved)[member] == (*loaded)[member]) << member;
            EXPECT_TRUE((*saved)["playData"]["objectList"] == (*loaded)["playData"]["objectList"]);
        }
        loaded = std::move(saved);
        carrier = play->findObject("Carrier");
        ASSERT_NE(carrier, nullptr);
        ASSERT_EQ(carriedBy(carrier, kLamp).size(), 1u);
        lamp = carriedBy(carrier, kLamp)[0];
        EXPECT_EQ(lamp->getInstanceId(), lampId);
        ASSERT_EQ(carriedBy(lamp, kShield).size(), 1u);
        EXPECT_EQ(carriedBy(lamp, kShield)[0]->getInstanceId(), shieldId);
        EXPECT_EQ(countOf(kLamp), 1);
        EXPECT_EQ(countOf(kShield), 1);
    }
}

// Two carriers on one spot, the second's shield switched on first: after a load each carries the shield
// that it carried, with its instance id, not the other's.
TEST_F(ConnectObjectTest, TwoCarriersOnOneSpotEachGetTheirOwnShieldBack) {
    carrier->getPlayObjectData()->getSwitchData(2000)->getSwitchData()->setToBeSaved(true);
    rimo::Object* second = addCarrier(carrier->getPosition());
    ASSERT_NE(second, nullptr);
    play->step(2);
    second->getPlayObjectData()->getSwitchData(2000)->setValue(true);
    GameManager::getInstance()->updateObjectVariableAndSwitch();
    play->step(2);
    setShieldSwitch(true);
    play->step(2);
    ASSERT_EQ(carriedBy(carrier, kShield).size(), 1u);
    ASSERT_EQ(carriedBy(second, kShield).size(), 1u);
    const int placedShield = carriedBy(carrier, kShield)[0]->getInstanceId();
    const int otherShield = carriedBy(second, kShield)[0]->getInstanceId();
    saveAndLoad(15);
    rimo::Object* placed = nullptr;
    rimo::Object* other = nullptr;
    for (rimo::Object* object : play->objects()) {
        if (static_cast<int>(object->getObjectData()->getId()) != 1) continue;
        (object->getScenePartsId() != 0 ? placed : other) = object;
    }
    ASSERT_TRUE(placed && other);
    ASSERT_EQ(carriedBy(placed, kShield).size(), 1u);
    ASSERT_EQ(carriedBy(other, kShield).size(), 1u);
    EXPECT_EQ(carriedBy(placed, kShield)[0]->getInstanceId(), placedShield);
    EXPECT_EQ(carriedBy(other, kShield)[0]->getInstanceId(), otherShield);
    EXPECT_EQ(countOf(kShield), 2);
}

// A lamp whose carrier was removed lies free where it was; the save is loaded in a new game, where the
// carrier is placed again and carries a lamp of its own: the free lamp comes back free, where it lay, with
// its instance id.
TEST_F(ConnectObjectTest, ALampLetGoComesBackFreeBesideTheOneItsCarrierPlacedAgainCarries) {
    rimo::ConnectObject* lamp = connected(kLamp);
    ASSERT_NE(lamp, nullptr);
    const Vec2 lay = lamp->getPosition();
    const int lampId = lamp->getInstanceId();
    carrier->removeSelf(false, false);
    play->step(2);
    ASSERT_EQ(play->findObject("Carrier"), nullptr);
    // A new game begun at the title places the carrier again.
    GameManager::getInstance()->getNotReappearObjectList()->removeAllObjects();
    saveAndLoad(15);
    carrier = play->findObject("Carrier");
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carriedBy(carrier, kLamp).size(), 1u);
    EXPECT_EQ(countOf(kLamp), 2);
    rimo::Object* free = nullptr;
    for (rimo::Object* object : play->objects()) {
        auto* joined = dynamic_cast<rimo::ConnectObject*>(object);
        if (static_cast<int>(object->getObjectData()->getId()) == kLamp && !(joined && joined->isConnected()))
            free = object;
    }
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->getPosition(), lay);
    EXPECT_EQ(free->getInstanceId(), lampId);
}
