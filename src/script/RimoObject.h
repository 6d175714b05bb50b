// The global script object Rimo, through which scripts and plugins reach the running game, and the error
// reporter that turns script errors into lines of the action-log console.
//
// Rimo is an ordinary property of the global object (writable, deletable). registerRimoObject fills the
// object already there (one that "plugins/prepare.js" made) or makes a new plain object, in this order:
// "version" ("<name> <version>" of the program), "log", the families "actionCommands", "controllers"
// (with MaxControllerId), "switches" and "variables" (with the ids of the built-in common ones), then the
// other families (registerRimoFamilies). The game manager builds it at every project start and deletes it at
// every stop; Rimo.plugins belongs to the project's scripts (see JsPluginGlue.h).
//
// The natives follow the conventions of script/ScriptFamily.h.
#pragma once

#include <string>

struct JSContext;
class JSObject;
namespace JS {
template <typename T> class Handle;
} // namespace JS
namespace cocos2d {
struct ScriptError;
} // namespace cocos2d

namespace rimo {

// Installs jsErrorReporter as the host's error reporter (for the rest of the run) and builds Rimo on the
// global object. True when every member was made; a failure is reported and leaves a partial Rimo.
bool registerRimoObject(JSContext* cx, JS::Handle<JSObject*> global);

// The error reporter: one console line "file:line:message\n" ("no filename" for a script without one),
// and the same line in the action log.
void jsErrorReporter(const cocos2d::ScriptError& error);

// Adds one line to the action-log console and to the action log: the script side's one way to say
// something (Rimo.log, plugin failures, stopped scripts).
void logScriptLine(const std::string& text);
// The same for the script guard's own lines (a script stopped): never left out of the action log file, whatever
// share of it the scripts' lines have taken.
void logGuardLine(const std::string& text);
// Adds the line to the console only (one whose action-log line was written already).
void showScriptLine(const std::string& text);

} // namespace rimo
