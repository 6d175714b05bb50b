/*
 * Checks the helpers that carry values between C++ and scripts: reading properties as numbers,
 * booleans and text, defining properties, converting UTF-8 and calling methods. Most tests build
 * an object from a script expression through object(), root it, and read it with the script::
 * functions or with a ScriptObject view over the rooted pointer's address. A reader that returns
 * false must leave its output as it was. False alone does not tell whether an exception is
 * pending, so the tests check that separately.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/script/ScriptFixture.h"
#include "script/ScriptObject.h"

using cocos2d::ScriptObject;
using cocos2d::ScriptValue;
namespace script = cocos2d::script;

namespace {

class ScriptNativesTest : public ScriptFixture {
protected:
    // An object made by a script expression, held for the test.
    JSObject* object(const char* source) {
        JS::RootedValue v(cx);
        EXPECT_TRUE(core->evalString(source, &v)) << source;
        EXPECT_TRUE(v.isObject()) << source;
        // The returned pointer is not rooted, so callers place it in a JS::RootedObject at once,
        // before a collection could move or free the object.
        return v.isObject() ? &v.toObject() : nullptr;
    }
};

// One script value and what the int, double and bool readers must make of it. Where an ok flag is
// false, the value beside it is not compared.
struct NumberRuleCase {
    const char* value; // script expression of the property "v"
    bool intOk;
    int intValue;
    bool doubleOk;
    double doubleValue;
    bool boolOk;
    bool boolValue;
};

TEST_F(ScriptNativesTest, PropertyReadersFollowTheNumberRules) {
    // Ints are cut toward zero and held to the int range: -2.9 gives -2 and 1e10 gives INT_MAX.
    // Bool follows the uncut number, so -0.5 is 0 as an int yet true as a bool. Strings, objects,
    // arrays, symbols and undefined are refused, not converted, even '3' and [1].
    const NumberRuleCase cases[] = {
        {"3", true, 3, true, 3.0, true, true},
        {"2.9", true, 2, true, 2.9, true, true},
        {"-2.9", true, -2, true, -2.9, true, true},
        {"0", true, 0, true, 0.0, true, false},
        {"-0.5", true, 0, true, -0.5, true, true},
        {"true", true, 1, true, 1.0, true, true},
        {"false", true, 0, true, 0.0, true, false},
        {"null", true, 0, true, 0.0, true, false},
        {"1e10", true, INT_MAX, true, 1e10, true, true},
        {"-1e10", true, INT_MIN, true, -1e10, true, true},
        {"undefined", false, 0, false, 0.0, false, false},
        {"'3'", false, 0, false, 0.0, false, false},
        {"({})", false, 0, false, 0.0, false, false},
        {"[1]", false, 0, false, 0.0, false, false},
        {"Symbol()", false, 0, false, 0.0, false, false},
    };
    for (const NumberRuleCase& c : cases) {
        JS::RootedObject obj(cx, object((std::string("({ v: ") + c.value + " })").c_str()));
        ASSERT_TRUE(obj);
        // 77 is no row's result, so a failing reader that still wrote to its output would show.
        int i = 77;
        double d = 77.0;
        bool b = true;
        EXPECT_EQ(script::getIntProperty(cx, obj, "v", &i), c.intOk) << c.value;
        EXPECT_EQ(i, c.intOk ? c.intValue : 77) << c.value;
        EXPECT_EQ(script::getDoubleProperty(cx, obj, "v", &d), c.doubleOk) << c.value;
        EXPECT_EQ(d, c.doubleOk ? c.doubleValue : 77.0) << c.value;
        EXPECT_EQ(script::getBoolProperty(cx, obj, "v", &b), c.boolOk) << c.value;
        EXPECT_EQ(b, c.boolOk ? c.boolValue : true) << c.value;

        // The light readers agree.
        ScriptObject view(cx, obj.address());
        int li = 77;
        EXPECT_EQ(view.getInt("v", &li), c.intOk) << c.value;
        EXPECT_EQ(li, i) << c.value;
    }
    // A missing property reads like undefined.
    JS::RootedObject empty(cx, object("({})"));
    int i = 5;
    EXPECT_FALSE(script::getIntProperty(cx, empty, "absent", &i));
    EXPECT_EQ(i, 5);

    // NaN counts as a number, so the conversion succeeds, with 0 as the int.
    JS::RootedValue nan(cx, JS::DoubleValue(std::nan("")));
    EXPECT_TRUE(script::valueToInt(nan, &i));
    EXPECT_EQ(i, 0);
}

// getString takes only real strings, while getText also converts other values; the flags say which
// of the two must succeed.
struct TextCase {
    const char* value;
    bool stringOk;
    bool textOk;
    const char* text;
};

TEST_F(ScriptNativesTest, TextReaders) {
    // getText goes through the object's own toString, as the 'custom' row shows, and null becomes
    // the word null. Undefined is refused by both readers, so an absent property can be told from
    // an empty text.
    const TextCase cases[] = {
        {"'abc'", true, true, "abc"},
        {"'\xE6\x97\xA5\xE6\x9C\xAC'", true, true, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"3", false, true, "3"},
        {"2.5", false, true, "2.5"},
        {"true", false, true, "true"},
        {"null", false, true, "null"},
        {"({ toString: function () { return 'custom'; } })", false, true, "custom"},
        {"undefined", false, false, ""},
    };
    for (const TextCase& c : cases) {
        JS::RootedObject obj(cx, object((std::string("({ v: ") + c.value + " })").c_str()));
        ScriptObject view(cx, obj.address());
        std::string s = "untouched", t = "untouched";
        EXPECT_EQ(view.getString("v", &s), c.stringOk) << c.value;
        EXPECT_EQ(s, c.stringOk ? c.text : "untouched") << c.value;
        EXPECT_EQ(view.getText("v", &t), c.textOk) << c.value;
        EXPECT_EQ(t, c.textOk ? c.text : "untouched") << c.value;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptNativesTest, ThrowingGetterFailsTheReaderWithTheExceptionPending) {
    JS::RootedObject obj(cx, object("({ get v() { throw new Error('getter'); } })"));
    int i = 4;
    EXPECT_FALSE(script::getIntProperty(cx, obj, "v", &i));
    EXPECT_EQ(i, 4);
    EXPECT_TRUE(JS_IsExceptionPending(cx));
    // The getter's exception stays pending after the false result until someone deals with it.
    // This call hands it to the error reporter and clears it.
    core->reportPendingException(cx);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Error: getter");
    EXPECT_FALSE(JS_IsExceptionPending(cx));
}

TEST_F(ScriptNativesTest, NestedObjectsAndArraysThroughTheLightReaders) {
    JS::RootedObject obj(
        cx, object("({ entries: [{ id: 4, on: true }, 7, { id: 9.5, on: 0 }], inner: { name: 'n' } })"));
    ScriptObject view(cx, obj.address());

    std::vector<std::pair<int, bool>> read;
    // withObject gives back the callback's own result, so a false returned inside would end up in
    // ok.
    bool ok = view.withObject("entries", [&](const ScriptObject& list) {
        uint32_t length = 0;
        if (!list.isArray() || !list.getLength(&length)) return false;
        for (uint32_t k = 0; k < length; ++k) {
            // The result of withElement is ignored, so the number 7 is passed over without ending
            // the loop. The other entries give (4, true) and, from 9.5 and 0, (9, false).
            list.withElement(k, [&](const ScriptObject& entry) {
                int id = -1;
                bool on = false;
                if (entry.getInt("id", &id) && entry.getBool("on", &on)) read.emplace_back(id, on);
                return true;
            });
        }
        return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(read, (std::vector<std::pair<int, bool>>{{4, true}, {9, false}}));

    EXPECT_FALSE(view.isArray());
    // The callback would return true, so false here can only come from the absent property.
    EXPECT_FALSE(view.withObject("missing", [](const ScriptObject&) { return true; }));
    EXPECT_TRUE(view.withObject("inner", [](const ScriptObject& inner) {
        return inner.getValue("name") == ScriptValue::string("n") && inner.getValue("none").isUndefined();
    }));
    // A view without an object answers as if it held no properties.
    EXPECT_FALSE(ScriptObject().getValue("x").isObject());
    EXPECT_FALSE(ScriptObject::fromOpaque(cx, nullptr).hasProperty("entries"));
    EXPECT_TRUE(ScriptObject::fromOpaque(cx, obj.address()).hasProperty("entries"));
}

TEST_F(ScriptNativesTest, DefinedPropertiesKeepTheirKindAndAttributes) {
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    // obj goes onto the global first and is filled afterwards; scripts see the later properties
    // because rec refers to the same object.
    ASSERT_TRUE(script::defineProperty(cx, global, "rec", obj,
                                       JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT));
    EXPECT_TRUE(script::defineProperty(cx, obj, "text", "literal"));
    EXPECT_TRUE(script::defineProperty(cx, obj, "utf8", std::string("\xE3\x83\x86")));
    EXPECT_TRUE(script::defineProperty(cx, obj, "count", 3));
    EXPECT_TRUE(script::defineProperty(cx, obj, "ratio", 0.25));
    EXPECT_TRUE(script::defineProperty(cx, obj, "flag", true));
    EXPECT_TRUE(script::defineProperty(cx, obj, "fixed", 1, JSPROP_ENUMERATE | JSPROP_READONLY));
    JS::RootedObject list(cx, script::newIntArray(cx, {1, -2, 3}));
    ASSERT_TRUE(list);
    EXPECT_TRUE(script::defineProperty(cx, obj, "list", list));

    // The three UTF-8 bytes become one script character, hence the length 1.
    EXPECT_EQ(eval("[typeof rec.text, typeof rec.utf8, rec.utf8.length, typeof rec.count, "
                   "typeof rec.ratio, typeof rec.flag, JSON.stringify(rec.list)].join()"),
              ScriptValue::string("string,string,1,number,number,boolean,[1,-2,3]"));
    // In non-strict code a write to a read-only property and a delete of a permanent one are
    // ignored instead of thrown, so both evaluations succeed and rec is unchanged.
    EXPECT_EQ(eval("rec.fixed = 5; rec.fixed"), ScriptValue::integer(1));
    EXPECT_EQ(eval("delete rec; typeof rec"), ScriptValue::string("object"));
    // Keys come in the order of definition, and most were defined without attributes, so the
    // default must leave a property enumerable.
    EXPECT_EQ(eval("Object.keys(rec).join()"), ScriptValue::string("text,utf8,count,ratio,flag,fixed,list"));

    uint32_t length = 0;
    EXPECT_TRUE(script::getArrayLength(cx, list, &length));
    EXPECT_EQ(length, 3u);
    EXPECT_FALSE(script::getArrayLength(cx, obj, &length));
}

struct Utf8Case {
    std::string in;
    std::string out;
};

TEST_F(ScriptNativesTest, Utf8CrossesTheBoundaryBothWays) {
    // The NUL row passes its length, as the text would otherwise end at the zero byte. The literal
    // after \xFF is split because a following b would be taken as part of the hex escape.
    const Utf8Case cases[] = {
        {"plain", "plain"},
        {"\xE3\x81\x82\xF0\x9F\x98\x80", "\xE3\x81\x82\xF0\x9F\x98\x80"}, // BMP and astral characters
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                    // malformed byte
        {"\xE3\x81", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // cut short: one per byte
        {"", ""},
    };
    for (const Utf8Case& c : cases) {
        JS::RootedValue v(cx);
        ASSERT_TRUE(script::utf8ToValue(cx, c.in, &v));
        std::string back;
        EXPECT_TRUE(script::valueToUtf8(cx, v, &back));
        EXPECT_EQ(back, c.out);
    }
    // Malformed bytes are replaced, not raised as errors.
    EXPECT_FALSE(JS_IsExceptionPending(cx));
}

TEST_F(ScriptNativesTest, CallMethodUsesTheObjectAsThis) {
    JS::RootedObject obj(
        cx, object("({ base: 10, plus: function (a, b) { return this.base + a + b; }, notFn: 1 })"));
    JS::RootedValueArray<2> args(cx);
    args[0].setInt32(1);
    args[1].setDouble(0.5);
    JS::RootedValue result(cx);
    // this.base + a + b is 10 + 1 + 0.5, which needs obj as this.
    EXPECT_TRUE(script::callMethod(cx, obj, "plus", args, &result));
    EXPECT_EQ(script::toScriptValue(cx, result), ScriptValue::number(11.5));
    // A property that is absent or no function gives false without an exception, so the return
    // value is the only sign.
    EXPECT_FALSE(script::callMethod(cx, obj, "notFn", args, &result));
    EXPECT_FALSE(script::callMethod(cx, obj, "absent", args, &result));
    EXPECT_FALSE(JS_IsExceptionPending(cx));
}

} // namespace
