/*
 * Feeds command records as JSON to ObjectCommandData::create and checks the class, the fields and
 * the start values that result. The commandType number selects the class, and the command's own
 * settings sit in a nested member whose key goes with that type. Records from create live in an
 * autorelease pool opened at the start of a test; those made with new or createForScript are
 * released by hand. Other tests cover reference counts of copies, the choice between two script
 * texts, dropped list entries and the direction arithmetic. The log sink is shared beyond a single
 * test, so the test that sets it also resets it.
 */
#include "RecordCases.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/Boxes.h"
#include "data/DataLog.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// The cast doubles as a check of the class chosen for the commandType: a wrong class gives null,
// which the callers assert against.
template <typename T> T* commandFrom(const std::string& text) {
    Json json(text);
    return dynamic_cast<T*>(ObjectCommandData::create(json.value()));
}

TEST(ObjectCommandData, BaseFieldsTakeOnlyTheirOwnKinds) {
    // Flags take only the literal true, so 1 and "true" both read as false. An id of -1 wraps to
    // UINT_MAX, and the string "12" is not converted but gives 0.
    const struct {
        const char* members;
        unsigned id;
        bool ignored;
        bool instanceConfigurable;
    } cases[] = {
        {R"("id": 12, "ignored": true, "instanceConfigurable": true)", 12, true, true},
        {R"("id": 12, "ignored": 1, "instanceConfigurable": "true")", 12, false, false},
        {R"("id": "12")", 0, false, false},
        {R"("id": -1)", UINT_MAX, false, false},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        auto* command =
            commandFrom<ObjectCommandData>(std::string("{\"commandType\": 35, ") + c.members + "}");
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getId(), c.id);
        EXPECT_EQ(command->getCommandType(), ObjectCommandData::kCommandSceneTerminate);
        EXPECT_EQ(command->getIgnored(), c.ignored);
        EXPECT_EQ(command->getInstanceConfigurable(), c.instanceConfigurable);
    }
}

TEST(ObjectCommandData, TypeNames) {
    // Codes without a name must give an empty string and not null, because EXPECT_STREQ treats the
    // two as different. Both custom codes, 1000 and 1500, share one name.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0, "Template Move Settings"},
        {6, ""},
        {13, "Enable Disabled Object"},
        {14, ""},
        {22, ""},
        {37, ""},
        {38, "Set Move Direction and Move"},
        {55, "Load a File"},
        {1000, "カスタム"},
        {1500, "カスタム"},
    };
    for (const auto& c : cases) {
        // The cast lets the table hold plain numbers, including those for which no name exists.
        EXPECT_STREQ(
            ObjectCommandData::getCommandTypeName(static_cast<ObjectCommandData::EnumObjCommandType>(c.code)),
            c.name)
            << c.code;
    }
}

TEST(FilterEffect, ProjectFileGivesZeroForMissingMembersAndNoPlacement) {
    cocos2d::AutoreleasePool pool;
    Json json(R"({"effectType": 8, "imageId": 3, "imageTransparency": 25, "imagePlacement": 2})");
    FilterEffect* effect = FilterEffect::create(json.value());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getEffectType(), FilterEffect::kEffectTypeImage);
    EXPECT_EQ(effect->getImageId(), 3);
    EXPECT_EQ(effect->getImageTransparency(), 25);
    // The text sets imagePlacement to 2, yet 0 is expected: reading from JSON leaves this field
    // alone, unlike the transparency beside it.
    EXPECT_EQ(effect->getImagePlacement(), 0);
    // None of these members is in the text, so each must come out as 0.
    for (int strength : {effect->getNoise(), effect->getMosaic(), effect->getMonochrome(), effect->getSepia(),
                         effect->getNegaPosiReverse(), effect->getDefocus(), effect->getChromaticAberration(),
                         effect->getDarkness()}) {
        EXPECT_EQ(strength, 0);
    }
    EXPECT_EQ(effect->getFillA(), 0);
    EXPECT_EQ(effect->getDuration300(), 0);
}

TEST(ObjectCommandData, SceneEffectReadsItsFilterEffectObject) {
    // Whatever stands in for the filter effect, be it nothing, a number or an array, the command
    // still holds an effect, with its fields at zero. The array row shows that an object inside an
    // array is not picked up.
    const struct {
        const char* filterEffect; // member text, or null for none
        int effectType;
        int noise;
        int duration300;
    } cases[] = {
        {R"({"effectType": 0, "noise": 40, "duration300": 150})", 0, 40, 150},
        {R"({"effectType": 9})", 9, 0, 0},
        {nullptr, 0, 0, 0},
        {"5", 0, 0, 0},
        {R"([{"noise": 40}])", 0, 0, 0},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filterEffect ? c.filterEffect : "none");
        // Two objects are left open here, the command and its sceneEffect; the "}}" in the call
        // closes both after the optional member.
        std::string text = R"({"commandType": 19, "sceneEffect": {"layerIndex": 2)";
        if (c.filterEffect) text += std::string(", \"filterEffect\": ") + c.filterEffect;
        auto* command = commandFrom<ObjectCommandSceneEffectData>(text + "}}");
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getLayerIndex(), 2);
        ASSERT_NE(command->getFilterEffect(), nullptr);
        EXPECT_EQ(command->getFilterEffect()->getEffectType(), c.effectType);
        EXPECT_EQ(command->getFilterEffect()->getNoise(), c.noise);
        EXPECT_EQ(command->getFilterEffect()->getDuration300(), c.duration300);
    }
}

TEST(ObjectCommandData, CopiesHoldReferencesOfTheirOwn) {
    cocos2d::AutoreleasePool pool;
    auto* objectEffect = commandFrom<ObjectCommandObjectFilterEffectData>(
        R"({"commandType": 17, "objectFilterEffect": {"effectType": 1, "mosaic": 60}})");
    auto* sceneEffect = commandFrom<ObjectCommandSceneEffectData>(
        R"({"commandType": 19, "sceneEffect": {"filterEffect": {"effectType": 2}}})");
    auto* change = commandFrom<ObjectCommandSwitchVariableChangeData>(
        R"({"commandType": 31, "switchVariableChange": {"assignScript": "a + 1"}})");
    auto* reset = commandFrom<ObjectCommandSwitchVariableResetData>(
        R"({"commandType": 32, "switchVariableReset": [{"swtch": true, "objectId": 0, "itemId": 4}]})");
    // The script text contains a parenthesis followed by a quote, which would end a plain raw
    // string, hence the j delimiter.
    auto* evaluate = commandFrom<ObjectCommandScriptEvaluate>(
        R"j({"commandType": 50, "scriptEvaluate": {"script": "f()"}})j");
    auto* custom =
        commandFrom<ObjectCommandCustomData>(R"({"commandType": 1001, "custom": {"valueJson": "{}"}})");
    // One assertion covers all six casts, since the table below uses the pointers without further
    // checks.
    ASSERT_TRUE(objectEffect && sceneEffect && change && reset && evaluate && custom);

    // Each record's held object, and a copy made of the record.
    const struct {
        // The records are kept as Ref so that six classes can go through one loop. Each lambda
        // casts back without a check, so a row must pair its record with lambdas for the same
        // class.
        cocos2d::Ref* record;
        std::function<cocos2d::Ref*(cocos2d::Ref*)> held;
        // Returns a new object with one reference that belongs to the loop.
        std::function<cocos2d::Ref*(cocos2d::Ref*)> copy;
    } cases[] = {
        {objectEffect,
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return static_cast<ObjectCommandObjectFilterEffectData*>(r)->getFilterEffect();
         },
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return new ObjectCommandObjectFilterEffectData(
                 *static_cast<ObjectCommandObjectFilterEffectData*>(r));
         }},
        {sceneEffect,
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return static_cast<ObjectCommandSceneEffectData*>(r)->getFilterEffect();
         },
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             // Assigns to a default record instead of using the copy constructor, so that
             // operator= is covered too.
             auto* copy = new ObjectCommandSceneEffectData();
             *copy = *static_cast<ObjectCommandSceneEffectData*>(r);
             return copy;
         }},
        {change,
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             // The const matters: this overload gives the string object, whereas the call on a
             // non-const record, used in the script test below, gives its characters.
             return static_cast<const ObjectCommandSwitchVariableChangeData*>(r)->getAssignScript();
         },
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return new ObjectCommandSwitchVariableChangeData(
                 *static_cast<ObjectCommandSwitchVariableChangeData*>(r));
         }},
        {reset,
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return static_cast<ObjectCommandSwitchVariableResetData*>(r)->getSwitchVariableResetList();
         },
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return new ObjectCommandSwitchVariableResetData(
                 *static_cast<ObjectCommandSwitchVariableResetData*>(r));
         }},
        {evaluate,
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return static_cast<ObjectCommandScriptEvaluate*>(r)->getScript();
         },
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return new ObjectCommandScriptEvaluate(*static_cast<ObjectCommandScriptEvaluate*>(r));
         }},
        {custom,
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return static_cast<ObjectCommandCustomData*>(r)->getValueJson();
         },
         [](cocos2d::Ref* r) -> cocos2d::Ref* {
             return new ObjectCommandCustomData(*static_cast<ObjectCommandCustomData*>(r));
         }},
    };
    for (const auto& c : cases) {
        cocos2d::Ref* held = c.held(c.record);
        ASSERT_NE(held, nullptr);
        held->retain(); // watch it past its holders
        // Read after the extra retain, so the watching reference is part of the base. If the
        // record were the only other holder, the count would be 2 here, 3 with the copy and 2
        // again once the copy is released.
        const unsigned before = held->getReferenceCount();
        cocos2d::Ref* copy = c.copy(c.record);
        // The copy shares the held object and does not duplicate it, which is why the count below
        // has to rise by exactly one.
        EXPECT_EQ(c.held(copy), held);
        EXPECT_EQ(held->getReferenceCount(), before + 1);
        copy->release();
        EXPECT_EQ(held->getReferenceCount(), before);
        // Gives back the watching reference; the record keeps its own.
        held->release();
    }
}

TEST(ObjectCommandData, ScriptTextsFollowTheCoffeeScriptFlag) {
    const struct {
        const char* members;
        const char* text;
    } cases[] = {
        {R"j("useCoffeeScript": true, "javaScript": "js()", "%s": "cs()")j", "js()"},
        {R"j("useCoffeeScript": false, "javaScript": "js()", "%s": "cs()")j", "cs()"},
        {R"j("javaScript": "js()", "%s": "cs()")j", "cs()"},
        {R"j("useCoffeeScript": 1, "javaScript": "js()", "%s": "cs()")j", "cs()"},
        {R"j("useCoffeeScript": true, "%s": "cs()")j", ""},
        {R"("%s": 5)", ""},
        {R"("%s": "a\u0000b")", "a"},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        char members[256];
        // Fills in the key for this command; the buffer holds 256 characters, which a longer row
        // would have to respect.
        snprintf(members, sizeof members, c.members, "assignScript");
        auto* change = commandFrom<ObjectCommandSwitchVariableChangeData>(
            std::string(R"({"commandType": 31, "switchVariableChange": {)") + members + "}}");
        ASSERT_NE(change, nullptr);
        EXPECT_STREQ(change->getAssignScript(), c.text);

        // The same row with the other key. The buffer is used twice from here, for the evaluate
        // command and then for the link condition, so it must stay unchanged between them.
        snprintf(members, sizeof members, c.members, "script");
        auto* evaluate = commandFrom<ObjectCommandScriptEvaluate>(
            std::string(R"({"commandType": 50, "scriptEvaluate": {)") + members + "}}");
        ASSERT_NE(evaluate, nullptr);
        EXPECT_STREQ(evaluate->getScript()->getCString(), c.text);

        // A link condition of type 24 has to choose its text by the same rule as the two commands.
        Json condition(std::string(R"({"type": 24, "script": {)") + members + "}}");
        auto* script = dynamic_cast<ObjectActionLinkConditionScriptData*>(
            ObjectActionLinkConditionData::create(condition.value()));
        ASSERT_NE(script, nullptr);
        EXPECT_STREQ(script->getScript()->getCString(), c.text);
    }
}

TEST(ObjectCommandData, ResetListKeepsOrderAndLeavesOutEntriesThatAreNoObjects) {
    // Entries that are no objects are skipped and logged, one line each: the second row drops 7
    // and null, which makes two lines, and keeps the other two in order. Members missing from a
    // kept entry read as 0. A missing list or an object in its place gives an empty list and no
    // log line.
    const struct {
        const char* list;                      // member text, or null for none
        std::vector<std::vector<int>> entries; // swtch, objectId, itemId
        size_t logLines;
    } cases[] = {
        {R"([{"swtch": true, "objectId": 0, "itemId": 4}, {"swtch": false, "objectId": -2, "itemId": 9}])",
         {{1, 0, 4}, {0, -2, 9}},
         0},
        {R"([{"itemId": 3}, 7, null, {"swtch": true, "objectId": 5, "itemId": 1}])",
         {{0, 0, 3}, {1, 5, 1}},
         2},
        {"[]", {}, 0},
        {nullptr, {}, 0},
        {R"({"swtch": true})", {}, 0},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list ? c.list : "none");
        std::vector<std::string> log;
        // The sink refers to this pass's own log, so it may not stay installed once the pass ends.
        setLogSink([&](const char* line) { log.push_back(line); });
        std::string text = R"({"id": 2, "commandType": 32)";
        if (c.list) text += std::string(", \"switchVariableReset\": ") + c.list;
        auto* reset = commandFrom<ObjectCommandSwitchVariableResetData>(text + "}");
        // Reset before the assertions, because a failed ASSERT returns from the test at once and
        // would leave the sink with a destroyed log.
        setLogSink(nullptr);
        ASSERT_NE(reset, nullptr);
        cocos2d::__Array* list = reset->getSwitchVariableResetList();
        // The list object exists even when the text has none, so readers can loop over it without
        // a null check.
        ASSERT_NE(list, nullptr);
        std::vector<std::vector<int>> entries;
        for (ssize_t i = 0; i < list->count(); ++i) {
            auto* entry = dynamic_cast<ObjectCommandSwitchVariableResetData::SwitchVariableData*>(
                list->getObjectAtIndex(i));
            ASSERT_NE(entry, nullptr);
            // The flag is stored as 1 or 0 so that a whole entry compares as a vector of ints.
            entries.push_back({entry->getSwtch() ? 1 : 0, entry->getObjectId(), entry->getItemId()});
        }
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(log.size(), c.logLines);
    }
}

// positionType stays 0 although the text gives 5. The xRate of 2 from the same object proves that
// the object was found and read.
TEST(ObjectCommandData, FieldsThatNoFormReads) {
    cocos2d::AutoreleasePool pool;
    auto* camera = commandFrom<ObjectCommandCameraAreaChangeData>(
        R"({"commandType": 24, "cameraAreaChange": {"positionType": 5, "xRate": 2}})");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getPositionType(), 0);
    EXPECT_EQ(camera->getXRate(), 2.0);
}

TEST(ObjectCommandData, StartValuesOfFreshRecords) {
    // Receives what the create calls with plain arguments return further down; the records on the
    // stack do not need it.
    cocos2d::AutoreleasePool pool;
    ObjectCommandCustomData custom;
    EXPECT_EQ(custom.getCustomId(), -1);
    EXPECT_EQ(custom.getValueJson(), nullptr);
    // A record that was not read from JSON has no real type yet and carries kCommandMax.
    EXPECT_EQ(custom.getCommandType(), ObjectCommandData::kCommandMax);
    ObjectCommandTimerData timer;
    // The qualifier ids start at -1 and not at 0, as the custom id above does.
    EXPECT_EQ(timer.getTimerVariableQualifierId(), -1);
    EXPECT_EQ(timer.getSecondVariableQualifierId(), -1);
    ObjectCommandFileLoadData load;
    EXPECT_EQ(load.getLoadTargetBits(), 0);

    // Unlike the create functions, this one hands its single reference to the caller and keeps out
    // of the pools, so the release below is required. It also sets its command type itself.
    ObjectCommandObjectCreateData* create = ObjectCommandObjectCreateData::createForScript();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->getCommandType(), ObjectCommandData::kCommandObjectCreate);
    EXPECT_EQ(create->getReferenceCount(), 1u);
    EXPECT_FALSE(cocos2d::PoolManager::getInstance()->isObjectInPools(create));
    create->release();

    auto* show = ObjectCommandMenuShowData::create(3, true, 2, true, 150);
    ASSERT_NE(show, nullptr);
    // Building from arguments leaves the type at kCommandMax, so code that gets such a record
    // cannot tell its kind from the type.
    EXPECT_EQ(show->getCommandType(), ObjectCommandData::kCommandMax);
    // Comparing all fields as one vector of ints, with flags as 1 or 0, catches arguments stored
    // in the wrong field and prints them together.
    EXPECT_EQ(std::vector<int>({show->getLayerId(), show->getUseEffect(), show->getEffectType(),
                                show->getFadein(), show->getDuration300()}),
              std::vector<int>({3, 1, 2, 1, 150}));
    auto* hide = ObjectCommandMenuHideData::create(true, false, 1, true, 60);
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(std::vector<int>({hide->getHideExceptInitial(), hide->getUseEffect(), hide->getEffectType(),
                                hide->getFadeout(), hide->getDuration300()}),
              std::vector<int>({1, 0, 1, 1, 60}));
    auto* move = ObjectCommandDisplayDirectionMoveData::create(48, true);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getMoveDistance(), 48);
    EXPECT_TRUE(move->getReverse());
}

TEST(ObjectCommandData, FileLoadFlagsMakeTheLoadRequest) {
    // Each flag adds its own bit: the three in the second row make 11, that is 8 + 2 + 1, and
    // sceneAtTimeOfSave is the missing 4. A flag given as 1 is not true and adds nothing.
    const struct {
        const char* members;
        int bits;
    } cases[] = {
        {R"("sceneAtTimeOfSave": true)", 4},
        {R"("projectCommonVariables": true, "projectCommonSwitches": true, "objectsStatesInSceneAtTimeOfSave": true)",
         11},
        {R"("projectCommonVariables": false, "sceneAtTimeOfSave": 1)", 0},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        auto* load = commandFrom<ObjectCommandFileLoadData>(
            std::string(R"({"commandType": 55, "loadFile": {)") + c.members + "}}");
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->getLoadTargetBits(), c.bits) << c.members;
    }
}

TEST(ObjectCommandData, MovementDirections) {
    // Move type (none, forth, back) by turn type (none, right, left).
    const int expected[3][3] = {{0, 6, 4}, {8, 9, 7}, {2, 3, 1}};
    // The numbers follow a numeric keypad: forth is 8 and back is 2, a right turn adds one and a
    // left turn takes one away, so forth with left is 7. Without a move the turns count from 5,
    // giving 6 and 4, and neither gives 0. One object serves all nine cases because both inputs
    // are set each time.
    ObjectCommandForthBackMoveTurnData turn;
    for (int move = 0; move < 3; ++move) {
        for (int turnType = 0; turnType < 3; ++turnType) {
            turn.setMoveType(move);
            turn.setTurnType(turnType);
            EXPECT_EQ(turn.getInputDirection(), expected[move][turnType]) << move << " " << turnType;
        }
    }
    // The turn type is still 2 from the loop, so an unknown move type must give 0 even with a turn
    // set.
    turn.setMoveType(3);
    EXPECT_EQ(turn.getInputDirection(), 0);

    // Without reverse the direction comes back as passed. With it the result is the opposite key,
    // 10 minus the direction: 9 becomes 1 and 4 becomes 6.
    ObjectCommandDisplayDirectionMoveData move;
    EXPECT_EQ(move.getMoveDirection(9), 9);
    move.setReverse(true);
    EXPECT_EQ(move.getMoveDirection(9), 1);
    EXPECT_EQ(move.getMoveDirection(4), 6);
}

} // namespace
