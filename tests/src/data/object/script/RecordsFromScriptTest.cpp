// Command and link-condition records made from script objects: the same tables as the project-file
// tests, read through the script property readers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/data/object/RecordCases.h"
#include "base/Boxes.h"
#include "engine/script/ScriptFixture.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Turns script source into records and reads them back. withObject evaluates an expression in the
// context ScriptFixture prepares, fromScript passes the resulting object to the creator of a
// record case, and field fetches one value of the record by its key. forEachScriptCase runs a
// check over the command and link-condition tables. Records come back as plain pointers that the
// tests do not release, so they must be used before TearDown deletes the pool.
class RecordsFromScript : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // On the heap because the pool has to span SetUp, the test body and TearDown, which no
        // local variable can.
        pool = new cocos2d::AutoreleasePool();
    }
    void TearDown() override {
        // Deleted before the base class tears down, the reverse of SetUp, so that objects released
        // with the pool go while the script fixture is still up.
        delete pool;
        ScriptFixture::TearDown();
    }

    // Evaluates source to an object and hands it, rooted, to make.
    template <typename Make> auto withObject(const std::string& source, Make make) {
        // Rooted, so that a garbage collection during evaluation or inside make cannot free the
        // object.
        JS::RootedValue value(cx);
        // The parentheses make the source an expression. Without them a leading brace would open a
        // block, and {angle: 1} would be a label followed by a number instead of an object.
        EXPECT_TRUE(core->evalString(("(" + source + ")").c_str(), &value)) << source;
        // A failed evaluation or a primitive result becomes a null object here, and make then
        // receives a null pointer.
        JS::RootedObject object(cx, value.isObject() ? &value.toObject() : nullptr);
        // What make receives is the address of the root, not the object pointer itself. It is
        // valid only during the call, since the root ends with this function, so make must not
        // keep it. The return type follows make, which lets callers get a concrete record type
        // back.
        return make(static_cast<void*>(cx), object ? static_cast<void*>(object.address()) : nullptr);
    }

    cocos2d::Ref* fromScript(const RecordCase& c, const std::string& source) {
        return withObject(source,
                          [&](void* context, void* object) { return c.createFromScript(context, object); });
    }

    // The value of the field key of a record of case c.
    static double field(const RecordCase& c, const cocos2d::Ref* record, const char* key) {
        for (const FieldCase& f : c.fields) {
            // Converted to std::string so that the texts are compared and not the two pointers.
            if (std::string(f.key) == key) return f.get(record);
        }
        // Records a failure and goes on. The 0 returned may happen to equal the expected value,
        // but the test still fails.
        ADD_FAILURE() << "no field " << key;
        return 0.0;
    }

    // Each case of both families that has a script creator, with a check of its base fields.
    void forEachScriptCase(const std::function<void(const RecordCase&)>& test) {
        for (const RecordCase& c : commandCases()) {
            // Cases without a script creator are left out, as calling an empty creator could not
            // make a record.
            if (!c.createFromScript) continue;
            // Adds the family and code to failures reported until the end of this iteration;
            // without it a failure inside the shared check would not tell which record it
            // concerns.
            SCOPED_TRACE("command " + std::to_string(c.code));
            // An ASSERT that fails inside the check leaves only that call, so the remaining cases
            // still run.
            test(c);
        }
        for (const RecordCase& c : conditionCases()) {
            if (!c.createFromScript) continue;
            SCOPED_TRACE("link condition " + std::to_string(c.code));
            test(c);
        }
    }

    cocos2d::AutoreleasePool* pool = nullptr;
};

// Base members in the script object that the script form never reads.
const char* const kBaseMembers =
    R"("id": 9, "ignored": true, "instanceConfigurable": true, "condAnd": false, "notFlag": true, "type": 3,
       "commandType": 3)";

// Checks the members shared by a family, choosing the family by the record's class. The expected
// values differ from those in kBaseMembers, so a reader that took them would be noticed: the id
// must be 0 and not 9, condAnd true and not false, and the type must be the case's own code
// whatever "type" or "commandType" says.
void expectScriptBase(const RecordCase& c, const cocos2d::Ref* record) {
    if (auto* command = dynamic_cast<const ObjectCommandData*>(record)) {
        EXPECT_EQ(command->getCommandType(), c.code);
        EXPECT_EQ(command->getId(), 0u);
        EXPECT_FALSE(command->getIgnored());
        EXPECT_FALSE(command->getInstanceConfigurable());
    } else if (auto* condition = dynamic_cast<const ObjectActionLinkConditionData*>(record)) {
        EXPECT_EQ(condition->getType(), c.code);
        EXPECT_EQ(condition->getId(), 0u);
        EXPECT_FALSE(condition->getIgnored());
        EXPECT_TRUE(condition->getCondAnd());
        EXPECT_FALSE(condition->getNotFlag());
    } else {
        ADD_FAILURE() << "not a record";
    }
}

TEST_F(RecordsFromScript, EveryFieldReadsItsPropertyAsTheProjectFileReadsItsMember) {
    forEachScriptCase([&](const RecordCase& c) {
        std::string source = objectText(c, fullValueText);
        // Inserted at position 1, just behind the opening brace, with a comma only when fields
        // follow. Coming first also means that a field of the same name would win, as the later of
        // two equal keys does in an object literal.
        source.insert(1, std::string(kBaseMembers) + (c.fields.empty() ? "" : ", "));
        cocos2d::Ref* record = fromScript(c, source);
        ASSERT_NE(record, nullptr);
        // Compares the exact dynamic type; a dynamic_cast would also accept a class derived from
        // the expected one.
        EXPECT_TRUE(typeid(*record) == *c.type);
        expectScriptBase(c, record);
        // Some creators read no properties at all. For those the defaults are expected although
        // the source gives every field.
        EXPECT_EQ(fieldValues(c, record), c.scriptReadsNothing ? scriptDefaults(c) : fullValues(c));
    });
}

// Gives each record first no properties and then, per variant, values of the wrong kind for all
// its fields. Both must leave the script defaults, so a bad value counts as a missing one and is
// not turned into 0 or false.
TEST_F(RecordsFromScript, MissingPropertiesAndPropertiesOfAnotherKindKeepTheScriptDefaults) {
    // Per variant the source given to int, double and bool fields.
    const struct {
        // The first variant holds texts that script arithmetic would gladly convert, such as '7',
        // and the last a symbol, whose conversion to a number throws. A reader that coerced values
        // would differ from the defaults or raise an error.
        const char* intText;
        const char* doubleText;
        const char* boolText;
    } variants[] = {
        {"'7'", "'7.5'", "'true'"},
        {"({})", "[7]", "undefined"},
        {"Symbol()", "'x'", "[true]"},
    };
    forEachScriptCase([&](const RecordCase& c) {
        cocos2d::Ref* empty = fromScript(c, "{}");
        ASSERT_NE(empty, nullptr);
        expectScriptBase(c, empty);
        EXPECT_EQ(fieldValues(c, empty), scriptDefaults(c));
        for (const auto& variant : variants) {
            // Called for each field; the text depends on the kind alone, and a kind that is
            // neither Int nor Double gets the bool text. The return type is spelled out because
            // the branches yield const char*.
            const std::string source = objectText(c, [&](Kind kind, size_t) -> std::string {
                return kind == Kind::Int      ? variant.intText
                       : kind == Kind::Double ? variant.doubleText
                                              : variant.boolText;
            });
            cocos2d::Ref* record = fromScript(c, source);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(fieldValues(c, record), scriptDefaults(c)) << source;
        }
    });
}

TEST_F(RecordsFromScript, NumbersFlagsAndNullConvertByThePropertyReaders) {
    const struct {
        // One text is given to an int, a double and a bool field alike. The int drops the fraction
        // towards zero, so -7.9 gives -7, turns NaN into 0 and stops at 2147483647 for 1e10. The
        // bool of NaN is true, unlike in script conditions. Null reads as 0 or false and not as a
        // missing property.
        const char* value;
        double asInt;    // moveDistance
        double asDouble; // angle
        double asBool;   // useObjectParameter
    } cases[] = {
        {"7.9", 7, 7.9, 1}, {"-7.9", -7, -7.9, 1}, {"true", 1, 1, 1}, {"false", 0, 0, 0},
        {"null", 0, 0, 0},  {"0", 0, 0, 0},        {"NaN", 0, 0, 1},  {"1e10", 2147483647, 1e10, 1},
    };
    // This command is used because it has fields of all three kinds, so a single record shows the
    // three conversions.
    const RecordCase* move = findCase(commandCases(), ObjectCommandData::kCommandObjectMove);
    ASSERT_NE(move, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        cocos2d::Ref* record =
            fromScript(*move, "{moveDistance: " + v + ", angle: " + v + ", useObjectParameter: " + v + "}");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(field(*move, record, "moveDistance"), c.asInt);
        // NaN is not equal even to itself, so an equality check would fail on the right result.
        if (v == "NaN") {
            EXPECT_TRUE(std::isnan(field(*move, record, "angle")));
        } else {
            EXPECT_EQ(field(*move, record, "angle"), c.asDouble);
        }
        EXPECT_EQ(field(*move, record, "useObjectParameter"), c.asBool);
    }
}

TEST_F(RecordsFromScript, GroupsMayBeNamedByTheirTypeNumber) {
    const struct {
        // Chooses the table the code is looked up in. The families number their records
        // separately: code 4 appears below once as a link condition and once as a command.
        bool command;
        int code;
        // The spelling of the property is part of what is checked. Link condition 4 reads
        // 'objectTypeByType:' with its trailing colon and ignores the name without it, while
        // command 1 reads the name without the colon. Condition 14 reads only its own
        // 'lockedObjectTypeByType:'.
        const char* source;
        const char* key;
        // The group is the type number less one: type 2 gives 1 and type 0 gives -1. A group
        // property that is present wins over the type, even as null, which gives 0, or as the text
        // '3', which gives -1 and not the 8 that type 9 would. Only undefined counts as not given,
        // so type 3 then still gives 2.
        int group;
    } cases[] = {
        {false, 4, "{'objectTypeByType:': 0}", "objectGroup", -1},
        {false, 4, "{'objectTypeByType:': 2}", "objectGroup", 1},
        {false, 4, "{objectTypeByType: 2}", "objectGroup", -1},
        {false, 4, "{'objectTypeByType:': 2, objectGroup: 5}", "objectGroup", 5},
        {false, 4, "{'objectTypeByType:': 2, objectGroup: null}", "objectGroup", 0},
        {false, 4, "{'objectTypeByType:': 3, objectGroup: undefined}", "objectGroup", 2},
        {false, 25, "{'objectTypeByType:': 1}", "objectGroup", 0},
        {false, 14, "{'lockedObjectTypeByType:': 1}", "lockedObjectGroup", 0},
        {false, 14, "{'objectTypeByType:': 1}", "lockedObjectGroup", -1},
        {true, 1, "{objectTypeByType: 3}", "objectGroup", 2},
        {true, 1, "{objectGroup: 3, objectTypeByType: 9}", "objectGroup", 3},
        {true, 1, "{objectGroup: null}", "objectGroup", 0},
        {true, 1, "{objectGroup: '3'}", "objectGroup", -1},
        {true, 1, "{objectGroup: '3', objectTypeByType: 9}", "objectGroup", -1},
        {true, 1, "{objectTypeByType: '3'}", "objectGroup", -1},
        {true, 4, "{targetObjectType: 3}", "targetObjectGroup", 2},
        {true, 5, "{targetObjectType: 3, targetObjectGroup: 7}", "targetObjectGroup", 7},
        {true, 33, "{targetObjectType: 3}", "targetObjectGroup", 2},
        {true, 33, "{targetObjectType: 3, targetObjectGroup: 7}", "targetObjectGroup", 7},
        {true, 44, "{targetObjectType: 0}", "targetObjectGroup", -1},
        {true, 45, "{targetObjectType: 4}", "targetObjectGroup", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.source);
        const RecordCase* table = findCase(c.command ? commandCases() : conditionCases(), c.code);
        ASSERT_NE(table, nullptr);
        cocos2d::Ref* record = fromScript(*table, c.source);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(field(*table, record, c.key), c.group);
    }
}

TEST_F(RecordsFromScript, GroupMasksMayBeGivenAsFlags) {
    const struct {
        int code;
        const char* source;
        // Player is bit 1 and enemy bit 2. Commands 4 and 5 exclude a group when its flag is
        // false, so two false flags give 3, while command 33 excludes it when its exclude flag is
        // true. A mask that is present switches the flags off, even the text '4', which leaves 0.
        // The text 'no' is no flag and excludes nothing.
        int bits;
    } cases[] = {
        {4, "{playerObject: false, enemyObject: true}", 1},
        {4, "{enemyObject: 0}", 2},
        {5, "{playerObject: false, enemyObject: false}", 3},
        {5, "{}", 0},
        {4, "{excludeObjectGroupBit: 4, playerObject: false}", 4},
        {4, "{excludeObjectGroupBit: '4', playerObject: false}", 0},
        {4, "{playerObject: 'no'}", 0},
        {33, "{excludePlayerObject: true, excludeEnemyObject: true}", 3},
        {33, "{excludePlayerObject: true, excludeEnemyObject: true, excludeObjectGroupBit: 4}", 4},
        {33, "{excludePlayerObject: false, excludeEnemyObject: 1}", 2},
        {33, "{playerObject: false}", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.source);
        const RecordCase* table = findCase(commandCases(), c.code);
        ASSERT_NE(table, nullptr);
        cocos2d::Ref* record = fromScript(*table, c.source);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(field(*table, record, "excludeObjectGroupBit"), c.bits);
    }
}

TEST_F(RecordsFromScript, AttackSettingsTakeTheirHitGroupsFromAreaFlags) {
    const struct {
        const char* source;
        // An area flag adds its group when it is false: player gives 1 and enemy 2. A mask given
        // directly takes precedence, so the 2 stays 2 beside a false playerAttackArea.
        int objectGroupBit;
        // A mask derived from area flags turns the hit flag on by itself; one given as
        // objectGroupBit does not, so {objectGroupBit: 2} leaves it false.
        bool hitObjectFlag;
        // The tile area flag is read only under the name with the trailing colon. Its false gives
        // bit 1, unless tileGroupBit is given, in which case 6 stays 6 and the hit flag stays off.
        int tileGroupBit;
        bool hitTileFlag;
    } cases[] = {
        // the mask decides the hit flag only when the flag is not given
        {"{playerAttackArea: false}", 1, true, 0, false},
        {"{playerAttackArea: false, hitObjectFlag: false}", 1, false, 0, false},
        {"{playerAttackArea: true, hitObjectFlag: true}", 0, true, 0, false},
        {"{enemyAttackArea: false, playerAttackArea: true}", 2, true, 0, false},
        {"{objectGroupBit: 2}", 2, false, 0, false},
        {"{objectGroupBit: 2, hitObjectFlag: true, playerAttackArea: false}", 2, true, 0, false},
        {"{hitTileFlag: true}", 0, false, 0, true},
        {"{'tileAttackArea:': false}", 0, false, 1, true},
        {"{'tileAttackArea:': false, hitTileFlag: false}", 0, false, 1, false},
        {"{tileAttackArea: false}", 0, false, 0, false},
        {"{tileGroupBit: 6, 'tileAttackArea:': false}", 0, false, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto* attack = static_cast<ObjectCommandAttackSettingData*>(withObject(
            c.source, [](void* cx, void* o) { return ObjectCommandAttackSettingData::create(cx, o); }));
        ASSERT_NE(attack, nullptr);
        EXPECT_EQ(attack->getObjectGroupBit(), c.objectGroupBit);
        EXPECT_EQ(attack->getHitObjectFlag(), c.hitObjectFlag);
        EXPECT_EQ(attack->getTileGroupBit(), c.tileGroupBit);
        EXPECT_EQ(attack->getHitTileFlag(), c.hitTileFlag);
    }
}

TEST_F(RecordsFromScript, FilterEffectsStartFromTheirScriptDefaults) {
    const struct {
        const char* source;      // null: no object
        // Each property replaces its own default only. The text '50' leaves noise at 100, 50.9 is
        // cut to 50, and a null duration becomes 0 instead of keeping 300.
        std::vector<int> values; // effect type, noise, mosaic, placement, fill ARGB, duration
    } cases[] = {
        {"{effectType: 1}", {1, 100, 100, 0, 255, 255, 255, 255, 300}},
        {"{noise: 50.9}", {0, 50, 100, 0, 255, 255, 255, 255, 300}},
        {"{noise: '50'}", {0, 100, 100, 0, 255, 255, 255, 255, 300}},
        {"{imagePlacement: 2, fillR: 0, duration300: null}", {0, 100, 100, 2, 255, 0, 255, 255, 0}},
        {nullptr, {0, 100, 100, 0, 255, 255, 255, 255, 300}},
    };
    // Lists the members in the order the tables use; the two have to change together.
    auto values = [](const FilterEffect* e) {
        return std::vector<int>{e->getEffectType(),     e->getNoise(), e->getMosaic(),
                                e->getImagePlacement(), e->getFillA(), e->getFillR(),
                                e->getFillG(),          e->getFillB(), e->getDuration300()};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source ? c.source : "no object");
        // The null row bypasses withObject, which needs a source to evaluate, and passes a null
        // object directly. That must still make an effect with all the defaults.
        FilterEffect* effect =
            c.source ? withObject(c.source, [](void* cx, void* o) { return FilterEffect::create(cx, o); })
                     : FilterEffect::create(cx, nullptr);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(values(effect), c.values);
    }

    // An object's filter effect is the argument itself; a scene's is its "filterEffect" object, if any.
    auto* objectEffect = withObject("{effectType: 9, fillR: 0}", [](void* cx, void* o) {
        return ObjectCommandObjectFilterEffectData::create(cx, o);
    });
    ASSERT_NE(objectEffect, nullptr);
    EXPECT_EQ(values(objectEffect->getFilterEffect()),
              std::vector<int>({9, 100, 100, 0, 255, 0, 255, 255, 300}));
    const struct {
        const char* source;
        int layerIndex;
        std::vector<int> values;
    } sceneCases[] = {
        {"{}", -1, {0, 100, 100, 0, 255, 255, 255, 255, 300}},
        {"{layerIndex: 2, filterEffect: {effectType: 3, mosaic: 20}}",
         2,
         {3, 100, 20, 0, 255, 255, 255, 255, 300}},
        {"{filterEffect: 5}", -1, {0, 100, 100, 0, 255, 255, 255, 255, 300}},
    };
    for (const auto& c : sceneCases) {
        SCOPED_TRACE(c.source);
        auto* sceneEffect = withObject(
            c.source, [](void* cx, void* o) { return ObjectCommandSceneEffectData::create(cx, o); });
        ASSERT_NE(sceneEffect, nullptr);
        EXPECT_EQ(sceneEffect->getLayerIndex(), c.layerIndex);
        // The scene command must own an effect even when none was given or the property is not an
        // object, as with the number 5.
        ASSERT_NE(sceneEffect->getFilterEffect(), nullptr);
        EXPECT_EQ(values(sceneEffect->getFilterEffect()), c.values);
    }
}

TEST_F(RecordsFromScript, AssignScriptsAreTextsOfPrimitiveValues) {
    const struct {
        const char* source;
        // Numbers and booleans become their text, but null gives an empty text and not "null". An
        // object is not converted, so its toString is not called. The javaScript and
        // useCoffeeScript members have no influence.
        const char* text;
    } cases[] = {
        {"{}", ""},
        {"{assignScript: 'a + 1'}", "a + 1"},
        {"{assignScript: 3}", "3"},
        {"{assignScript: 2.5}", "2.5"},
        {"{assignScript: true}", "true"},
        {"{assignScript: null}", ""},
        {"{assignScript: {toString() { return 'x'; }}}", ""},
        {"{assignScript: 'a', useCoffeeScript: true, javaScript: 'b'}", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto* change = withObject(
            c.source, [](void* cx, void* o) { return ObjectCommandSwitchVariableChangeData::create(cx, o); });
        ASSERT_NE(change, nullptr);
        EXPECT_STREQ(change->getAssignScript(), c.text);
    }
    // Checked once after the loop, so an error raised by any of the sources above fails the test.
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecordsFromScript, ResetListsComeFromArraysOnly) {
    const struct {
        const char* source;
        // False where the creator must return null. An object with a length and numbered members
        // is refused like any other object that is not a real array.
        bool made;
        // Elements that are not objects are skipped without a gap, so the 5 between two objects
        // leaves two entries. Members not given read as a switch, written 1, and as -1 for both
        // ids.
        std::vector<std::vector<int>> entries; // swtch, objectId, itemId
    } cases[] = {
        {"[{swtch: false, objectId: 3, itemId: 4}, {}]", true, {{0, 3, 4}, {1, -1, -1}}},
        {"[{itemId: 2}, 5, {itemId: 3}]", true, {{1, -1, 2}, {1, -1, 3}}},
        {"[]", true, {}},
        {"{swtch: true}", false, {}},
        {"{length: 1, 0: {itemId: 1}}", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto* reset = withObject(
            c.source, [](void* cx, void* o) { return ObjectCommandSwitchVariableResetData::create(cx, o); });
        ASSERT_EQ(reset != nullptr, c.made);
        // Null is the expected result for the refused sources, so there is nothing further to look
        // at.
        if (!reset) continue;
        EXPECT_EQ(reset->getCommandType(), ObjectCommandData::kCommandSwitchVariableReset);
        std::vector<std::vector<int>> entries;
        cocos2d::__Array* list = reset->getSwitchVariableResetList();
        // An empty array still has to give a list, one with no entries.
        ASSERT_NE(list, nullptr);
        for (ssize_t i = 0; i < list->count(); ++i) {
            auto* entry = static_cast<ObjectCommandSwitchVariableResetData::SwitchVariableData*>(
                list->getObjectAtIndex(i));
            entries.push_back({entry->getSwtch() ? 1 : 0, entry->getObjectId(), entry->getItemId()});
        }
        EXPECT_EQ(entries, c.entries);
    }
}

} // namespace
