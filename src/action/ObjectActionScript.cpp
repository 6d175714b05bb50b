// Script conditions and commands: Execute Script (50), plugin commands (1000 and above), the script
// condition (24) and plugin conditions. The script text goes into the evaluated source as data; errors are
// one line in the action log and the game goes on. Every evaluation runs under the script time limit.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "app/GameScripts.h"
#include "object/Object.h"
#include "script/ScriptValue.h"
#include "script/ScriptingCore.h"

using namespace cocos2d;

namespace rimo {

namespace {

// *stopped: the call said why it did not run (stopped, or refused after a stop), or no script can run: the script
// engine could not be started, which the start said once. Its caller says nothing more. With `again` (the text of a
// script asked again and again, a condition every frame), a failure where it met a taken-out plugin's code is said
// once until the next start: *stopped is then true for the others too, which said nothing.
bool evaluate(const std::string& source, ScriptValue& result, const ScriptName& where, const ScriptName& key,
              bool* stopped, const char* again = nullptr) {
    ScriptingCore* host = ScriptingCore::peekInstance();
    if (!host || !host->isStarted()) {
        if (stopped) *stopped = true;
        return false;
    }
    const auto body = [&](ScriptingCore* core, JSContext*) { return core->evalString(source.c_str(), result, "action"); };
    if (!again) return runGameScript(where, key, body, stopped);
    bool said = true;
    const bool ok = runGameScriptSayingFailureOnce(where, key, again, body, stopped, &said);
    if (stopped && !said) *stopped = true;
    return ok;
}

// The pieces one after another, made in one allocation (a condition's source is made each time it is asked).
std::string joined(std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (const std::string_view piece : pieces)
        text.append(piece.data(), piece.size());
    return text;
}

// A JavaScript string literal of the text.
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A number result as an int, truncated toward zero; 0 for anything else.
int intResult(const ScriptValue& value) {
    if (value.isInt()) return value.asInt();
    if (!value.isDouble() || !std::isfinite(value.asDouble()) || std::fabs(value.asDouble()) > 2147483647.0) return 0;
    return static_cast<int>(std::trunc(value.asDouble()));
}

} // namespace

bool ObjectAction::evalScriptNumber(const std::string& source, double& out, bool& isNumber, const ScriptName& where,
                                    const ScriptName& key, bool* stopped) {
    ScriptValue value;
    if (!evaluate(source, value, where, key, stopped)) return false;
    isNumber = value.isNumber();
    out = isNumber ? value.asDouble() : 0.0;
    return true;
}

bool ObjectAction::evalScriptBool(const std::string& source, bool& out, const ScriptName& where,
                                  const ScriptName& key, bool* stopped, const char* again) {
    ScriptValue value;
    if (!evaluate(source, value, where, key, stopped, again)) return false;
    if (value.isInt()) out = value.asInt() != 0;
    else if (value.isDouble()) out = !std::isnan(value.asDouble()) && std::trunc(value.asDouble()) != 0.0;
    else if (value.isBoolean()) out = value.asBool();
    else out = false;
    return true;
}

bool ObjectAction::checkLinkConditionScript(data::ObjectActionLinkConditionScriptData* c) {
    const char* script = c->getScript() ? c->getScript()->getCString() : "";
    if (!*script) return false;
    const int objectId = static_cast<int>(getObjectData()->getId());
    const int instanceId = _object->getInstanceId();
    const std::string source = joined({"(function(){ var objectId = ", std::to_string(objectId), "; var instanceId = ",
                                       std::to_string(instanceId), "; return (", script, "\n); })()"});
    bool holds = false;
    // (the names are made into text only for a stop's line, or a look-up among refused scripts)
    const ScriptName where("the script condition (objectId: %d, instanceId: %d)", {objectId, instanceId});
    const ScriptName key("linkConditionScript:", script);
    bool stopped = false;
    if (!evalScriptBool(source, holds, where, key, &stopped, script)) {
        if (!stopped)
            GameManager::actionLog(true, "Runtime error in linkConditionScript(objectId: %d, instanceId: %d, script: %s).",
                               objectId, instanceId, script);
        return false;
    }
    return holds;
}

bool ObjectAction::checkLinkConditionCustom(data::ObjectActionLinkConditionCustomData* c,
                                            data::ObjectActionLinkData* link) {
    const char* value = c->getValueJson() && c->getValueJson()->length() > 0 ? c->getValueJson()->getCString() : "null";
    const int objectId = static_cast<int>(getObjectData()->getId());
    const int instanceId = _object->getInstanceId();
    const int linkId = link ? static_cast<int>(link->getId()) : -1;
    // The parameters arrive as an object: their JSON text is part of the source.
    const std::string source =
        "(function(){ var plugin = (typeof Rimo !== 'undefined' && Rimo.plugins) ? Rimo.plugins.getById(" +
        std::to_string(c->getPluginId()) + ") : null; if(plugin != null){ if(plugin.execLinkCondition){ return "
        "plugin.execLinkCondition(" + std::to_string(c->getPluginIndex()) + ", " + value + ", " +
        std::to_string(objectId) + ", " + std::to_string(instanceId) + ", " + std::to_string(linkId) +
        "); } } return false; })()";
    ScriptValue result;
    const ScriptName where("the plugin condition (pluginId: %d, index: %d, objectId: %d, instanceId: %d, linkId: %d)",
                           {c->getPluginId(), c->getPluginIndex(), objectId, instanceId, linkId});
    const ScriptName key("linkConditionCustom:%d:%d:", {c->getPluginId(), c->getPluginIndex()}, value);
    bool stopped = false;
    if (!evaluate(source, result, where, key, &stopped)) {
        if (!stopped)
            GameManager::actionLog(true,
                               "Runtime error in linkConditionCustom(pluginId: %d, index: %d, value: %s, objectId: %d, "
                               "instanceId: %d, linkId: %d).",
                               c->getPluginId(), c->getPluginIndex(), value, objectId, instanceId, linkId);
        return false;
    }
    return result.isBoolean() && result.asBool();
}

int ObjectAction::execActionScriptEvaluate(data::ObjectCommandScriptEvaluate* command) {
    const char* script = command && command->getScript() ? command->getScript()->getCString() : "";
    if (!*script) return 0;
    const int objectId = static_cast<int>(getObjectData()->getId());
    const int instanceId = _object->getInstanceId();
    const int commandId = static_cast<int>(command->getId());
    // The script is a function body: its return gives the result.
    const std::string source =
        joined({"(function(){ var objectId = ", std::to_string(objectId), "; var instanceId = ", std::to_string(instanceId),
                "; var actionId = ", std::to_string(getId()), "; var commandId = ", std::to_string(commandId), "; ",
                script, "\n})()"});
    ScriptValue result;
    const ScriptName where("the Execute Script command (objectId: %d, instanceId: %d, actionId: %d, commandId: %d)",
                           {objectId, instanceId, getId(), commandId});
    bool stopped = false;
    if (!evaluate(source, result, where, ScriptName("scriptEvaluate:", script), &stopped)) {
        if (!stopped)
            GameManager::actionLog(true,
                               "Runtime error in scriptEvaluate(objectId: %d, instanceId: %d, actionId: %d, commandId: "
                               "%d, script: %s).",
                               objectId, instanceId, getId(), commandId, script);
        return 0;
    }
    return intResult(result);
}

int ObjectAction::execActionCustom(data::ObjectCommandData* command) {
    const int code = static_cast<int>(command->getCommandType()) - data::ObjectCommandData::kCommandCustomHead;
    auto* custom = dynamic_cast<data::ObjectCommandCustomData*>(command);
    const char* value = custom && custom->getValueJson() ? custom->getValueJson()->getCString() : "";
    const std::string source =
        "(function(){ if (typeof Rimo !== 'object' || Rimo === null || typeof Rimo.plugins !== 'object' || "
        "Rimo.plugins === null || typeof Rimo.plugins.execActionCommand !== 'function') return 0; "
        "return Rimo.plugins.execActionCommand(" + std::to_string(code / 100) + ", " + std::to_string(code % 100) +
        ", " + quoted(value) + ", " + std::to_string(getObjectData()->getId()) + ", " +
        std::to_string(_object->getInstanceId()) + ", " + std::to_string(getId()) + ", " +
        std::to_string(command->getId()) + "); })()";
    ScriptValue result;
    const ScriptName where("the plugin command (command: %d, objectId: %d, instanceId: %d, actionId: %d, commandId: %d)",
                           {static_cast<int>(command->getCommandType()), static_cast<int>(getObjectData()->getId()),
                            _object->getInstanceId(), getId(), static_cast<int>(command->getId())});
    const ScriptName key("custom:%d:", {static_cast<int>(command->getCommandType())}, value);
    // A missing plugin function or a failing call is silent: the command is consumed.
    if (!evaluate(source, result, where, key, nullptr)) return 0;
    return intResult(result);
}

} // namespace rimo
