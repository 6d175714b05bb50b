// Save files: one JSON file "play_%d.json" per numbered slot in the save folder. A slot number is a
// variable's value truncated toward zero. A file is replaced as a whole (written beside it, flushed and
// renamed over it), so it is always either the old save or the new one. A file that is missing reads as
// no save; one that is not JSON or lacks the members a load needs reads as damaged, and a load of it
// changes nothing.
#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/JsonReader.h"
#include "data/object/PlayValueData.h"

class GameManager;

namespace rimo {

// What a load restores, from the file-load command's bits: 1 common variables, 2 common switches, 4 the
// saved scene, 8 the objects' states.
struct LoadTargets {
    bool variables = false;
    bool switches = false;
    bool scene = false;
    bool objects = false;
};
LoadTargets loadTargetsFromBits(int loadBit);

// The int a value names, truncated toward zero; false for a value that names none (NaN, infinite, out of
// range).
bool wholeIntFromValue(double value, int& whole);
// The slot of a value, as wholeIntFromValue reads it.
bool saveSlotFromValue(double value, int& slot);
// "play_<slot>.json".
std::string saveFileName(int slot);

// What stands at a slot's path when it is not a plain file: "a folder", "a FIFO", "a device", "a socket",
// "a symbolic link that leads round in a loop"; "" for a plain file or nothing.
std::string saveSlotKind(const std::string& path);
// The largest save file read, and so the largest written: a save whose text would be larger is not
// written (one line), the slot keeps its file. A game's own saves stay far below it.
constexpr long long kMaxSaveFileBytes = 256LL << 20;
// The largest save in force: kMaxSaveFileBytes, or a smaller one set for tests (0 sets it back).
long long maxSaveFileBytes();
void setMaxSaveFileBytes(long long bytes);
// The memory a read of a save may take: kSaveMemoryPerFileByte bytes for each byte of the file, and
// kSaveMemorySlack more. A save the player writes (indented, one member a line) takes about a byte for
// each of its own; a file that would take more is refused (one line) before it does.
constexpr size_t kSaveMemoryPerFileByte = 3;
constexpr size_t kSaveMemorySlack = 16u << 20;
// The largest plugins' state (its JSON text) a save carries. A load hands it to the plugin manager, whose parse
// of it no time limit can break off (the script engine's JSON parse takes about a second for 10 MB on a busy
// machine): a larger one would freeze the game for seconds, and a manager stopped at the time limit once the
// parse returns would not take it. A save with a larger one is not written, and a file holding one is not
// loaded (one line each), so that every save the game writes loads again.
constexpr size_t kMaxPluginStateBytes = 8u << 20;

// Replaces a save file as a whole with size bytes of text; false when it can't, the old file kept. A slot
// that is not a plain file is refused. A failure is logged once for its slot (not a file) or its folder
// (not written), until a write to that slot or folder succeeds again.
bool writeSaveFile(const std::string& path, const char* text, size_t size);
inline bool writeSaveFile(const std::string& path, const std::string& text) {
    return writeSaveFile(path, text.data(), text.size());
}

// Memory for a save's text: whole pages mapped apart from the heap, which grow in place or are moved by the
// system without a copy (a heap buffer that grows is copied, and for a moment holds the text twice). A
// failed allocation throws std::bad_alloc.
class SaveTextAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size) { return Realloc(nullptr, 0, size); }
    void* Realloc(void* original, size_t originalSize, size_t newSize);
    static void Free(void* block);
    // The most address space one text may map, as a system with no more to give would refuse beyond it (0:
    // what the system gives). For tests of a short system.
    static void setMappableBytes(size_t bytes);
};

// A save's text as it is written: the pretty writer (4-space indents, one member a line) straight into one
// buffer, the file's bytes. The play data of a record (and the play state) is made as a small document in
// a pool of the writer's, written, and let go before the next: the writer holds the text and at most one
// such document. Numbers are written as their kind is saved: ints without a fraction, doubles with one
// (0 as 0.0); a NaN as 0.0 and an infinity as the largest double of its sign, as no JSON number is one.
class SaveWriter {
public:
    using Text = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, SaveTextAllocator>;
    using Json = rapidjson::PrettyWriter<Text>;
    SaveWriter();
    Json& json() { return _json; }
    void key(const char* name) { _json.Key(name); }
    void integer(const char* name, int value);
    void uinteger(const char* name, unsigned int value);
    void number(const char* name, double value);
    void flag(const char* name, bool value);
    // Writes the value make(pool) gives, made in the writer's pool, which is emptied afterwards.
    template <typename Make> void made(Make make) {
        {
            const data::JsonValue value = make(_pool);
            value.Accept(_json);
        }
        _pool.Clear();
    }
    // Whether a whole JSON value was written, nothing refused.
    bool complete() const { return _json.IsComplete(); }
    const char* text() const { return _text.GetString(); }
    size_t size() const { return _text.GetSize(); }

private:
    Text _text;
    Json _json;
    std::unique_ptr<char[]> _poolBuffer;
    data::JsonAllocator _pool;
};
// Forgets the failures logged so far (a new game logs them anew).
void forgetSaveWriteFailures();

// What a load keeps of a save file, which the file is not trusted for: the members the writer writes (any
// other member, and an array or object where the writer writes a number or a text, is left out unread, one
// line saying so), and of its lists at most kMaxObjectCount
// object records a layer (a layer holds no more) and player records in all, object records of at most
// kMaxSavedLayers layers, kMaxTakeoverRecords take-over records (kMaxObjectCount a scene's layer), and
// kMaxPlayObjectRecords object states in the play state, kMaxCommonRecords common switches and as many
// common variables, and of each list inside one of these records (an object's own switches and variables,
// the shader lists) kMaxCommonRecords entries. The rest is dropped as the file is read.
constexpr int kMaxSavedLayers = 64;
constexpr int kMaxTakeoverRecords = 32000;
constexpr int kMaxPlayObjectRecords = 16384;
constexpr int kMaxCommonRecords = 16384;

enum class SaveFileRead { kOk, kMissing, kDamaged, kNotAFile };
// Reads and checks a save file: an object with the objects "sceneData" (with an int "sceneId") and
// "playData", of at most kMaxSaveFileBytes. why receives the reason for kDamaged, and what the slot is
// for kNotAFile (nothing is opened then: a FIFO would block the game). dropped receives one line for each
// kind of record of which some were dropped.
SaveFileRead readSaveFile(const std::string& path, data::JsonDocument& document, std::string* why = nullptr,
                          std::vector<std::string>* dropped = nullptr);

class Object;
class ObjectTakeoverStatesData;
class Scene;

// ---- object records (SaveFileObjects.cpp)
// Writes the members "playerDataList", "initObjDataList" and "initEndTakeoverObjList" into the object out
// is writing. An object's record has "objectId" first in the player list, "id" first (then "layerId")
// elsewhere; a record of "initObjDataList" ends with "connectBaseInstanceId" and "connectSettingId", the
// instance id of the object that carries it and the connect setting it was made for (0 and -1 when nothing
// carries it); a record whose object answers to a controller (object variable 22, 0 or more) and stands for
// no start point ends with "controllerId", that number. A shot in flight (on its course, or taken over by its own program and still moving) is not
// written, nor what it carries at any depth.
void writeSavedObjectRecords(Scene* scene, const GameManager* manager, SaveWriter& out);
// The shots in flight are not saved: of the play state a save writes (PlayData's saveData), each type's record
// counts its instances (variable 20) and names its single instance (variable 21) without them, as a load of the
// save has them.
void leaveOutShotsInFlight(Scene* scene, data::JsonValue& playData);
// With the objects' target: the take-over records, then the created objects of every scene layer that
// nothing carries, with the scene's target alone those that play a player: each once, a player's first onto
// an object that plays the player now, of its type, placed by a start point or of the record's part, else onto a placed object of its type and part, else made
// anew; an object a start point placed that no record took is removed. With the scene's: the player-group
// records, made only when the scene's layers hold no player-group object but the players' (test-play-only
// types and records whose layer the scene lacks are skipped). Then, with the objects' target, the carried
// records, each onto what its restored carrier carries by its setting, carriers first, at any depth; one
// whose carrier is not there comes back free, where it lay. Last, players 1 to 4 (common variables 14 to 17)
// name the objects that play them (the file's first record of the player where several do), -1 where none.
void restoreSavedObjects(Scene* scene, GameManager* manager, const data::JsonReader& root,
                         const LoadTargets& targets);
// The last step of a load, once the objects are restored and adjusted: each type's single instance (object
// variable 21) is the file's (with the objects' target) or the game's while that is 0 or names a running
// instance of the type, else the lowest running one.
void nameLoadedInstances(Scene* scene, GameManager* manager, const data::JsonReader& root,
                         const LoadTargets& targets);

} // namespace rimo
