/*
 * Starts a script host, runs the two boot scripts in it and checks what they offer to scripts:
 * console and cc logging, assertions, and small geometry, color and system helpers. The fixture
 * adds the resource folder to the search paths, then runs jsb_boot.js and jsb.js in that order, so
 * both tests find them loaded without an error. Results are read from the evaluated value or from
 * the log lines and errors that ScriptFixture collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/ScriptFixture.h"
#include "platform/FileUtils.h"

using cocos2d::FileUtils;
using cocos2d::ScriptValue;

namespace {

// The player's own boot scripts, found the way start-up finds them: relative to a resource folder.
class BootScriptsTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // FileUtils is shared by the whole process, so the paths are saved before the change and
        // put back in TearDown for later tests.
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(std::string(RIMO_SOURCE_DIR) + "/resources/", true);
        ASSERT_TRUE(core->runScript("script/jsb_boot.js"));
        ASSERT_TRUE(core->runScript("script/jsb.js"));
        ASSERT_TRUE(errors.empty());
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        ScriptFixture::TearDown();
    }
    std::vector<std::string> savedPaths;
};

struct LogCase {
    const char* source;
    const char* line;
};

TEST_F(BootScriptsTest, ConsoleWritesFormattedLinesToTheLog) {
    // A %d cuts the fraction off, so 3.7 logs as 3, and a placeholder without an argument stays as
    // written. Plain objects log as JSON, but the self-referencing c has no JSON form and logs as
    // [object Object].
    const LogCase cases[] = {
        {"console.log('plain')", "plain"},
        {"console.log('%s has %d items', 'bag', 3.7)", "bag has 3 items"},
        {"console.log('%s and %s', 'one')", "one and %s"},
        {"console.log('100%% sure')", "100% sure"},
        {"console.log('a', 1, 2.5, true, null, undefined)", "a 1 2.5 true null undefined"},
        {"console.log({ k: [1, 'x'] })", "{\"k\":[1,\"x\"]}"},
        {"var c = {}; c.self = c; console.log(c)", "[object Object]"},
        {"console.log(function named() {})", "function named"},
        {"console.log('\xE6\x97\xA5\xE6\x9C\xAC')", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"console.log()", ""},
        {"console.warn('w')", "WARNING: w"},
        {"console.error(new TypeError('t'))", "ERROR: TypeError: t"},
        {"console.assert(1 === 2, 'math')", "Assertion failed: math"},
        {"cc.log('x %d', 2)", "x 2"},
        {"console.log(cc.formatStr('%s-%d', 'a', 5))", "a-5"},
    };
    for (const LogCase& c : cases) {
        logLines.clear();
        eval(c.source);
        ASSERT_EQ(logLines.size(), 1u) << c.source;
        EXPECT_EQ(logLines[0], c.line) << c.source;
    }
    logLines.clear();
    eval("console.assert(true, 'quiet')");
    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(BootScriptsTest, EngineNamespaceHelpers) {
    EXPECT_EQ(
        eval("JSON.stringify([cc.p(1, 2), cc.p(cc.p(3, 4)), cc.size(5, 6), cc.rect(), cc.color(1, 2, 3)])"),
        ScriptValue::string(
            "[{\"x\":1,\"y\":2},{\"x\":3,\"y\":4},{\"width\":5,\"height\":6},"
            "{\"x\":0,\"y\":0,\"width\":0,\"height\":0},{\"r\":1,\"g\":2,\"b\":3,\"a\":255}]"));
    EXPECT_EQ(eval("cc.sys.isNative && cc.sys.os"), ScriptValue::string("Linux"));
    // Called directly because the fixture's eval() would fail the test on this expected error.
    EXPECT_FALSE(core->evalString("cc.assert(false, 'broken')"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Error: Assertion failed: broken");
}

} // namespace
