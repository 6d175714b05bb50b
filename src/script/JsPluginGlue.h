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
// the getters that find the manager's function included. A plugin whose function was running when a call
// was stopped for running too long is taken out: its functions are covered by undefined, so that the
// manager finds nothing of it to call until the next start.
#pragma once

#include <string>
#include <vector>

namespace rimo {

// Hands every enabled plugin of the project to Rimo.plugins.reload; sets the plugins-loaded flag. True.
bool loadJsPlugins();
// Rimo.plugins.unloadPlugins(); clears the flag.
void unloadJsPlugins();
void updateJsPlugins(float dt);
void setLocaleJsPlugins(const std::string& locale);
// The plugins' internal state as JSON text: "{}" when there is none, the manager gives no string, or the
// string is not valid JSON (logged).
std::string getJsPluginInternals();
void setJsPluginInternals(const std::string& json);
bool areJsPluginsLoaded();

// Takes out the plugin, handed over since the start, whose file is the first of the script files given
// (a stopped call's stack, innermost first). The note for the log line; empty when none of them is a
// plugin's. With dropData (a plugin that took too much memory) its data goes too. *keptOut (when given)
// tells whether the plugin's functions could all be taken from it; when not (a frozen plugin, a getter that
// can't be redefined, one already taken out whose code ran again), the caller keeps the call out instead.
std::string takeOutPluginOnStack(const std::vector<std::string>& sources, bool dropData, bool* keptOut = nullptr);

// The plugin's script file: a name ending in ".coffee" (any case) ends in ".js" instead.
std::string jsPluginFileName(const std::string& filename);

} // namespace rimo
