// What the game manager asks of the subsystems above it: the fonts and text windows, the images and movies
// that commands show, the settings and debug menu, and the scripts with their plugins. Each of them
// implements its interface here, and start-up registers them before the game manager is made
// (AppDelegate::registerSubsystems). The game manager makes the text windows, images and movies with itself,
// the menu on first use, and purges them all with itself. With one not registered, the game manager and the
// running game go on without it: no text window, no picture or movie, no menu, no script and no plugin.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "system/ScriptName.h"

class GameScene;
struct JSContext;
namespace cocos2d {
class Label;
class ScriptingCore;
} // namespace cocos2d

namespace rimo {

// A subsystem that the game manager makes and purges with itself.
class GameSubsystem {
public:
    virtual ~GameSubsystem() = default;
    // Makes it, when it is not made yet; once made, it registers with the running game.
    virtual void make() = 0;
    virtual void purge() = 0;
};

// The text windows and the fonts. purge takes the text windows, then the fonts.
class GameTexts : public GameSubsystem {
public:
    // A label in the player's own font (the loading screen's); null when it can't be made.
    virtual cocos2d::Label* createLabel(const std::string& text, int size) = 0;
};

// The settings and debug menu. make makes it (it registers as the running game's menu).
class GameMenu : public GameSubsystem {
public:
    // A project starts: the menu (made first when it is not) makes what it shows of the project.
    virtual void startProject() = 0;
    // The project stops or restarts: what the menu showed of it goes (nothing when the menu is not made).
    virtual void stopProject() = 0;
    // The menu's window over the game layer.
    virtual void showWindow(GameScene* gameLayer) = 0;
};

// The script host's side of the game: the project's scripts, the script object, the plugins (native and
// script ones) and their saved state. purge takes the native plugins.
class GameScriptHost {
public:
    virtual ~GameScriptHost() = default;
    // The project's scripts start: preparation, the script object, the init script, then the plugins.
    virtual void start() = 0;
    // The plugins stop and the script object goes.
    virtual void stop() = 0;
    virtual void deleteScriptObject() = 0;
    // Every frame: the plugins' update.
    virtual void update(float dt) = 0;
    virtual void purge() = 0;
    // Runs body under the scripts' time limit (see GameScripts.h).
    virtual bool run(const ScriptName& where, const ScriptName& key,
                     const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
                     bool* stopped) = 0;
    // As run, for a script asked again and again (see GameScripts.h): its failure where it met a taken-out plugin's
    // code is said once until the next start.
    virtual bool runSayingFailureOnce(const ScriptName& where, const ScriptName& key, const std::string& script,
                                      const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
                                      bool* stopped, bool* said) {
        (void)script;
        if (said) *said = true;
        return run(where, key, body, stopped);
    }
    // The plugins' state as a save keeps it (JSON text); nothing when it could not be read. And as a loaded
    // save gives it back: false when the plugins did not take it.
    virtual std::optional<std::string> getPluginSaveData() = 0;
    virtual bool setPluginSaveData(const std::string& json) = 0;
};

// The subsystems start-up registers (not owned); null for one that is not there.
struct GameSubsystems {
    GameTexts* texts;
    GameSubsystem* images;
    GameSubsystem* movies;
    GameMenu* menu;
    GameScriptHost* scripts;
};

namespace detail {
inline GameSubsystems s_gameSubsystems{nullptr, nullptr, nullptr, nullptr, nullptr};
} // namespace detail

inline const GameSubsystems& gameSubsystems() {
    return detail::s_gameSubsystems;
}
// Read at each use; the text windows, images and movies are made, and the menu's maker set, when the game
// manager is made. What is made already stays made.
inline void registerGameSubsystems(const GameSubsystems& subsystems) {
    detail::s_gameSubsystems = subsystems;
}

} // namespace rimo
