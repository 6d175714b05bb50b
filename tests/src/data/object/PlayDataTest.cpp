/*
 * Checks the play state, which holds the current values of project-wide switches and variables and
 * one record for each object type. The tests build it from a small sample project, change values
 * through its records, and follow them through saving, loading, frame steps, limits and reset.
 * Object id 0 addresses the project-wide records, while other ids address the record of that type.
 * Saved text goes back in through loadData, which replaces records, so record pointers have to be
 * fetched again after a load. The last test covers a takeover record that shares one of the type
 * records.
 */
#include "RecordCases.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <string>
#include <vector>

#include "../project/ProjectTestSupport.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "data/object/PlayData.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// A project with two common switches and variables (one of each with a built-in id) and two object types.
ProjectData* sampleProject() {
    // Starts from the smallest project text and adds one list at a time. Switch 11 and variable 13
    // fall on built-in ids and bind to those records; the ids from 101 up are the project's own
    // and are appended.
    std::string text = minimalProjectText();
    text = withMember(text, "switchList", R"([
        {"id": 11, "name": "Show loading", "initialValue": false, "toBeSaved": true, "folder": false},
        {"id": 101, "name": "Door open", "initialValue": false, "toBeSaved": true, "folder": false},
        {"id": 102, "name": "Paused", "initialValue": false, "toBeSaved": false, "folder": false}])");
    text = withMember(text, "variableList", R"([
        {"id": 101, "name": "Coins", "initialValue": 0, "toBeSaved": true, "folder": false},
        {"id": 13, "name": "Copy to", "initialValue": 3, "toBeSaved": true, "folder": false}])");
    // Hero uses id 2000 for both a variable and a switch, which works because the two are looked
    // up separately. Walker sits inside a folder, so the tests also see that nested types get play
    // records and folders don't.
    text = withMember(text, "objectList", R"([
        {"id": 1, "name": "Hero", "folder": false, "hp": 5, "maxHp": 5,
         "variableList": [{"id": 2000, "name": "Score", "initialValue": 0, "toBeSaved": true, "folder": false}],
         "switchList": [{"id": 2000, "name": "Key", "initialValue": false, "toBeSaved": true, "folder": false}]},
        {"id": 50, "name": "Types", "folder": true, "children": [
            {"id": 2, "name": "Walker", "folder": false, "hp": 2, "maxHp": 2}]}])");
    return loadProject(text);
}

// The save text of a play state.
std::string saveText(PlayData* play) {
    // The document only lends its allocator to the saved value. The text is copied out into a
    // string before the document ends.
    JsonDocument doc;
    return jsonText(play->saveData(doc.GetAllocator()));
}

// The entries of a save as sorted texts ("list/entry"); a load puts replaced records last, so the order of
// records may change while their values don't.
std::vector<std::string> entriesOf(const std::string& saveText) {
    Json json(saveText);
    std::vector<std::string> out;
    for (const char* list : {"switchList", "variableList"}) {
        for (const auto& entry : json.value()[list].GetArray())
            out.push_back(std::string(list) + jsonText(entry));
    }
    for (const auto& object : json.value()["objectList"].GetArray()) {
        // The type id goes in front because different types hold records with the same ids, such
        // as hit points; without it, values swapped between two types would still compare equal.
        const std::string prefix = "object " + std::to_string(object["id"].GetUint()) + " ";
        for (const char* list : {"switchList", "variableList"}) {
            for (const auto& entry : object[list].GetArray())
                out.push_back(prefix + list + jsonText(entry));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// RapidJSON keeps members in the order they were added, so the result also checks the order in
// which a save is written.
std::vector<std::string> memberNames(const JsonValue& object) {
    std::vector<std::string> names;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        names.push_back(it->name.GetString());
    return names;
}

// A null project gives just the built-in records. With a project, a definition whose id is built
// in takes over that record in its old place, and the rest follow at the end, so the switch list
// grows only by 101 and 102.
TEST(PlayData, BuiltInCommonRecordsComeFirstAndProjectRecordsBindOrFollow) {
    cocos2d::AutoreleasePool pool;
    PlayData* builtIn = PlayData::create(nullptr);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(recordIds<PlaySwitchData>(builtIn->getCommonSwitchList()),
              (std::vector<int>{1, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(recordIds<PlayVariableData>(builtIn->getCommonVariableList()),
              (std::vector<int>{6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 11, 12, 13, 22, 23}));
    const struct {
        int id;
        bool on;
        bool saved;
    } switches[] = {{PlayData::InitId, false, false},
                    {PlayData::SaveFileId, false, false},
                    {PlayData::InitialCameraId, true, true},
                    {PlayData::LoadingSceneId, true, true},
                    {PlayData::QuitTheGameId, false, false}};
    for (const auto& s : switches) {
        EXPECT_EQ(builtIn->getCommonSwitchData(s.id)->getValue(), s.on) << s.id;
        EXPECT_EQ(builtIn->getCommonSwitchData(s.id)->getSwitchData()->getToBeSaved(), s.saved) << s.id;
    }
    // The columns are the starting value, whether the definition is marked to be saved, and
    // whether the record is read-only. Ids of players who aren't there start at -1, while the
    // player count and the file slot start at 0.
    const struct {
        int id;
        double value;
        bool saved;
        bool readOnly;
    } variables[] = {
        {PlayData::PlayerCountId, 0, true, true},    {PlayData::_2PObjectId, -1, true, false},
        {PlayData::_3PInstanceId, -1, false, false}, {PlayData::_4PControllerId, -1, false, false},
        {PlayData::FileSlotId, 0, true, false},      {PlayData::MouseYId, -1, true, false}};
    for (const auto& v : variables) {
        PlayVariableData* record = builtIn->getCommonVariableData(v.id);
        EXPECT_EQ(record->getValue(), v.value) << v.id;
        EXPECT_EQ(record->getVariableData()->getToBeSaved(), v.saved) << v.id;
        EXPECT_EQ(record->getReadOnly(), v.readOnly) << v.id;
    }
    EXPECT_STREQ(builtIn->getCommonVariableData(PlayData::_1PControllerId)->getVariableData()->getName(),
                 "1P controller");

    PlayData* play = PlayData::create(sampleProject());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(recordIds<PlaySwitchData>(play->getCommonSwitchList()),
              (std::vector<int>{1, 6, 7, 8, 9, 10, 11, 12, 101, 102}));
    EXPECT_STREQ(play->getCommonSwitchData(11)->getSwitchData()->getName(), "Show loading");
    EXPECT_FALSE(play->getCommonSwitchData(11)->getValue());
    // The bound record takes the project's initial value, 3.
    EXPECT_DOUBLE_EQ(play->getCommonVariableData(13)->getValue(), 3);
    EXPECT_EQ(recordIds<PlayVariableData>(play->getCommonVariableList()).back(), 101);
    EXPECT_EQ(recordIds<PlayObjectData>(play->getObjectList()), (std::vector<int>{1, 2}));
    // Object id 0 leads to the common records and any type id to that type's own. The lookups
    // return the very same record, not a copy, so a write through one path is seen through the
    // other.
    EXPECT_EQ(play->getSwitchData(0, 101), play->getCommonSwitchData(101));
    EXPECT_EQ(play->getSwitchData(1, 2000), play->getObjectData(1)->getSwitchData(2000));
    EXPECT_DOUBLE_EQ(play->getVariableData(2, HPId)->getValue(), 2);
    // An unknown type or an unknown id within a known type gives null, so callers have to check
    // the result.
    EXPECT_EQ(play->getVariableData(3, HPId), nullptr);
    EXPECT_EQ(play->getSwitchData(1, 99), nullptr);
}

// Values are moved away from their starting point on purpose, in both directions, so that each
// check after a load can tell a restored value from a fresh one.
TEST(PlayData, SavesWithTheirKeysInOrderAndLoadsBackToEqualValues) {
    cocos2d::AutoreleasePool pool;
    ProjectData* project = sampleProject();
    PlayData* play = PlayData::create(project);
    play->getCommonSwitchData(101)->setValue(true);
    play->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
    play->getCommonSwitchData(PlayData::InitialCameraId)->setValue(false);
    play->getCommonVariableData(101)->setValue(42.5);
    play->getObjectData(1)->getVariableData(2000)->setValue(900);
    play->getObjectData(1)->setHp(2);
    play->getObjectData(2)->getSwitchData(DisabledId)->setValue(true);
    const std::string text = saveText(play);

    Json saved(text);
    EXPECT_EQ(memberNames(saved.value()),
              (std::vector<std::string>{"switchList", "variableList", "objectList"}));
    const JsonValue& firstObject = saved.value()["objectList"][0];
    EXPECT_EQ(memberNames(firstObject), (std::vector<std::string>{"id", "switchList", "variableList"}));
    // Values are held as doubles, so 900 is written as 900.0.
    EXPECT_EQ(jsonText(firstObject["variableList"][0]), R"({"id":2000,"value":900.0})");
    EXPECT_NE(text.find(R"({"id":6,"value":false})"), std::string::npos); // "Save file" is never saved on
    // Further members follow only on some records: variable 6 carries readOnly and variable 9 a
    // type, while variable 2000 above has just its id and value.
    EXPECT_NE(text.find(R"({"id":6,"value":0.0,"readOnly":true})"), std::string::npos);
    EXPECT_NE(text.find(R"({"id":9,"value":0.0,"type":1})"), std::string::npos);

    // Each load bit restores its own list; the others keep the values of a fresh start.
    const struct {
        bool switches, variables, objects;
    } bits[] = {{true, true, true},
                {true, false, false},
                {false, true, false},
                {false, false, true},
                {false, false, false}};
    for (const auto& b : bits) {
        SCOPED_TRACE(std::to_string(b.switches) + std::to_string(b.variables) + std::to_string(b.objects));
        PlayData* restored = PlayData::create(project);
        // Taken before the load, so that the row with all bits off can show that such a load
        // changes nothing at all.
        const std::string fresh = saveText(restored);
        restored->loadData(saved.value(), b.switches, b.variables, b.objects);
        EXPECT_EQ(restored->getCommonSwitchData(101)->getValue(), b.switches);
        // This switch starts on and was saved off, so it reads the opposite of the load bit.
        EXPECT_EQ(restored->getCommonSwitchData(PlayData::InitialCameraId)->getValue(), !b.switches);
        // The switch was turned on before saving but written as false, so it stays off whichever
        // bits are set.
        EXPECT_FALSE(restored->getCommonSwitchData(PlayData::SaveFileId)->getValue());
        EXPECT_DOUBLE_EQ(restored->getCommonVariableData(101)->getValue(), b.variables ? 42.5 : 0);
        EXPECT_DOUBLE_EQ(restored->getVariableData(1, 2000)->getValue(), b.objects ? 900 : 0);
        // Hit points are among the type's variables and come back with the object bit: 2 from the
        // save, otherwise the 5 from the project.
        EXPECT_DOUBLE_EQ(restored->getObjectData(1)->getHp(), b.objects ? 2 : 5);
        EXPECT_EQ(restored->getSwitchData(2, DisabledId)->getValue(), b.objects);
        if (b.switches && b.variables && b.objects) {
            EXPECT_EQ(entriesOf(saveText(restored)), entriesOf(text));
        } else if (!b.switches && !b.variables && !b.objects) {
            EXPECT_EQ(saveText(restored), fresh);
        }
    }
}

// The save here is written by hand to hold what a real project may no longer match: an unknown
// switch 777, an unknown type 99, a list entry that is just a number, and player values from
// another session.
TEST(PlayData, LoadedRecordsKeepTheirDefinitionsAndTheSessionsPlayers) {
    cocos2d::AutoreleasePool pool;
    ProjectData* project = sampleProject();
    PlayData* play = PlayData::create(project);
    play->getCommonVariableData(PlayData::_2PInstanceId)->setValue(8);
    Json saved(R"({"switchList": [{"id": 101, "value": true}, {"id": 777, "value": true}],
        "variableList": [{"id": 15, "value": 3}, {"id": 21, "value": 3}, {"id": 101, "value": 5}],
        "objectList": [{"id": 1, "switchList": [], "variableList": [{"id": 2, "value": 1}]},
                       {"id": 99, "switchList": [{"id": 3, "value": true}],
                        "variableList": [{"id": 2000, "value": 4.5}]}, 7]})");
    LogCapture log;
    play->loadData(saved.value(), true, true, true);
    // None of the 3s in the save reaches the player records: the 8 set in this session stays, and
    // the untouched record keeps its starting -1.
    EXPECT_DOUBLE_EQ(play->getCommonVariableData(PlayData::_2PInstanceId)->getValue(), 8);
    EXPECT_DOUBLE_EQ(play->getCommonVariableData(PlayData::_4PControllerId)->getValue(), -1);
    EXPECT_TRUE(log.contains("99"));

    // A type record of an object type the project no longer has is kept without a definition, steps with
    // the rest and is saved again as it was (it outlives a reset too, below).
    PlayObjectData* gone = play->getObjectData(99);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->getObjectData(), nullptr);
    // Both calls walk the type records, so they have to cope with one whose definition is null.
    play->update(1.0f / 60);
    play->adjustData();
    EXPECT_TRUE(gone->getSwitchData(3)->getValue());
    EXPECT_DOUBLE_EQ(play->getVariableData(99, 2000)->getValue(), 4.5);
    EXPECT_NE(saveText(play).find(
                  R"({"id":99,"switchList":[{"id":3,"value":true}],"variableList":[{"id":2000,"value":4.5}]})"),
              std::string::npos);

    // A switch the project no longer defines is added without a definition and saved again as it is.
    PlaySwitchData* orphan = play->getCommonSwitchData(777);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->getSwitchData(), nullptr);
    EXPECT_NE(saveText(play).find(R"({"id":777,"value":true})"), std::string::npos);
    EXPECT_STREQ(play->getCommonSwitchData(101)->getSwitchData()->getName(), "Door open");

    // The loaded type record keeps its definitions and the records the save lacks.
    PlayObjectData* hero = play->getObjectData(1);
    // The save gives variable 2 of type 1 the value 1, and that variable is the hit points. Score
    // and the lock target switch are not in the save and are still there afterwards.
    EXPECT_DOUBLE_EQ(hero->getHp(), 1);
    EXPECT_NE(hero->getVariableDataByName("Score"), nullptr);
    EXPECT_NE(hero->getSwitchData(LockTargetId), nullptr);
    EXPECT_EQ(hero->getObjectData(), project->getObjectData(1));

    play->reset();
    // The pointer from before the reset still works: a reset writes starting values into the
    // existing records, unlike a load, which replaces them.
    EXPECT_DOUBLE_EQ(hero->getHp(), 5);
    EXPECT_FALSE(play->getCommonSwitchData(101)->getValue());
    // Without a definition there is no starting value to return to, so these records keep what was
    // loaded.
    EXPECT_TRUE(orphan->getValue());
    EXPECT_TRUE(gone->getSwitchData(3)->getValue());

    // A load replaces records: pointers taken before refer to the old ones.
    PlaySwitchData* before = play->getCommonSwitchData(101);
    play->loadData(saved.value(), true, false, false);
    // The old pointer is only compared and never read through, since the load may have released
    // its record.
    EXPECT_NE(play->getCommonSwitchData(101), before);
    // A default JsonValue is JSON null, so even with all three bits set there is no list to take
    // values from.
    play->loadData(JsonValue(), true, true, true); // nothing to read: nothing changes
    EXPECT_TRUE(play->getCommonSwitchData(101)->getValue());
}

// requestValue holds a write back until its delay has passed, and update counts the delay down. A
// delay of 0 lands in the next update, while a delay of one frame survives the first update and
// lands in the second.
TEST(PlayData, EachFrameStepsTypeRecordsAndDelayedCommonWrites) {
    cocos2d::AutoreleasePool pool;
    PlayData* play = PlayData::create(sampleProject());
    play->getCommonSwitchData(101)->requestValue(true, 1.0f / 60);
    play->getCommonVariableData(101)->requestValue(3, 0.0f);
    // Requests on a type's records are carried out by the same update call as those on the common
    // records.
    play->getObjectData(2)->getSwitchData(FreeMoveId)->requestValue(true, 0.0f);
    play->update(1.0f / 60);
    EXPECT_FALSE(play->getCommonSwitchData(101)->getValue());
    EXPECT_DOUBLE_EQ(play->getCommonVariableData(101)->getValue(), 3);
    EXPECT_TRUE(play->getSwitchData(2, FreeMoveId)->getValue());
    play->update(1.0f / 60);
    EXPECT_TRUE(play->getCommonSwitchData(101)->getValue());

    play->getObjectData(1)->setHp(40);
    // Limits are applied by the adjust calls: 40 comes down to the maximum of 5. The second case
    // adjusts a single variable of type 1 and brings -4 up to 0.
    play->adjustData();
    EXPECT_DOUBLE_EQ(play->getObjectData(1)->getHp(), 5);
    play->getObjectData(1)->setHp(-4);
    play->adjustVariableData(1, play->getVariableData(1, HPId));
    EXPECT_DOUBLE_EQ(play->getObjectData(1)->getHp(), 0);
}

// The stored double is cut towards zero, so 7.9 gives 7 and -2.5 gives -2. NaN and values beyond
// the int range, such as 1e12, answer -1 instead, because converting them to int is undefined in
// C++.
TEST(PlayData, TheSingleInstanceIsTheTypesVariable21AsAnInt) {
    cocos2d::AutoreleasePool pool;
    PlayData* play = PlayData::create(sampleProject());
    const struct {
        double value;
        int expected;
    } cases[] = {{7, 7}, {7.9, 7}, {-2.5, -2}, {std::nan(""), -1}, {1e12, -1}, {-1e12, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        play->getVariableData(2, SingleInstanceIDId)->setValue(c.value);
        EXPECT_EQ(play->getSingleInstanceId(2), c.expected);
    }
    // A type without a record, and object id 0 (the project-wide records, which name no type).
    EXPECT_EQ(play->getSingleInstanceId(987654), -1);
    // The common record with the same id is set to 3 to show that object id 0 doesn't fall back to
    // it.
    play->getCommonVariableData(SingleInstanceIDId)->setValue(3);
    EXPECT_EQ(play->getSingleInstanceId(0), -1);
}

// The first argument picks which switch counts: one of the instance or a common one. An id of -1
// on the chosen side means that there is no condition and the gate is open, whereas an id that
// finds no switch keeps it closed.
TEST(PlayData, SwitchGatesOpenOnTheirSwitchOrWithoutOne) {
    cocos2d::AutoreleasePool pool;
    PlayData* play = PlayData::create(sampleProject());
    // A record of its own, made from Hero's definition, so turning on switch 2000 here leaves the
    // type's record in the play state alone.
    PlayObjectData* instance = PlayObjectData::create(play->getObjectData(1)->getObjectData());
    instance->getSwitchData(2000)->setValue(true);
    // In the third row the instance's switch 2000 is on and common switch 101 is off; the gate
    // opens, so the side that wasn't chosen is ignored. The first two rows show the same with 5 as
    // the ignored id.
    const struct {
        bool objectSwitch;
        int objectSwitchId;
        int systemSwitchId;
        bool open;
    } cases[] = {
        {false, 5, -1, true},          {true, -1, 5, true},     {true, 2000, 101, true},
        {true, FreeMoveId, -1, false}, {false, -1, 101, false}, {false, -1, PlayData::InitialCameraId, true},
        {false, -1, 999, false},       {true, 999, -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(play->isSwitchGateOpen(c.objectSwitch, c.objectSwitchId, c.systemSwitchId, instance),
                  c.open)
            << c.objectSwitch << " " << c.objectSwitchId << " " << c.systemSwitchId;
    }
    // An instance switch is asked for but there is no instance, so the gate stays closed.
    EXPECT_FALSE(play->isSwitchGateOpen(true, 2000, -1, nullptr));
}

// The takeover record points at the play record itself and holds one reference to it, which keeps
// it alive for as long as the takeover exists. The other fields stay at their unset values until
// they are filled in.
TEST(ObjectTakeoverStatesData, ARecordFromPlayDataSharesItAndWaitsForTheRest) {
    cocos2d::AutoreleasePool pool;
    PlayData* play = PlayData::create(sampleProject());
    PlayObjectData* record = play->getObjectData(1);
    const int references = record->getReferenceCount();
    rimo::ObjectTakeoverStatesData* takeover = rimo::ObjectTakeoverStatesData::create(record);
    ASSERT_NE(takeover, nullptr);
    EXPECT_EQ(takeover->getPlayObjectData(), record);
    EXPECT_EQ(record->getReferenceCount(), references + 1);
    // The id is unsigned, so its unset value is -1 wrapped round to the largest 32-bit number, not
    // a negative one like the fields below.
    EXPECT_EQ(takeover->getScenePartsId(), 0xFFFFFFFFu);
    EXPECT_EQ(takeover->getActionNo(), -1);
    EXPECT_EQ(takeover->getDirectionNo(), -1);
    EXPECT_EQ(takeover->getPosition(), cocos2d::Vec2::ZERO);
    EXPECT_EQ(takeover->getSceneId(), -1);
}

} // namespace
