// Rimo itself: its creation, the error reporter, Rimo.log, and the families "actionCommands" and
// "controllers".
#include "script/RimoObject.h"

#include <chrono>
#include <cstdio>

#include "app/GameManager.h"
#include "input/InputController.h"
#include "input/InputGamepadData.h"
#include "input/InputManager.h"
#include "menu/DebugExecuteLogWindow.h"
#include "menu/DebugManager.h"
#include "object/Object.h"
#include "action/ObjectAction.h"
#include "scene/Scene.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"
#include "script/ScriptingCore.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Only published to scripts as MaxControllerId. The natives below don't test ids against it; an id
// with no entry in the controller list answers false or 0.
constexpr int kMaxControllerId = 16;

// Null both without a game manager and without a current scene, so a caller tests one pointer for
// the two cases.
rimo::Scene* currentScene() {
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getCurrentScene() : nullptr;
}

// A missing name or version becomes an empty part, but the space between them stays: a program
// "Game" without a version gives "Game ".
std::string versionText() {
    GameManager* manager = GameManager::peekInstance();
    const char* name = manager && manager->getAppName() ? manager->getAppName()->getCString() : "";
    const char* version = manager && manager->getAppVersion() ? manager->getAppVersion()->getCString() : "";
    return std::string(name) + " " + version;
}

// ---------------------------------------------------------------- Rimo.log

// One value as Rimo.log writes it; false for a kind it has no words for.
bool appendLogValue(JSContext* cx, JS::HandleValue value, std::string& text) {
    // Holds the longest integer case: ", -2147483648" is 13 characters, 14 with the terminator.
    char number[16];
    if (value.isString()) {
        std::string utf8;
        script::valueToUtf8(cx, value, &utf8);
        text += ", " + utf8;
    } else if (value.isInt32()) {
        std::snprintf(number, sizeof number, ", %d", value.toInt32());
        text += number;
    } else if (value.isDouble()) {
        // "%lf" of a huge double takes hundreds of characters: measured first.
        const int length = std::snprintf(nullptr, 0, "%lf", value.toDouble());
        // The terminator isn't counted here. The second snprintf gets size() + 1 and puts it on
        // the string's own end mark: 1.5 becomes "1.500000", 8 characters written with a bound of
        // 9.
        std::string digits(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        if (length > 0) std::snprintf(&digits[0], digits.size() + 1, "%lf", value.toDouble());
        text += ", " + digits;
    } else if (value.isNull()) {
        text += ", null";
    } else if (value.isBoolean()) {
        text += value.toBoolean() ? ", true" : ", false";
    } else if (value.isUndefined()) {
        text += ", undefined";
    } else if (value.isObject()) {
        // Arrays and functions end here too. No property is read and no toString is called, so
        // logging an object runs none of its script code.
        text += ", Object";
    } else {
        // The placeholder keeps the value's position in the line; the false result makes rimoLog
        // throw once the line is out.
        text += ", Unknown value";
        return false;
    }
    return true;
}

// Each value is appended with a leading ", " and the first one is cut off at the end:
// Rimo.log("a", 1, true) collects ", a, 1, true" and logs "a, 1, true". Without arguments an empty
// line is logged.
bool rimoLog(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string text;
    bool known = true;
    // The call must stand left of "&& known": the other way round, the values after the first
    // unknown one would be missing from the line.
    for (unsigned i = 0; i < args.length(); ++i)
        known = appendLogValue(cx, args[i], text) && known;
    // Logged before the failure is raised, so the script's line appears even when one of its
    // values had no words.
    logScriptLine(text.size() >= 2 ? text.substr(2) : std::string());
    if (!known) return scriptapi::fail(cx, args, "a value of a kind it can't write (a symbol or a big integer)");
    return true;
}

// ---------------------------------------------------------------- actionCommands

bool objectCreate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int objectId = 0, x = 0, y = 0, layerIndex = 0;
    if (!scriptapi::numberArg(cx, args, 0, &objectId) || !scriptapi::numberArg(cx, args, 1, &x) ||
        !scriptapi::numberArg(cx, args, 2, &y) || !scriptapi::numberArg(cx, args, 3, &layerIndex)) {
        return false;
    }
    // Stays -1 when the object id is negative or unknown, or when the project, scene or layer is
    // missing. The script gets that number, not an exception; only a bad argument throws.
    int instanceId = -1;
    rimo::Scene* scene = currentScene();
    GameManager* manager = GameManager::peekInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    // layer indexes count from 0, layer ids from 1
    const bool layerExists = layerIndex >= 0 && layerIndex < INT32_MAX && scene && scene->getSceneLayer(layerIndex + 1);
    // The + 1 can't overflow, since layerExists has already excluded INT32_MAX. A script's layer 0
    // is passed on as layer id 1.
    if (objectId >= 0 && project && project->getObjectData(objectId) && layerExists)
        instanceId = ObjectAction::execActionObjectCreateForScript(objectId, x, y, layerIndex + 1);
    args.rval().setInt32(instanceId);
    return true;
}

// Answers undefined whether or not an instance was found, so a script can't tell from the result
// if anything was destroyed.
bool objectDestroy(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int instanceId = 0;
    if (!scriptapi::integerArg(cx, args, 0, &instanceId)) return false;
    args.rval().setUndefined();
    rimo::Scene* scene = currentScene();
    if (instanceId < 0 || !scene) return true;
    // With -1 as object id the search goes by instance id alone, as in instancesGet. The menu is
    // searched only when the scene has no match.
    Object* object = scene->getObjectInstance(-1, instanceId, SceneLayer::kTypeScene);
    if (!object) object = scene->getObjectInstance(-1, instanceId, SceneLayer::kTypeMenu);
    if (object) object->removeSelf(true, false);
    return true;
}

// Static because objects made from a JSClass keep a pointer to it for as long as they live.
const JSClass kActionCommandsClass = scriptapi::familyClass("actionCommands");
// The first 0 of each entry is just the "length" a script reads from the function; the natives
// check their arguments themselves. JS_FS_END must stay last, as it ends the table.
const JSFunctionSpec kActionCommandsFunctions[] = {
    JS_FN("objectCreate", objectCreate, 0, 0),
    JS_FN("objectDestroy", objectDestroy, 0, 0),
    JS_FS_END,
};

// ---------------------------------------------------------------- controllers

InputController* findController(int controllerId) {
    InputManager* input = InputManager::_inputManager;
    __Dictionary* list = input ? input->getInputControllerList() : nullptr;
    // dynamic_cast passes null through, so a missing entry and an entry of another type both come
    // out as null.
    return list ? dynamic_cast<InputController*>(list->objectForKey(static_cast<intptr_t>(controllerId))) : nullptr;
}

bool getOperationKeyPressed(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int controllerId = 0, keyId = 0;
    if (!scriptapi::integerArg(cx, args, 0, &controllerId) || !scriptapi::integerArg(cx, args, 1, &keyId))
        return false;
    InputController* controller = findController(controllerId);
    // An unknown controller answers false instead of throwing, so scripts may poll ids that have
    // no device.
    args.rval().setBoolean(controller && controller->isTriggered(keyId));
    return true;
}

bool getKeyValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int controllerId = 0, keyId = 0;
    if (!scriptapi::integerArg(cx, args, 0, &controllerId) || !scriptapi::integerArg(cx, args, 1, &keyId))
        return false;
    InputController* controller = findController(controllerId);
    args.rval().setDouble(controller ? static_cast<double>(controller->getValue(keyId)) : 0.0);
    return true;
}

bool isConnected(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int controllerId = 0;
    if (!scriptapi::integerArg(cx, args, 0, &controllerId)) return false;
    InputController* controller = findController(controllerId);
    bool connected = false;
    // A controller of this kind counts as connected as soon as it is in the list; any other
    // depends on its gamepad's state.
    if (controller && controller->getController() == InputController::kControllerPc) {
        connected = true;
    } else if (controller) {
        // _inputManager needs no null test here: findController returns a controller only when it
        // is set.
        InputGamepadData* pad = InputManager::_inputManager->getGamepad(controller->getGamepadNo());
        connected = pad && pad->getConnected();
    }
    args.rval().setBoolean(connected);
    return true;
}

const JSClass kControllersClass = scriptapi::familyClass("controllers");
const JSFunctionSpec kControllersFunctions[] = {
    JS_FN("getOperationKeyPressed", getOperationKeyPressed, 0, 0),
    JS_FN("getKeyValue", getKeyValue, 0, 0),
    JS_FN("isConnected", isConnected, 0, 0),
    JS_FS_END,
};

// Rimo as found on the global, or a new plain object assigned to it.
JSObject* findOrMakeRimo(JSContext* cx, JS::HandleObject global) {
    JS::RootedValue found(cx);
    if (!JS_GetProperty(cx, global, "Rimo", &found)) return nullptr;
    // Any object is kept with the members it already has. Any other value, such as undefined or a
    // number, is replaced below.
    if (found.isObject()) return &found.toObject();
    JS::RootedObject rimo(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx, JS::ObjectOrNullValue(rimo));
    // rimo is tested first, so a failed allocation never stores null on the global. The result is
    // a bare pointer: the caller must root it before anything can trigger a garbage collection.
    if (!rimo || !JS_SetProperty(cx, global, "Rimo", value)) return nullptr;
    return rimo;
}

} // namespace

namespace scriptapi {

bool registerActionCommands(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kActionCommandsClass, kActionCommandsFunctions) != nullptr;
}

bool registerControllers(JSContext* cx, JS::HandleObject rimo) {
    // Rooted because JS_SetProperty below can trigger a collection. If the family failed, the null
    // stops the && before the property is set.
    JS::RootedObject family(cx, defineFamily(cx, rimo, &kControllersClass, kControllersFunctions));
    JS::RootedValue max(cx, JS::Int32Value(kMaxControllerId));
    return family && JS_SetProperty(cx, family, "MaxControllerId", max);
}

} // namespace scriptapi

bool registerRimoObject(JSContext* cx, JS::Handle<JSObject*> global) {
    ScriptingCore* core = ScriptingCore::peekInstance();
    if (!cx || !global || !core) return false;
    // Installed before anything is built, and left in place when the building fails.
    core->setErrorReporter(jsErrorReporter);
    // Entered before the first object is made, so that new objects belong to this global's realm.
    JSAutoRealm realm(cx, global);
    JS::RootedObject rimo(cx, findOrMakeRimo(cx, global));
    JS::RootedValue version(cx);
    // The chain stops at the first failure, so no later call runs on top of a pending exception.
    // Its order is also the order in which new members appear to scripts.
    bool ok = rimo && script::utf8ToValue(cx, versionText(), &version) && JS_SetProperty(cx, rimo, "version", version) &&
              JS_DefineFunction(cx, rimo, "log", rimoLog, 0, 0) && scriptapi::registerActionCommands(cx, rimo) &&
              scriptapi::registerControllers(cx, rimo) && scriptapi::registerSwitches(cx, rimo) &&
              scriptapi::registerVariables(cx, rimo) && scriptapi::registerSettings(cx, rimo) &&
              scriptapi::registerScenes(cx, rimo) && scriptapi::registerObjects(cx, rimo) &&
              scriptapi::registerImages(cx, rimo) && scriptapi::registerFonts(cx, rimo) &&
              scriptapi::registerTexts(cx, rimo) && scriptapi::registerMovies(cx, rimo) &&
              scriptapi::registerBgms(cx, rimo) && scriptapi::registerSes(cx, rimo) &&
              scriptapi::registerVoices(cx, rimo) && scriptapi::registerAnimations(cx, rimo) &&
              scriptapi::registerPortals(cx, rimo) && scriptapi::registerObjectInstances(cx, rimo) &&
              scriptapi::registerSceneInstances(cx, rimo);
    if (!ok) {
        logScriptLine("Rimo could not be made in full.");
        core->reportPendingException(cx);
    }
    return ok;
}

namespace {

// What the scripts' lines may write to the action log file: a script that logs without end must not fill
// the disk. The console keeps every line whole.
constexpr size_t kFileLineBytes = 4096;
// Only the written text counts: 64 lines of exactly 4096 bytes fill it, and even a one-byte line
// after them is dropped until the next window.
constexpr size_t kFileSecondBytes = 256 * 1024;

struct FileBudget {
    // When the window was opened, which is the arrival of a line and not the start of a clock
    // second.
    std::chrono::steady_clock::time_point second;
    size_t written = 0;
    size_t droppedLines = 0;
    size_t droppedBytes = 0;
};

// Error lines and Rimo.log lines share this one budget, so a flood of either can push out the
// other.
void writeToLogFile(const std::string& text) {
    static FileBudget budget;
    const auto now = std::chrono::steady_clock::now();
    // Windows are fixed, not sliding: a full budget spent at 0.9 s and another at 1.0 s can both
    // pass. The steady clock keeps changes of the system time out of it.
    if (now - budget.second >= std::chrono::seconds(1)) {
        // No timer writes this note; it waits for the first line after the window has ended. It
        // isn't charged to the new budget.
        if (budget.droppedLines > 0) {
            GameManager::actionLog(true, "%zu script lines (%zu bytes) were left out of this file in one second; "
                                         "the console shows them.",
                                   budget.droppedLines, budget.droppedBytes);
        }
        budget = FileBudget{now, 0, 0, 0};
    }
    std::string line = text;
    if (line.size() > kFileLineBytes) {
        // cut on a character's start
        size_t cut = kFileLineBytes;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character starts
        // at 4095, line[4096] is such a byte and the cut moves back to 4095; a text of 5000 bytes
        // then ends in "... (905 bytes more)".
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line = line.substr(0, cut) + "... (" + std::to_string(text.size() - cut) + " bytes more)";
    }
    // Tested after the cut, so a huge line costs only its shortened form, while a dropped one is
    // counted at full size. Shorter lines may still fit: at 262000 bytes written, 200 more are
    // refused but 100 are taken.
    if (budget.written + line.size() > kFileSecondBytes) {
        ++budget.droppedLines;
        budget.droppedBytes += text.size();
        return;
    }
    budget.written += line.size();
    // Passed as an argument, not as the format, because script text may contain percent signs.
    GameManager::actionLog(true, "%s", line.c_str());
}

} // namespace

void jsErrorReporter(const ScriptError& error) {
    const char* file = error.file.empty() ? "no filename" : error.file.c_str();
    DebugExecuteLogWindow::addLog(DebugManager::getInstance()->getExecuteLogWindow(), "%s:%u:%s\n", file, error.line,
                                  error.message.c_str());
    writeToLogFile(std::string(file) + ":" + std::to_string(error.line) + ":" + error.message);
}

void logScriptLine(const std::string& text) {
    DebugExecuteLogWindow::addText(DebugManager::getInstance()->getExecuteLogWindow(), text);
    writeToLogFile(text);
}

// Bypasses writeToLogFile, so the line is neither shortened nor charged to the scripts' budget.
void logGuardLine(const std::string& text) {
    DebugExecuteLogWindow::addText(DebugManager::getInstance()->getExecuteLogWindow(), text);
    GameManager::actionLog(true, "%s", text.c_str());
}

void showScriptLine(const std::string& text) {
    DebugExecuteLogWindow::addText(DebugManager::getInstance()->getExecuteLogWindow(), text);
}

} // namespace rimo
