#include "app/SaveFile.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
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
#include "base/StringUtils.h"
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
using rimo::data::JsonValue;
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

bool wholeIntFromValue(double value, int& whole) {
    const double truncated = std::trunc(value);
    if (!std::isfinite(truncated) || truncated < std::numeric_limits<int>::min() ||
        truncated > std::numeric_limits<int>::max())
        return false;
    whole = static_cast<int>(truncated);
    return true;
}

bool saveSlotFromValue(double value, int& slot) {
    return wholeIntFromValue(value, slot);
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

namespace {

// Each mapped block starts with its length, which Free needs.
constexpr size_t kSaveTextHeader = 16;
// A save's text gets a span of address space it grows in without moving (pages are taken only as it is
// written); one that outgrows it is moved by the system.
constexpr size_t kSaveTextSpan = 512u << 20;
constexpr size_t kSaveTextLargePage = 2u << 20;

size_t s_mappableBytes = 0;

size_t roundUp(size_t size, size_t unit) {
    return (size + unit - 1) / unit * unit;
}

// A span of length bytes at a large-page boundary, marked for large pages where the system has them: a
// first touch then brings in 2 MiB, not 4 KiB (the first touch of a page costs far more than writing it).
void* mapSpan(size_t length) {
    if (s_mappableBytes > 0 && length > s_mappableBytes) return MAP_FAILED;
    void* mapped = ::mmap(nullptr, length + kSaveTextLargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return MAP_FAILED;
    char* start = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(start), kSaveTextLargePage));
    if (aligned > start) ::munmap(start, static_cast<size_t>(aligned - start));
    const size_t tail = static_cast<size_t>(start + length + kSaveTextLargePage - (aligned + length));
    if (tail > 0) ::munmap(aligned + length, tail);
    ::madvise(aligned, length, MADV_HUGEPAGE);
    return aligned;
}

} // namespace

void* SaveTextAllocator::Realloc(void* original, size_t, size_t newSize) {
    if (newSize == 0) {
        Free(original);
        return nullptr;
    }
    const size_t need = newSize + kSaveTextHeader;
    void* block = MAP_FAILED;
    size_t length = 0;
    if (!original) {
        length = std::max(kSaveTextSpan, roundUp(need, kSaveTextLargePage));
        block = mapSpan(length);
        // A system that commits all address space at once may refuse the span: then it grows as it goes.
        if (block == MAP_FAILED && length > roundUp(need, kSaveTextLargePage)) {
            length = roundUp(need, kSaveTextLargePage);
            block = mapSpan(length);
        }
    } else {
        char* start = static_cast<char*>(original) - kSaveTextHeader;
        size_t oldLength = 0;
        std::memcpy(&oldLength, start, sizeof oldLength);
        if (need <= oldLength) return original;
        length = roundUp(need + need / 2, kSaveTextLargePage);
        if (s_mappableBytes == 0 || length <= s_mappableBytes)
            block = ::mremap(start, oldLength, length, MREMAP_MAYMOVE);
    }
    if (block == MAP_FAILED) throw std::bad_alloc();
    std::memcpy(block, &length, sizeof length);
    return static_cast<char*>(block) + kSaveTextHeader;
}

void SaveTextAllocator::setMappableBytes(size_t bytes) {
    s_mappableBytes = bytes;
}

void SaveTextAllocator::Free(void* block) {
    if (!block) return;
    char* start = static_cast<char*>(block) - kSaveTextHeader;
    size_t length = 0;
    std::memcpy(&length, start, sizeof length);
    ::munmap(start, length);
}

namespace {

// The pool a record's play data is made in; one grows beyond it only for an object of that many entries.
constexpr size_t kSaveWriterPoolBytes = 256u << 10;

} // namespace

SaveWriter::SaveWriter()
    : _json(_text), _poolBuffer(new char[kSaveWriterPoolBytes]), _pool(_poolBuffer.get(), kSaveWriterPoolBytes) {
    _json.SetIndent(' ', 4);
}

void SaveWriter::integer(const char* name, int value) {
    _json.Key(name);
    _json.Int(value);
}

void SaveWriter::uinteger(const char* name, unsigned int value) {
    _json.Key(name);
    _json.Uint(value);
}

void SaveWriter::number(const char* name, double value) {
    _json.Key(name);
    if (std::isnan(value)) value = 0.0;
    if (std::isinf(value)) value = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    _json.Double(value);
}

void SaveWriter::flag(const char* name, bool value) {
    _json.Key(name);
    _json.Bool(value);
}

namespace {

long long s_maxSaveFileBytes = kMaxSaveFileBytes;

} // namespace

long long maxSaveFileBytes() {
    return s_maxSaveFileBytes;
}

void setMaxSaveFileBytes(long long bytes) {
    s_maxSaveFileBytes = bytes > 0 ? bytes : kMaxSaveFileBytes;
}

void forgetSaveWriteFailures() {
    s_failedSaveWrites.clear();
}

bool writeSaveFile(const std::string& path, const char* text, size_t size) {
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
    // The text is handed to the file as it stands, not copied: a large save is not held twice.
    cocos2d::Data bytes;
    bytes.fastSet(reinterpret_cast<unsigned char*>(const_cast<char*>(text)), static_cast<ssize_t>(size));
    const bool written = files->writeDataToFile(bytes, path);
    bytes.takeBuffer(nullptr);
    if (written) {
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

// Keeps of a save file what a load reads, as the file is read: the members the writer writes (any other
// member, and an array or object where the writer writes a number or a text, is left out unread) and of
// each list what a load can use, counting what it leaves out. Then trim() holds the object and take-over
// records to what a layer takes.
class SaveRecordFilter : public JsonReader::ElementFilter {
public:
    explicit SaveRecordFilter(long long fileBytes)
        : _maxBytes(static_cast<size_t>(fileBytes) * kSaveMemoryPerFileByte + kSaveMemorySlack) {}

    Opening opens(int parent, const std::string& name, bool object) override {
        const Place place = parent == kNoPlace ? kRoot : childOf(static_cast<Place>(parent), name);
        // An array where the writer writes an object, or the other way round, is left out like any value
        // no load reads (a list of the wrong kind then reads as what it is: a null).
        if (place == kOutside || object != holdsObject(place)) {
            unread(name);
            return {kSkipped, kOutside};
        }
        return {object ? kWhole : kWatched, place};
    }
    bool keepElement(int place, size_t kept) override { return keepEntry(static_cast<Place>(place), kept); }
    bool keepMember(int place, const char* name, size_t length, size_t kept) override {
        const Place at = static_cast<Place>(place);
        if (at == kPlayerRecords || at == kLayerEffects) return keepEntry(at, kept);
        if (knows(at, name, length)) return true;
        unread(std::string(name, length));
        return false;
    }
    size_t maxBytes() const override { return _maxBytes; }

    // Of the object records, at most kMaxObjectCount a layer and layers of at most kMaxSavedLayers; of the
    // take-over records, at most kMaxObjectCount a scene's layer and kMaxTakeoverRecords in all: the first
    // ones, in file order.
    void trim(JsonDocument& document) {
        if (!document.IsObject()) return;
        auto intOf = [](const JsonValue& record, const char* name) -> long long {
            const JsonReader value = JsonReader(record)[name];
            return value.isPresent() && value.get().IsInt64() ? value.get().GetInt64() : 0;
        };
        std::map<long long, int> objects, takeoverLayers;
        int takeovers = 0;
        keepFirst(document, "initObjDataList", [&](const JsonValue& record) {
            return count(objects, intOf(record, "layerId"), kMaxSavedLayers, _droppedObjects);
        });
        keepFirst(document, "initEndTakeoverObjList", [&](const JsonValue& record) {
            if (takeovers >= kMaxTakeoverRecords) return drop(_droppedTakeovers);
            // Scene and layer in one key.
            const long long key = intOf(record, "sceneId") * 4294967296LL + (intOf(record, "layerId") & 0xffffffffLL);
            if (!count(takeoverLayers, key, kMaxTakeoverRecords, _droppedTakeovers)) return false;
            ++takeovers;
            return true;
        });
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
        line(_droppedInner, "shader entries beyond " + std::to_string(kMaxCommonRecords) + " a list were dropped");
        if (_unread > 0) {
            std::string names;
            for (const std::string& name : _unreadNames) names += (names.empty() ? "\"" : ", \"") + name + "\"";
            if (_unread > _unreadNames.size()) names += names.empty() ? "..." : ", ...";
            line(_unread, "values that no load reads (" + names + ") were left out unread");
        }
    }

private:
    // Where a value stands in a save, as the writer writes it.
    enum Place {
        kRoot, kSceneData, kShaderList, kShader, kLayerEffects, kPlayData, kCommonSwitches, kCommonVariables,
        kValueEntry, kPlayObjects, kPlayObject, kOwnSwitches, kOwnVariables, kObjectRecords, kTakeoverRecords,
        kPlayerRecords, kRecord, kOutside
    };

    // The place of a member (by name) or element (an empty name) of a value at parent.
    static Place childOf(Place parent, const std::string& name) {
        switch (parent) {
        case kRoot:
            if (name == "sceneData") return kSceneData;
            if (name == "playData") return kPlayData;
            if (name == "playerDataList") return kPlayerRecords;
            if (name == "initObjDataList") return kObjectRecords;
            if (name == "initEndTakeoverObjList") return kTakeoverRecords;
            return kOutside;
        case kSceneData:
            if (name == "bgShaderList") return kShaderList;
            if (name == "sceneLayerEffectList") return kLayerEffects;
            return kOutside;
        case kLayerEffects: return kShaderList;
        case kShaderList: return kShader;
        case kPlayData:
            if (name == "switchList") return kCommonSwitches;
            if (name == "variableList") return kCommonVariables;
            if (name == "objectList") return kPlayObjects;
            return kOutside;
        case kCommonSwitches:
        case kCommonVariables:
        case kOwnSwitches:
        case kOwnVariables: return kValueEntry;
        case kPlayObjects: return kPlayObject;
        case kPlayObject:
            if (name == "switchList") return kOwnSwitches;
            if (name == "variableList") return kOwnVariables;
            return kOutside;
        case kObjectRecords:
        case kTakeoverRecords:
        case kPlayerRecords: return kRecord;
        case kRecord: return name == "playData" ? kPlayObject : kOutside;
        default: return kOutside;
        }
    }

    // One more value left out unread, named (an element of a list by its list's name).
    void unread(const std::string& name) {
        ++_unread;
        if (_unreadNames.size() < 3 && !name.empty() &&
            std::find(_unreadNames.begin(), _unreadNames.end(), name) == _unreadNames.end())
            _unreadNames.push_back(name);
    }

    // Whether the writer writes an object at place (else an array).
    static bool holdsObject(Place place) {
        switch (place) {
        case kShaderList:
        case kCommonSwitches:
        case kCommonVariables:
        case kOwnSwitches:
        case kOwnVariables:
        case kPlayObjects:
        case kObjectRecords:
        case kTakeoverRecords: return false;
        default: return true;
        }
    }

    // Whether the writer writes a member of this name at place (lists of named entries aside).
    static bool knows(Place place, const char* name, size_t length) {
        auto among = [&](std::initializer_list<const char*> names) {
            for (const char* known : names)
                if (std::strlen(known) == length && std::memcmp(known, name, length) == 0) return true;
            return false;
        };
        switch (place) {
        case kRoot:
            return among({"sceneData", "playData", "playerDataList", "initObjDataList", "initEndTakeoverObjList",
                          "scriptPluginInternals"});
        case kSceneData:
            return among({"sceneId", "bgShaderList", "sceneLayerEffectList", "camAnchorX", "camAnchorY", "rotation",
                          "flipX", "flipY", "gravityX", "gravityY", "duration300", "bgmId", "bgmLoop"});
        case kShader: return among({"kind", "value", "seconds", "ignored"});
        case kPlayData: return among({"switchList", "variableList", "objectList"});
        case kValueEntry: return among({"id", "value", "type", "readOnly"});
        case kPlayObject: return among({"id", "switchList", "variableList"});
        case kRecord:
            return among({"id", "objectId", "instanceId", "layerId", "px", "py", "sceneId", "scenePartsId",
                          "initialActionId", "playData", "connectBaseInstanceId", "connectSettingId", "controllerId",
                          "actionNo", "directionNo", "dispDirection"});
        default: return false;
        }
    }

    // Whether to keep an entry of the list at place, of which kept were kept so far.
    bool keepEntry(Place place, size_t kept) {
        switch (place) {
        // The object and take-over records are held to what a layer takes by trim(); the parse holds at
        // most this many of them meanwhile.
        case kObjectRecords:
            return kept < static_cast<size_t>(kMaxSavedLayers) * SceneLayer::kMaxObjectCount || drop(_droppedObjects);
        case kTakeoverRecords: return kept < 4 * static_cast<size_t>(kMaxTakeoverRecords) || drop(_droppedTakeovers);
        case kPlayerRecords: return kept < static_cast<size_t>(SceneLayer::kMaxObjectCount) || drop(_droppedPlayers);
        case kPlayObjects: return kept < static_cast<size_t>(kMaxPlayObjectRecords) || drop(_droppedPlayObjects);
        case kCommonSwitches: return kept < static_cast<size_t>(kMaxCommonRecords) || drop(_droppedSwitches);
        case kCommonVariables: return kept < static_cast<size_t>(kMaxCommonRecords) || drop(_droppedVariables);
        case kOwnSwitches: return kept < static_cast<size_t>(kMaxCommonRecords) || drop(_droppedOwnSwitches);
        case kOwnVariables: return kept < static_cast<size_t>(kMaxCommonRecords) || drop(_droppedOwnVariables);
        default: return kept < static_cast<size_t>(kMaxCommonRecords) || drop(_droppedInner);
        }
    }

    // Keeps the first entries of the root's array name for which keep holds, in order.
    template <typename Keep> static void keepFirst(JsonDocument& document, const char* name, Keep keep) {
        const auto found = document.FindMember(name);
        if (found == document.MemberEnd() || !found->value.IsArray()) return;
        JsonValue& list = found->value;
        rapidjson::SizeType kept = 0;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            if (!keep(list[i])) continue;
            if (kept != i) list[kept] = list[i];
            ++kept;
        }
        while (list.Size() > kept) list.PopBack();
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

    const size_t _maxBytes;
    size_t _droppedObjects = 0, _droppedTakeovers = 0, _droppedPlayers = 0, _droppedPlayObjects = 0;
    size_t _droppedSwitches = 0, _droppedVariables = 0;
    size_t _droppedOwnSwitches = 0, _droppedOwnVariables = 0, _droppedInner = 0;
    size_t _unread = 0;
    std::vector<std::string> _unreadNames;
};

} // namespace

namespace {

// Whether the lists and objects of a save are of the JSON types the writer writes: the first that is not, or
// that holds an entry of another type, described in why. One may be absent (it reads as empty); a record's
// play data may be absent too, but an object where present, and so on down to an object's own switches and
// variables, whose entries, were they let through, would each be refused on their own.
class SaveShape {
public:
    std::string why;

    bool check(const JsonReader& root) {
        const JsonReader play = root["playData"];
        const JsonReader scene = root["sceneData"];
        if (!values(play["switchList"], "playData.switchList") || !values(play["variableList"], "playData.variableList"))
            return false;
        if (!list(play["objectList"], "playData.objectList", [&](const JsonReader& state) {
                return values(state["switchList"], "playData.objectList[].switchList") &&
                       values(state["variableList"], "playData.objectList[].variableList");
            }))
            return false;
        if (!named(root["playerDataList"], "playerDataList", [&](const JsonReader& record) {
                return playData(record["playData"], "playerDataList");
            }))
            return false;
        for (const char* name : {"initObjDataList", "initEndTakeoverObjList"})
            if (!list(root[name], name, [&](const JsonReader& record) { return playData(record["playData"], name); }))
                return false;
        auto shaders = [&](const JsonReader& entries, const char* name) {
            return list(entries, name, [](const JsonReader&) { return true; });
        };
        if (!shaders(scene["bgShaderList"], "sceneData.bgShaderList")) return false;
        const JsonReader layers = scene["sceneLayerEffectList"];
        if (layers.isPresent() && !layers.isObject()) return fail("sceneData.sceneLayerEffectList", "is not an object");
        if (layers.isObject())
            for (auto member = layers.get().MemberBegin(); member != layers.get().MemberEnd(); ++member)
                if (!shaders(JsonReader(member->value), "sceneData.sceneLayerEffectList"))
                    return false;
        return true;
    }

private:
    bool fail(const char* name, const char* what) {
        why = std::string("\"") + name + "\" " + what;
        return false;
    }
    // An array of objects, each as entry says.
    template <typename Entry> bool list(const JsonReader& value, const char* name, Entry entry) {
        if (!value.isPresent()) return true;
        if (!value.isArray()) return fail(name, "is not a list");
        for (const JsonValue& element : value.get().GetArray()) {
            if (!element.IsObject()) return fail(name, "holds an entry that is not an object");
            if (!entry(JsonReader(element))) return false;
        }
        return true;
    }
    // An object of named objects, each as entry says.
    template <typename Entry> bool named(const JsonReader& value, const char* name, Entry entry) {
        if (!value.isPresent()) return true;
        if (!value.isObject()) return fail(name, "is not an object");
        for (auto member = value.get().MemberBegin(); member != value.get().MemberEnd(); ++member) {
            if (!member->value.IsObject()) return fail(name, "holds an entry that is not an object");
            if (!entry(JsonReader(member->value))) return false;
        }
        return true;
    }
    // A list of switches or variables.
    bool values(const JsonReader& value, const char* name) {
        return list(value, name, [](const JsonReader&) { return true; });
    }
    // The play data of a record of the list name.
    bool playData(const JsonReader& value, const char* name) {
        if (!value.isPresent()) return true;
        if (!value.isObject()) return fail(name, "holds a record whose \"playData\" is not an object");
        if (!values(value["switchList"], name) || !values(value["variableList"], name)) {
            why = std::string("\"") + name + "\" holds a record whose own switches or variables are not a list of objects";
            return false;
        }
        return true;
    }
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
    if (size > maxSaveFileBytes())
        return damaged("it is larger than " + std::to_string(maxSaveFileBytes() >> 20) + " MiB");
    if (size <= 0) return damaged("the file is empty");
    // Read in pieces and once, keeping only what a load reads and can use: what the load holds follows
    // what it keeps.
    SaveRecordFilter filter(size);
    if (!JsonReader::parseFile(path, document, filter, &error)) {
        if (error.find("memory") != std::string::npos) return damaged("it can't be read: " + error);
        return damaged("it is not JSON (" + error + ")");
    }
    filter.trim(document);
    JsonReader root(document);
    if (!root.isObject()) return damaged("it is not a JSON object");
    if (!root["playData"].isObject()) return damaged("\"playData\" is missing or not an object");
    if (!root["sceneData"].isObject() || !root["sceneData"]["sceneId"].isInt())
        return damaged("\"sceneData\" with an int \"sceneId\" is missing");
    SaveShape shape;
    if (!shape.check(root)) return damaged(shape.why);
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

// Writes the shaders of a render-texture chain, in list order: kind, current value (0 while ignored),
// seconds and the ignored flag.
void writeShaderEntries(rimo::RenderTextureCtrl* chain, rimo::SaveWriter& out) {
    out.json().StartArray();
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(chain ? chain->getShaderList() : nullptr, item) {
        auto* shader = dynamic_cast<rimo::Shader*>(item);
        rimo::ShaderValue* value = shader ? shader->getValue() : nullptr;
        if (!value) continue;
        out.json().StartObject();
        out.integer("kind", static_cast<int>(shader->getKind()));
        out.number("value", value->getValue());
        out.number("seconds", value->getSeconds());
        out.flag("ignored", value->getIgnored());
        out.json().EndObject();
    }
    out.json().EndArray();
}

// Writes the running scene's id and look: its shaders, the camera, the gravity and the music.
void writeSceneData(rimo::Scene* scene, rimo::SaveWriter& out) {
    out.json().StartObject();
    out.integer("sceneId", scene->getSceneData()->getId());
    rimo::SceneBackground* background = scene->getSceneBackground();
    out.key("bgShaderList");
    writeShaderEntries(background ? background->getRenderTexture() : nullptr, out);
    out.key("sceneLayerEffectList");
    out.json().StartObject();
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        auto* layer = dynamic_cast<rimo::SceneLayer*>(element->getObject());
        if (!layer || !layer->getRenderTexture()) continue;
        const std::string name = "layer" + std::to_string(layer->getLayerId());
        out.json().Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), true);
        writeShaderEntries(layer->getRenderTexture(), out);
    }
    out.json().EndObject();
    // The engine camera's anchor and the camera's rotations: Z as "rotation", Y as "flipX", X as "flipY".
    rimo::Camera* camera = scene->getCamera();
    cocos2d::Camera* view = camera ? camera->getCamera() : nullptr;
    const cocos2d::Vec2 camAnchor = view ? view->getAnchorPoint() : cocos2d::Vec2::ZERO;
    auto rotationOf = [](rimo::CameraRotation* rotation) { return rotation ? rotation->getValue() : 0.0f; };
    out.number("camAnchorX", camAnchor.x);
    out.number("camAnchorY", camAnchor.y);
    out.number("rotation", camera ? rotationOf(camera->getCameraRotationZ()) : 0.0f);
    out.number("flipX", camera ? rotationOf(camera->getCameraRotationY()) : 0.0f);
    out.number("flipY", camera ? rotationOf(camera->getCameraRotationX()) : 0.0f);
    rimo::SceneGravity* gravity = scene->getSceneGravity();
    const cocos2d::Vec2 vector = gravity ? gravity->getGravity() : cocos2d::Vec2::ZERO;
    out.number("gravityX", vector.x);
    out.number("gravityY", vector.y);
    out.integer("duration300", gravity ? gravity->getDuration300() : 0);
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
    out.integer("bgmId", bgmId);
    out.integer("bgmLoop", bgmLoop ? 1 : 0);
    out.json().EndObject();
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
    // Written as it is walked, straight into the file's text.
    try {
        rimo::SaveWriter out;
        out.json().StartObject();
        out.key("sceneData");
        writeSceneData(scene, out);
        out.key("playData");
        out.made([play, scene](rimo::data::JsonAllocator& a) {
            rimo::data::JsonValue saved = play->saveData(a);
            rimo::leaveOutShotsInFlight(scene, saved);
            return saved;
        });
        rimo::writeSavedObjectRecords(scene, this, out);
        // The plugins' state; none without scripts. A save without the state it should carry, or with one too
        // large to be loaded again, is not written: the slot keeps what it had.
        rimo::GameScriptHost* scripts = rimo::gameSubsystems().scripts;
        const std::optional<std::string> internals = scripts ? scripts->getPluginSaveData() : std::string("{}");
        if (!internals || internals->size() > rimo::kMaxPluginStateBytes) {
            const std::string why =
                internals ? "the plugins' state is " +
                                cocos2d::StringUtils::megabytesHeld(static_cast<long long>(internals->size())) +
                                ", more than a load takes (" + std::to_string(rimo::kMaxPluginStateBytes >> 20) + " MB)"
                          : std::string("the plugins' state could not be read");
            actionLog(true, "The game was not saved to %s: %s; the slot keeps what it had.",
                      getSaveFilePath(slot).c_str(), why.c_str());
            return false;
        }
        out.key("scriptPluginInternals");
        out.json().String(internals->c_str(), static_cast<rapidjson::SizeType>(internals->size()));
        out.json().EndObject();
        // A text no load would read is not written over the slot's file.
        if (static_cast<long long>(out.size()) > rimo::maxSaveFileBytes()) {
            actionLog(true, "The game was not saved to %s: its text is %.1f MiB, more than a load reads (%lld MiB); "
                      "the slot keeps what it had.",
                      getSaveFilePath(slot).c_str(), static_cast<double>(out.size()) / (1 << 20),
                      rimo::maxSaveFileBytes() >> 20);
            return false;
        }
        createAndGetSaveDir();
        return rimo::writeSaveFile(getSaveFilePath(slot), out.text(), out.size());
    } catch (const std::bad_alloc&) {
        actionLog(true, "There is not memory enough to save to %s; the file that was there is kept.",
                  getSaveFilePath(slot).c_str());
        return false;
    }
}

namespace {

// The save a load request found, read once when the request is served and used by every step of the load
// (the scene it names, the play state, the scene's look and objects); let go when the load is over. The
// load restores the file as it was when the request was served.
struct HeldLoad {
    const GameManager* manager = nullptr;
    std::unique_ptr<JsonDocument> document;
};
HeldLoad s_heldLoad;

void releaseHeldLoad() {
    s_heldLoad.manager = nullptr;
    s_heldLoad.document.reset();
}

// The held save of manager's load, else the slot read into local; null when there is none.
const JsonDocument* heldOrRead(const GameManager* manager, JsonDocument& local) {
    if (s_heldLoad.document && s_heldLoad.manager == manager) return s_heldLoad.document.get();
    return manager->getSaveDataFile(local) ? &local : nullptr;
}

} // namespace

bool GameManager::getSaveDataFile(JsonDocument& document) const {
    int slot = 0;
    if (!slotOf(this, PlayData::FileSlotId, slot)) return false;
    // The engine's lookup gives "" for a path that leads nowhere (a symbolic link in a loop among them): the
    // slot's own path is read then, so that what stands there is named.
    std::string path = FileUtils::getInstance()->fullPathForFilename(getSaveFilePath(slot));
    if (path.empty()) path = getSaveFilePath(slot);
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
        // A save names the scene it was made in: one that is not a scene of the game, or the menu scene
        // (which is only ever shown over another), is no scene to go back to. A load in place (without the
        // scene bit) reads no scene and takes the rest of such a file.
        const int sceneId = JsonReader(document)["sceneData"]["sceneId"].toInt();
        rimo::data::ProjectData* project = getProjectData();
        if (project && rimo::loadTargetsFromBits(getLoadBit()).scene &&
            (sceneId == rimo::Scene::MENU_SCENE_ID || !project->getSceneData(sceneId))) {
            actionLog(true, "The save file %s names the scene %d, %s; nothing is loaded.", path.c_str(), sceneId,
                      sceneId == rimo::Scene::MENU_SCENE_ID ? "the menu scene, which is shown only over another"
                                                           : "which the game does not have");
            document.SetNull();
            return false;
        }
        // A plugins' state the manager could not take without freezing the game: the load is refused whole, so
        // that the running game goes on as it was rather than with the file's play state and its own plugins'
        // state, which a save would then write over the file.
        const JsonReader internals = JsonReader(document)["scriptPluginInternals"];
        if (internals.isString() && internals.get().GetStringLength() > rimo::kMaxPluginStateBytes) {
            actionLog(true, "The save file %s holds a plugins' state of %s, more than a load takes (%zu MB); "
                      "nothing is loaded.", path.c_str(),
                      cocos2d::StringUtils::megabytesHeld(internals.get().GetStringLength()).c_str(),
                      rimo::kMaxPluginStateBytes >> 20);
            document.SetNull();
            return false;
        }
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
    JsonDocument local;
    const JsonDocument* document = heldOrRead(this, local);
    if (!document) return -1;
    return JsonReader(*document)["sceneData"]["sceneId"].toInt();
}

bool GameManager::loadData() {
    JsonDocument local;
    PlayData* play = getPlayData();
    const JsonDocument* document = play ? heldOrRead(this, local) : nullptr;
    if (!document) return false;
    JsonReader root(*document);
    const rimo::LoadTargets targets = rimo::loadTargetsFromBits(getLoadBit());
    play->loadData(root["playData"].get(), targets.switches, targets.variables, targets.objects);
    if (targets.scene) setLoadSceneId(root["sceneData"]["sceneId"].toInt());
    JsonReader internals = root["scriptPluginInternals"];
    rimo::GameScriptHost* scripts = rimo::gameSubsystems().scripts;
    if (scripts && !scripts->setPluginSaveData(internals.isString() ? internals.toString() : "{}"))
        actionLog(true, "The plugins did not take the state of the save being loaded; they keep the state they had.");
    return true;
}

bool GameManager::attachLoadData() {
    JsonDocument local;
    rimo::Scene* scene = getCurrentScene();
    if (!scene) return false;
    if (rimo::Camera* camera = scene->getCamera()) camera->update(0.0f);
    const JsonDocument* held = heldOrRead(this, local);
    if (!held) return false;
    const JsonDocument& document = *held;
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
    rimo::restoreSavedObjects(scene, this, JsonReader(document), rimo::loadTargetsFromBits(getLoadBit()));
    // Each type's shared records (count, single instance) once, however many objects it has.
    std::set<const rimo::data::PlayVariableData*> sharedDone;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(rimo::SceneLayer::kTypeAll), item) {
        if (rimo::data::PlayObjectData* play = static_cast<rimo::Object*>(item)->getPlayObjectData())
            play->adjustData(&sharedDone);
    }
    rimo::nameLoadedInstances(scene, this, JsonReader(document), rimo::loadTargetsFromBits(getLoadBit()));
    setLoadBit(15);
    // The load is over: its file is let go.
    releaseHeldLoad();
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
    if (!files->isFileExist(source) || files->getFileSize(source) > rimo::maxSaveFileBytes()) return false;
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
    // The file is read here once, and the load that follows uses what was read.
    releaseHeldLoad();
    auto document = std::make_unique<JsonDocument>();
    if (!getSaveDataFile(*document)) return false;
    s_heldLoad.manager = this;
    s_heldLoad.document = std::move(document);
    return true;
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
        releaseHeldLoad();
    });
    // A save whose scene the game lacks was refused for a load with the scene bit when its request was served.
    if (!targets.scene || saved < 0 || !project || !project->getSceneData(saved)) {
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
    releaseHeldLoad();
    if (AudioManager* audio = AudioManager::_audioManager) audio->stopAllBgm(0.0f);
    if (manager->getLoadedBgmId() >= 0)
        manager->calcMoveBgmEffect(1.0f, 2, false, manager->getLoadedBgmId(), manager->getLoadedBgmLoop(), false);
}
