#include "app/SaveFile.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "app/GameManager.h"
#include "2d/Camera.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "app/GameScene.h"
#include "app/GameSubsystems.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "base/Boxes.h"
#include "platform/FileUtils.h"
#include "object/Object.h"
#include "effects/Shader.h"
#include "scene/Camera.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "sound/AudioManager.h"

using cocos2d::FileUtils;
using rimo::data::JsonDocument;
using rimo::data::JsonReader;
using rimo::data::PlayData;

namespace rimo {

LoadTargets loadTargetsFromBits(int loadBit) {
    LoadTargets targets;
    targets.variables = (loadBit & 1) != 0;
    targets.switches = (loadBit & 2) != 0;
    targets.scene = (loadBit & 4) != 0;
    targets.objects = (loadBit & 8) != 0;
    return targets;
}

bool saveSlotFromValue(double value, int& slot) {
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole < std::numeric_limits<int>::min() ||
        whole > std::numeric_limits<int>::max())
        return false;
    slot = static_cast<int>(whole);
    return true;
}

std::string saveFileName(int slot) {
    return "play_" + std::to_string(slot) + ".json";
}

std::string saveSlotKind(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ELOOP ? "a symbolic link that leads round in a loop" : "";
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a plain file";
}

namespace {

// The slots that are not files and the folders that could not be written, each logged once: a game that
// saves every few frames would otherwise fill the log with the same line. A good write clears its slot
// and folder, so that a failure after it is logged again.
std::set<std::string> s_failedSaveWrites;

bool firstFailure(const std::string& what) {
    return s_failedSaveWrites.insert(what).second;
}

} // namespace

void forgetSaveWriteFailures() {
    s_failedSaveWrites.clear();
}

bool writeSaveFile(const std::string& path, const std::string& text) {
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const std::string kind = saveSlotKind(path);
    if (!kind.empty()) {
        if (firstFailure(path)) {
            GameManager::actionLog(true, "The save slot %s is %s, not a file; nothing was written.", path.c_str(),
                                   kind.c_str());
        }
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    const bool existed = files->isFileExist(path);
    if (files->writeStringToFile(text, path)) {
        s_failedSaveWrites.erase(path);
        s_failedSaveWrites.erase(folder);
        return true;
    }
    if (firstFailure(folder)) {
        GameManager::actionLog(true,
                               "Can't write the save file %s; %s. Further failed saves in %s are not logged until "
                               "a save there succeeds.",
                               path.c_str(), existed ? "the file that was there is kept" : "nothing was written",
                               folder.c_str());
    }
    return false;
}

namespace {

// Keeps of each list of a save file what a load can use, counting what it drops.
class SaveRecordFilter : public JsonReader::ElementFilter {
public:
    bool watches(const std::vector<std::string>& path) const override {
        if (insideRecord(path)) {
            // Asked as the list opens: its count starts.
            if (_inList.size() <= path.size()) _inList.resize(path.size() + 1);
            _inList[path.size()] = 0;
            return true;
        }
        return (path.size() == 1 && (path[0] == "initObjDataList" || path[0] == "initEndTakeoverObjList" ||
                                     path[0] == "playerDataList")) ||
               (path.size() == 2 && path[0] == "playData" &&
                (path[1] == "objectList" || path[1] == "switchList" || path[1] == "variableList"));
    }
    bool keep(const std::vector<std::string>& path, const std::map<std::string, long long>& ints) override {
        auto member = [&](const char* name) {
            const auto found = ints.find(name);
            return found == ints.end() ? 0LL : found->second;
        };
        if (insideRecord(path)) {
            if (++_inList[path.size()] <= kMaxCommonRecords) return true;
            if (!ownList(path)) return drop(_droppedInner);
            return drop(path.back() == "switchList" ? _droppedOwnSwitches : _droppedOwnVariables);
        }
        if (path[0] == "initObjDataList") return count(_objects, member("layerId"), kMaxSavedLayers, _droppedObjects);
        if (path[0] == "initEndTakeoverObjList") {
            if (_takeovers >= kMaxTakeoverRecords) return drop(_droppedTakeovers);
            // Scene and layer in one key: both are ints in a kept record.
            const long long key = member("sceneId") * 4294967296LL + (member("layerId") & 0xffffffffLL);
            if (!count(_takeoverLayers, key, kMaxTakeoverRecords, _droppedTakeovers)) return false;
            ++_takeovers;
            return true;
        }
        if (path[0] == "playerDataList")
            return ++_players <= SceneLayer::kMaxObjectCount || drop(_droppedPlayers);
        if (path[1] == "switchList") return ++_switches <= kMaxCommonRecords || drop(_droppedSwitches);
        if (path[1] == "variableList") return ++_variables <= kMaxCommonRecords || drop(_droppedVariables);
        return ++_playObjects <= kMaxPlayObjectRecords || drop(_droppedPlayObjects);
    }
    void report(std::vector<std::string>& lines) const {
        auto line = [&](size_t dropped, const std::string& what) {
            if (dropped > 0) lines.push_back(std::to_string(dropped) + " " + what);
        };
        line(_droppedObjects, "object records beyond " + std::to_string(SceneLayer::kMaxObjectCount) +
                                  " a layer (or of more than " + std::to_string(kMaxSavedLayers) +
                                  " layers) were dropped");
        line(_droppedTakeovers, "take-over records beyond " + std::to_string(SceneLayer::kMaxObjectCount) +
                                    " a scene's layer (or " + std::to_string(kMaxTakeoverRecords) +
                                    " in all) were dropped");
        line(_droppedPlayers, "player records beyond " + std::to_string(SceneLayer::kMaxObjectCount) +
                                  " were dropped");
        line(_droppedPlayObjects, "object states beyond " + std::to_string(kMaxPlayObjectRecords) +
                                      " in the play state were dropped");
        line(_droppedSwitches, "common switches beyond " + std::to_string(kMaxCommonRecords) + " were dropped");
        line(_droppedVariables, "common variables beyond " + std::to_string(kMaxCommonRecords) + " were dropped");
        line(_droppedOwnSwitches, "switches of saved objects beyond " + std::to_string(kMaxCommonRecords) +
                                      " an object were dropped");
        line(_droppedOwnVariables, "variables of saved objects beyond " + std::to_string(kMaxCommonRecords) +
                                       " an object were dropped");
        line(_droppedInner, "entries of other lists in saved records beyond " + std::to_string(kMaxCommonRecords) +
                                " a list were dropped");
    }

private:
    // An array or object inside a record of one of the lists: an object, player or take-over record, an
    // object state, a common switch or variable. None holds more than kMaxCommonRecords entries that a load
    // uses.
    static bool insideRecord(const std::vector<std::string>& path) {
        if (path.size() >= 3 &&
            (path[0] == "initObjDataList" || path[0] == "initEndTakeoverObjList" || path[0] == "playerDataList"))
            return true;
        return path.size() >= 4 && path[0] == "playData" &&
               (path[1] == "objectList" || path[1] == "switchList" || path[1] == "variableList");
    }
    // An object's own switches or variables: the lists of the play data of an object record, a player
    // record or a take-over record, or of an object state in the play state.
    static bool ownList(const std::vector<std::string>& path) {
        if (path.size() != 4 || (path[3] != "switchList" && path[3] != "variableList")) return false;
        if (path[0] == "playData") return path[1] == "objectList";
        return (path[0] == "initObjDataList" || path[0] == "initEndTakeoverObjList" ||
                path[0] == "playerDataList") &&
               path[2] == "playData";
    }
    static bool drop(size_t& dropped) {
        ++dropped;
        return false;
    }
    // One more record of key, within kMaxObjectCount a key and keys of at most maxKeys.
    static bool count(std::map<long long, int>& counts, long long key, int maxKeys, size_t& dropped) {
        auto found = counts.find(key);
        if (found == counts.end()) {
            if (static_cast<int>(counts.size()) >= maxKeys) return drop(dropped);
            found = counts.emplace(key, 0).first;
        }
        if (found->second >= SceneLayer::kMaxObjectCount) return drop(dropped);
        ++found->second;
        return true;
    }

    std::map<long long, int> _objects, _takeoverLayers;
    int _takeovers = 0;
    int _players = 0;
    int _playObjects = 0;
    int _switches = 0, _variables = 0;
    size_t _droppedObjects = 0, _droppedTakeovers = 0, _droppedPlayers = 0, _droppedPlayObjects = 0;
    size_t _droppedSwitches = 0, _droppedVariables = 0;
    // The entries so far of each list open inside a record, by the length of its path.
    mutable std::vector<int> _inList;
    size_t _droppedOwnSwitches = 0, _droppedOwnVariables = 0, _droppedInner = 0;
};

} // namespace

SaveFileRead readSaveFile(const std::string& path, JsonDocument& document, std::string* why,
                          std::vector<std::string>* dropped) {
    FileUtils* files = FileUtils::getInstance();
    const std::string kind = saveSlotKind(path);
    if (!kind.empty()) {
        if (why) *why = kind;
        return SaveFileRead::kNotAFile;
    }
    if (!files->isFileExist(path)) return SaveFileRead::kMissing;
    std::string error;
    auto damaged = [&](const std::string& reason) {
        if (why) *why = reason;
        return SaveFileRead::kDamaged;
    };
    const long long size = files->getFileSize(path);
    if (size > kMaxSaveFileBytes)
        return damaged("it is larger than " + std::to_string(kMaxSaveFileBytes >> 20) + " MiB");
    if (size <= 0) return damaged("the file is empty");
    // Read in pieces, keeping only what a load can use: what the load holds follows what it keeps.
    SaveRecordFilter filter;
    if (!JsonReader::parseFile(path, document, filter, &error)) return damaged("it is not JSON (" + error + ")");
    JsonReader root(document);
    if (!root.isObject()) return damaged("it is not a JSON object");
    if (!root["playData"].isObject()) return damaged("\"playData\" is missing or not an object");
    if (!root["sceneData"].isObject() || !root["sceneData"]["sceneId"].isInt())
        return damaged("\"sceneData\" with an int \"sceneId\" is missing");
    if (dropped) filter.report(*dropped);
    return SaveFileRead::kOk;
}

} // namespace rimo

namespace {

// The slot a common variable names; false (with a line in the log) when it names none.
bool slotOf(const GameManager* manager, int variableId, int& slot) {
    PlayData* play = manager->getPlayData();
    rimo::data::PlayVariableData* variable = play ? play->getCommonVariableData(variableId) : nullptr;
    if (!variable) return false;
    if (rimo::saveSlotFromValue(variable->getValue(), slot)) return true;
    GameManager::actionLog(true, "The save slot %g in variable %d names no file; nothing is done.",
                           variable->getValue(), variableId);
    return false;
}

// Turns a request switch off; true when it was on.
bool takeRequest(const GameManager* manager, int switchId) {
    PlayData* play = manager->getPlayData();
    rimo::data::PlaySwitchData* request = play ? play->getCommonSwitchData(switchId) : nullptr;
    if (!request || !request->getValue()) return false;
    request->setValue(false);
    return true;
}

void addNumber(rimo::data::JsonValue& object, const char* key, double value, rimo::data::JsonAllocator& a) {
    object.AddMember(rapidjson::StringRef(key), rimo::data::JsonValue(value), a);
}

// The shaders of a render-texture chain, in list order: kind, current value (0 while ignored), seconds and
// the ignored flag.
rimo::data::JsonValue shaderEntries(rimo::RenderTextureCtrl* chain, rimo::data::JsonAllocator& a) {
    rimo::data::JsonValue list(rapidjson::kArrayType);
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(chain ? chain->getShaderList() : nullptr, item) {
        auto* shader = dynamic_cast<rimo::Shader*>(item);
        rimo::ShaderValue* value = shader ? shader->getValue() : nullptr;
        if (!value) continue;
        rimo::data::JsonValue entry(rapidjson::kObjectType);
        entry.AddMember("kind", static_cast<int>(shader->getKind()), a);
        addNumber(entry, "value", value->getValue(), a);
        addNumber(entry, "seconds", value->getSeconds(), a);
        entry.AddMember("ignored", value->getIgnored(), a);
        list.PushBack(entry, a);
    }
    return list;
}

// Puts saved shader entries back on a background or a scene layer: each kind at its value and transition
// time, then its ignored flag as saved. A kind the player does not know is skipped.
template <typename Target> void restoreShaders(const JsonReader& entries, Target* target) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const JsonReader entry = entries.at(i);
        const int kind = entry.readInt("kind");
        if (kind < 0 || kind >= rimo::Shader::kKindCount) continue;
        const auto shaderKind = static_cast<rimo::Shader::ShaderKind>(kind);
        target->setShader(shaderKind, static_cast<float>(entry.readDouble("value")),
                          static_cast<float>(entry.readDouble("seconds")));
        rimo::Shader* shader = target->getShader(shaderKind);
        rimo::ShaderValue* value = shader ? shader->getValue() : nullptr;
        if (value && value->getIgnored() != entry.readBool("ignored")) {
            value->setIgnored(entry.readBool("ignored"));
            shader->updateIntensity();
        }
    }
}

} // namespace

std::string GameManager::getSaveFilePath(int slot) const {
    return getSaveDir() + rimo::saveFileName(slot);
}

bool GameManager::saveData() {
    rimo::Scene* scene = getCurrentScene();
    PlayData* play = getPlayData();
    int slot = 0;
    if (!scene || !play || !slotOf(this, PlayData::FileSlotId, slot)) return false;
    JsonDocument document(rapidjson::kObjectType);
    rimo::data::JsonAllocator& a = document.GetAllocator();

    rimo::data::JsonValue sceneData(rapidjson::kObjectType);
    sceneData.AddMember("sceneId", scene->getSceneData()->getId(), a);
    rimo::SceneBackground* background = scene->getSceneBackground();
    sceneData.AddMember("bgShaderList", shaderEntries(background ? background->getRenderTexture() : nullptr, a), a);
    rimo::data::JsonValue layerEffects(rapidjson::kObjectType);
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        auto* layer = dynamic_cast<rimo::SceneLayer*>(element->getObject());
        if (!layer || !layer->getRenderTexture()) continue;
        const std::string name = "layer" + std::to_string(layer->getLayerId());
        layerEffects.AddMember(rimo::data::JsonValue(name.c_str(), a), shaderEntries(layer->getRenderTexture(), a), a);
    }
    sceneData.AddMember("sceneLayerEffectList", layerEffects, a);
    // The engine camera's anchor and the camera's rotations: Z as "rotation", Y as "flipX", X as "flipY".
    rimo::Camera* camera = scene->getCamera();
    cocos2d::Camera* view = camera ? camera->getCamera() : nullptr;
    const cocos2d::Vec2 camAnchor = view ? view->getAnchorPoint() : cocos2d::Vec2::ZERO;
    auto rotationOf = [](rimo::CameraRotation* rotation) { return rotation ? rotation->getValue() : 0.0f; };
    addNumber(sceneData, "camAnchorX", camAnchor.x, a);
    addNumber(sceneData, "camAnchorY", camAnchor.y, a);
    addNumber(sceneData, "rotation", camera ? rotationOf(camera->getCameraRotationZ()) : 0.0f, a);
    addNumber(sceneData, "flipX", camera ? rotationOf(camera->getCameraRotationY()) : 0.0f, a);
    addNumber(sceneData, "flipY", camera ? rotationOf(camera->getCameraRotationX()) : 0.0f, a);
    rimo::SceneGravity* gravity = scene->getSceneGravity();
    const cocos2d::Vec2 vector = gravity ? gravity->getGravity() : cocos2d::Vec2::ZERO;
    addNumber(sceneData, "gravityX", vector.x, a);
    addNumber(sceneData, "gravityY", vector.y, a);
    sceneData.AddMember("duration300", gravity ? gravity->getDuration300() : 0, a);
    int bgmId = -1;
    bool bgmLoop = false;
    if (AudioManager* audio = AudioManager::_audioManager) {
        cocos2d::__Array* ids = audio->getBgmIdList();
        if (ids && ids->count() > 0)
            if (auto* first = dynamic_cast<cocos2d::__Integer*>(ids->getObjectAtIndex(0))) bgmId = first->getValue();
        // The loop flag of the first instance of that BGM.
        auto* instances = bgmId >= 0 && audio->getBgmList()
                              ? dynamic_cast<cocos2d::__Dictionary*>(audio->getBgmList()->objectForKey(bgmId))
                              : nullptr;
        cocos2d::DictElement* instance = nullptr;
        CCDICT_FOREACH(instances, instance) {
            auto* info = dynamic_cast<AudioManager::AudioInfo*>(instance->getObject());
            bgmLoop = info && info->getLoop();
            break;
        }
    }
    sceneData.AddMember("bgmId", bgmId, a);
    sceneData.AddMember("bgmLoop", bgmLoop ? 1 : 0, a);
    document.AddMember("sceneData", sceneData, a);
    document.AddMember("playData", play->saveData(a), a);
    rimo::addSavedObjectRecords(scene, this, document, a);
    // The plugins' state; none without scripts.
    rimo::GameScriptHost* scripts = rimo::gameSubsystems().scripts;
    const std::string internals = scripts ? scripts->getPluginSaveData() : "{}";
    document.AddMember("scriptPluginInternals", rimo::data::JsonValue(internals.c_str(), static_cast<rapidjson::SizeType>(internals.size()), a), a);

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    createAndGetSaveDir();
    return rimo::writeSaveFile(getSaveFilePath(slot), std::string(buffer.GetString(), buffer.GetSize()));
}

bool GameManager::getSaveDataFile(JsonDocument& document) const {
    int slot = 0;
    if (!slotOf(this, PlayData::FileSlotId, slot)) return false;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(getSaveFilePath(slot));
    std::string why;
    std::vector<std::string> dropped;
    switch (rimo::readSaveFile(path, document, &why, &dropped)) {
    case rimo::SaveFileRead::kOk: {
        // A load reads its file more than once: what was dropped is said once for each version of a file.
        static std::string said;
        struct stat st {};
        const std::string version = path + ":" + (::stat(path.c_str(), &st) == 0 ? std::to_string(st.st_size) + ":" +
                                                                                         std::to_string(st.st_mtime)
                                                                                   : std::string());
        if (!dropped.empty() && version != said)
            for (const std::string& line : dropped)
                actionLog(true, "The save file %s holds more than a load can use: %s.", path.c_str(), line.c_str());
        said = dropped.empty() ? std::string() : version;
        return true;
    }
    case rimo::SaveFileRead::kMissing: return false;
    case rimo::SaveFileRead::kNotAFile:
        actionLog(true, "The save slot %s is %s, not a file; nothing is loaded.", path.c_str(), why.c_str());
        return false;
    case rimo::SaveFileRead::kDamaged: break;
    }
    actionLog(true, "The save file %s is damaged (%s); nothing is loaded.", path.c_str(), why.c_str());
    return false;
}

int GameManager::getSceneIdFromSaveDataFile() const {
    JsonDocument document;
    if (!getSaveDataFile(document)) return -1;
    return JsonReader(document)["sceneData"]["sceneId"].toInt();
}

bool GameManager::loadData() {
    JsonDocument document;
    PlayData* play = getPlayData();
    if (!play || !getSaveDataFile(document)) return false;
    JsonReader root(document);
    const rimo::LoadTargets targets = rimo::loadTargetsFromBits(getLoadBit());
    play->loadData(root["playData"].get(), targets.switches, targets.variables, targets.objects);
    if (targets.scene) setLoadSceneId(root["sceneData"]["sceneId"].toInt());
    JsonReader internals = root["scriptPluginInternals"];
    if (rimo::GameScriptHost* scripts = rimo::gameSubsystems().scripts)
        scripts->setPluginSaveData(internals.isString() ? internals.toString() : "{}");
    return true;
}

bool GameManager::attachLoadData() {
    JsonDocument document;
    rimo::Scene* scene = getCurrentScene();
    if (!scene) return false;
    if (rimo::Camera* camera = scene->getCamera()) camera->update(0.0f);
    if (!getSaveDataFile(document)) return false;
    JsonReader saved = JsonReader(document)["sceneData"];
    if (rimo::loadTargetsFromBits(getLoadBit()).scene) {
        setLoadedBgmId(saved["bgmId"].isInt() ? saved["bgmId"].toInt() : -1);
        setLoadedBgmLoop(saved["bgmLoop"].toInt() == 1);
        if (rimo::SceneGravity* gravity = scene->getSceneGravity()) {
            gravity->setGravity(cocos2d::Vec2(static_cast<float>(saved["gravityX"].toDouble()),
                                              static_cast<float>(saved["gravityY"].toDouble())));
            gravity->setDuration300(saved["duration300"].toInt());
        }
        if (rimo::Camera* camera = scene->getCamera()) {
            auto restore = [&](rimo::CameraRotation* rotation, const char* name) {
                if (rotation) rotation->setValue(static_cast<float>(saved[name].toDouble()), 0.0f);
            };
            restore(camera->getCameraRotationZ(), "rotation");
            restore(camera->getCameraRotationY(), "flipX");
            restore(camera->getCameraRotationX(), "flipY");
            if (cocos2d::Camera* view = camera->getCamera())
                view->setAnchorPoint(cocos2d::Vec2(static_cast<float>(saved["camAnchorX"].toDouble()),
                                                   static_cast<float>(saved["camAnchorY"].toDouble())));
        }
    }
    if (rimo::loadTargetsFromBits(getLoadBit()).scene) {
        if (rimo::SceneBackground* background = scene->getSceneBackground())
            restoreShaders(saved["bgShaderList"], background);
        const JsonReader layerEffects = saved["sceneLayerEffectList"];
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(scene->getSceneLayerList(), element) {
            auto* layer = dynamic_cast<rimo::SceneLayer*>(element->getObject());
            const std::string name = layer ? "layer" + std::to_string(layer->getLayerId()) : std::string();
            if (layer && layerEffects.has(name.c_str())) restoreShaders(layerEffects[name.c_str()], layer);
        }
    }
    if (rimo::loadTargetsFromBits(getLoadBit()).objects) rimo::restoreSavedObjects(scene, this, JsonReader(document));
    if (rimo::loadTargetsFromBits(getLoadBit()).scene) rimo::restoreSavedPlayers(scene, this, JsonReader(document));
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(rimo::SceneLayer::kTypeAll), item) {
        if (rimo::data::PlayObjectData* play = static_cast<rimo::Object*>(item)->getPlayObjectData())
            play->adjustData();
    }
    setLoadBit(15);
    return true;
}

bool GameManager::copyData() {
    int from = 0;
    int to = 0;
    if (!slotOf(this, PlayData::FileSlotId, from) || !slotOf(this, PlayData::CopyDestinationFileSlotId, to))
        return false;
    FileUtils* files = FileUtils::getInstance();
    const std::string source = getSaveFilePath(from);
    const std::string kind = rimo::saveSlotKind(source);
    if (!kind.empty()) {
        actionLog(true, "The save slot %s is %s, not a file; nothing is copied.", source.c_str(), kind.c_str());
        return false;
    }
    if (!files->isFileExist(source) || files->getFileSize(source) > rimo::kMaxSaveFileBytes) return false;
    const std::string text = files->getStringFromFile(source);
    if (text.empty()) return false;
    createAndGetSaveDir();
    return rimo::writeSaveFile(getSaveFilePath(to), text);
}

bool GameManager::deleteData() {
    int slot = 0;
    if (!slotOf(this, PlayData::FileSlotId, slot)) return false;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = getSaveFilePath(slot);
    const std::string kind = rimo::saveSlotKind(path);
    if (!kind.empty()) {
        actionLog(true, "The save slot %s is %s, not a file; nothing is deleted.", path.c_str(), kind.c_str());
        return false;
    }
    return files->isFileExist(path) && files->removeFile(path);
}

void GameManager::checkRequestSave() {
    if (takeRequest(this, PlayData::SaveFileId)) saveData();
}

void GameManager::checkRequestDelete() {
    if (takeRequest(this, PlayData::DeleteFileId)) deleteData();
}

void GameManager::checkRequestCopy() {
    if (takeRequest(this, PlayData::CopyFileId)) copyData();
}

bool GameManager::checkRequestLoad() {
    if (!takeRequest(this, PlayData::LoadFileId)) return false;
    return isExistsSaveData();
}

bool GameManager::isExistsSaveData() const {
    JsonDocument document;
    return getSaveDataFile(document);
}

void GameScene::calcLoadDataEffect() {
    GameManager* manager = GameManager::getInstance();
    const rimo::LoadTargets targets = rimo::loadTargetsFromBits(manager->getLoadBit());
    const int saved = manager->getSceneIdFromSaveDataFile();
    rimo::data::ProjectData* project = manager->getProjectData();
    // Every form runs as a sequence on the game layer: the work lands in the engine's next action step,
    // at the start of the next frame, not in the frame of the request.
    auto* inPlace = cocos2d::CallFunc::create([manager] {
        if (manager->loadData()) manager->attachLoadData();
    });
    if (!targets.scene || saved < 0 || !project || !project->getSceneData(saved)) {
        if (targets.scene && saved >= 0)
            GameManager::actionLog(true, "The saved scene %d is not in the project; the running scene stays.",
                                   saved);
        // The running scene stays; the play state and the objects are restored into it.
        runAction(cocos2d::Sequence::create(inPlace, nullptr));
        return;
    }
    rimo::Scene* current = manager->getCurrentScene();
    const bool sameScene = current && current->getSceneData() && current->getSceneData()->getId() == saved;
    cocos2d::RenderTexture* snap = getFadeSpriteBefore();
    auto* endStep = cocos2d::CallFunc::create([this] { endLoadedScene(); });
    auto* finishStep = cocos2d::CallFunc::create([this] { finishLoadEffect(); });
    if (sameScene || !snap) {
        // The saved scene is the running one: it is rebuilt without fades.
        auto* loadStep = cocos2d::CallFunc::create([this] { startLoadedScene(); });
        runAction(cocos2d::Sequence::create(endStep, loadStep, finishStep, nullptr));
        return;
    }
    // Another scene: the running one fades to black over a second, the saved one is built behind the black
    // and fades in over the next second. The game is not stepped meanwhile.
    moveState = 3;
    takeLoadSnapshot();
    snap->setOpacity(255);
    auto* loadStep = cocos2d::CallFunc::create([this] {
        if (!startLoadedScene()) return;
        takeLoadSnapshot();
        getFadeSpriteBefore()->setOpacity(0);
    });
    snap->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(1.0f), endStep, loadStep,
                                              cocos2d::FadeIn::create(1.0f), finishStep, nullptr));
}

void GameScene::takeLoadSnapshot() {
    rimo::Scene* scene = getScene();
    cocos2d::RenderTexture* snap = getFadeSpriteBefore();
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    cocos2d::Camera* camera = scene && scene->getCamera() ? scene->getCamera()->getCamera() : nullptr;
    if (scene && renderer && camera)
        RenderSceneToFadeSprite(camera, snap, scene, renderer, 0);
    else
        snap->clear(0.0f, 0.0f, 0.0f, 1.0f);
    if (renderer) renderer->render();
    const cocos2d::Vec2 scale = camera ? cocos2d::Vec2(camera->getScaleX(), camera->getScaleY()) : cocos2d::Vec2(1, 1);
    cocos2d::Vec2 corner;
    if (camera) {
        const cocos2d::Size size = camera->getContentSize();
        const cocos2d::Vec2 anchor = camera->getAnchorPoint();
        corner = camera->getPosition() -
                 cocos2d::Vec2(size.width * anchor.x * scale.x, size.height * anchor.y * scale.y);
    }
    if (cocos2d::LayerColor* backdrop = getLayerColor()) {
        backdrop->setColor(cocos2d::Color3B::BLACK);
        backdrop->setOpacity(255);
        backdrop->setScale(scale.x, scale.y);
        backdrop->setPosition(corner);
        backdrop->setVisible(true);
    }
    snap->setScale(scale.x, scale.y);
    snap->setPosition(corner);
    snap->setVisible(true);
}

void GameScene::endLoadedScene() {
    GameManager* manager = GameManager::getInstance();
    GameManager::resetInputDataRaw();
    manager->endCurrentScene();
}

bool GameScene::startLoadedScene() {
    GameManager* manager = GameManager::getInstance();
    if (manager->getSceneChangeReappearObjectList()) manager->getSceneChangeReappearObjectList()->removeAllObjects();
    manager->loadData();
    rimo::Scene* scene = manager->createScene(manager->getLoadSceneId(), getStartPointGroupIdx(),
                                              rimo::Scene::kCreateTypeLoadEffect, false);
    if (!scene) {
        // The saved scene could not be made (the log says why): the flow waits on the saved scene's screen.
        initCurSceneLinkDataList(manager->getLoadSceneId());
        return false;
    }
    onEnter();
    manager->attachLoadData();
    manager->setNextSceneId(scene->getSceneData()->getId()); // the previous id takes the next one
    // The restored scene is settled before anything of it is drawn or stepped.
    manager->settleScene(scene, 0.1f);
    initCurSceneLinkDataList(scene->getSceneData()->getId());
    return true;
}

void GameScene::finishLoadEffect() {
    GameManager* manager = GameManager::getInstance();
    if (getLayerColor()) getLayerColor()->setVisible(false);
    if (getFadeSpriteBefore()) getFadeSpriteBefore()->setVisible(false);
    moveState = 0;
    if (AudioManager* audio = AudioManager::_audioManager) audio->stopAllBgm(0.0f);
    if (manager->getLoadedBgmId() >= 0)
        manager->calcMoveBgmEffect(1.0f, 2, false, manager->getLoadedBgmId(), manager->getLoadedBgmLoop(), false);
}
