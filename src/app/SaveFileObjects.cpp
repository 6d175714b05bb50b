// The objects of a save file: writing the records of the player group, of every scene layer's created
// objects and of the carried take-over states, and putting them back into a scene.
//
// Every record goes back once, onto an object of its own, through one matcher with one set of objects it may
// go onto and one set of those taken: a player's record (object variable 13, 1 to 4) first onto an object that
// plays that player now, of its type, that a start point placed or that stands for the record's part; then
// onto the first placed object of its type in its layer whose part is 0 or its own; else it is made anew (a
// placed object the stage's list said was gone for good then comes back, and leaves the list). A restored
// object takes every member of its record: place, layer, play data, the scene it was first made in, its placed
// part and its initial action. Where the load restores players, every object that plays a player and that no
// record took is removed, unless none of its player's records could be put back; common variables 14 to 17 name
// the objects of the players' start point records (else of their first records), -1 where none. A load of no
// objects leaves them. A record keeps the controller its object answered to ("controllerId", object variable
// 22, which the object's own variables are saved without) where it named one and no start point placed it.
//
// A connected object is its base's: each record says which object carries it ("connectBaseInstanceId", the
// instance id of its base, 0 when none, and "connectSettingId", the base's setting that made it, -1). The free
// records go back first; then each carried record onto what its restored base carries by that setting (the
// base makes it now when its switches ask for it), at any depth; one whose base is not there, or carries
// nothing by that setting, is made anew where it lay, free. A free record never goes onto a carried object. Of
// a file written before records said so, each connected object takes the record of its type saved nearest to
// it, once every object has made what its switches ask for.
//
// A shot in flight (a bullet on its course, or one whose own program took over and that still moves) is its
// shooter's and is not written, nor what it carries: made again it would hang still where it flew. One whose
// program took over and stopped it is an ordinary object from then on.
//
// An object made anew keeps the instance id of its record when no other object of the scene has it. Records are
// read as the writer writes them; a member missing or of another kind reads as 0 (a type or layer that is not
// there restores nothing, and a player number that is no player's plays none, each said in the action log). A
// layer takes no more records than it can hold (the rest said in one line); a saved instance id above
// kMaxSavedInstanceId leaves the scene's ids alone, and one that names no int is read as no id.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "app/GameManager.h"
#include "app/SaveFile.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectReappearData.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "data/project/ScenePartData.h"
#include "collision/ObjectCollision.h"
#include "object/Bullet.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectTemplateMove.h"
#include "animation/Player.h"
#include "action/ObjectAction.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

USING_NS_CC;
using rimo::data::JsonAllocator;
using rimo::data::JsonReader;
using rimo::data::JsonValue;

namespace {

// Far below the int limit, so the ids given after the highest saved one stay in range.
constexpr int kMaxSavedInstanceId = 1 << 30;

int typeIdOf(const rimo::Object* object) {
    return object->getObjectData() ? static_cast<int>(object->getObjectData()->getId()) : 0;
}

// The scene layers in the order of the scene's layer dictionary.
std::vector<rimo::SceneLayer*> sceneLayers(const rimo::Scene* scene) {
    std::vector<rimo::SceneLayer*> layers;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        if (auto* layer = dynamic_cast<rimo::SceneLayer*>(element->getObject())) layers.push_back(layer);
    }
    return layers;
}

// The play data of each object type as a new object of it starts, made once for a whole load: the records a
// load restores take from it the definitions their file lacks (the built-in switches and variables, the
// initial value a hit-point gauge measures against), so that all records of a type share one set of them.
class TypeStarts {
public:
    rimo::data::PlayObjectData* of(rimo::data::ObjectData* type) {
        if (!type) return nullptr;
        auto found = _starts.find(type);
        if (found != _starts.end()) return found->second.get();
        rimo::data::PlayObjectData* start = rimo::data::PlayObjectData::create(type);
        _starts.emplace(type, start);
        return start;
    }

private:
    std::map<rimo::data::ObjectData*, RefPtr<rimo::data::PlayObjectData>> _starts;
};

// New play data from a record's "playData", bound to the object type; null when the record has none.
rimo::data::PlayObjectData* playDataFrom(const JsonReader& record, rimo::data::ObjectData* type, int typeId,
                                         TypeStarts& starts) {
    if (!record["playData"].isObject()) return nullptr;
    rimo::data::PlayObjectData* play = rimo::data::PlayObjectData::create(record["playData"].get());
    if (!play) return nullptr;
    // The file holds the values; the definitions are the type's start's, shared by the load's records.
    if (type) play->adoptRecordsOf(starts.of(type), true);
    play->setup(type);
    play->setObjectId(static_cast<unsigned int>(typeId));
    // The controller it answered to, which its own variables do not keep.
    if (record["controllerId"].isNumber())
        play->setSystemVariableData(rimo::data::ControllerIDId, record.readDouble("controllerId"));
    return play;
}

Vec2 positionOf(const JsonReader& record) {
    return Vec2(static_cast<float>(record.readDouble("px")), static_cast<float>(record.readDouble("py")));
}

int initialActionOf(const JsonReader& record) {
    return record.has("initialActionId") ? record.readInt("initialActionId") : -1;
}

// The placed part of that id in that scene's data; null when there is none.
rimo::data::ScenePartObjectData* scenePartOf(int sceneId, unsigned int partId) {
    rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    rimo::data::SceneData* data =
        project && sceneId > 0 && partId > 0 ? project->getSceneData(sceneId) : nullptr;
    __Dictionary* parts = data ? data->getScenePartObjectList() : nullptr;
    Ref* part = parts ? parts->objectForKey(static_cast<intptr_t>(partId)) : nullptr;
    return dynamic_cast<rimo::data::ScenePartObjectData*>(part);
}

constexpr int kPlayers = 4;

// The player a record's object plays (object variable 13 of its play data, truncated as the game reads it), 1
// to 4; 0 when none. noPlayer receives true when the record holds a number that is no player's (below 0, above
// 4, or no int at all), read as none.
int playerOf(const JsonReader& record, bool* noPlayer = nullptr, double* number = nullptr) {
    const JsonReader variables = record["playData"]["variableList"];
    for (size_t i = 0; i < variables.size(); ++i) {
        if (variables.at(i).readInt("id") != rimo::data::PlayerIDId) continue;
        const double value = variables.at(i).readDouble("value");
        int player = 0;
        const bool whole = rimo::wholeIntFromValue(value, player);
        const bool inRange = whole && player >= 0 && player <= kPlayers;
        if (noPlayer) *noPlayer = !inRange;
        if (number) *number = value;
        return inRange ? player : 0;
    }
    return 0;
}

// Places a restored object at p: position, mirrored variables, physics node, scale from its variables.
void placeObject(rimo::Object* object, const Vec2& p) {
    object->setPosition(p);
    object->setOldPosition(p);
    rimo::data::PlayObjectData* play = object->getPlayObjectData();
    if (play) {
        play->setSystemVariableData(rimo::data::XId, p.x);
        play->setSystemVariableData(rimo::data::YId, p.y);
    }
    // The physics node follows the picture where there is one (it stands where the object is drawn).
    if (Node* body = object->getphysicsNode())
        body->setPosition(object->getPlayer()
                              ? object->getPlayer()->getPosition()
                              : rimo::Scene::getPositionCocos2dFromScene(p, static_cast<rimo::Scene*>(nullptr)));
    if (play) {
        rimo::data::PlayVariableData* sx = play->getVariableData(rimo::data::ScalingXId);
        rimo::data::PlayVariableData* sy = play->getVariableData(rimo::data::ScalingYId);
        if (sx && sy)
            object->setScale(Vec2(static_cast<float>(sx->getValue()) * 0.01f,
                                  static_cast<float>(sy->getValue()) * 0.01f));
    }
    // The wall-hit information follows the object to its new place, from the wall areas of its frame.
    // The area caches and the hit/attack component's wall-hit groups (the ones the wall pass reads, the
    // previous frame's included) follow it there: left as they were, the first frame after the load would
    // judge the object's move from where it stood before the load.
    object->updateTimelineListCache();
    if (rimo::ObjectCollision* hit = object->getObjectCollision()) hit->lateUpdateWallHitInfoGroup();
    if (rimo::ObjectTemplateMove* move = object->getObjectTemplateMove()) move->end();
}

// The scene's instance ids go on above the record's.
void followSavedInstanceId(rimo::Scene* scene, const JsonReader& record) {
    const bool menu = scene->getSceneData() && scene->getSceneData()->getId() == rimo::Scene::MENU_SCENE_ID;
    const int instanceId = record.readInt("instanceId");
    if (instanceId > scene->getObjectInstanceId(menu) && instanceId <= kMaxSavedInstanceId)
        scene->forceUpdateObjectInstanceId(instanceId, menu);
}

// Puts a saved record back onto a placed object.
void restoreObject(rimo::Scene* scene, rimo::Object* object, const JsonReader& record, int typeId,
                   TypeStarts& starts) {
    rimo::data::ObjectData* type = object->getObjectData();
    if (rimo::data::PlayObjectData* play = playDataFrom(record, type, typeId, starts)) object->setPlayObjectData(play);
    // Where it was first made and its placed part (a player restored onto the one a start point placed stood
    // at the start point of its save, or came from another stage), and its initial action.
    const int sceneId = record.readInt("sceneId");
    const unsigned int partId = record.readUint("scenePartsId");
    if (sceneId != object->getSceneIdOfFirstCreated() || partId != object->getScenePartsId()) {
        object->setScenePartObjectData(scenePartOf(sceneId, partId));
        object->setScenePartsId(partId);
        if (rimo::data::ObjectReappearData* reappear = object->getObjectReappearData())
            reappear->setScenePartsId(partId);
    }
    object->setSceneIdOfFirstCreated(sceneId);
    if (record.has("initialActionId")) object->setInitialActionId(record.readInt("initialActionId"));
    rimo::data::PlayObjectData* play = object->getPlayObjectData();
    rimo::data::PlaySwitchData* disabled = play ? play->getSwitchData(rimo::data::DisabledId) : nullptr;
    if (disabled && disabled->getValue()) {
        // A disabled object is hidden with one update of no time, then disabled again.
        play->setSystemSwitchData(rimo::data::DisabledId, false);
        object->setVisible(false);
        object->update(0.0f);
        play->setSystemSwitchData(rimo::data::DisabledId, true);
    }
    int action = initialActionOf(record);
    if (action < 0 && type) action = type->getInitialActionId();
    if (rimo::ObjectAction* started = object->setup(action, -1, -1, false)) {
        if (started->getObjectActionData() && started->getObjectActionData()->getJumpable()) object->setJumpAction(true);
    }
    object->playActionSwitched();
    placeObject(object, positionOf(record));
    const int layerId = record.readInt("layerId");
    if (object->getLayerId() != layerId)
        if (rimo::SceneLayer* target = scene->getSceneLayer(layerId)) object->returnToLayer(target);
    followSavedInstanceId(scene, record);
}

// Makes an object from a saved record in a layer; null when its type does not exist or the layer is full
// (counted in leftOut). The type's count goes up by one; the caller hands it to the type's other instances
// once all records are in (each object made handing it to every instance would cost a load the square of
// its records).
rimo::Object* createObject(rimo::Scene* scene, rimo::SceneLayer* layer, const JsonReader& record, int typeId,
                           size_t& leftOut, TypeStarts& starts) {
    if (layer->isObjectCapReached()) {
        ++leftOut;
        return nullptr;
    }
    rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    rimo::data::ObjectData* type = project ? project->getObjectData(typeId) : nullptr;
    if (!type) return nullptr;
    const Vec2 position = positionOf(record);
    rimo::Object* object = rimo::Object::create(layer, typeId, initialActionOf(record), position, Vec2(1.0f, 1.0f),
                                                0.0f, -1, -1, -1, -1);
    if (!object) return nullptr;
    const unsigned int partId = record.readUint("scenePartsId");
    layer->setUpObject(object, partId);
    const int sceneId = record.readInt("sceneId");
    object->setSceneIdOfFirstCreated(sceneId);
    object->setScenePartsId(partId);
    if (rimo::data::ScenePartObjectData* part = scenePartOf(sceneId, partId))
        object->setScenePartObjectData(part);
    if (rimo::data::PlayObjectData* play = playDataFrom(record, type, typeId, starts)) object->setPlayObjectData(play);
    rimo::data::PlayObjectData* play = object->getPlayObjectData();
    const bool menu = scene->getSceneData() && scene->getSceneData()->getId() == rimo::Scene::MENU_SCENE_ID;
    play->setInstanceId(scene->getObjectInstanceId(typeId, menu));
    scene->setObjectInstanceCount(typeId, scene->getObjectInstanceCount(typeId) + 1);
    play->setInstanceCount(scene->getObjectInstanceCount(typeId));
    layer->addCollisionDetaction(object);
    layer->addObject(object);
    layer->createPhysicsObjectWithObject(object);
    return object;
}

void reportLeftOut(const rimo::Scene* scene, size_t leftOut, const char* what) {
    if (leftOut == 0) return;
    GameManager::actionLog(true, "The save file holds more %s than the layers of scene %d can take (%d a layer): "
                           "%zu of them are left out.", what,
                           scene->getSceneData() ? scene->getSceneData()->getId() : -1,
                           rimo::SceneLayer::kMaxObjectCount, leftOut);
}

// Whether the object is a shot in flight, its shooter's shot, which no record is: a bullet on its course, or
// one whose own program took over and that still moves (its velocity, which its update writes, is not
// nought): made again from a record it would hang still in the air, without the direction it flew in and its
// course's speed and gravity factors.
bool shotInFlight(rimo::Object* object) {
    auto* bullet = object->isBullet() ? dynamic_cast<rimo::Bullet*>(object) : nullptr;
    if (!bullet) return false;
    if (!bullet->getBulletIgnored()) return true;
    const rimo::data::PlayObjectData* play = bullet->getPlayObjectData();
    const rimo::data::PlayVariableData* vx = play ? play->getVariableData(rimo::data::VelocityXId) : nullptr;
    const rimo::data::PlayVariableData* vy = play ? play->getVariableData(rimo::data::VelocityYId) : nullptr;
    return (vx && vx->getValue() != 0.0) || (vy && vy->getValue() != 0.0);
}

// Whether a save leaves the object out: a shot in flight, or what one carries, however deep (the chain is
// followed kMaxCarrierDepth carriers far, so that one that leads round ends).
constexpr int kMaxCarrierDepth = 64;
bool inFlight(rimo::Object* object) {
    for (int depth = 0; object && depth < kMaxCarrierDepth; ++depth) {
        if (shotInFlight(object)) return true;
        auto* connected = dynamic_cast<rimo::ConnectObject*>(object);
        if (!connected || !connected->isConnected()) return false;
        object = connected->getConnectBaseObject();
    }
    return false;
}

// Whether the object is one a base carries now.
bool carriedNow(rimo::Object* object) {
    auto* connected = dynamic_cast<rimo::ConnectObject*>(object);
    return connected && connected->isConnected();
}

// The objects a load can put records onto (those of the scene layers' creation lists as it begins, but shots in
// flight) and those taken, each by one record at most. The first of a kind not taken is the front of a queue of
// that kind, which passes over the taken for good, so that matching grows with the records, not their square:
// by layer, type, part and whether carried ones count; and the free objects playing a player, by player, type
// and part, those a start point placed being of one part whatever start point placed them.
class Candidates {
public:
    explicit Candidates(const std::vector<rimo::SceneLayer*>& layers) {
        for (rimo::SceneLayer* layer : layers) {
            Ref* item = nullptr;
            CCARRAY_FOREACH(layer->getCreateObjectList(), item) {
                auto* object = static_cast<rimo::Object*>(item);
                if (inFlight(object)) continue;
                const size_t at = _objects.size();
                _objects.emplace_back(object);
                const int type = typeIdOf(object);
                const unsigned int part = object->getScenePartsId();
                const bool carried = carriedNow(object);
                for (const bool freeOnly : {false, true}) {
                    if (!freeOnly || !carried) _queues[Key{layer->getLayerId(), type, part, freeOnly}].push_back(at);
                }
                const int player = object->getPlayerId();
                const rimo::data::ScenePartObjectData* placedBy = object->getScenePartObjectData();
                if (player >= 1 && player <= kPlayers && !carried)
                    _queues[Key{-player, type, placedBy && placedBy->isStartPointObject() ? kStartPoint : part, true}]
                        .push_back(at);
            }
        }
    }

    // The first object that plays the player, of the type, that a start point placed or that stands for the
    // part; null when none is left.
    rimo::Object* playing(int player, int typeId, unsigned int partId) {
        return first(-player, typeId, {kStartPoint, partId}, true);
    }

    // The first object of the layer, type and part (one of part 0 takes any part), with freeOnly not carried;
    // null when none is left.
    rimo::Object* placed(int layerId, int typeId, unsigned int partId, bool freeOnly) {
        return first(layerId, typeId, {0u, partId}, freeOnly);
    }

    // Whether a record took the object.
    bool taken(rimo::Object* object) const { return _taken.count(object) != 0; }
    // A record takes the object; false when one took it already.
    bool take(rimo::Object* object) { return _taken.insert(object).second; }

private:
    static constexpr unsigned int kStartPoint = UINT32_MAX;
    struct Key {
        int owner; // a layer's id, or minus a player's number
        int type;
        unsigned int part;
        bool freeOnly;
        bool operator<(const Key& o) const {
            return std::tie(owner, type, part, freeOnly) < std::tie(o.owner, o.type, o.part, o.freeOnly);
        }
    };

    // The first object not taken of the queues of both parts; those taken are passed over for good.
    rimo::Object* first(int owner, int typeId, std::array<unsigned int, 2> parts, bool freeOnly) {
        size_t best = SIZE_MAX;
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto queue = _queues.find(Key{owner, typeId, parts[i], freeOnly});
            if ((i > 0 && parts[i] == parts[0]) || queue == _queues.end()) continue;
            std::deque<size_t>& q = queue->second;
            while (!q.empty() && taken(_objects[q.front()].get())) q.pop_front();
            if (!q.empty()) best = std::min(best, q.front());
        }
        return best == SIZE_MAX ? nullptr : _objects[best].get();
    }

    std::vector<RefPtr<rimo::Object>> _objects;
    std::map<Key, std::deque<size_t>> _queues;
    std::set<rimo::Object*> _taken;
};

// The object types that some type's connect settings carry.
std::set<int> typesCarried(rimo::data::ProjectData* project) {
    std::set<int> types;
    DictElement* element = nullptr;
    CCDICT_FOREACH(project->getObjectList(), element) {
        auto* type = dynamic_cast<rimo::data::ObjectData*>(element->getObject());
        if (!type || !type->getConnectSettingFlag() || !type->getConnectSettingList()) continue;
        DictElement* entry = nullptr;
        CCDICT_FOREACH(type->getConnectSettingList(), entry) {
            if (auto* setting = dynamic_cast<rimo::data::ObjectConnectSettingData*>(entry->getObject()))
                types.insert(setting->getObjectId());
        }
    }
    return types;
}

// Removes the first record of list for which match holds; true when there was one.
template <typename Record, typename Match> bool removeFirst(__Array* list, Match match) {
    for (ssize_t i = 0; list && i < list->count(); ++i) {
        auto* record = dynamic_cast<Record*>(list->getObjectAtIndex(i));
        if (record && match(record)) {
            list->removeObjectAtIndex(i);
            return true;
        }
    }
    return false;
}

} // namespace

namespace rimo {

namespace {

// Writes an object's own play data (an empty object when it has none).
void writeOwnPlayData(const data::PlayObjectData* play, SaveWriter& out) {
    out.key("playData");
    if (play) {
        out.made([play](JsonAllocator& a) { return play->json(a); });
        return;
    }
    out.json().StartObject();
    out.json().EndObject();
}

void writeObjectRecord(Object* object, bool player, SaveWriter& out) {
    out.json().StartObject();
    out.uinteger(player ? "objectId" : "id", static_cast<unsigned int>(typeIdOf(object)));
    if (player) {
        out.integer("instanceId", object->getInstanceId());
        out.integer("layerId", object->getLayerId());
    } else {
        out.integer("layerId", object->getLayerId());
        out.integer("instanceId", object->getInstanceId());
    }
    out.number("px", object->getPosition().x);
    out.number("py", object->getPosition().y);
    out.integer("sceneId", object->getSceneIdOfFirstCreated());
    out.uinteger("scenePartsId", object->getScenePartsId());
    out.integer("initialActionId", object->getInitialActionId());
    writeOwnPlayData(object->getPlayObjectData(), out);
    if (!player) {
        auto* connected = dynamic_cast<ConnectObject*>(object);
        Object* base = connected && connected->isConnected() ? connected->getConnectBaseObject() : nullptr;
        data::ObjectConnectSettingData* setting = base ? connected->getObjectConnectSettingData() : nullptr;
        out.integer("connectBaseInstanceId", setting ? base->getInstanceId() : 0);
        out.integer("connectSettingId", setting ? static_cast<int>(setting->getId()) : -1);
    }
    // The controller it answers to (object variable 22), which its variables are not saved with: written where
    // it names one (a start point's object answers to its player whatever it holds).
    const data::PlayVariableData* controller =
        object->getPlayObjectData() ? object->getPlayObjectData()->getVariableData(data::ControllerIDId) : nullptr;
    const data::ScenePartObjectData* part = object->getScenePartObjectData();
    if (controller && controller->getValue() >= 0.0 && !(part && part->isStartPointObject()))
        out.number("controllerId", controller->getValue());
    out.json().EndObject();
}

void writeTakeoverRecord(ObjectTakeoverStatesData* states, SaveWriter& out) {
    out.json().StartObject();
    out.integer("id", states->getObjectId());
    out.integer("layerId", states->getSceneLayerId());
    out.number("px", states->getPosition().x);
    out.number("py", states->getPosition().y);
    writeOwnPlayData(states->getPlayObjectData(), out);
    out.integer("sceneId", states->getSceneId());
    out.uinteger("scenePartsId", states->getScenePartsId());
    out.integer("actionNo", states->getActionNo());
    out.integer("directionNo", states->getDirectionNo());
    out.integer("dispDirection", states->getDispDirection());
    out.json().EndObject();
}

} // namespace

void leaveOutShotsInFlight(Scene* scene, JsonValue& playData) {
    // The instance ids of each type's objects: the shots in flight, and the others.
    std::map<int, std::vector<int>> flying, staying;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(SceneLayer::kTypeAll), item) {
        auto* object = static_cast<Object*>(item);
        (inFlight(object) ? flying : staying)[typeIdOf(object)].push_back(object->getInstanceId());
    }
    if (flying.empty() || !playData.IsObject()) return;
    const auto list = playData.FindMember("objectList");
    if (list == playData.MemberEnd() || !list->value.IsArray()) return;
    for (JsonValue& type : list->value.GetArray()) {
        const JsonReader record(type);
        const auto shots = flying.find(record.readInt("id"));
        if (shots == flying.end() || !type.HasMember("variableList") || !type["variableList"].IsArray()) continue;
        const std::vector<int>& others = staying[shots->first];
        for (JsonValue& variable : type["variableList"].GetArray()) {
            const JsonReader entry(variable);
            if (!variable.HasMember("value") || !variable["value"].IsNumber()) continue;
            const int id = entry.readInt("id");
            if (id == data::InstanceCountId) {
                variable["value"].SetDouble(static_cast<double>(others.size()));
            } else if (id == data::SingleInstanceIDId) {
                int single = 0;
                if (!wholeIntFromValue(entry.readDouble("value"), single)) continue;
                if (std::find(shots->second.begin(), shots->second.end(), single) == shots->second.end()) continue;
                variable["value"].SetDouble(others.empty() ? 0.0 : *std::min_element(others.begin(), others.end()));
            }
        }
    }
}

void writeSavedObjectRecords(Scene* scene, const GameManager* manager, SaveWriter& out) {
    SaveWriter::Json& json = out.json();
    out.key("playerDataList");
    json.StartObject();
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAllObjGroup(data::ObjectData::kGroupPlayer, false, SceneLayer::kTypeScene),
                    item) {
        auto* object = static_cast<Object*>(item);
        if (inFlight(object)) continue;
        const std::string name = "instance" + std::to_string(object->getInstanceId());
        json.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), true);
        writeObjectRecord(object, true, out);
    }
    json.EndObject();
    out.key("initObjDataList");
    json.StartArray();
    for (SceneLayer* layer : sceneLayers(scene)) {
        CCARRAY_FOREACH(layer->getCreateObjectList(), item) {
            auto* object = static_cast<Object*>(item);
            if (!inFlight(object)) writeObjectRecord(object, false, out);
        }
    }
    json.EndArray();
    out.key("initEndTakeoverObjList");
    json.StartArray();
    CCARRAY_FOREACH(manager->getSceneEndTakeoverStatesObjectList(), item) {
        if (auto* states = dynamic_cast<ObjectTakeoverStatesData*>(item)) writeTakeoverRecord(states, out);
    }
    json.EndArray();
}

namespace {

// Whether the record says which object carries it (a file written before records said so does not); the saved
// instance id of its base (0: none); whether its base carried it.
bool namesItsBase(const JsonReader& record) { return record.has("connectBaseInstanceId"); }
int baseOf(const JsonReader& record) { return record.readInt("connectBaseInstanceId"); }
bool carriedRecord(const JsonReader& record) { return namesItsBase(record) && baseOf(record) > 0; }

// The records of a load that name what the game lacks (an object type the project lacks, a layer the scene
// lacks) and are left out, and those whose player number is no player's and that play none: said in the action
// log once the load is over, a line for each type, layer and number, at most kMaxLines of each kind and one for
// the rest, so that a long hand-made file does not flood the log.
class UnplacedRecords {
public:
    void noType(int typeId) { ++_types[typeId]; }
    void noLayer(int layerId) { ++_layers[layerId]; }
    void noPlayer(int typeId, double number) { ++_players[{typeId, number}]; }

    void report(const Scene* scene) const {
        const int sceneId = scene->getSceneData() ? scene->getSceneData()->getId() : -1;
        say(_types, [](const int& type, size_t n) {
            GameManager::actionLog(true, "The save file holds %zu records of object type %d, which the project "
                                   "lacks: they are left out.", n, type);
        }, "object types the project lacks, left out");
        say(_layers, [sceneId](const int& layer, size_t n) {
            GameManager::actionLog(true, "The save file holds %zu records in layer %d, which scene %d lacks: they "
                                   "are left out.", n, layer, sceneId);
        }, "layers the scene lacks, left out");
        say(_players, [](const std::pair<int, double>& key, size_t n) {
            GameManager::actionLog(true, "The save file holds %zu records of object type %d with the player number "
                                   "%g, which is no player's (0 to 4): their objects play no player.",
                                   n, key.first, key.second);
        }, "player numbers that are no player's, whose objects play no player");
    }

private:
    static constexpr size_t kMaxLines = 8;
    template <typename Key, typename Line>
    static void say(const std::map<Key, size_t>& counts, Line line, const char* rest) {
        size_t lines = 0, more = 0;
        for (const auto& entry : counts) {
            if (lines < kMaxLines) {
                line(entry.first, entry.second);
                ++lines;
            } else {
                more += entry.second;
            }
        }
        if (more > 0) GameManager::actionLog(true, "The save file holds %zu more records of %s.", more, rest);
    }

    std::map<int, size_t> _types;
    std::map<int, size_t> _layers;
    std::map<std::pair<int, double>, size_t> _players;
};

// Putting a file's objects back into a scene, in the steps restoreSavedObjects names. Every object a record
// restores or makes is kept under the instance id its record holds: a carried record finds its base there.
// Instance ids: the scene's go on above the highest saved one before anything is restored. An object takes its
// record's id unless an earlier record's object took it (a hand-made file's); it then takes a free one, as does,
// once all records are in, an object no record restored that holds a record's object's id.
class SavedObjects {
public:
    SavedObjects(Scene* scene, GameManager* manager)
        : _scene(scene), _manager(manager), _layers(sceneLayers(scene)), _candidates(_layers) {}

    // The game carries the file's take-over states, and only those: the states the game being left carried
    // belong to it (kept, they would meet the file's when their scene is entered, and every load of the
    // same file would add its states once more).
    void takeovers(const JsonReader& root) {
        __Array* takeovers = _manager->getSceneEndTakeoverStatesObjectList();
        if (takeovers) takeovers->removeAllObjects();
        const JsonReader saved = root["initEndTakeoverObjList"];
        for (size_t i = 0; takeovers && i < saved.size(); ++i) {
            const JsonReader record = saved.at(i);
            const int typeId = record.readInt("id");
            data::PlayObjectData* play = playDataFrom(record, project()->getObjectData(typeId), typeId, _starts);
            if (!play) continue;
            ObjectTakeoverStatesData* states = ObjectTakeoverStatesData::create(play);
            if (!states) continue;
            states->setObjectId(typeId);
            states->setSceneId(record.readInt("sceneId"));
            states->setSceneLayerId(record.readInt("layerId"));
            states->setScenePartsId(record.readUint("scenePartsId"));
            states->setActionNo(record.readInt("actionNo"));
            states->setDirectionNo(record.readInt("directionNo"));
            states->setDispDirection(record.readInt("dispDirection"));
            states->setPosition(positionOf(record));
            takeovers->addObject(states);
        }
    }

    // The records the load puts back, in the file's order: with the objects' target every record of the
    // objects' list, with the scene's alone those of players, and of each carried one the records of its
    // bases up its chain, which are found, not restored, so that it goes back onto what its base carries.
    // With the scene's target also the player group's records of each player that the objects' list holds none
    // of (a hand-made file's: the group's other records are of objects the list holds). The scene's ids go on
    // above every id those records hold (with the scene's target, all of the player group's) before any is put
    // back.
    void gather(const JsonReader& root, const LoadTargets& targets) {
        std::set<int> listed;
        std::set<size_t> gathered;
        const JsonReader objects = root["initObjDataList"];
        for (size_t i = 0; i < objects.size(); ++i) {
            const JsonReader record = objects.at(i);
            bool noPlayer = false;
            double number = 0.0;
            const int player = playerOf(record, &noPlayer, &number);
            if (noPlayer) _unplaced.noPlayer(record.readInt("id"), number);
            listed.insert(player);
            if (player == 0 && !targets.objects) continue;
            followSavedInstanceId(_scene, record);
            if (player != 0) _held[player] = true;
            add(Saved{record, record.readInt("id"), player, false, i, false});
            gathered.insert(i);
        }
        if (!targets.objects) gatherBases(objects, gathered);
        const JsonValue& group = root["playerDataList"].get();
        if (!targets.scene || !group.IsObject()) return;
        size_t index = objects.size();
        for (auto member = group.MemberBegin(); member != group.MemberEnd(); ++member, ++index) {
            const JsonReader record(member->value);
            followSavedInstanceId(_scene, record);
            const int player = playerOf(record);
            if (player == 0 || listed.count(player)) continue;
            _held[player] = true;
            add(Saved{record, record.readInt("objectId"), player, true, index, false});
        }
    }

    // Every record back: first each player's record onto an object that plays that player now; then, layer by
    // layer in the file's order, each free record by the placed objects' rule, or made anew; then each carried
    // record onto what its restored base carries, a base before what it carries, however deep.
    void putBack() {
        for (Saved& saved : _free) {
            if (saved.player == 0) continue;
            if (Object* object = _candidates.playing(saved.player, saved.typeId, saved.record.readUint("scenePartsId")))
                put(saved, object);
        }
        for (const Saved& saved : _free) {
            const int layerId = saved.record.readInt("layerId");
            if (!saved.done && !_scene->getSceneLayer(layerId)) _unplaced.noLayer(layerId);
        }
        std::vector<Saved> remembered;
        for (SceneLayer* layer : _layers) {
            for (Saved& saved : _free) {
                if (saved.done || saved.record.readInt("layerId") != layer->getLayerId()) continue;
                if (Object* object = match(saved)) {
                    put(saved, object);
                } else if (saved.foundOnly) {
                    // A base that is not there: what it carries is made where it lay.
                } else if (takeItsPart(layer, saved)) {
                    make(layer, saved);
                } else {
                    remembered.push_back(saved);
                }
            }
        }
        makeLeftOver(remembered);
        carried();
    }

    // Where the load restores players, every object that plays a player and that no record took is removed,
    // whoever made it (a start point, a change of type, the game): its player was gone at the save, or its
    // record went onto another object. One is kept when none of its player's records could be put back (its
    // type does not exist, its layer is not there), so that the player is not lost.
    void removePlayersNoRecordTook() {
        std::vector<RefPtr<Object>> left;
        Ref* item = nullptr;
        CCARRAY_FOREACH(_scene->getObjectAll(SceneLayer::kTypeScene), item) {
            auto* object = static_cast<Object*>(item);
            const int player = object->getPlayerId();
            if (player < 1 || player > kPlayers || _fromRecords.count(object) || inFlight(object)) continue;
            if (!_held[player] || _back[player])
                left.emplace_back(object);
            else if (!_named[player].object)
                _named[player].object = object; // kept: it names its player
        }
        // The camera that followed one follows its player as it was saved.
        Camera* camera = _scene->getCamera();
        for (const RefPtr<Object>& object : left) {
            Object* player = _named[object->getPlayerId()].object.get();
            if (camera && player && camera->getTargetObject() == object.get()) camera->setTargetObject(player, true);
            object->removeSelf(false, true);
        }
    }

    // The player group's records of objects that play no player, made only when the scene's layers hold no
    // player-group object but those put back from players' records; test-play-only types and records whose
    // layer the scene lacks are skipped.
    void playerGroup(const JsonReader& root) {
        __Array* group =
            _scene->getObjectAllObjGroup(data::ObjectData::kGroupPlayer, false, SceneLayer::kTypeScene);
        Ref* item = nullptr;
        CCARRAY_FOREACH(group, item) {
            if (!_ofPlayers.count(static_cast<Object*>(item))) return;
        }
        const JsonValue& players = root["playerDataList"].get();
        if (!players.IsObject()) return;
        for (auto member = players.MemberBegin(); member != players.MemberEnd(); ++member) {
            const JsonReader record(member->value);
            if (playerOf(record) == 0) makeFree(Saved{record, record.readInt("objectId"), 0, true, 0, false});
        }
    }

    void report() const {
        reportLeftOut(_scene, _leftOutObjects, "object records");
        reportLeftOut(_scene, _leftOutPlayers, "player records");
        _unplaced.report(_scene);
    }

    // Players 1 to 4 (common variables 14 to 17) name the objects that play them: the one the player's record
    // of a start point went onto, else the one the file's first record of the player put back went onto; one
    // kept because none of its player's records could be put back names its player too; -1 where none does.
    void namePlayers() {
        data::PlayData* play = _manager->getPlayData();
        if (!play) return;
        for (int player = 1; player <= kPlayers; ++player) {
            data::PlayVariableData* instance = play->getCommonVariableData(data::PlayData::_1PInstanceId + player - 1);
            const Object* named = _named[player].object.get();
            const double value = named ? named->getInstanceId() : -1;
            if (instance && instance->getValue() != value) instance->setValue(value);
        }
    }

    // Each type of which objects were made counts its objects in the scene's layers (the file's count plus one
    // for each made would count twice what a load in place kept) and hands the count to all its instances.
    void shareCounts() {
        for (const int typeId : _countedTypes) {
            const ssize_t count = _scene->getObjectAll(typeId, SceneLayer::kTypeScene)->count();
            _scene->setObjectInstanceCount(typeId, static_cast<int>(count));
            _scene->updateObjectInstanceCount(typeId);
        }
    }

    // An object of the scene's layers that no record restored, whose id a record's object holds, takes a new one.
    void freeHeldIds() {
        Ref* item = nullptr;
        CCARRAY_FOREACH(_scene->getObjectAll(SceneLayer::kTypeScene), item) {
            auto* object = static_cast<Object*>(item);
            if (_fromRecords.count(object) || !_idsHeld.count(object->getInstanceId())) continue;
            if (data::PlayObjectData* play = object->getPlayObjectData())
                play->setInstanceId(_scene->getObjectInstanceId(typeIdOf(object), false));
        }
    }

private:
    data::ProjectData* project() const { return _manager->getProjectData(); }

    // A record the load puts back (of the player group's list when ofGroup), the player its object plays (0:
    // none) and its place in the file; a base's record only found (foundOnly) restores nothing.
    struct Saved {
        JsonReader record;
        int typeId;
        int player;
        bool ofGroup;
        size_t index;
        bool foundOnly;
        bool done = false;
    };

    void add(const Saved& saved) { (carriedRecord(saved.record) ? _carried : _free).push_back(saved); }

    // The bases of the carried records gathered, up their chains, as records found only (each once).
    void gatherBases(const JsonReader& objects, std::set<size_t>& gathered) {
        std::map<int, size_t> byId;
        for (size_t i = 0; i < objects.size(); ++i) byId.emplace(objects.at(i).readInt("instanceId"), i);
        for (size_t next = 0; next < _carried.size(); ++next) {
            const auto base = byId.find(baseOf(_carried[next].record));
            if (base == byId.end() || !gathered.insert(base->second).second) continue;
            const JsonReader record = objects.at(base->second);
            add(Saved{record, record.readInt("id"), 0, false, base->second, true});
        }
    }

    // The one matcher: the object a record goes onto, of those no record took; null when none. A carried
    // record goes onto what its restored base carries by its setting (the base makes what its switches ask for
    // first); any other onto an object that plays its player now (see Candidates::playing), else onto the first
    // placed object of its type in its layer whose part is 0 or its own, not a carried one unless the file is
    // of the time before records named their bases.
    Object* match(const Saved& saved, Object* base = nullptr) {
        const unsigned int partId = saved.record.readUint("scenePartsId");
        if (!base && saved.player != 0)
            if (Object* object = _candidates.playing(saved.player, saved.typeId, partId)) return object;
        if (!base)
            return _candidates.placed(saved.record.readInt("layerId"), saved.typeId, partId,
                                      namesItsBase(saved.record));
        const int settingId = saved.record.readInt("connectSettingId");
        auto bySetting = [settingId](Ref* item) {
            auto* connected = dynamic_cast<ConnectObject*>(item);
            data::ObjectConnectSettingData* setting = connected ? connected->getObjectConnectSettingData() : nullptr;
            return setting && static_cast<int>(setting->getId()) == settingId ? connected : nullptr;
        };
        // What the game removed since the save is let go, so that the base makes it again as it carried it then.
        __Array* list = base->getConnectObjectList();
        for (ssize_t i = list ? static_cast<ssize_t>(list->count()) - 1 : -1; i >= 0; --i) {
            ConnectObject* gone = bySetting(list->getObjectAtIndex(i));
            if (gone && gone->isRemoved()) list->removeObjectAtIndex(i);
        }
        base->checkCreateConnectObject();
        Ref* item = nullptr;
        CCARRAY_FOREACH(base->getConnectObjectList(), item) {
            ConnectObject* connected = bySetting(item);
            if (connected && typeIdOf(connected) == saved.typeId && connected->isConnected() &&
                !_candidates.taken(connected))
                return connected;
        }
        return nullptr;
    }

    // The record goes onto the object: restored from it, or, for a base's record found only, kept as its base.
    void put(Saved& saved, Object* object) {
        _candidates.take(object);
        saved.done = true;
        if (!saved.foundOnly) {
            restoreObject(_scene, object, saved.record, saved.typeId, _starts);
            keep(saved, object);
        } else if (saved.record.readInt("instanceId") > 0) {
            _restored.emplace(saved.record.readInt("instanceId"), object);
        }
    }

    // Whether the record's part waited, taken off its list: a placed object gone for good (the stage's list names
    // its scene and part) or a part of the layer not made yet. Put back or made anew, the record stands for it:
    // it is not kept gone, nor made again. A record of an object the game made names no part and takes none.
    bool takeItsPart(SceneLayer* layer, const Saved& saved) {
        const unsigned int partId = saved.record.readUint("scenePartsId");
        const int sceneId = saved.record.readInt("sceneId");
        auto gone = [&](data::ObjectReappearData* r) {
            return r->getSceneId() == sceneId && r->getScenePartsId() == partId;
        };
        auto waiting = [&](data::ScenePartObjectData* r) {
            return r->getObjectId() == saved.typeId && r->getId() == partId;
        };
        return (partId != 0 && removeFirst<data::ObjectReappearData>(_manager->getNotReappearObjectList(), gone)) ||
               (layer && removeFirst<data::ScenePartObjectData>(layer->getUncreateObjectList(), waiting));
    }

    // Each carried record onto what its base, restored, carries by its setting: a base before what it
    // carries, however deep. A record whose base is not there, or carries nothing by that setting now, is made
    // anew where it lay, free.
    void carried() {
        // The records waiting for each saved base, taken up as the base is restored: each record once, however
        // long the file (a file may hold any number of them, in any order).
        std::map<int, std::vector<size_t>> waiting;
        for (size_t i = 0; i < _carried.size(); ++i)
            waiting[baseOf(_carried[i].record)].push_back(i);
        std::vector<int> ready;
        for (const auto& restored : _restored)
            ready.push_back(restored.first);
        while (!ready.empty()) {
            const auto records = waiting.find(ready.back());
            ready.pop_back();
            if (records == waiting.end()) continue;
            const std::vector<size_t> indices = std::move(records->second);
            const RefPtr<Object> base = _restored[records->first];
            waiting.erase(records);
            for (const size_t i : indices) {
                Saved& saved = _carried[i];
                if (Object* onIt = match(saved, base.get()))
                    put(saved, onIt);
                else if (!saved.foundOnly)
                    makeFree(saved);
                // (what it carries may now find it)
                const int savedId = saved.record.readInt("instanceId");
                if (savedId > 0 && _restored.count(savedId)) ready.push_back(savedId);
            }
        }
        // Those whose base is not there.
        for (const auto& records : waiting)
            for (const size_t i : records.second)
                if (!_carried[i].foundOnly) makeFree(_carried[i]);
    }

    // The records no placed object took are made anew: of a file that says what carries what, all of them
    // now. Of an earlier file, first those of types that no object carries, so that such an object made from
    // the file carries what it carried too; then the connected objects due now, as the objects' first update
    // would make them, each taking of the records left of its type in its layer the one saved nearest to it
    // (the record of the one the base carried, not of one it let go, which lies elsewhere); then the rest.
    void makeLeftOver(std::vector<Saved>& remembered) {
        const std::set<int> carriedTypes = typesCarried(project());
        bool nearestDue = false;
        for (Saved& saved : remembered) {
            if (!namesItsBase(saved.record) && carriedTypes.count(saved.typeId)) {
                nearestDue = true;
                continue;
            }
            saved.done = true;
            makeFree(saved);
        }
        if (nearestDue) takeNearest(remembered);
        for (Saved& saved : remembered) {
            if (!saved.done) makeFree(saved);
        }
    }

    void takeNearest(std::vector<Saved>& remembered) {
        std::vector<RefPtr<Object>> bases;
        for (SceneLayer* layer : _layers) {
            Ref* item = nullptr;
            CCARRAY_FOREACH(layer->getObjectList(), item) { bases.emplace_back(static_cast<Object*>(item)); }
        }
        for (const RefPtr<Object>& base : bases)
            base->checkCreateConnectObject();
        for (SceneLayer* layer : _layers) {
            RefPtr<__Array> made = __Array::createWithArray(layer->getCreateObjectList());
            Ref* item = nullptr;
            CCARRAY_FOREACH(made.get(), item) {
                auto* connected = dynamic_cast<ConnectObject*>(item);
                if (!connected || _candidates.taken(connected)) continue;
                const int typeId = typeIdOf(connected);
                Saved* nearest = nullptr;
                float nearestDistance = 0.0f;
                for (Saved& saved : remembered) {
                    const JsonReader& record = saved.record;
                    if (saved.done || record.readInt("layerId") != layer->getLayerId() || saved.typeId != typeId)
                        continue;
                    if (connected->getScenePartsId() != 0 &&
                        connected->getScenePartsId() != record.readUint("scenePartsId"))
                        continue;
                    const float distance = positionOf(record).distanceSquared(connected->getPosition());
                    if (!nearest || distance < nearestDistance) {
                        nearest = &saved;
                        nearestDistance = distance;
                    }
                }
                if (nearest) put(*nearest, connected);
            }
        }
    }

    // Made anew in the layer, with the record's instance id unless an earlier record's object holds it; a
    // record of the player group is not when its type is test-play only.
    Object* make(SceneLayer* layer, const Saved& saved) {
        data::ObjectData* type = project()->getObjectData(saved.typeId);
        if (!type) {
            _unplaced.noType(saved.typeId);
            return nullptr;
        }
        if (saved.ofGroup && type->getTestplayOnly()) return nullptr;
        Object* made = createObject(_scene, layer, saved.record, saved.typeId,
                                    saved.ofGroup ? _leftOutPlayers : _leftOutObjects, _starts);
        if (!made) return nullptr;
        _countedTypes.insert(saved.typeId);
        const int instanceId = saved.record.readInt("instanceId");
        if (instanceId > 0 && instanceId <= kMaxSavedInstanceId) made->getPlayObjectData()->setInstanceId(instanceId);
        _candidates.take(made);
        keep(saved, made);
        return made;
    }

    void makeFree(const Saved& saved) {
        const int layerId = saved.record.readInt("layerId");
        if (SceneLayer* layer = _scene->getSceneLayer(layerId))
            make(layer, saved);
        else
            _unplaced.noLayer(layerId);
    }

    // The object a record restored or made: its id, and of a player's record the player's naming and
    // controller.
    void keep(const Saved& saved, Object* object) {
        const JsonReader& record = saved.record;
        giveNoIdANewOne(record, object);
        const auto held = _idsHeld.emplace(object->getInstanceId(), object);
        if (!held.second && held.first->second != object) {
            object->getPlayObjectData()->setInstanceId(_scene->getObjectInstanceId(typeIdOf(object), false));
            _idsHeld.emplace(object->getInstanceId(), object);
        }
        _fromRecords.insert(object);
        // What the save held is back: its part no longer waits.
        takeItsPart(_scene->getSceneLayer(record.readInt("layerId")), saved);
        const int savedId = record.readInt("instanceId");
        if (savedId > 0) _restored.emplace(savedId, object);
        const int player = saved.player;
        if (player == 0) return;
        _back[player] = true;
        _ofPlayers.insert(object);
        const data::ScenePartObjectData* part = object->getScenePartObjectData();
        const bool ofStartPoint = part && part->isStartPointObject();
        Named& named = _named[player];
        if (!named.object || std::make_pair(!ofStartPoint, saved.index) < std::make_pair(!named.ofStartPoint, named.index))
            named = Named{object, ofStartPoint, saved.index};
    }

    // An instance id that names no int (a hand-made file's, in the record's member or its play data) is read
    // as no id: the object takes a free one, and the record is named in one line.
    void giveNoIdANewOne(const JsonReader& record, Object* object) {
        data::PlayObjectData* play = object->getPlayObjectData();
        data::PlayVariableData* own = play ? play->getVariableData(data::InstanceIDId) : nullptr;
        int whole = 0;
        double saved = 0.0;
        if (record["instanceId"].isNumber() && !wholeIntFromValue(record.readDouble("instanceId"), whole))
            saved = record.readDouble("instanceId");
        else if (own && !wholeIntFromValue(own->getValue(), whole))
            saved = own->getValue();
        else
            return;
        play->setInstanceId(_scene->getObjectInstanceId(typeIdOf(object), false));
        GameManager::actionLog(true,
                               "A record of object type %d in layer %d of the save file holds the instance "
                               "id %.17g, which is no id: the object takes the id %d.",
                               typeIdOf(object), record.readInt("layerId"), saved, object->getInstanceId());
    }

    Scene* _scene;
    GameManager* _manager;
    const std::vector<SceneLayer*> _layers;
    Candidates _candidates;
    TypeStarts _starts;
    std::vector<Saved> _free;
    std::vector<Saved> _carried;
    // The objects restored or made, and bases found, by the instance id their record holds (the first of a
    // repeated one).
    std::map<int, RefPtr<Object>> _restored;
    // The instance ids the objects restored or made hold now, and those objects.
    std::map<int, Object*> _idsHeld;
    std::set<Object*> _fromRecords;
    std::set<int> _countedTypes;
    // Of each player (by number, 1 to 4): whether the load takes a record of it, whether it put one back, and
    // the object that names it: that of its start point's record, else that of its first record in the file.
    struct Named {
        RefPtr<Object> object;
        bool ofStartPoint = false;
        size_t index = 0;
    };
    std::array<bool, kPlayers + 1> _held{};
    std::array<bool, kPlayers + 1> _back{};
    std::array<Named, kPlayers + 1> _named{};
    // The objects put back from players' records.
    std::set<Object*> _ofPlayers;
    size_t _leftOutObjects = 0;
    size_t _leftOutPlayers = 0;
    UnplacedRecords _unplaced;
};

// The lowest of ids; 0 when there is none.
int lowestOf(const std::set<int>& ids) {
    return ids.empty() ? 0 : *ids.begin();
}

// Each type's single instance (variable 21) after a load: the file's (when the load took the types' records)
// or the game's, when that is 0 or names a running instance of the type; else the lowest running instance, or
// 0. The objects made from records took ids as they were made, which a record's id then replaced, and the
// objects' adjustment names the lowest instance where the file named none: the file's value stands, so that
// a save right after the load writes what the file held.
void settleSingleInstances(Scene* scene, data::PlayData* play, const JsonReader& root, const LoadTargets& targets) {
    if (!play || !play->getObjectList()) return;
    std::map<int, std::set<int>> running;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(SceneLayer::kTypeAll), item) {
        auto* object = static_cast<Object*>(item);
        running[typeIdOf(object)].insert(object->getInstanceId());
    }
    std::map<int, double> saved;
    const JsonReader types = root["playData"]["objectList"];
    for (size_t i = 0; targets.objects && i < types.size(); ++i) {
        const JsonReader variables = types.at(i)["variableList"];
        for (size_t j = 0; j < variables.size(); ++j) {
            if (variables.at(j).readInt("id") == data::SingleInstanceIDId)
                saved[types.at(i).readInt("id")] = variables.at(j).readDouble("value");
        }
    }
    DictElement* element = nullptr;
    CCDICT_FOREACH(play->getObjectList(), element) {
        const int typeId = static_cast<int>(element->getIntKey());
        auto* type = static_cast<data::PlayObjectData*>(element->getObject());
        data::PlayVariableData* single = type->getVariableData(data::SingleInstanceIDId);
        if (!single || single->getReadOnly()) continue;
        const auto file = saved.find(typeId);
        const double wanted = file != saved.end() ? file->second : single->getValue();
        const std::set<int>& instances = running[typeId];
        int id = 0;
        const bool named = wholeIntFromValue(wanted, id);
        if (!named && file != saved.end())
            GameManager::actionLog(true,
                                   "The save file's single instance of object type %d, %.17g, is no id: it "
                                   "names the type's lowest running instance.",
                                   typeId, wanted);
        const double value = named && (id == 0 || instances.count(id)) ? wanted : lowestOf(instances);
        if (single->getValue() != value) single->setValue(value);
    }
}

} // namespace

void restoreSavedObjects(Scene* scene, GameManager* manager, const JsonReader& root, const LoadTargets& targets) {
    if (!manager->getProjectData()) return;
    if (!targets.objects && !targets.scene) return;
    SavedObjects saved(scene, manager);
    if (targets.objects) saved.takeovers(root);
    saved.gather(root, targets);
    saved.putBack();
    saved.removePlayersNoRecordTook();
    if (targets.scene) saved.playerGroup(root);
    saved.shareCounts();
    saved.freeHeldIds();
    saved.report();
    saved.namePlayers();
}

void nameLoadedInstances(Scene* scene, GameManager* manager, const JsonReader& root, const LoadTargets& targets) {
    settleSingleInstances(scene, manager->getPlayData(), root, targets);
}

} // namespace rimo
