// The link conditions on attacks, on the sample stage: the walker's attack area touches the player's hit
// area from the right (the player's hit area is touched on its right side, 4; the walker's attack area on
// its top, left and bottom sides, 1 | 2 | 8).
#include "../collision/SampleContacts.h"
#include "action/ObjectAction.h"
#include "data/JsonReader.h"

namespace {

// Puts the sample stage's player and walker in contact, or a set gap apart, and asks the current
// action of one of them whether a link condition holds. Each table row supplies the inner JSON
// fields of a condition, which this helper wraps under its key: "objectHit" with "wallBit": 2
// becomes {"type": 0, "objectHit": {"wallBit": 2}}. The factory's result is then cast to the
// expected type, so a record of another type comes back as null and callers assert on it before
// the check. The rows of a table share one stage, so whatever a row changes stays changed for the
// next.
template <class T> T* record(const char* key, const std::string& fields) {
    rimo::data::JsonDocument doc;
    const std::string json = std::string(R"({"type": 0, ")") + key + "\": {" + fields + "}}";
    // A parse failure is recorded without stopping, so creation below still runs on whatever the
    // document then holds.
    EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc)) << json;
    return dynamic_cast<T*>(T::create(doc));
}

struct Case {
    std::string fields;
    bool holds;
};

using ContactConditions = SampleContacts;

} // namespace

TEST_F(ContactConditions, AttackAreaTouchedReadsTheAttackersSidesGroupTypeAndAttribute) {
    ASSERT_TRUE(start());
    walkerAttacks(0.0f);
    // Without this contact the rows expecting false would pass for the wrong reason.
    ASSERT_EQ(player->getCollisionHitAttackList()->count(), 1);
    const std::string attribute = std::to_string(walker->getAttackAttribute());
    // The mask is matched against the touched side of the player's hit area: 4 holds, while 11 (1
    // | 2 | 8), the sides of the walker's attack area, does not. With 15 the side can't fail, so
    // those rows test the group, id or attribute. The walker is in group 1 and of type 2; id -3
    // accepts it as another object, -2 means the owner itself.
    const Case cases[] = {
        {R"("wallBit": 4, "objectType": 0, "objectGroup": -1)", true},
        {R"("wallBit": 11, "objectType": 0, "objectGroup": -1)", false},
        {R"("wallBit": 15, "objectType": 0, "objectGroup": 1)", true},
        {R"("wallBit": 15, "objectType": 0, "objectGroup": 0)", false},
        {R"("wallBit": 15, "objectType": 1, "objectId": 2)", true},
        {R"("wallBit": 15, "objectType": 1, "objectId": -3)", true},
        {R"("wallBit": 15, "objectType": 1, "objectId": -2)", false},
        {R"("wallBit": 15, "objectType": 1, "objectId": -1)", false},
        {R"("wallBit": 15, "objectType": 2)", false},
        {R"("wallBit": 15, "objectType": 0, "objectGroup": -1, "attributeType": 1, "attributePresetId": )" +
             attribute,
         true},
        {R"("wallBit": 15, "objectType": 0, "objectGroup": -1, "attributeType": 2, "attributeEqual": false,
            "attributeValue": )" + attribute,
         false},
        {R"("wallBit": 15, "objectType": 0, "objectGroup": -1, "attributeType": 3, "attributeValue": 99)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto* condition = record<rimo::data::ObjectActionLinkConditionAttackAreaTouchedData>("attackAreaTouched", c.fields);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(player->getCurrentObjectAction()->checkLinkConditionAttackAreaTouched(condition), c.holds);
    }
    // An attacker that no longer attacks the player's group does not count.
    walker->getPlayObjectData()->setHitObjectGroupBit(0);
    // These fields accept every side and group, and no step has run since the rows above, so the
    // cleared group bits alone must make the check fail.
    auto* any = record<rimo::data::ObjectActionLinkConditionAttackAreaTouchedData>(
        "attackAreaTouched", R"("wallBit": 15, "objectType": 0, "objectGroup": -1)");
    EXPECT_FALSE(player->getCurrentObjectAction()->checkLinkConditionAttackAreaTouched(any));
}

TEST_F(ContactConditions, ObjectHitNeedsTheOwnersAttackAreaAndATargetOnTheAskedSides) {
    ASSERT_TRUE(start());
    walkerAttacks(0.0f);
    // Here the walker owns the condition, so the mask is matched against its attack area's sides:
    // 2 holds, 4 does not. Side 8 is touched too, but that row asks for group 1 and the player is
    // in group 0.
    const Case cases[] = {
        {R"("wallBit": 2, "objectType": 0, "objectGroup": 0)", true},
        {R"("wallBit": 4, "objectType": 0, "objectGroup": 0)", false},
        {R"("wallBit": 8, "objectType": 0, "objectGroup": 1)", false},
        {R"("wallBit": 15, "objectType": 1, "objectId": 1)", true},
        {R"("wallBit": 15, "objectType": 1, "objectId": -3)", true},
        {R"("wallBit": 15, "objectType": 1, "objectId": -2)", false},
        {R"("wallBit": 15, "objectType": 1, "objectId": -1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto* condition = record<rimo::data::ObjectActionLinkConditionObjectHitData>("objectHit", c.fields);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(walker->getCurrentObjectAction()->checkLinkConditionObjectHit(condition), c.holds);
    }
    // The player has no attack area while it stands: a contact in its list does not count.
    using Contact = rimo::ObjectCollision::ObjectWallIntersectTemp;
    // The first contact is read by index next, so the list must not be empty.
    ASSERT_EQ(walker->getCollisionAttackHitList()->count(), 1);
    auto* sides = static_cast<Contact*>(walker->getCollisionAttackHitList()->getObjectAtIndex(0))->getWallIntersectList();
    // The added contact names the walker and reuses real touched sides, leaving the player's
    // missing attack area as the reason for failure.
    player->getCollisionAttackHitList()->addObject(Contact::create(walker, sides));
    auto* any = record<rimo::data::ObjectActionLinkConditionObjectHitData>(
        "objectHit", R"("wallBit": 15, "objectType": 1, "objectId": -3)");
    EXPECT_FALSE(player->getCurrentObjectAction()->checkLinkConditionObjectHit(any));
}

TEST_F(ContactConditions, AttackAreaNearMeasuresFromTheOwnersHitAreaToTheAttackArea) {
    struct NearCase {
        float gap;
        int ownDirection;
        std::string fields;
        bool holds;
    };
    const std::string anyWalker = R"("objectType": 0, "objectGroup": 1, )";
    // Distance type 2 is an upper limit that includes equality (gap 0 passes 0, gap 20 fails 19),
    // type 1 a lower limit, and type 0 ignores distance. Direction bits are 1 shifted by the
    // keypad direction: 990 sets 1 to 9 without 5, while 16 is left (4) alone and misses a walker
    // on the right.
    const NearCase cases[] = {
        // Touching areas are 0 apart.
        {0, 6, anyWalker + R"("directionBit": 990, "distanceType": 2, "distance": 0)", true},
        {0, 6, anyWalker + R"("directionBit": 990, "distanceType": 1, "distance": 10)", false},
        // 20 pixels between facing edges.
        {20, 6, anyWalker + R"("directionBit": 990, "distanceType": 2, "distance": 21)", true},
        {20, 6, anyWalker + R"("directionBit": 990, "distanceType": 2, "distance": 19)", false},
        {20, 6, anyWalker + R"("directionBit": 990, "distanceType": 1, "distance": 19)", true},
        // The walker lies to the right.
        {20, 6, anyWalker + R"("objectDirection": true, "distanceType": 0)", true},
        {20, 4, anyWalker + R"("objectDirection": true, "distanceType": 0)", false},
        // With no display direction the owner faces no way, whatever its animation shows.
        {20, 0, anyWalker + R"("objectDirection": true, "distanceType": 0)", false},
        {20, 6, anyWalker + R"("directionBit": 16, "distanceType": 0)", false},
        {20, 6, anyWalker + R"("directionBit": 990, "distanceType": 0, "attributeType": 3)", false},
        {20, 6, R"("objectType": 1, "objectId": -2, "directionBit": 990, "distanceType": 0)", false},
        {20, 6, R"("objectType": 1, "objectId": 2, "directionBit": 990, "distanceType": 0)", true},
    };
    ASSERT_TRUE(start());
    player->setDispDirection(0);
    // The animation must still show right (6) with the display direction cleared; otherwise the
    // row with direction 0 could not tell whether the check falls back on the animation.
    ASSERT_EQ(player->getDispDirectionByCurrentDirectionData(), 6);
    for (const NearCase& c : cases) {
        SCOPED_TRACE(c.fields);
        // Gap and facing are both set anew for each row, since the previous row's values would
        // otherwise remain.
        rimo::test::placeLeftOf(player, walker, c.gap);
        player->setDispDirection(c.ownDirection);
        auto* condition = record<rimo::data::ObjectActionLinkConditionAttackAreaNearData>("attackAreaNear", c.fields);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(player->getCurrentObjectAction()->checkLinkConditionAttackAreaNear(condition), c.holds);
    }
}
