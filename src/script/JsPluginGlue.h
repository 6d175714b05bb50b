// The host side of the project's JavaScript plugins. The plugins themselves are managed by the project's
// scripts: "plugins/prepare.js" or "plugins/init.js" define the plugin manager Rimo.plugins, and the host
// only calls it, with `this` = Rimo.plugins:
//   reload(plugin, pluginId, locale, internal, param)  once per enabled plugin at project start
//   updatePlugins(dt)                                  every frame, dt in seconds (the measured frame time)
//   setLocalePlugins(locale)                           when the player picks another language
//   getPluginInternals() -> JSON text                  when the game is saved
//   setPluginInternals(jsonText)                       when a save is loaded
//   unloadPlugins()                                    when the project stops
// A missing Rimo.plugins or manager function makes a call do nothing. Between unloadJsPlugins and the next
// loadJsPlugins nothing reaches the script side.
//
// A plugin file holds one expression, the plugin object (null skips the plugin). The file name of the
// project's plugin record is already resolved against the project folder; a name ending in ".coffee" (any
// case) is read as ".js". The plugin's locale, internal state and parameters reach reload as values, never
// as script text. Every call runs under the time limit of the script watchdog (script/ScriptWatchdog.h),
// the getters that find the manager's function included. A plugin whose code was running when a call was
// stopped for running too long is taken out: none of its code runs again until the next start, while the
// manager and the other plugins go on.
//
// A plugin's code is watched, never wrapped: the script watchdog charges the time each plugin's code takes to that
// plugin, however it is reached, by the key its compiled file is marked with (takeOutPluginOnStack). A record's key is
// the same at every start of the process (its file, and which of the records of that file it is): code its file left
// on the global in an earlier start (`Lib = Lib || {...}`, which a restart keeps) is still that record's.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rimo {

// Hands every enabled plugin of the project to Rimo.plugins.reload; sets the plugins-loaded flag. True. Unless
// reportNoManager (the reason has had its line), no plugin file is read when there is no Rimo.plugins.reload.
bool loadJsPlugins(bool reportNoManager = true);
// Rimo.plugins.unloadPlugins(); clears the flag. The code of the plugins taken out stays out (until
// releaseKeptOutScripts, or the next loadJsPlugins).
void unloadJsPlugins();
void updateJsPlugins(float dt);
void setLocaleJsPlugins(const std::string& locale);
// The plugins' internal state as JSON text: "{}" when there is none, or (each with a line) when the manager
// gives no string or one that JSON.parse would not take. One stopped for running too long in a plugin's code, which the stop takes
// out, is made again (as often as plugins are stopped in it), so that the other plugins' state is saved.
// Nothing when the manager's call failed (it threw, or its own work was stopped for running too long): there
// is a state, and it could not be read, so a save must not be written without it. A call stopped in one save
// is made again in the next.
std::optional<std::string> getJsPluginInternals();
// Hands a saved state to Rimo.plugins.setPluginInternals. False when the manager's call failed (it threw or
// was stopped for running too long): the plugins keep the state they had. The next load's call is made again.
bool setJsPluginInternals(const std::string& json);
bool areJsPluginsLoaded();
// Whether the plugin record with this key (its compiled file's mark) is taken out.
bool isPluginTakenOut(int key);
// Whether the script file (a frame's source: "path", or "path line 3 > eval" for code it made) is the plugin
// record's, by its key.
bool isPluginSource(int key, const std::string& source);
// The key of the plugin record, not taken out, whose script file it is (`preferred` when that record's is one of
// several of the same file); 0 for none.
int pluginKeyOfSource(const std::string& source, int preferred = 0);
// The bytes each plugin record (not taken out) holds, by its key: what its plugin object reaches, its functions'
// closures included, but through another plugin's object or function, the global or a prototype, which are no one
// plugin's; and but what was allocated with none of its code on the stack, where the engine noted it (only while
// asked: script/ScriptKeepOut.h). So a pool library's buffer that a leaker keeps is the leaker's, and so is a buffer
// the leaker's callback keeps when an event bus calls it. Main thread; no script runs for it.
std::map<int, long long> bytesHeldByPlugins();

// Takes out the plugin record, handed over since the start, whose code was running when a call was stopped:
// the record whose compiled file has the script key (its account's); else one of the
// first of the script files given (the stack, innermost first) that is a plugin's. None of its code runs
// again until the next start, however it is reached (script/ScriptKeepOut.h), its file's code of earlier starts
// included. The note for the log line;
// empty when the stop was in no plugin's code. What the plugin object holds goes too, so that it can be
// collected: its data, and its functions' closures (each function is replaced by one that returns undefined);
// the internal state and parameters handed to reload stay, and so does what the plugin's properties where the
// manager keeps its state hold now (a state a load or the plugin put in their place), for the save files: those
// that held them right after reload, and those reload added or set to a value that is no function. *keptOut
// (when given) tells whether its code is kept out; when not (the engine refused, or it is one taken out before
// whose code ran again), the caller keeps the call out instead.
// When scripts are still on the stack, where the engine can't start keeping code out, the plugin's code is kept out
// by keepOutPluginsTakenOutLater once they are off it (*keptOut is then false).
std::string takeOutPluginOnStack(int scriptKey, const std::vector<std::string>& sources, bool* keptOut = nullptr);
// What the plugins taken out since hold goes (after their stop's line): no script runs for it, no getter and no
// proxy's trap (a proxy plugin object is left as it is).
void dropDataOfPluginsTakenOut();
void keepOutPluginsTakenOutLater();
// Whether keepOutPluginsTakenOutLater has plugins to keep out.
bool arePluginsWaitingToBeKeptOut();

// A script file of the game's about to run (a plugin's file, one require()d, plugins/init.js): one that names
// WebAssembly has the game watched for it first (until the project stops), so that the modules compiled from then on
// can be kept out with the code that compiled them (script/ScriptKeepOut.h).
void watchIfItNamesWebAssembly(const std::string& text);

// The plugin's script file: a name ending in ".coffee" (any case) ends in ".js" instead.
std::string jsPluginFileName(const std::string& filename);

} // namespace rimo
