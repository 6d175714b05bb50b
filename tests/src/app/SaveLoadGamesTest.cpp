// Small games made at random from a seed (one to four players, one or two layers, start points, placed beasts,
// carts that carry a beast, crates that never come back), played a few frames, saved, changed at random (a
// player changes type, objects are made and removed, a player's number handed to another object, a player
// mounted on the beast a cart carries, a crate removed for good, the stage left and entered) and loaded back by
// every kind of load: made again at once, in place, faded in, the players alone, the variables alone, and a
// second load right after one. After each load:
// - every record the load takes is on exactly one object, of its type, id, layer, part, carrier and player;
// - every instance id names one object;
// - where players are restored, no object plays a player unless a record of the file went onto it;
// - variables 14 to 17 name an object that plays that player, or -1 where none does: where players are
//   restored, the object of the player's start-point record, else of its first record put back; a load that
//   restores no objects leaves 14 to 21 as they were;
// - an object that plays a player answers to the controller it answered to at the save;
// - a placed object removed for good stays removed: its entry stays unless a record of its part was put back,
//   and no object stands for a part the list holds;
// - a save right after the load holds the file's records (place and move aside), all of them and no more when
//   the stage was made again (but for a placed object the game removed, not for good, before the save: the
//   stage made again places it again, as entering it does), and the common switches and variables loaded;
//   a second load right after gives the same save.
// Each player takes a pad of its own at the start, so that the controllers' check sees whom each answers to.
// The fixed seeds below run in the suite; RIMO_LOAD_GAMES=n (and RIMO_LOAD_SEED_FROM=s) runs n games from seed s
// instead (tools/load-games.sh runs many, side by side). Each broken check is said as "seed N: ...".
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "SavedRecordTexts.h"
#include "TempFolder.h"
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/ObjectReappearData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ScenePartData.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PlayHarness.h"

namespace save_load_games_test {

using rimo::data::JsonDocument;
using rimo::data::JsonValue;
using rimo::data::PlayData;

constexpr int kFirst = 1, kSecond = 2, kBeast = 3, kCart = 4, kCrate = 5;
constexpr int kStageA = 1, kStageB = 2;
constexpr int kSlot = 3, kSlotAfter = 4;
constexpr int kStartPoint = 0; // a part's type: a start point
constexpr unsigned int kFirstPartId = 10; // the stages' parts are numbered from here, in their order

// ---------------------------------------------------------------- the game

struct Part {
    int type;   // kStartPoint or an object type
    int layer;  // 1 or 2
    int bits;   // a start point's players, a bit each
};

struct Game {
    int players = 1;
    int layers = 1;
    std::vector<int> characters; // each player's type
    std::vector<Part> stageA, stageB;
};

// What the game does to the running stage: each step names its target; one that finds none does nothing.
enum class Step { ChangeType, Make, Remove, KillCrate, HandNumber, Mount, Reenter };
struct Change {
    Step step;
    int a = 0;    // ChangeType, Remove, Mount: the player (0: any object); Make, HandNumber: the type
    int b = 0;    // ChangeType: the type changed into; Make, HandNumber, Mount: the player number (0: none)
    int pick = 0; // which of the objects that fit
};

const char* nameOf(Step step) {
    switch (step) {
    case Step::ChangeType: return "change type";
    case Step::Make: return "make";
    case Step::Remove: return "remove";
    case Step::KillCrate: return "crate removed for good";
    case Step::HandNumber: return "hand a number";
    case Step::Mount: return "mount the carried beast";
    case Step::Reenter: return "leave and enter the stage";
    }
    return "?";
}

std::string describe(const Change& c) {
    return std::string(nameOf(c.step)) + "(" + std::to_string(c.a) + "," + std::to_string(c.b) + "," +
           std::to_string(c.pick) + ")";
}

Game randomGame(std::mt19937& rng) {
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned int>(n)); };
    Game g;
    g.players = 1 + below(4);
    g.layers = 1 + below(2);
    for (int p = 0; p < g.players; ++p) g.characters.push_back(below(2) ? kSecond : kFirst);
    const int all = (1 << g.players) - 1;
    // A stage's start points are on one of its layers (each layer draws its own), each player has one of its
    // own there, and up to two more are for some players: the draw gives every player a part of its own (players
    // left to share one start point are both placed on it, with its part's instance id).
    auto starts = [&](std::vector<Part>& parts) {
        const int layer = 1 + below(g.layers);
        for (int p = 0; p < g.players; ++p) parts.push_back({kStartPoint, layer, 1 << p});
        for (int i = below(3); i > 0; --i) parts.push_back({kStartPoint, layer, 1 + below(all)});
    };
    starts(g.stageA);
    starts(g.stageB);
    std::shuffle(g.stageA.begin(), g.stageA.end(), rng);
    const int placed = below(5);
    const int types[] = {kBeast, kCart, kCrate};
    for (int i = 0; i < placed; ++i) g.stageB.push_back({types[below(3)], 1 + below(g.layers), 0});
    std::shuffle(g.stageB.begin(), g.stageB.end(), rng);
    return g;
}

Change randomChange(std::mt19937& rng, int players) {
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned int>(n)); };
    const int intos[] = {kFirst, kSecond, kBeast};
    const int made[] = {kFirst, kSecond, kBeast, kCrate};
    const int handed[] = {kBeast, kCart, kCrate, kFirst};
    Change c{static_cast<Step>(below(7))};
    c.pick = below(8);
    switch (c.step) {
    case Step::ChangeType: c.a = below(players + 1); c.b = intos[below(3)]; break;
    case Step::Make: c.a = made[below(4)]; c.b = below(2) ? 1 + below(players) : 0; break;
    case Step::Remove: c.a = below(players + 1); break;
    case Step::HandNumber: c.a = handed[below(4)]; c.b = 1 + below(players); break;
    case Step::Mount: c.a = 1 + below(players); break;
    case Step::Reenter: c.a = below(2); break;
    case Step::KillCrate: break;
    }
    return c;
}

// The load-games project with the game's players and stages, written into folder.
void writeProject(const Game& g, const std::string& folder) {
    const std::string templ = std::string(RIMO_TEST_FIXTURES) + "/scenes/load-games/data/project.json";
    JsonDocument project;
    project.Parse(TempFolder::read(templ).c_str());
    ASSERT_FALSE(project.HasParseError());
    auto& a = project.GetAllocator();
    // A small screen: every stage made draws its layers into textures of the screen's size.
    project["screenWidth"].SetInt(320);
    project["screenHeight"].SetInt(180);
    project["playerCount"].SetInt(g.players);
    JsonValue characters(rapidjson::kArrayType);
    for (int p = 0; p < 4; ++p) {
        JsonValue line(rapidjson::kArrayType);
        if (p < g.players) line.PushBack(g.characters[static_cast<size_t>(p)], a);
        characters.PushBack(line, a);
    }
    project["playerCharacter"] = characters;
    for (auto& scene : project["sceneList"].GetArray()) {
        const int id = scene["id"].GetInt();
        if (id != kStageA && id != kStageB) continue;
        // The patterns: the template's first start point and first placed object.
        JsonValue start, object;
        for (const auto& part : scene["scenePartList"].GetArray()) {
            const bool isStart = part["objectId"].GetInt() == rimo::data::ScenePartObjectData::StartPointObjectId;
            if (isStart && start.IsNull()) start.CopyFrom(part, a);
            if (!isStart && object.IsNull() && id == kStageB) object.CopyFrom(part, a);
        }
        JsonValue parts(rapidjson::kArrayType);
        const std::vector<Part>& wanted = id == kStageA ? g.stageA : g.stageB;
        unsigned int partId = kFirstPartId;
        int x = 100;
        for (const Part& p : wanted) {
            JsonValue part(p.type == kStartPoint ? start : object, a);
            part["id"].SetUint(partId);
            const std::string name = (p.type == kStartPoint ? "Start " : "Object ") + std::to_string(partId);
            part["name"].SetString(name.c_str(), a);
            if (p.type != kStartPoint) part["objectId"].SetInt(p.type);
            else part["startPointPlayerBit"].SetInt(p.bits);
            part["layerIndex"].SetInt(p.layer - 1);
            part["x"].SetInt(x);
            parts.PushBack(part, a);
            ++partId;
            x += 60;
        }
        scene["scenePartList"] = parts;
        JsonValue speeds(rapidjson::kArrayType);
        for (int l = 0; l < g.layers; ++l) speeds.PushBack(100, a);
        scene["layerMoveSpeed"] = speeds;
        if (g.layers < 2) scene.RemoveMember("layer2");
    }
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    project.Accept(writer);
    TempFolder::write(folder + "data/project.json", text.GetString());
}

// ---------------------------------------------------------------- playing it

struct Load {
    const char* what;
    int fromScene; // the stage the load starts on; 0: the one running
    int bits;
    bool again;    // right after the load before, nothing changed between
};

const Load kLoads[] = {
    {"made again at once", kStageB, 15, false},
    {"in place", 0, 11, false},
    {"in place, again right after", 0, 11, true},
    {"faded in", kStageA, 15, false},
    {"in place, the objects alone", 0, 8, false},
    {"the players alone", kStageB, 7, false},
    {"the variables alone", 0, 1, false},
    {"made again at once, again", kStageB, 15, false},
    {"made again at once, again right after", 0, 15, true},
};

struct Entry {
    int scene;
    unsigned int part;
    int layer;
    int type;
    bool operator<(const Entry& o) const {
        return std::tie(scene, part, layer, type) < std::tie(o.scene, o.part, o.layer, o.type);
    }
};

int savedVariable(const JsonValue& record, int id) {
    for (const auto& variable : record["playData"]["variableList"].GetArray())
        if (variable["id"].GetInt() == id) return static_cast<int>(variable["value"].GetDouble());
    return 0;
}

int playerOfRecord(const JsonValue& record) {
    const int p = savedVariable(record, rimo::data::PlayerIDId);
    return p >= 1 && p <= 4 ? p : 0;
}

int carrierOfRecord(const JsonValue& record) {
    return record.HasMember("connectBaseInstanceId") ? record["connectBaseInstanceId"].GetInt() : 0;
}

// One game played through every load; what broke goes into broke, a line each.
class GameRun {
public:
    // name heads each line said (default "seed N").
    GameRun(unsigned int seed, const Game& game, std::vector<std::string>& broke, std::string name = "")
        : _seed(seed), _game(game), _broke(broke), _rng(seed * 7919u + 13u),
          _name(name.empty() ? "seed " + std::to_string(seed) : std::move(name)) {}

    // Builds the game, plays it, changes it before, saves, and runs the loads, each after changes of its own
    // (none for a load right after another); scripted, the changes are those given and the loads those named.
    void run(const std::vector<Change>& before = {}, const std::vector<Change>& after = {},
             const std::vector<int>& scriptedBits = {}) {
        TempFolder folder("load-games-" + std::to_string(_seed));
        writeProject(_game, folder.path());
        _play = std::make_unique<rimo::test::PlayHarness>(folder / "work");
        if (!_play->load(folder.path(), _seed) || !_play->start(kStageB)) {
            fail("start", _play->error());
            return;
        }
        // Each player takes a pad of its own by pressing a button on it (button 0, a gamepad's A), one after
        // another: player 1 pad 0, player 2 pad 1 and so on.
        for (int p = 0; p < _game.players; ++p) {
            _play->pressButton(_play->frame() + 1 + 2 * p, p, 0);
            _play->releaseButton(_play->frame() + 2 + 2 * p, p, 0);
        }
        _play->step(2 * _game.players + 1 + static_cast<int>(_rng() % 4));
        const bool scripted = !scriptedBits.empty();
        if (scripted) {
            for (const Change& c : before) apply(c);
        } else {
            for (int i = static_cast<int>(_rng() % 4); i > 0; --i) apply(randomChange(_rng, _game.players));
        }
        _play->step(2);
        setSlot(kSlot);
        if (!save(_file)) return;
        // Whom each object that plays a player answered to at the save.
        for (rimo::Object* object : stageObjects())
            if (object->getPlayerId() >= 1 && object->getPlayerId() <= 4)
                _controllers[object->getInstanceId()] = object->getControllerId();
        std::vector<Load> loads;
        if (scripted) {
            for (int bits : scriptedBits) loads.push_back({"scripted", 0, bits, false});
        } else {
            loads.assign(std::begin(kLoads), std::end(kLoads));
        }
        JsonDocument previous;
        for (const Load& load : loads) {
            _load = load.what + std::string(" (bits ") + std::to_string(load.bits) + ")";
            _bits = load.bits;
            if (scripted) {
                for (const Change& c : after) apply(c);
            } else if (!load.again) {
                for (int i = static_cast<int>(_rng() % 4); i > 0; --i) apply(randomChange(_rng, _game.players));
            }
            if (load.fromScene && sceneId() != load.fromScene) {
                GameManager::getInstance()->startScene(load.fromScene);
                _play->step(3);
            }
            if (!this->load(load.bits)) return;
            JsonDocument again;
            if (!check(load, again)) return;
            if (load.again && previous.IsObject()) sameAsBefore(previous, again);
            previous.Swap(again);
        }
    }

private:
    static GameManager* manager() { return GameManager::getInstance(); }
    static void setSlot(int slot) {
        manager()->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(slot);
    }
    static double common(int id) { return rimo::test::PlayHarness::commonVariable(id); }
    int sceneId() const {
        return _play->scene() && _play->scene()->getSceneData() ? _play->scene()->getSceneData()->getId() : -1;
    }

    void fail(const std::string& what, const std::string& detail) {
        std::ostringstream line;
        line << _name << ": " << (_load.empty() ? "before the loads" : _load) << ": " << what << ": "
             << detail;
        _broke.push_back(line.str());
    }

    std::vector<rimo::Object*> stageObjects() const {
        std::vector<rimo::Object*> out;
        rimo::Scene* scene = _play->scene();
        if (!scene) return out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(scene->getObjectAll(rimo::SceneLayer::kTypeScene), item) {
            out.push_back(static_cast<rimo::Object*>(item));
        }
        return out;
    }
    std::vector<rimo::Object*> fitting(const std::function<bool(rimo::Object*)>& fits) const {
        std::vector<rimo::Object*> out;
        for (rimo::Object* object : stageObjects())
            if (fits(object)) out.push_back(object);
        return out;
    }
    static int typeOf(rimo::Object* object) { return static_cast<int>(object->getObjectData()->getId()); }
    static bool carried(rimo::Object* object) {
        auto* connected = dynamic_cast<rimo::ConnectObject*>(object);
        return connected && connected->isConnected();
    }

    // Runs a command (its JSON record) as the object's current action would, and steps two frames.
    template <typename Command> void runCommand(rimo::Object* object, const std::string& json) {
        JsonDocument doc;
        doc.Parse(json.c_str());
        cocos2d::RefPtr<rimo::data::ObjectCommandData> command(Command::create(doc));
        if (command.get() && object->getCurrentObjectAction())
            object->getCurrentObjectAction()->execCommand(command.get());
        _play->step(2);
    }

    void apply(const Change& c) {
        _changes.push_back(describe(c));
        applyOne(c);
        expectIdsOnce(("ids after " + describe(c)).c_str());
    }

    void applyOne(const Change& c) {
        auto pick = [&c](const std::vector<rimo::Object*>& among) -> rimo::Object* {
            return among.empty() ? nullptr : among[static_cast<size_t>(c.pick) % among.size()];
        };
        auto ofPlayer = [this](int player) {
            return fitting([player](rimo::Object* o) {
                return player ? o->getPlayerId() == player : !carried(o);
            });
        };
        switch (c.step) {
        case Step::ChangeType:
            if (rimo::Object* object = pick(ofPlayer(c.a))) {
                if (typeOf(object) == c.b) break;
                runCommand<rimo::data::ObjectCommandObjectChangeData>(
                    object, R"({"id": 1, "commandType": 3, "ignored": false, "instanceConfigurable": false, )"
                            R"("objectChange": {"objectId": )" + std::to_string(c.b) +
                                R"(, "createPosition": 0, "probability": 100, "takeOverVariables": true}})");
            }
            break;
        case Step::Make:
            if (rimo::Object* maker = pick(ofPlayer(0))) {
                const std::vector<rimo::Object*> before = stageObjects();
                runCommand<rimo::data::ObjectCommandObjectCreateData>(
                    maker, R"({"id": 1, "commandType": 2, "ignored": false, "instanceConfigurable": false, )"
                           R"("objectCreate": {"objectId": )" + std::to_string(c.a) +
                               R"(, "createPosition": 0, "adjustX": 40, "probability": 100}})");
                if (!c.b) break;
                for (rimo::Object* object : stageObjects())
                    if (std::find(before.begin(), before.end(), object) == before.end() && typeOf(object) == c.a)
                        object->getPlayObjectData()->setPlayerId(c.b);
            }
            break;
        case Step::Remove:
            if (rimo::Object* object = pick(ofPlayer(c.a))) {
                object->removeSelf(false, true);
                _play->step(2);
            }
            break;
        case Step::KillCrate:
            if (rimo::Object* crate = pick(fitting([](rimo::Object* o) { return typeOf(o) == kCrate; }))) {
                crate->getPlayObjectData()->setHp(0);
                _play->step(2);
            }
            break;
        case Step::HandNumber:
            if (rimo::Object* object = pick(fitting([&c](rimo::Object* o) {
                    return typeOf(o) == c.a && o->getPlayerId() == 0;
                }))) {
                object->getPlayObjectData()->setPlayerId(c.b);
                _play->step(1);
            }
            break;
        case Step::Mount: {
            rimo::Object* beast = pick(fitting([](rimo::Object* o) { return carried(o) && o->getPlayerId() == 0; }));
            if (!beast) break;
            cocos2d::RefPtr<rimo::Object> keep(beast);
            for (rimo::Object* body : ofPlayer(c.a)) body->removeSelf(false, true);
            beast->getPlayObjectData()->setPlayerId(c.a);
            _play->step(2);
            break;
        }
        case Step::Reenter:
            if (c.a) {
                manager()->startScene(kStageA);
                _play->step(3);
            }
            manager()->startScene(kStageB);
            _play->step(3);
            break;
        }
    }

    // Saves by the game's request into the slot set, and reads the file back.
    bool save(JsonDocument& document) {
        manager()->getPlayData()->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
        _play->step(1);
        if (!manager()->getSaveDataFile(document)) {
            fail("save", "no file was written");
            return false;
        }
        return true;
    }

    // Loads by the game's request and steps until the load, faded or not, is over.
    bool load(int bits) {
        // What the checks compare with: the entries of what was removed for good, variables 14 to 21.
        _goneBefore.clear();
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(manager()->getNotReappearObjectList(), item) {
            auto* r = static_cast<rimo::data::ObjectReappearData*>(item);
            _goneBefore.push_back({r->getSceneId(), r->getScenePartsId(), r->getSceneLayerId(), r->getObjectId()});
        }
        expectIdsOnce("ids before the load (the game's changes since the last)");
        _variablesBefore.clear();
        for (int id = PlayData::_1PInstanceId; id <= PlayData::_1PInstanceId + 7; ++id)
            _variablesBefore.push_back(common(id));
        setSlot(kSlot);
        manager()->setLoadBit(bits);
        manager()->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
        _play->step(2);
        auto moving = [] {
            auto* layer = dynamic_cast<GameScene*>(manager()->getCurrentLayer());
            return layer && layer->getMoveState() != 0;
        };
        for (int i = 0; i < 240 && moving(); ++i) _play->step(1);
        if (moving()) {
            fail("load", "still loading after 240 frames");
            return false;
        }
        _play->step(1);
        if (sceneId() != kStageB && (bits & 4)) {
            fail("load", "the stage running is " + std::to_string(sceneId()));
            return false;
        }
        return true;
    }

    // The file's records a load with these bits puts back: all with the objects, the players' with the players.
    std::vector<const JsonValue*> recordsTaken(int bits) const {
        std::vector<const JsonValue*> out;
        if (!(bits & 12)) return out;
        for (const auto& record : _file["initObjDataList"].GetArray())
            if ((bits & 8) || playerOfRecord(record)) out.push_back(&record);
        return out;
    }

    // Every instance id once.
    void expectIdsOnce(const char* what) {
        std::map<int, int> held;
        for (rimo::Object* object : stageObjects()) ++held[object->getInstanceId()];
        for (const auto& [id, count] : held)
            if (count > 1)
                fail(what, "instance id " + std::to_string(id) + " held by " + std::to_string(count) +
                               " objects; the stage " + std::to_string(sceneId()) + ":" + stageText(false));
    }

    // The stage's objects, and the file's records, for the line that says what a broken load left.
    std::string stageText(bool withFile = true) const {
        std::ostringstream out;
        for (rimo::Object* o : stageObjects()) {
            auto* connected = dynamic_cast<rimo::ConnectObject*>(o);
            out << " [id " << o->getInstanceId() << " type " << typeOf(o) << " player " << o->getPlayerId()
                << " layer " << o->getLayerId() << " part " << o->getScenePartsId();
            if (connected && connected->isConnected() && connected->getConnectBaseObject())
                out << " on " << connected->getConnectBaseObject()->getInstanceId();
            out << "]";
        }
        if (!withFile || !_file.IsObject() || !_file.HasMember("initObjDataList")) return out.str();
        out << "; the file:";
        for (const auto& r : _file["initObjDataList"].GetArray()) {
            out << " [id " << r["instanceId"].GetInt() << " type " << r["id"].GetInt() << " player "
                << playerOfRecord(r) << " layer " << r["layerId"].GetInt() << " part " << r["scenePartsId"].GetUint();
            if (carrierOfRecord(r)) out << " on " << carrierOfRecord(r);
            out << "]";
        }
        return out.str();
    }

    bool check(const Load& load, JsonDocument& again) {
        const size_t brokeBefore = _broke.size();
        const bool ok = checkAll(load, again);
        if (_broke.size() > brokeBefore) fail("what the load left", stageText());
        return ok;
    }

    bool checkAll(const Load& load, JsonDocument& again) {
        const int bits = load.bits;
        const std::vector<rimo::Object*> objects = stageObjects();
        std::map<int, std::vector<rimo::Object*>> byId;
        for (rimo::Object* object : objects) byId[object->getInstanceId()].push_back(object);
        expectIdsOnce("ids");
        // Every record taken on exactly one object, as the record has it.
        const std::vector<const JsonValue*> taken = recordsTaken(bits);
        std::set<int> takenIds;
        for (const JsonValue* r : taken) {
            const JsonValue& record = *r;
            const int id = record["instanceId"].GetInt();
            takenIds.insert(id);
            const std::string what = "record " + std::to_string(id) + " of type " + std::to_string(record["id"].GetInt());
            const auto held = byId.find(id);
            if (held == byId.end()) {
                fail("records", what + " is on no object");
                continue;
            }
            rimo::Object* o = held->second.front();
            std::ostringstream wrong;
            if (typeOf(o) != record["id"].GetInt()) wrong << " type " << typeOf(o);
            if (o->getLayerId() != record["layerId"].GetInt()) wrong << " layer " << o->getLayerId();
            if (o->getScenePartsId() != record["scenePartsId"].GetUint()) wrong << " part " << o->getScenePartsId();
            if (o->getPlayerId() != playerOfRecord(record)) wrong << " plays player " << o->getPlayerId();
            const int carrier = carrierOfRecord(record);
            auto* connected = dynamic_cast<rimo::ConnectObject*>(o);
            const int carriedBy = connected && connected->isConnected() && connected->getConnectBaseObject()
                                      ? connected->getConnectBaseObject()->getInstanceId()
                                      : 0;
            if (carriedBy != carrier)
                wrong << " carried by " << carriedBy << " (the record: " << carrier << ")";
            if (!wrong.str().empty()) fail("records", what + " is on an object of" + wrong.str());
        }
        // No object plays a player that no record took, where players are restored.
        if (bits & 12) {
            for (rimo::Object* object : objects) {
                const int player = object->getPlayerId();
                if (player < 1 || player > 4 || takenIds.count(object->getInstanceId())) continue;
                fail("players", "object " + std::to_string(object->getInstanceId()) + " of type " +
                                    std::to_string(typeOf(object)) + " plays player " + std::to_string(player) +
                                    " and no record took it");
            }
        }
        // Variables 14 to 17.
        for (int p = 1; p <= 4; ++p) {
            const double named = common(PlayData::_1PInstanceId + p - 1);
            bool anyPlays = false;
            for (rimo::Object* object : objects) anyPlays = anyPlays || object->getPlayerId() == p;
            const auto held = byId.find(static_cast<int>(named));
            const bool namesAPlayer =
                held != byId.end() && std::any_of(held->second.begin(), held->second.end(),
                                                  [p](rimo::Object* o) { return o->getPlayerId() == p; });
            const int expected = namedAfter(taken, p);
            if ((bits & 12) && static_cast<int>(named) != expected)
                fail("variables", "variable " + std::to_string(13 + p) + " is " + std::to_string(named) +
                                      ", not " + std::to_string(expected) + " (player " + std::to_string(p) +
                                      "'s start-point record, else its first record put back)");
            else if ((bits & 12) && named != -1.0 && !namesAPlayer)
                fail("variables", "variable " + std::to_string(13 + p) + " is " + std::to_string(named) +
                                      ", no object playing player " + std::to_string(p));
            else if ((bits & 12) && named == -1.0 && anyPlays)
                fail("variables", "variable " + std::to_string(13 + p) + " is -1 while an object plays player " +
                                      std::to_string(p));
        }
        if (!(bits & 12)) {
            for (int i = 0; i < 8; ++i) {
                const double now = common(PlayData::_1PInstanceId + i);
                if (now != _variablesBefore[static_cast<size_t>(i)])
                    fail("variables", "variable " + std::to_string(14 + i) + " was " +
                                          std::to_string(_variablesBefore[static_cast<size_t>(i)]) + ", is " +
                                          std::to_string(now));
            }
        }
        // Controllers, as at the save.
        if (bits & 12) {
            for (rimo::Object* object : objects) {
                const int player = object->getPlayerId();
                const auto was = _controllers.find(object->getInstanceId());
                if (player < 1 || player > 4 || was == _controllers.end() ||
                    !takenIds.count(object->getInstanceId()))
                    continue;
                const int now = object->getControllerId();
                if (now != was->second)
                    fail("controller", "object " + std::to_string(object->getInstanceId()) + " of player " +
                                           std::to_string(player) + " answers to " + std::to_string(now) +
                                           ", at the save to " + std::to_string(was->second));
            }
        }
        // What was removed for good.
        std::set<Entry> gone;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(manager()->getNotReappearObjectList(), item) {
            auto* r = static_cast<rimo::data::ObjectReappearData*>(item);
            gone.insert({r->getSceneId(), r->getScenePartsId(), r->getSceneLayerId(), r->getObjectId()});
        }
        for (const Entry& e : _goneBefore) {
            if (e.part == 0 || gone.count(e)) continue;
            const bool putBack = std::any_of(taken.begin(), taken.end(), [&e](const JsonValue* r) {
                return (*r)["sceneId"].GetInt() == e.scene && (*r)["scenePartsId"].GetUint() == e.part;
            });
            if (!putBack)
                fail("removed for good", "the entry of part " + std::to_string(e.part) + " (type " +
                                             std::to_string(e.type) + ") left the list; no record of it was put back");
        }
        for (rimo::Object* object : objects) {
            for (const Entry& e : gone)
                if (e.part != 0 && object->getScenePartsId() == e.part && object->getSceneIdOfFirstCreated() == e.scene)
                    fail("removed for good", "object " + std::to_string(object->getInstanceId()) +
                                                 " stands for part " + std::to_string(e.part) +
                                                 " that the list says is gone");
        }
        // A save right after.
        setSlot(kSlotAfter);
        const bool saved = save(again);
        setSlot(kSlot);
        if (!saved) return false;
        using saved_record_texts::recordTexts;
        if (bits & 8) {
            const bool rebuilt = (bits & 4) != 0;
            compare(recordTexts(ofTheFile(again)), recordTexts(_file["initObjDataList"]), rebuilt, "objects");
            compare(recordTexts(again["playerDataList"]), recordTexts(_file["playerDataList"]), rebuilt,
                    "player group");
        } else if (bits & 4) {
            compare(playerRecordTexts(again), playerRecordTexts(_file), true, "players' records");
        }
        if (bits & 1) compare(commonTexts(again, "variableList"), commonTexts(_file, "variableList"), true,
                              "common variables");
        if (bits & 2) compare(commonTexts(again, "switchList"), commonTexts(_file, "switchList"), true,
                              "common switches");
        return true;
    }

    // The common switches or variables of a save, one line each, less those a load leaves as they are (the
    // players' instance and controller ids, 14 to 21) and those of the moment (the slot saved to, the mouse).
    static std::vector<std::string> commonTexts(const JsonDocument& file, const char* list) {
        std::vector<std::string> out;
        const bool variables = std::string(list) == "variableList";
        for (const auto& entry : file["playData"][list].GetArray()) {
            const int id = entry["id"].GetInt();
            if (variables && (id == PlayData::FileSlotId || (id >= PlayData::_1PInstanceId && id <= PlayData::MouseYId)))
                continue;
            out.push_back(std::to_string(id) + ": " + saved_record_texts::textOf(entry));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Whether a record's part is a start point of its stage.
    bool ofStartPoint(const JsonValue& record) const {
        const int scene = record["sceneId"].GetInt();
        const std::vector<Part>& parts = scene == kStageA ? _game.stageA : _game.stageB;
        const unsigned int part = record["scenePartsId"].GetUint();
        return (scene == kStageA || scene == kStageB) && part >= kFirstPartId &&
               part - kFirstPartId < parts.size() && parts[part - kFirstPartId].type == kStartPoint;
    }
    // The instance id variable 13 + player names after a load that took these records: that of the player's
    // start-point record, else of its first record, else -1.
    int namedAfter(const std::vector<const JsonValue*>& taken, int player) const {
        int first = -1;
        for (const JsonValue* record : taken) {
            if (playerOfRecord(*record) != player) continue;
            if (ofStartPoint(*record)) return (*record)["instanceId"].GetInt();
            if (first == -1) first = (*record)["instanceId"].GetInt();
        }
        return first;
    }

    static std::vector<std::string> playerRecordTexts(const JsonDocument& file) {
        std::vector<std::string> out;
        for (const auto& record : file["initObjDataList"].GetArray())
            if (playerOfRecord(record)) out.push_back(saved_record_texts::recordText(record));
        std::sort(out.begin(), out.end());
        return out;
    }

    // Each line of the file missing from the save after; with exact, each line the save after adds too.
    void compare(const std::vector<std::string>& after, const std::vector<std::string>& file, bool exact,
                 const char* what) {
        std::vector<std::string> missing, added;
        std::set_difference(file.begin(), file.end(), after.begin(), after.end(), std::back_inserter(missing));
        std::set_difference(after.begin(), after.end(), file.begin(), file.end(), std::back_inserter(added));
        for (const std::string& line : missing)
            fail("saved again", std::string(what) + ", not in the save after the load: " + line);
        if (!exact) return;
        for (const std::string& line : added)
            fail("saved again", std::string(what) + ", only in the save after the load: " + line);
    }

    // A second load of the file right after the first gives the save the first gave. What a load in place kept
    // that the file does not hold (the game's own objects) is compared but for its instance id: each load that
    // puts a record onto another object of its type hands the one it kept a new id.
    void sameAsBefore(JsonDocument& before, JsonDocument& now) {
        using saved_record_texts::recordTexts;
        const std::vector<std::string> was = recordTexts(withoutOwnIds(ofTheFile(before))),
                                       is = recordTexts(withoutOwnIds(ofTheFile(now)));
        if (was != is) {
            std::vector<std::string> gone, added;
            std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(gone));
            std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(added));
            fail("second load", "the objects' records differ from the save after the load before: " +
                                    (gone.empty() ? std::string("-") : gone[0]) + " became " +
                                    (added.empty() ? std::string("-") : added[0]));
        }
        if (recordTexts(before["playerDataList"]) != recordTexts(now["playerDataList"]))
            fail("second load", "the player group's records differ from the save after the load before");
    }

    // The records, those of objects the file does not hold with no instance id (0, in the member and in their
    // variable 19).
    JsonValue withoutOwnIds(JsonValue records) const {
        std::set<int> inFile;
        for (const auto& record : _file["initObjDataList"].GetArray()) inFile.insert(record["instanceId"].GetInt());
        for (auto& record : records.GetArray()) {
            if (inFile.count(record["instanceId"].GetInt())) continue;
            record["instanceId"].SetInt(0);
            for (auto& variable : record["playData"]["variableList"].GetArray())
                if (variable["id"].GetInt() == rimo::data::InstanceIDId) variable["value"].SetDouble(0.0);
        }
        return records;
    }

    // The objects' records of a save after a load, less those of what the stage made again that the file does
    // not hold: a placed object the game removed (not for good) before the save, which a stage made again places
    // again as entering it does, and what such an object carries; and what a base carries by a setting of which
    // the file holds no record of it, which the base of a stage made again makes again as entering it does (a
    // load in place keeps the base as the game left it). They play no player.
    JsonValue ofTheFile(JsonDocument& saved) {
        std::set<int> inFile, again;
        std::set<std::pair<int, int>> carriedInFile;
        for (const auto& record : _file["initObjDataList"].GetArray()) {
            inFile.insert(record["instanceId"].GetInt());
            carriedInFile.insert({carrierOfRecord(record), record["connectSettingId"].GetInt()});
        }
        const bool rebuilt = (_bits & 4) != 0;
        JsonValue out(rapidjson::kArrayType);
        for (const auto& record : saved["initObjDataList"].GetArray()) {
            const int id = record["instanceId"].GetInt();
            const int carrier = carrierOfRecord(record);
            const bool madeAgainByItsBase =
                rebuilt && carrier && !carriedInFile.count({carrier, record["connectSettingId"].GetInt()});
            const bool placedAgain = !inFile.count(id) && !playerOfRecord(record) &&
                                     ((record["scenePartsId"].GetUint() > 0 && !ofStartPoint(record)) ||
                                      again.count(carrier) || madeAgainByItsBase);
            if (placedAgain)
                again.insert(id);
            else
                out.PushBack(JsonValue(record, saved.GetAllocator()), saved.GetAllocator());
        }
        return out;
    }

    unsigned int _seed;
    const Game& _game;
    std::vector<std::string>& _broke;
    std::mt19937 _rng;
    std::unique_ptr<rimo::test::PlayHarness> _play;
    JsonDocument _file;
    std::map<int, int> _controllers;
    std::vector<Entry> _goneBefore;
    std::vector<double> _variablesBefore;
    std::vector<std::string> _changes;
    std::string _load;
    int _bits = 0; // the load's
    std::string _name;

public:
    const std::vector<std::string>& changes() const { return _changes; }
};

// Plays the seed's game; each broken check is a failure (the first of each kind and load, with a count).
void playSeed(unsigned int seed) {
    std::mt19937 rng(seed);
    const Game game = randomGame(rng);
    std::vector<std::string> broke;
    GameRun run(seed, game, broke);
    run.run();
    std::map<std::string, int> seen;
    for (const std::string& line : broke) {
        // The load and the check, the part of the line before its second ": ".
        const size_t first = line.find(": ");
        const size_t second = line.find(": ", line.find(": ", first + 2) + 2);
        if (seen[line.substr(0, second)]++ == 0) ADD_FAILURE() << line;
    }
    if (!broke.empty()) {
        std::string changes;
        for (const std::string& c : run.changes()) changes += " " + c;
        ADD_FAILURE() << "seed " << seed << ": " << game.players << " players, " << game.layers
                      << " layers; changes:" << changes;
    }
}

// The seeds the suite runs: one for each way a check broke in the first runs (seeds 1 to 3400).
const unsigned int kSeeds[] = {3, 6, 7, 15, 25, 53, 74, 88, 125, 161, 374, 418, 478, 483, 488, 489, 602, 818, 914, 3859, 11134};

TEST(SaveLoadGames, EveryLoadOfARandomGameKeepsWhatTheSaveHeld) {
    const char* games = std::getenv("RIMO_LOAD_GAMES");
    if (games && std::atoi(games) > 0) {
        const char* from = std::getenv("RIMO_LOAD_SEED_FROM");
        const unsigned int first = from ? static_cast<unsigned int>(std::strtoul(from, nullptr, 10)) : 1u;
        for (unsigned int seed = first; seed < first + static_cast<unsigned int>(std::atoi(games)); ++seed)
            playSeed(seed);
        return;
    }
    for (unsigned int seed : kSeeds) playSeed(seed);
}

// ---------------------------------------------------------------- the audit's games

// Games of the faults found by hand, each played through the same checks: changed before the save, changed
// again before each load (the stage as the load before left it), and loaded in place with the objects, in place
// with the variables too, and made again with the players alone (and with the variables alone where the fault
// shows there).
struct AuditCase {
    const char* what;
    Game game;
    std::vector<Change> before, after;
    std::vector<int> bits;
};

Game auditGame(int players, std::vector<Part> stageB) {
    Game g;
    g.players = players;
    g.layers = 1;
    g.characters = {kFirst, kFirst, kFirst, kFirst};
    g.characters.resize(static_cast<size_t>(players));
    const int all = (1 << players) - 1;
    g.stageA = {{kStartPoint, 1, all}};
    g.stageB = std::move(stageB);
    return g;
}

TEST(SaveLoadGames, TheAuditsGamesKeepWhatTheSaveHeld) {
    const std::vector<int> loads = {8, 11, 7};
    const AuditCase cases[] = {
        {"a player changes type after the save", auditGame(1, {{kStartPoint, 1, 1}}), {},
         {{Step::ChangeType, 1, kBeast}}, loads},
        {"a player gone at the save comes back and changes type",
         auditGame(2, {{kStartPoint, 1, 3}, {kStartPoint, 1, 3}}), {{Step::Remove, 2}},
         {{Step::Reenter}, {Step::ChangeType, 2, kBeast}}, loads},
        {"a player changed into the type a cart carries", auditGame(1, {{kStartPoint, 1, 1}, {kCart, 1, 0}}),
         {{Step::ChangeType, 1, kBeast}}, {}, loads},
        {"a player changed into the type a cart carries, then changed back",
         auditGame(1, {{kStartPoint, 1, 1}, {kCart, 1, 0}}), {{Step::ChangeType, 1, kBeast}},
         {{Step::ChangeType, 1, kFirst}}, loads},
        {"a player mounted on the beast a cart carries", auditGame(1, {{kStartPoint, 1, 1}, {kCart, 1, 0}}),
         {{Step::Mount, 1}}, {}, loads},
        {"a player changed into a beast, the beast a cart carries handed its number too",
         auditGame(1, {{kCart, 1, 0}, {kStartPoint, 1, 1}}),
         {{Step::ChangeType, 1, kBeast}, {Step::HandNumber, kBeast, 1}}, {}, loads},
        {"a placed beast before the start points handed player 1",
         auditGame(2, {{kBeast, 1, 0}, {kStartPoint, 1, 3}, {kStartPoint, 1, 3}}), {{Step::HandNumber, kBeast, 1}},
         {}, {1, 8, 11, 7, 1}},
        {"a changed player and its controller", auditGame(2, {{kStartPoint, 1, 3}, {kStartPoint, 1, 3}}),
         {{Step::ChangeType, 2, kBeast}}, {}, loads},
        {"a crate removed for good and one the game made",
         auditGame(1, {{kStartPoint, 1, 1}, {kCrate, 1, 0}}), {{Step::KillCrate}, {Step::Make, kCrate}},
         {{Step::Reenter}}, loads},
    };
    for (const AuditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> broke;
        GameRun run(1, c.game, broke, c.what);
        run.run(c.before, c.after, c.bits);
        for (const std::string& line : broke) ADD_FAILURE() << line;
    }
}

} // namespace save_load_games_test
