/*
 * Keeps the single script engine in use, owning it until it is replaced, removed or the manager is
 * destroyed, and tells it of destroyed objects.
 */
#include "base/ScriptEngineManager.h"

NS_CC_BEGIN

namespace {
ScriptEngineManager* s_manager = nullptr;
}

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (!s_manager) s_manager = new ScriptEngineManager();
    return s_manager;
}

void ScriptEngineManager::destroyInstance() {
    delete s_manager;
    s_manager = nullptr;
}

ScriptEngineManager::~ScriptEngineManager() {
    removeScriptEngine();
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // Without this test the engine being installed would be deleted and left dangling.
    if (_scriptEngine == engine) return;
    removeScriptEngine();
    _scriptEngine = engine;
}

void ScriptEngineManager::removeScriptEngine() {
    // Cleared first, so that objects destroyed while the engine shuts down don't call back into it.
    ScriptEngineProtocol* engine = _scriptEngine;
    _scriptEngine = nullptr;
    delete engine;
}

void ScriptEngineManager::notifyObjectDestroyed(Ref* object) {
    // Reads s_manager directly, so destroying an object never creates a manager.
    if (s_manager && s_manager->_scriptEngine) s_manager->_scriptEngine->removeScriptObjectByObject(object);
}

NS_CC_END
