#include "script/JsPluginGlue.h"

#include <js/CompilationAndEvaluation.h>
#include <js/ErrorReport.h>
#include <js/GCAPI.h>
#include <js/Exception.h>
#include <js/Interrupt.h>
#include <js/JSON.h>
#include <js/ScriptPrivate.h>
#include <js/SourceText.h>
#include <js/String.h>
#include <js/PropertyDescriptor.h>
#include <js/Proxy.h>
#include <js/UbiNode.h>
#include <js/UbiNodeBreadthFirst.h>
#include <jsfriendapi.h>

#include <malloc.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "app/GameManager.h"
#include "base/StringUtils.h"
#include "platform/FileUtils.h"
#include "script/RimoObject.h"
#include "script/ScriptKeepOut.h"
#include "script/ScriptNatives.h"
#include "script/ScriptWatchdog.h"

using namespace cocos2d;

namespace rimo {

namespace {

bool s_pluginsLoaded = false;
// Whether a script file of this start named WebAssembly: the game is watched for it from then on, from the plugins'
// load on too.
bool s_webAssemblyNamed = false;

// The plugins handed over since the start: what a stop of a script finds on the stack. Each plugin record
// is compiled on its own and marked with a key of its own (JS::SetScriptPrivate), so that the same file
// listed twice gives two records that a stop tells apart.
struct LoadedPlugin {
    int id = 0;
    std::string path;
    int key = 0;                                     // the private value of its compiled file (recordKey)
    bool keptOut = false;                            // its code is kept out
    std::unique_ptr<PersistentScriptValue> object;   // the plugin object, once its file gave one
    std::unique_ptr<PersistentScriptValue> internal; // the internal state and parameters handed to reload
    std::unique_ptr<PersistentScriptValue> param;
    bool takenOut = false;
    bool dropData = false; // taken out, its data not dropped yet (dropDataOfPluginsTakenOut)
    // The names under which the manager keeps its state on the plugin object (stateNamesAfterReload): what it
    // saves is read from there, even once a load or the plugin has put another state in its place.
    std::vector<std::string> stateNames;
};
std::vector<LoadedPlugin> s_plugins;
// A plugin record's key is the same at every start of the process: its file and which of the records of that file
// it is (the first, the second, ...). Code its file left on the global in an earlier start (a library that the
// next start keeps, `Lib = Lib || {...}`) is then still the record's, and is kept out with it: each start's compile
// of the file is tagged with the record's tag (CompileOptions::setIntroductionType, which wants a string that
// lives as long as the scripts: these live as long as the process).
struct RecordName {
    std::string path;
    int nth = 0;
    std::string tag;
};
std::deque<RecordName> s_recordNames; // the record of key k at k - 1

int recordKey(const std::string& path, int nth) {
    for (size_t i = 0; i < s_recordNames.size(); ++i)
        if (s_recordNames[i].path == path && s_recordNames[i].nth == nth) return static_cast<int>(i) + 1;
    s_recordNames.push_back(RecordName{path, nth, "plugin record " + std::to_string(s_recordNames.size() + 1)});
    return static_cast<int>(s_recordNames.size());
}

const char* recordTag(int key) {
    return s_recordNames.at(static_cast<size_t>(key) - 1).tag.c_str();
}
// Records taken out while the game's scripts were on the stack, where the engine can't start keeping code out:
// their code is kept out once the call has ended (keepOutPluginsTakenOutLater).
std::vector<int> s_keepOutLater;

bool doNothing(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

std::string idName(JSContext* cx, JS::HandleId id) {
    JS::RootedString name(cx, id.toString());
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, name);
    return chars ? chars.get() : "";
}

// Whether the value is the internal state or the parameters handed to reload (the same objects).
bool isHandedOver(const JS::Value& value, JS::HandleValue internal, JS::HandleValue param) {
    return value.isObject() && ((internal.isObject() && &value.toObject() == &internal.toObject()) ||
                                (param.isObject() && &value.toObject() == &param.toObject()));
}

// The plugin's own string-named properties that hold a value (not a getter), by name, with their values.
bool ownValues(JSContext* cx, JS::HandleObject plugin, std::vector<std::string>* names,
               JS::MutableHandleValueVector values) {
    JS::RootedIdVector ids(cx);
    if (!js::GetPropertyKeys(cx, plugin, JSITER_OWNONLY | JSITER_HIDDEN, &ids)) {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::RootedId id(cx);
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    for (size_t i = 0; i < ids.length(); ++i) {
        id = ids[i];
        if (!id.isString() || !JS_GetOwnPropertyDescriptorById(cx, plugin, id, &descriptor) ||
            descriptor.isNothing() || !descriptor->hasValue())
            continue;
        if (!values.append(descriptor->value())) {
            JS_ClearPendingException(cx);
            return false;
        }
        names->push_back(idName(cx, id));
    }
    JS_ClearPendingException(cx);
    return true;
}

// The names of the plugin's own properties where the manager keeps its state, once reload has run: those that
// hold the internal state or the parameters handed over (compared as objects), and those that reload (the
// manager, or the plugin as it was handed over) added or set to another value that is not a function, such as a
// state of the plugin's own made from the one handed over, or a state handed over as null.
std::vector<std::string> stateNamesAfterReload(JSContext* cx, JS::HandleObject plugin,
                                               const std::vector<std::string>& namesBefore,
                                               JS::HandleValueVector valuesBefore, JS::HandleValue internal,
                                               JS::HandleValue param) {
    std::vector<std::string> names;
    std::vector<std::string> stateNames;
    JS::RootedValueVector values(cx);
    if (!ownValues(cx, plugin, &names, &values)) return stateNames;
    for (size_t i = 0; i < names.size(); ++i) {
        const JS::Value value = values[i];
        const bool handed = isHandedOver(value, internal, param);
        const auto before = std::find(namesBefore.begin(), namesBefore.end(), names[i]);
        const bool unchanged =
            before != namesBefore.end() && valuesBefore[before - namesBefore.begin()] == value;
        const bool function = value.isObject() && JS::IsCallable(&value.toObject());
        if (handed || (!unchanged && !function)) stateNames.push_back(names[i]);
    }
    return stateNames;
}

// What the plugin object holds goes, so that it can be collected: its objects and long strings are covered by
// undefined, and its functions (the manager may still look for them and call them) by ones that return
// undefined at once, which hold no closure of the plugin's. What the manager needs to find it and save it
// stays: numbers, booleans and short strings (its id, its locale), the values handed to reload and what the
// properties where the manager keeps its state (stateNames) hold now.
void dropData(JSContext* cx, JS::HandleObject plugin, JS::HandleValue internal, JS::HandleValue param,
              const std::vector<std::string>& stateNames) {
    // (a proxy's data is left as it is: reading or defining its properties would run its traps)
    if (js::IsProxy(plugin)) return;
    constexpr size_t kShortString = 1024;
    JS::RootedIdVector ids(cx);
    if (!js::GetPropertyKeys(cx, plugin, JSITER_OWNONLY | JSITER_HIDDEN | JSITER_SYMBOLS, &ids)) {
        JS_ClearPendingException(cx);
        return;
    }
    JS::RootedId id(cx);
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    for (size_t i = 0; i < ids.length(); ++i) {
        id = ids[i];
        if (!JS_GetOwnPropertyDescriptorById(cx, plugin, id, &descriptor) || descriptor.isNothing() ||
            !descriptor->hasValue())
            continue;
        if (id.isString() && std::find(stateNames.begin(), stateNames.end(), idName(cx, id)) != stateNames.end())
            continue;
        const JS::Value value = descriptor->value();
        if (isHandedOver(value, internal, param)) continue;
        if (!value.isObject() && !value.isSymbol() && !value.isBigInt() &&
            !(value.isString() && JS_GetStringLength(value.toString()) > kShortString))
            continue;
        if (value.isObject() && JS::IsCallable(&value.toObject())) {
            JSFunction* stub = JS_NewFunction(cx, doNothing, 0, 0, nullptr);
            JS::RootedValue replacement(cx, stub ? JS::ObjectValue(*JS_GetFunctionObject(stub)) : JS::UndefinedValue());
            JS_DefinePropertyById(cx, plugin, id, replacement, JSPROP_ENUMERATE);
        } else {
            JS_DefinePropertyById(cx, plugin, id, JS::UndefinedHandleValue, JSPROP_ENUMERATE);
        }
    }
    JS_ClearPendingException(cx);
}

// Whether a frame's script file is the file, or code the file made ("path line 3 > eval").
bool isFileOrMadeBy(const std::string& source, const std::string& path) {
    return source == path ||
           (source.rfind(path + " line ", 0) == 0 && source.find(" > ", path.size()) != std::string::npos);
}

ScriptingCore* startedHost() {
    ScriptingCore* core = ScriptingCore::peekInstance();
    return core && core->isStarted() ? core : nullptr;
}

// Rimo.plugins and its function `name`; false, silently, when one of them is not there. *threw (when given)
// tells whether a getter on the way threw instead.
bool findManagerFunction(ScriptingCore* core, const char* name, JS::MutableHandleValue plugins,
                         JS::MutableHandleValue function, bool* threw = nullptr) {
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedObject rimo(cx);
    JS::RootedObject manager(cx);
    if (!script::getObjectProperty(cx, global, "Rimo", &rimo) ||
        !script::getObjectProperty(cx, rimo, "plugins", &manager) ||
        !script::getProperty(cx, manager, name, function) || !function.isObject()) {
        // A getter that threw is the script's error: reported, and the call is not made.
        if (threw) *threw = JS_IsExceptionPending(cx);
        core->reportPendingException(cx);
        return false;
    }
    plugins.setObject(*manager);
    return true;
}

// How a call of the manager went.
struct ManagerCall {
    bool stopped = false; // stopped (or refused) for running too long
    bool missing = false; // the manager or its function is not there
};

// Calls Rimo.plugins[name](args) under the time limit, the getters that find it included. False when it is
// not there or the call failed.
// A call that ran too long is kept out until the next start, but for the calls that give and take the state:
// a save or a load makes them again, and the next may find the state small again (each is still stopped at
// the limit, and the save or load says what it did without).
bool callManager(ScriptingCore* core, const char* name, const JS::HandleValueArray& args,
                 JS::MutableHandleValue result, bool everyFrame = false, ManagerCall* how = nullptr) {
    // (made into text only where a stop's line or a refused key needs it)
    const ScriptName where("Rimo.plugins.", name);
    const bool stateCall = std::strcmp(name, "getPluginInternals") == 0 || std::strcmp(name, "setPluginInternals") == 0;
    struct Call {
        ScriptingCore* core;
        const char* name;
        const JS::HandleValueArray& args;
        JS::MutableHandleValue result;
        bool threw = false;
        bool found = false;
    } call{core, name, args, result};
    // (one pointer held: the guard's function of it allocates nothing)
    const auto body = [c = &call](ScriptingCore*, JSContext* cx) {
        JS::RootedValue plugins(cx);
        JS::RootedValue function(cx);
        if (!findManagerFunction(c->core, c->name, &plugins, &function, &c->threw)) return false;
        c->found = true;
        return c->core->callFunction(plugins, function, c->args, c->result);
    };
    bool stopped = false;
    const bool ok = everyFrame ? runGuardedFrameScript(where, where, body)
                               : runGuardedScript(where, stateCall ? ScriptName("") : where, body, &stopped);
    if (how) {
        how->stopped = stopped;
        how->missing = !call.found && !call.threw && !stopped;
    }
    return ok;
}

// A call with one argument made by `makeArg`, while the plugins are loaded.
template <typename MakeArg>
bool callWithOneArg(const char* name, MakeArg makeArg, JS::MutableHandleValue result, bool everyFrame = false,
                    ManagerCall* how = nullptr) {
    ScriptingCore* core = startedHost();
    if (!s_pluginsLoaded || !core) return false;
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue arg(cx);
    if (!makeArg(cx, &arg)) return false;
    return callManager(core, name, JS::HandleValueArray(arg), result, everyFrame, how);
}

size_t pluginsTakenOut() {
    return static_cast<size_t>(std::count_if(s_plugins.begin(), s_plugins.end(),
                                             [](const LoadedPlugin& plugin) { return plugin.takenOut; }));
}

// Whether the string is one JSON value as the script engine's JSON.parse takes it (its own parser: nested to any
// depth, numbers of any size, any half of a surrogate pair alone within a string, escaped or not). Else false, with
// the parser's words in *why. No script runs: there is no reviver.
bool isJsonText(JSContext* cx, JS::HandleValue text, std::string* why) {
    JS::RootedString string(cx, text.toString());
    JS::RootedValue parsed(cx);
    if (JS_ParseJSON(cx, string, &parsed)) return true;
    JS::ExceptionStack exception(cx);
    if (!JS::StealPendingExceptionStack(cx, &exception)) {
        *why = "the engine could not read it";
        return false;
    }
    JS::ErrorReportBuilder report(cx);
    *why = report.init(cx, exception, JS::ErrorReportBuilder::NoSideEffects) && report.report() &&
                   report.report()->message()
               ? report.report()->message().c_str()
               : "the engine could not say why";
    JS_ClearPendingException(cx);
    return false;
}

// The string as UTF-8, each half of a surrogate pair that stands alone written as its JSON escape ("\ud83d"), which
// UTF-8 has no way to write: in a JSON text it can stand only within a string, where JSON.parse reads the escape as
// the same half. False when the engine failed.
bool jsonTextToUtf8(JSContext* cx, JS::HandleValue value, std::string* out) {
    JSLinearString* linear = JS_EnsureLinearString(cx, value.toString());
    if (!linear) return false;
    if (JS::LinearStringHasLatin1Chars(linear)) return script::valueToUtf8(cx, value, out);
    JS::AutoCheckCannotGC noCollection;
    const size_t length = JS::GetLinearStringLength(linear);
    const char16_t* chars = JS::GetTwoByteLinearStringChars(noCollection, linear);
    const auto isHigh = [](char32_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLow = [](char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    out->clear();
    out->reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = chars[i];
        if (isHigh(c) && i + 1 < length && isLow(chars[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00);
        } else if (isHigh(c) || isLow(c)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out->append(escape);
            continue;
        }
        cocos2d::StringUtils::appendUTF8(*out, c);
    }
    return true;
}

bool parseJson(JSContext* cx, const std::string& json, JS::MutableHandleValue out) {
    JS::RootedString text(cx, script::utf8ToString(cx, json));
    return text && JS_ParseJSON(cx, text, out);
}

// Hands one plugin to Rimo.plugins.reload (the nth record of its file). Failures are reported, and the plugin
// stays out.
void loadJsPlugin(ScriptingCore* core, data::PluginData* plugin, const std::string& path, int nth,
                  const std::string& locale) {
    const int pluginId = static_cast<int>(plugin->getId());
    const std::string internal = plugin->getInternalJson();
    const std::string param = plugin->getParamValueJson();
    std::string text;
    std::string why;
    const ScriptingCore::ScriptFile read = ScriptingCore::readScriptFile(path, &text, &why);
    // A refused name has had its line.
    if (read == ScriptingCore::ScriptFile::Refused) return;
    if (read == ScriptingCore::ScriptFile::TooLarge) {
        logScriptLine("Plugin " + std::to_string(pluginId) + ": " + why + " (" + path + "); the plugin is not loaded.");
        return;
    }
    if (text.empty()) {
        logScriptLine("Plugin " + std::to_string(pluginId) + ": the file " + path +
                      " is missing or empty; the plugin is not loaded.");
        return;
    }
    auto failed = [&] {
        logScriptLine("Runtime error in Rimo.plugins.reload(script: " + text + ", pluginId: " +
                      std::to_string(pluginId) + ", locale: " + locale + ", internal: " + internal +
                      ", param: " + param + ").");
    };
    watchIfItNamesWebAssembly(text);
    s_plugins.push_back(LoadedPlugin{});
    s_plugins.back().id = pluginId;
    s_plugins.back().path = path;
    s_plugins.back().key = recordKey(path, nth);
    runGuardedScript("the plugin " + path, "", [&](ScriptingCore*, JSContext* cx) {
        // The file is one expression; its text keeps its own lines, so errors name the file and the right
        // line.
        const std::string source = "(function(){ var obj = " + text + "\n; return obj; })";
        JS::CompileOptions options(cx);
        options.setFileAndLine(path.c_str(), 1);
        options.setIntroductionType(recordTag(s_plugins.back().key));
        JS::SourceText<mozilla::Utf8Unit> sourceText;
        JS::RootedScript script(cx);
        if (sourceText.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed))
            script = JS::Compile(cx, options, sourceText);
        // A limit that passed while it compiled (no check of its own) ends it before it runs.
        if (script && !ScriptingCore::checkForInterruptFromHost(cx)) return false;
        if (script) JS::SetScriptPrivate(script, JS::Int32Value(s_plugins.back().key));
        JS::RootedValue evaluate(cx);
        if (!script || !JS_ExecuteScript(cx, script, &evaluate)) {
            core->reportPendingException(cx);
            return failed(), false;
        }
        JS::RootedValue object(cx);
        if (!core->callFunction(JS::UndefinedHandleValue, evaluate, JS::HandleValueArray::empty(), &object))
            return failed(), false;
        if (object.isNullOrUndefined()) return true;
        if (object.isObject()) {
            s_plugins.back().object = std::make_unique<PersistentScriptValue>();
            s_plugins.back().object->set(object);
        }
        JS::RootedValueArray<5> args(cx);
        args[0].set(object);
        args[1].setInt32(pluginId);
        if (!script::utf8ToValue(cx, locale, args[2]) || !parseJson(cx, internal, args[3]) ||
            !parseJson(cx, param, args[4])) {
            core->reportPendingException(cx);
            return failed(), false;
        }
        s_plugins.back().internal = std::make_unique<PersistentScriptValue>();
        s_plugins.back().internal->set(args[3]);
        s_plugins.back().param = std::make_unique<PersistentScriptValue>();
        s_plugins.back().param->set(args[4]);
        // What the plugin object holds before the manager has it, to tell what reload puts on it.
        std::vector<std::string> namesBefore;
        JS::RootedValueVector valuesBefore(cx);
        if (object.isObject()) {
            JS::RootedObject plugin(cx, &object.toObject());
            if (!ownValues(cx, plugin, &namesBefore, &valuesBefore)) namesBefore.clear();
        }
        JS::RootedValue plugins(cx);
        JS::RootedValue reload(cx);
        if (!findManagerFunction(core, "reload", &plugins, &reload)) {
            JS_ReportErrorUTF8(cx, "Rimo.plugins.reload is not a function");
            core->reportPendingException(cx);
            return failed(), false;
        }
        JS::RootedValue ignored(cx);
        if (!core->callFunction(plugins, reload, args, &ignored)) return failed(), false;
        if (object.isObject()) {
            JS::RootedObject plugin(cx, &object.toObject());
            s_plugins.back().stateNames = stateNamesAfterReload(cx, plugin, namesBefore, valuesBefore, args[3], args[4]);
        }
        return true;
    });
}

} // namespace

void watchIfItNamesWebAssembly(const std::string& text) {
    if (text.find("WebAssembly") == std::string::npos) return;
    s_webAssemblyNamed = true;
    watchForWebAssembly();
}

std::string jsPluginFileName(const std::string& filename) {
    static const char kCoffee[] = ".coffee";
    const size_t n = sizeof kCoffee - 1;
    if (filename.size() >= n && strcasecmp(filename.c_str() + filename.size() - n, kCoffee) == 0)
        return filename.substr(0, filename.size() - n) + ".js";
    return filename;
}

bool loadJsPlugins(bool reportNoManager) {
    // (each start's plugins are new: what an earlier one took out runs again, if the stop has not let it go yet)
    releaseKeptOutScripts();
    if (s_webAssemblyNamed) watchForWebAssembly();
    GameManager* manager = GameManager::peekInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    ScriptingCore* core = startedHost();
    std::vector<data::PluginData*> enabled;
    Ref* item = nullptr;
    if (project && core) {
        CCARRAY_FOREACH(project->getPluginArray(), item) {
            auto* plugin = dynamic_cast<data::PluginData*>(item);
            if (plugin && plugin->getEnabled()) enabled.push_back(plugin);
        }
    }
    // A plugins/init.js that was refused has had its line: without a manager to take them, the plugins it would
    // have managed are not read. Otherwise each plugin is evaluated (its file may define what the game's scripts
    // use) and its failure reported.
    const bool managed = reportNoManager || enabled.empty() ||
                         runGuardedScript("Rimo.plugins.reload", "", [&](ScriptingCore*, JSContext* cx) {
                             JS::RootedValue plugins(cx);
                             JS::RootedValue reload(cx);
                             return findManagerFunction(core, "reload", &plugins, &reload);
                         });
    if (!managed) enabled.clear();
    if (!enabled.empty()) {
        data::GameInformationData* info = project->getGameInformation();
        const std::string locale = info && info->getMainLanguage() ? info->getMainLanguage()->getCString() : "";
        std::map<std::string, int> records; // of each file so far
        for (data::PluginData* plugin : enabled) {
            const std::string path = jsPluginFileName(plugin->getFilename());
            loadJsPlugin(core, plugin, path, records[path]++, locale);
        }
    }
    s_pluginsLoaded = true;
    return true;
}

void unloadJsPlugins() {
    ScriptingCore* core = startedHost();
    if (s_pluginsLoaded && core) {
        JS::RootedValue ignored(core->getGlobalContext());
        callManager(core, "unloadPlugins", JS::HandleValueArray::empty(), &ignored);
    }
    s_pluginsLoaded = false;
    s_webAssemblyNamed = false;
    s_plugins.clear();
    s_keepOutLater.clear();
}

void updateJsPlugins(float dt) {
    ScriptingCore* core = startedHost();
    if (!core) return;
    // (between the frame's calls, where no script runs)
    letGoOnceKeptOutCodeIsGone();
    JS::RootedValue ignored(core->getGlobalContext());
    callWithOneArg(
        "updatePlugins",
        [dt](JSContext*, JS::MutableHandleValue arg) {
            arg.setDouble(static_cast<double>(dt));
            return true;
        },
        &ignored, true);
}

void setLocaleJsPlugins(const std::string& locale) {
    ScriptingCore* core = startedHost();
    if (!core) return;
    JS::RootedValue ignored(core->getGlobalContext());
    callWithOneArg(
        "setLocalePlugins",
        [&locale](JSContext* cx, JS::MutableHandleValue arg) { return script::utf8ToValue(cx, locale, arg); },
        &ignored);
}

std::optional<std::string> getJsPluginInternals() {
    ScriptingCore* core = startedHost();
    if (!s_pluginsLoaded || !core) return std::string("{}");
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue result(cx);
    std::string json;
    ManagerCall how;
    size_t takenOut = pluginsTakenOut();
    bool ok = callManager(core, "getPluginInternals", JS::HandleValueArray::empty(), &result, false, &how);
    // A plugin whose code the stop took out is left out of the state read again; the others' state is saved. Each
    // such stop takes out one more plugin, so that one read more than there are plugins is enough. A stop that
    // took none out (the manager's own work, or a save made inside a stopped script's call) is not read again.
    for (size_t reads = 0; !ok && how.stopped && pluginsTakenOut() > takenOut && reads < s_plugins.size(); ++reads) {
        takenOut = pluginsTakenOut();
        ok = callManager(core, "getPluginInternals", JS::HandleValueArray::empty(), &result, false, &how);
    }
    if (!ok) return how.missing ? std::optional<std::string>("{}") : std::nullopt;
    if (!result.isString()) {
        const char* kind = result.isUndefined() ? "undefined"
                           : result.isNull()    ? "null"
                           : result.isObject()  ? "an object"
                           : result.isNumber()  ? "a number"
                           : result.isBoolean() ? "a boolean"
                                                : "a value of another kind";
        logScriptLine(std::string("The plugins' internal state is not a text (getPluginInternals gave ") + kind +
                      "); \"{}\" is saved instead.");
        return std::string("{}");
    }
    std::string why;
    if (!isJsonText(cx, result, &why)) {
        logScriptLine("The plugins' internal state is not valid JSON (" + why + "); \"{}\" is saved instead.");
        return std::string("{}");
    }
    if (!jsonTextToUtf8(cx, result, &json)) {
        JS_ClearPendingException(cx);
        return std::nullopt;
    }
    return json;
}

bool setJsPluginInternals(const std::string& json) {
    ScriptingCore* core = startedHost();
    if (!core) return true;
    JS::RootedValue ignored(core->getGlobalContext());
    ManagerCall how;
    const bool ok = callWithOneArg(
        "setPluginInternals",
        [&json](JSContext* cx, JS::MutableHandleValue arg) { return script::utf8ToValue(cx, json, arg); }, &ignored,
        false, &how);
    return ok || how.missing || !s_pluginsLoaded;
}

bool isPluginSource(int key, const std::string& source) {
    for (const LoadedPlugin& plugin : s_plugins)
        if (plugin.key == key) return isFileOrMadeBy(source, plugin.path);
    return false;
}

int pluginKeyOfSource(const std::string& source, int preferred) {
    int found = 0;
    for (const LoadedPlugin& plugin : s_plugins) {
        if (plugin.takenOut || !isFileOrMadeBy(source, plugin.path)) continue;
        if (plugin.key == preferred) return preferred;
        if (found == 0) found = plugin.key;
    }
    return found;
}

namespace {

size_t usableSize(const void* block) {
    return malloc_usable_size(const_cast<void*>(block));
}

// A walk from one plugin's object that counts what it reaches, but what was allocated with none of the plugin's code on
// the stack (where the engine noted it), and stops at the walls (the other plugins' objects, the global and its
// lexical environment), at the other plugins' functions, and at prototypes (the objects' base shapes).
struct HolderWalk {
    struct NodeData {};
    JSContext* cx;
    const std::set<JS::ubi::Node::Id>& walls;
    const std::string& path;
    // Whether an allocation stack has the plugin's code on it, by the stack's innermost frame.
    std::map<uint64_t, bool> stacks;
    long long bytes = 0;

    bool onStack(JS::ubi::StackFrame frame) {
        const auto known = stacks.find(frame.identifier());
        if (known != stacks.end()) return known->second;
        bool found = false;
        for (JS::ubi::StackFrame each = frame; each && !found; each = each.parent()) {
            const JS::ubi::AtomOrTwoByteChars chars = each.source();
            std::u16string wide;
            if (chars.is<const char16_t*>() && chars.as<const char16_t*>()) {
                wide = chars.as<const char16_t*>();
            } else if (chars.is<JSAtom*>() && chars.as<JSAtom*>()) {
                JSLinearString* text = JS_ASSERT_STRING_IS_LINEAR(reinterpret_cast<JSString*>(chars.as<JSAtom*>()));
                for (size_t i = 0; i < JS::GetLinearStringLength(text); ++i) wide += JS::GetLinearStringCharAt(text, i);
            }
            std::string source;
            found = StringUtils::UTF16ToUTF8(wide, source) && isFileOrMadeBy(source, path);
        }
        return stacks[frame.identifier()] = found;
    }
    bool isOthersFunction(const JS::ubi::Node& node) {
        const char* kind = node.jsObjectClassName();
        if (!kind || std::strcmp(kind, "Function") != 0) return false;
        // (its script: the edge that has a file)
        for (auto edges = node.edges(cx, false); edges && !edges->empty(); edges->popFront())
            if (const char* file = edges->front().referent.scriptFilename())
                return !isFileOrMadeBy(file, path) && pluginKeyOfSource(file) > 0;
        return false;
    }
    bool operator()(JS::ubi::BreadthFirst<HolderWalk>& walk, const JS::ubi::Node&, const JS::ubi::Edge& edge,
                    NodeData*, bool first) {
        if (!first) return true;
        if (walls.count(edge.referent.identifier()) || isOthersFunction(edge.referent) ||
            std::u16string_view(edge.referent.typeName()) == u"js::BaseShape") {
            walk.abandonReferent();
        } else if (!edge.referent.hasAllocationStack() || onStack(edge.referent.allocationStack())) {
            bytes += static_cast<long long>(edge.referent.size(&usableSize));
        }
        return true;
    }
};

} // namespace

std::map<int, long long> bytesHeldByPlugins() {
    std::map<int, long long> held;
    ScriptingCore* core = startedHost();
    if (!core) return held;
    JSContext* cx = core->getGlobalContext();
    JS::AutoCheckCannotGC noGC(cx);
    JSObject* global = core->getGlobalObject();
    std::set<JS::ubi::Node::Id> walls{JS::ubi::Node(global).identifier(),
                                      JS::ubi::Node(JS_GlobalLexicalEnvironment(global)).identifier()};
    for (const LoadedPlugin& plugin : s_plugins)
        if (plugin.object && plugin.object->get().isObject())
            walls.insert(JS::ubi::Node(&plugin.object->get().toObject()).identifier());
    for (const LoadedPlugin& plugin : s_plugins) {
        if (plugin.takenOut || !plugin.object || !plugin.object->get().isObject()) continue;
        HolderWalk holder{cx, walls, plugin.path, {}};
        JS::ubi::BreadthFirst<HolderWalk> walk(cx, holder, noGC);
        walk.wantNames = false;
        // (a walk the engine had no memory for counts what it reached)
        if (walk.addStart(JS::ubi::Node(&plugin.object->get().toObject()))) walk.traverse();
        held[plugin.key] += holder.bytes;
    }
    return held;
}

bool isPluginTakenOut(int key) {
    for (const LoadedPlugin& plugin : s_plugins)
        if (plugin.key == key) return plugin.takenOut;
    return false;
}

bool areJsPluginsLoaded() {
    return s_pluginsLoaded;
}

bool arePluginsWaitingToBeKeptOut() {
    return !s_keepOutLater.empty();
}

void dropDataOfPluginsTakenOut() {
    ScriptingCore* core = startedHost();
    for (LoadedPlugin& plugin : s_plugins) {
        if (!plugin.dropData) continue;
        plugin.dropData = false;
        if (core && plugin.object && plugin.object->get().isObject()) {
            JSContext* cx = core->getGlobalContext();
            JS::RootedObject object(cx, &plugin.object->get().toObject());
            JS::RootedValue internal(cx, plugin.internal ? plugin.internal->get() : JS::UndefinedValue());
            JS::RootedValue param(cx, plugin.param ? plugin.param->get() : JS::UndefinedValue());
            dropData(cx, object, internal, param, plugin.stateNames);
        }
        plugin.object.reset();
        plugin.internal.reset();
        plugin.param.reset();
    }
}

void keepOutPluginsTakenOutLater() {
    std::vector<int> keys;
    keys.swap(s_keepOutLater);
    for (int key : keys)
        for (LoadedPlugin& plugin : s_plugins)
            if (plugin.key == key && !plugin.keptOut) {
                plugin.keptOut = keepOutScriptsTagged(recordTag(key));
                if (!plugin.keptOut) s_keepOutLater.push_back(key);
            }
}

std::string takeOutPluginOnStack(int scriptKey, const std::vector<std::string>& sources, bool* keptOut) {
    ScriptingCore* core = startedHost();
    if (keptOut) *keptOut = false;
    // The record whose code ran innermost; else a record of the first plugin file on the stack (its code or code it
    // made: "path line 3 > eval"), one that is not out yet when there is one.
    LoadedPlugin* found = nullptr;
    for (LoadedPlugin& plugin : s_plugins)
        if (scriptKey != 0 && plugin.key == scriptKey) found = &plugin;
    for (size_t i = 0; !found && i < sources.size(); ++i) {
        for (LoadedPlugin& plugin : s_plugins)
            if (isFileOrMadeBy(sources[i], plugin.path) && (!found || (found->takenOut && !plugin.takenOut))) found = &plugin;
    }
    if (!found) return std::string();
    // A plugin already taken out whose code still ran is not kept out by this: the caller is.
    if (!found->takenOut && core) {
        // (the engine can't start keeping code out while scripts are on the stack: then once they are off it)
        found->keptOut = keepOutScriptsTagged(recordTag(found->key));
        if (keptOut) *keptOut = found->keptOut;
        if (!found->keptOut) s_keepOutLater.push_back(found->key);
        found->dropData = true;
    }
    found->takenOut = true;
    return "plugin " + std::to_string(found->id) + " (" + found->path +
           ") is taken out of the game until the next start";
}

} // namespace rimo
