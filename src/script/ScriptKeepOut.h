// Keeps chosen scripts from running again, however their functions are reached: every function compiled from a
// kept-out text (a text compiled with the tag given, CompileOptions::setIntroductionType: each start's compile of
// one plugin record's file), or from a text that such code made (eval, new Function), returns undefined at once
// when it is called (or a generator of it resumed), whoever holds it; WebAssembly it compiled throws an Error.
//
// The engine's debugger does it, from a global of its own, with breakpoints in the kept-out code only. It watches
// nothing else: no code of the game's ever runs beneath it. A watched global costs the game's other scripts a little
// in everything that makes or settles a promise (the debugger is told of each), so the game's global is watched only
// while kept-out code lives (or WebAssembly may come: watchForWebAssembly): once a collection has taken the last of
// it, the debugger lets go of the game, and the others run exactly as before (letGoOnceKeptOutCodeIsGone).
#pragma once

#include <string>

namespace rimo {

// The private value of the keeper's own script (JS::SetScriptPrivate): below any plugin's key.
constexpr int kKeeperScriptKey = -1;

// Keeps out what was compiled from the texts tagged so (a static string), as far as it lives, until
// releaseKeptOutScripts. False when it could not be done (no host, the engine refused: scripts on the stack).
bool keepOutScriptsTagged(const char* tag);
// The game's global watched until releaseKeptOutScripts: the engine gives WebAssembly places to stop at only when it
// compiles it for a watched global (script files that name it ask this first: JsPluginGlue.h).
bool watchForWebAssembly();
// Every script runs again, and the game's global is no longer watched (at every stop of the project).
void releaseKeptOutScripts();
// Where no script runs (between the frame's calls): once a collection has taken the last of the kept-out code, the
// game's global is watched no more. Cheap when nothing is kept out, or no collection ran since the last look.
void letGoOnceKeptOutCodeIsGone();
// The engine's debugger tells one call from another, from the same global: a look at a running call gives the script
// file of the innermost call that was running at the last look too and has not returned (nor been suspended) since,
// the same call; "" for none (no look before, or no such call). Only the frames the looks walk are watched, until
// they are forgotten (at the end of the call looked at).
std::string lookAtCalls();
void forgetLookedCalls();
// From a look on until the looks are forgotten, the hook is told the script file of every outermost call entered (a
// promise job's handler, an async function resumed by one).
void setOutermostEntryHook(void (*hook)(const std::string& source));
// Whether the engine notes where every object of the game's is allocated (a cost on each allocation; what the
// plugins hold is then told by it: script/JsPluginGlue.h).
void trackAllocationSites(bool on);
// Whether kept-out code is watched now.
bool isKeepingOutScripts();
// Whether the engine's debugger has the game's global among its debuggees now, as the engine itself says (not this
// file's own record of it, which isKeepingOutScripts gives): for a look from outside, where no script runs.
bool isGameGlobalADebuggee();
// How often kept-out code was entered (and returned from at once) since the process began.
unsigned long keptOutEntries();
// Whether a failure of the script (its text) where it met kept-out code is its first since the start: that one is
// said, the same failure every frame after it is not.
bool isFirstFailureThroughKeptOut(const std::string& script);

} // namespace rimo
