// The engine's link to a script language: the installed script engine evaluates code and keeps script
// objects that stand for engine objects; it is told when such an engine object is destroyed.
#pragma once

#include "base/Macros.h"

NS_CC_BEGIN

class Ref;

enum ccScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua,
    kScriptTypeJavascript,
};

class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    virtual ccScriptType getScriptType() { return kScriptTypeNone; }
    // The engine object is being destroyed: drop the script object that stands for it.
    virtual void removeScriptObjectByObject(Ref* object) { CC_UNUSED_PARAM(object); }
    // Evaluates source text; true when it ran without an uncaught error.
    virtual bool executeString(const char* codes) = 0;
    // Runs a script file read through the file utilities; true when it ran without an uncaught error.
    virtual bool executeScriptFile(const char* filename) = 0;
};

class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    // Deletes the manager and the engine it holds.
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    // Installs an engine and takes ownership of it; a different engine installed before is deleted.
    void setScriptEngine(ScriptEngineProtocol* engine);
    // Deletes the installed engine.
    void removeScriptEngine();

    // Called by Ref's destructor for objects that have a script object.
    static void notifyObjectDestroyed(Ref* object);

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();

    ScriptEngineProtocol* _scriptEngine = nullptr;
};

NS_CC_END
