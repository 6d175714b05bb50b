// Keeps chosen scripts from running again, however their functions are reached: every function compiled
// with a kept-out one (from the same text in one go, as one evaluation of a plugin's file), or from a text
// that such code made (eval, new Function), returns undefined at once when it is called (or a generator of it
// resumed), whoever holds it.
//
// The engine's debugger does it, from a global of its own, with breakpoints in the kept-out code only: the
// game's other scripts run as fast as before. It watches nothing else: no code of the game's ever runs beneath
// it.
#pragma once

namespace JS {
class Value;
template <typename T> class Handle;
} // namespace JS

namespace rimo {

// The private value of the keeper's own script (JS::SetScriptPrivate): below any plugin's key.
constexpr int kKeeperScriptKey = -1;

// Keeps out what was compiled with the function (a value of the started host's global) until
// releaseKeptOutScripts. False when it could not be done (no host, not a function, the engine refused).
bool keepOutScriptOf(JS::Handle<JS::Value> function);
// Every script runs again, and the game's global is no longer watched (at every stop of the project).
void releaseKeptOutScripts();

} // namespace rimo
