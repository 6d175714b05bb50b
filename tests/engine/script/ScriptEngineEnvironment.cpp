// The script-engine library is initialised once per test process and shut down at its end; each test
// makes and destroys its own context.
#include <gtest/gtest.h>

#include "script/ScriptingCore.h"

namespace {

class ScriptEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(cocos2d::ScriptingCore::initEngine()); }
    void TearDown() override { cocos2d::ScriptingCore::shutdownEngine(); }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment);

} // namespace
