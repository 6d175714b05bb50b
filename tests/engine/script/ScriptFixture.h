// A started script host installed as the engine's script engine, with uncaught errors and log lines
// collected; removed (and so cleaned up) after each test.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "script/ScriptNatives.h"
#include "script/ScriptingCore.h"

namespace cocos2d {
inline void PrintTo(const ScriptValue& v, std::ostream* os) {
    static const char* const names[] = {"undefined", "null",   "boolean", "int",
                                        "double",    "string", "object",  "other"};
    *os << names[static_cast<int>(v.getType())];
    if (v.isBoolean()) *os << " " << (v.asBool() ? "true" : "false");
    if (v.isNumber()) *os << " " << v.asDouble();
    if (v.isString()) *os << " \"" << v.asString() << "\"";
}
} // namespace cocos2d

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        core = cocos2d::ScriptingCore::getInstance();
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(core);
        ASSERT_TRUE(core->start());
        cx = core->getGlobalContext();
        core->setErrorReporter([this](const cocos2d::ScriptError& e) { errors.push_back(e); });
        core->setLogHandler([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override { cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine(); }

    // Evaluates and returns the copied result; the evaluation must succeed.
    cocos2d::ScriptValue eval(const char* source) {
        cocos2d::ScriptValue result;
        EXPECT_TRUE(core->evalString(source, result)) << source;
        return result;
    }

    cocos2d::ScriptingCore* core = nullptr;
    JSContext* cx = nullptr;
    std::vector<cocos2d::ScriptError> errors;
    std::vector<std::string> logLines;
};
