// The objects of a save file: writing the records of the player group, of every scene layer's created
// objects and of the carried take-over states, and putting them back into a scene. A saved record goes
// back onto the first placed object of its type in its layer that no earlier record took (a placed object
// of part 0 takes a record of any part); a record that finds none is made anew when its type is among the
// objects that were not to reappear or its part has not been made yet; else, once the objects of the scene
// have made the connected objects their switches ask for, onto such an object of its type that no record
// took, and otherwise it is made anew after all layers.
//
// A connected object is its base's: the rebuilt base makes it again, so its record goes back onto that one
// rather than making a second one that stays where the base was. A bullet is its shooter's shot and is not
// written: made again it would be a still object where the shot flew, while the shooter fires anew.
//
// Records are read as the writer writes them; a record whose members are missing or of another kind reads
// them as 0 (and an object type that does not exist, or a layer the scene lacks, restores nothing). A file
// is not trusted for its size: a layer takes no more records than the objects it can hold, and the rest
// are reported in one line; a saved instance id above kMaxSavedInstanceId leaves the scene's ids alone.
#include <map>
#include <vector>

#include "app/GameManager.h"
#include "app/SaveFile.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectReappearData.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "data/project/ScenePartData.h"
#include "collision/ObjectCollision.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectTemplateMove.h"
#include "animation/Player.h"
#include "action/ObjectAction.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

USING_NS_CC;
using rimo::data::JsonAllocator;
using rimo::data::JsonReader;
using rimo::data::JsonValue;

namespace {

// Far below the int limit, so the ids given after the highest saved one stay in range.
constexpr int kMaxSavedInstanceId = 1 << 30;

void addNumber(JsonValue& object, const char* key, double value, JsonAllocator& a) {
    object.AddMember(rapidjson::StringRef(key), JsonValue(value), a);
}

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
    return play;
}

Vec2 positionOf(const JsonReader& record) {
    return Vec2(static_cast<float>(record.readDouble("px")), static_cast<float>(record.readDouble("py")));
}

int initialActionOf(const JsonReader& record) {
    return record.has("initialActionId") ? record.readInt("initialActionId") : -1;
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
// (counted in leftOut).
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
    if (sceneId > 0 && partId > 0) {
        rimo::data::SceneData* data = project->getSceneData(sceneId);
        __Dictionary* parts = data ? data->getScenePartObjectList() : nullptr;
        if (parts)
            object->setScenePartObjectData(
                dynamic_cast<rimo::data::ScenePartObjectData*>(parts->objectForKey(static_cast<intptr_t>(partId))));
    }
    if (rimo::data::PlayObjectData* play = playDataFrom(record, type, typeId, starts)) object->setPlayObjectData(play);
    rimo::data::PlayObjectData* play = object->getPlayObjectData();
    const bool menu = scene->getSceneData() && scene->getSceneData()->getId() == rimo::Scene::MENU_SCENE_ID;
    play->setInstanceId(scene->getObjectInstanceId(typeId, menu));
    scene->setObjectInstanceCount(typeId, scene->getObjectInstanceCount(typeId) + 1);
    play->setInstanceCount(scene->getObjectInstanceCount(typeId));
    scene->updateObjectInstanceCount(typeId);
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

// The first object of list of that type and of that part (an object of part 0 takes any) that is not in
// matched, and with connectedOnly a connected object; null when there is none.
rimo::Object* firstUnmatched(__Array* list, int typeId, unsigned int partId,
                             const std::vector<rimo::Object*>& matched, bool connectedOnly) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        auto* object = static_cast<rimo::Object*>(item);
        if (typeIdOf(object) != typeId) continue;
        if (connectedOnly && !dynamic_cast<rimo::ConnectObject*>(object)) continue;
        if (std::find(matched.begin(), matched.end(), object) != matched.end()) continue;
        if (object->getScenePartsId() != 0 && object->getScenePartsId() != partId) continue;
        return object;
    }
    return nullptr;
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

JsonValue saveObjectRecord(Object* object, bool player, JsonAllocator& a) {
    JsonValue record(rapidjson::kObjectType);
    const unsigned int typeId = static_cast<unsigned int>(typeIdOf(object));
    record.AddMember(rapidjson::StringRef(player ? "objectId" : "id"), typeId, a);
    if (player) {
        record.AddMember("instanceId", object->getInstanceId(), a);
        record.AddMember("layerId", object->getLayerId(), a);
    } else {
        record.AddMember("layerId", object->getLayerId(), a);
        record.AddMember("instanceId", object->getInstanceId(), a);
    }
    addNumber(record, "px", object->getPosition().x, a);
    addNumber(record, "py", object->getPosition().y, a);
    record.AddMember("sceneId", object->getSceneIdOfFirstCreated(), a);
    record.AddMember("scenePartsId", object->getScenePartsId(), a);
    record.AddMember("initialActionId", object->getInitialActionId(), a);
    record.AddMember("playData",
                     object->getPlayObjectData() ? object->getPlayObjectData()->json(a)
                                                 : JsonValue(rapidjson::kObjectType),
                     a);
    return record;
}

JsonValue saveTakeoverRecord(ObjectTakeoverStatesData* states, JsonAllocator& a) {
    JsonValue record(rapidjson::kObjectType);
    record.AddMember("id", states->getObjectId(), a);
    record.AddMember("layerId", states->getSceneLayerId(), a);
    addNumber(record, "px", states->getPosition().x, a);
    addNumber(record, "py", states->getPosition().y, a);
    record.AddMember("playData",
                     states->getPlayObjectData() ? states->getPlayObjectData()->json(a)
                                                 : JsonValue(rapidjson::kObjectType),
                     a);
    record.AddMember("sceneId", states->getSceneId(), a);
    record.AddMember("scenePartsId", states->getScenePartsId(), a);
    record.AddMember("actionNo", states->getActionNo(), a);
    record.AddMember("directionNo", states->getDirectionNo(), a);
    record.AddMember("dispDirection", states->getDispDirection(), a);
    return record;
}

void addSavedObjectRecords(Scene* scene, const GameManager* manager, JsonValue& root, JsonAllocator& a) {
    JsonValue players(rapidjson::kObjectType);
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAllObjGroup(data::ObjectData::kGroupPlayer, false, SceneLayer::kTypeScene),
                    item) {
        auto* object = static_cast<Object*>(item);
        const std::string name = "instance" + std::to_string(object->getInstanceId());
        players.AddMember(JsonValue(name.c_str(), a), saveObjectRecord(object, true, a), a);
    }
    root.AddMember("playerDataList", players, a);
    JsonValue placed(rapidjson::kArrayType);
    for (SceneLayer* layer : sceneLayers(scene)) {
        CCARRAY_FOREACH(layer->getCreateObjectList(), item) {
            auto* object = static_cast<Object*>(item);
            if (!object->isBullet()) placed.PushBack(saveObjectRecord(object, false, a), a);
        }
    }
    root.AddMember("initObjDataList", placed, a);
    JsonValue takeovers(rapidjson::kArrayType);
    CCARRAY_FOREACH(manager->getSceneEndTakeoverStatesObjectList(), item) {
        if (auto* states = dynamic_cast<ObjectTakeoverStatesData*>(item))
            takeovers.PushBack(saveTakeoverRecord(states, a), a);
    }
    root.AddMember("initEndTakeoverObjList", takeovers, a);
}

void restoreSavedObjects(Scene* scene, GameManager* manager, const JsonReader& root) {
    data::ProjectData* project = manager->getProjectData();
    if (!project) return;
    TypeStarts starts;
    // The game carries the file's take-over states, and only those: the states the game being left carried
    // belong to it (kept, they would meet the file's when their scene is entered, and every load of the
    // same file would add its states once more).
    __Array* takeovers = manager->getSceneEndTakeoverStatesObjectList();
    if (takeovers) takeovers->removeAllObjects();
    const JsonReader saved = root["initEndTakeoverObjList"];
    for (size_t i = 0; takeovers && i < saved.size(); ++i) {
        const JsonReader record = saved.at(i);
        const int typeId = record.readInt("id");
        data::PlayObjectData* play = playDataFrom(record, project->getObjectData(typeId), typeId, starts);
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

    const JsonReader objects = root["initObjDataList"];
    std::vector<JsonReader> remembered;
    size_t leftOut = 0;
    const std::vector<SceneLayer*> layers = sceneLayers(scene);
    std::map<SceneLayer*, std::vector<Object*>> matchedIn;
    for (SceneLayer* layer : layers) {
        std::vector<Object*>& matched = matchedIn[layer];
        // A copy: restoring can move objects to other layers.
        RefPtr<__Array> candidates = __Array::createWithArray(layer->getCreateObjectList());
        for (size_t i = 0; i < objects.size(); ++i) {
            const JsonReader record = objects.at(i);
            if (record.readInt("layerId") != layer->getLayerId()) continue;
            const int typeId = record.readInt("id");
            const unsigned int partId = record.readUint("scenePartsId");
            Object* found = firstUnmatched(candidates.get(), typeId, partId, matched, false);
            if (found) {
                restoreObject(scene, found, record, typeId, starts);
                matched.push_back(found);
                continue;
            }
            __Array* gone = manager->getNotReappearObjectList();
            const bool wasGone = removeFirst<data::ObjectReappearData>(
                gone, [&](data::ObjectReappearData* r) { return r->getObjectId() == typeId; });
            const bool waiting = !wasGone && removeFirst<data::ScenePartObjectData>(
                layer->getUncreateObjectList(), [&](data::ScenePartObjectData* part) {
                    return part->getObjectId() == typeId && part->getId() == partId;
                });
            Object* made = wasGone || waiting ? createObject(scene, layer, record, typeId, leftOut, starts) : nullptr;
            // The object of a placed part that had not appeared yet keeps the instance id the record holds (the
            // part's, as the part's own object has it), so that what names it by its id finds it after the load.
            const int instanceId = record.readInt("instanceId");
            if (made && waiting && instanceId > 0 && instanceId <= kMaxSavedInstanceId) {
                made->getPlayObjectData()->setInstanceId(instanceId);
                followSavedInstanceId(scene, record);
            }
            if (!wasGone && !waiting)
                remembered.push_back(record);
        }
    }
    // The connected objects due now, as the objects' first update would make them (none twice).
    std::vector<RefPtr<Object>> bases;
    for (SceneLayer* layer : layers) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(layer->getObjectList(), item) { bases.emplace_back(static_cast<Object*>(item)); }
    }
    for (const RefPtr<Object>& base : bases)
        base->checkCreateConnectObject();
    for (const JsonReader& record : remembered) {
        SceneLayer* layer = scene->getSceneLayer(record.readInt("layerId"));
        if (!layer) continue;
        const int typeId = record.readInt("id");
        std::vector<Object*>& matched = matchedIn[layer];
        Object* connected =
            firstUnmatched(layer->getCreateObjectList(), typeId, record.readUint("scenePartsId"), matched, true);
        if (connected) {
            restoreObject(scene, connected, record, typeId, starts);
            matched.push_back(connected);
        } else {
            createObject(scene, layer, record, typeId, leftOut, starts);
        }
    }
    reportLeftOut(scene, leftOut, "object records");
}

void restoreSavedPlayers(Scene* scene, GameManager* manager, const JsonReader& root) {
    data::ProjectData* project = manager->getProjectData();
    __Array* present = scene->getObjectAllObjGroup(data::ObjectData::kGroupPlayer, false, SceneLayer::kTypeScene);
    if (!project || (present && present->count() > 0)) return;
    const JsonValue& players = root["playerDataList"].get();
    if (!players.IsObject()) return;
    size_t leftOut = 0;
    TypeStarts starts;
    for (auto member = players.MemberBegin(); member != players.MemberEnd(); ++member) {
        const JsonReader record(member->value);
        const int typeId = record.readInt("objectId");
        data::ObjectData* type = project->getObjectData(typeId);
        if (!type || type->getTestplayOnly()) continue;
        // A player whose layer the scene lacks has nowhere to be made.
        if (SceneLayer* layer = scene->getSceneLayer(record.readInt("layerId")))
            createObject(scene, layer, record, typeId, leftOut, starts);
    }
    reportLeftOut(scene, leftOut, "player records");
}

} // namespace rimo
