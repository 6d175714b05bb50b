// The project's scripts as the game manager asks for them: started at every project start (preparation
// script, the script object Rimo, the init script, then the native and JavaScript plugins), stopped at
// every stop, restart and program end, the plugins updated every frame and their state saved and loaded.
// Start-up registers it with the game manager.
#pragma once

#include "app/GameSubsystems.h"

namespace rimo {

class ProjectScripts final : public GameScriptHost {
public:
    static ProjectScripts* getInstance();

    // Nothing without a started script host that is the script engine in use.
    void start() override;
    // The JavaScript plugins, the native plugins, then Rimo.
    void stop() override;
    // Removes Rimo, if there is one.
    void deleteScriptObject() override;
    void update(float dt) override;
    // The native plugin manager goes.
    void purge() override;
    bool run(const ScriptName& where, const ScriptName& key,
             const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
             bool* stopped) override;
    bool runSayingFailureOnce(const ScriptName& where, const ScriptName& key, const std::string& script,
                              const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
                              bool* stopped, bool* said) override;
    std::optional<std::string> getPluginSaveData() override;
    bool setPluginSaveData(const std::string& json) override;
};

} // namespace rimo
