// Keeps chosen scripts from running again, however their functions are reached: every function compiled
// with a kept-out one (from the same text in one go, as one evaluation of a plugin's file), or from a text
// that such code made (eval, new Function), returns undefined at once when it is called (or a generator of it
// resumed), whoever holds it.
//
// The engine's debugger does it, from a global of its own, with breakpoints in the kept-out code only: the
// game's other scripts run as fast as before. The same debugger routes the calls of a chosen function through
// a wrapper (routeCallsThrough).
#pragma once

namespace JS {
class Value;
template <typename T> class Handle;
} // namespace JS

namespace rimo {

// Keeps out what was compiled with the function (a value of the started host's global) until
// releaseKeptOutScripts. False when it could not be done (no host, not a function, the engine refused).
bool keepOutScriptOf(JS::Handle<JS::Value> function);
// Every call of the function (a value of the started host's global, not a generator function), however
// it is reached, is made through `wrapper` instead, with the same `this` and arguments: what the wrapper returns or
// throws is the call's. The wrapper's own call of the function runs it. For a function that can't be replaced
// where it is kept (the property of a frozen object). Until the function's script is kept out, or
// releaseKeptOutScripts. False when it could not be done.
bool routeCallsThrough(JS::Handle<JS::Value> function, JS::Handle<JS::Value> wrapper);
// Every script runs again, and the game's global is no longer watched (at every stop of the project).
void releaseKeptOutScripts();

} // namespace rimo
