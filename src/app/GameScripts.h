// The running game's one way into the project's scripts: every evaluation that a command, a condition, a
// tile or an assign script asks for runs under the scripts' time limit, so that a script that never ends
// can't hang the game. Defined with the project's scripts (GameManagerProject.cpp).
#pragma once
#include <functional>
#include <string>

#include "system/ScriptName.h"

struct JSContext;
namespace cocos2d {
class ScriptingCore;
} // namespace cocos2d

namespace rimo {

// Runs body with the started script host under the time limit; `where` names the call in the log line of
// a stop, `key` (may be empty) the script, which is refused after a stop until the next project start.
// False when no script host runs, when refused or stopped, or what body returned. *stopped (when given)
// tells whether the call was stopped, or refused after a stop: the stop's line has said so already.
bool runGameScript(const ScriptName& where, const ScriptName& key,
                   const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
                   bool* stopped = nullptr);
// As runGameScript, for a script asked again and again (a condition, every frame; `script` its text): when it fails
// where it met a taken-out plugin's code (which returns undefined at once, so that the script fails the same way each
// time), it says so the first time until the next start, and after that says nothing: *said (when given) tells
// whether this failure may be said, its errors being reported only then.
bool runGameScriptSayingFailureOnce(const ScriptName& where, const ScriptName& key, const std::string& script,
                                    const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
                                    bool* stopped, bool* said);

} // namespace rimo
