// What the rest of the runtime asks the scene about its world: layers, objects by id, instance, name, group,
// lock or rectangle; the instance ids and counts; the conversions between scene and engine coordinates.
// List results are new autoreleased arrays, never null, in layer order (back layer first) and each layer's
// object order.
#include <algorithm>
#include <cstring>
#include <limits>

#include "app/GameManager.h"
#include "object/Object.h"
#include "base/Log.h"
#include "scene/BaseLayer.h"
#include "scene/Scene.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Visits the objects of the selected layers in order; fn returns true to stop.
template <typename Fn> bool visitObjects(__Dictionary* layers, Fn&& fn) {
    // A true from fn ends the walk over all the layers, not just the current one. The cocos2d
    // macros skip a null container, so callers may pass a list that does not exist. fn must not
    // add or remove objects in the walked lists, because the macros step through their storage
    // directly.
    DictElement* element = nullptr;
    CCDICT_FOREACH(layers, element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        __Array* objects = layer->getObjectList();
        if (!objects) continue;
        Ref* item = nullptr;
        CCARRAY_FOREACH(objects, item) {
            if (fn(static_cast<Object*>(item))) return true;
        }
    }
    return false;
}

int typeId(const Object* object) {
    return static_cast<int>(object->getObjectData()->getId());
}

} // namespace

// ---------------------------------------------------------------------------------------------- layers

SceneLayer* Scene::getSceneLayer(int layerId) const {
    // Uses the dictionary key, where getMenuLayer compares each layer's own id.
    __Dictionary* layers = getSceneLayerList();
    return layers ? static_cast<SceneLayer*>(layers->objectForKey(layerId)) : nullptr;
}

// Layer 1 is the front one and higher ids lie further back; getObjectAllFront relies on the same
// order.
SceneLayer* Scene::getSceneLayerFront() const {
    return getSceneLayer(1);
}

RenderTextureCtrl* Scene::getRenderTextureCtrl(int key) const {
    __Dictionary* chains = getRenderTextureCtrlList();
    return chains ? dynamic_cast<RenderTextureCtrl*>(chains->objectForKey(key)) : nullptr;
}

// Gives the highest z order in use, or -1 when no layer counts. With one layer whose first render
// texture is at 3 and another without a chain at 5, the result is 5.
int Scene::getTopPrioritySceneLayer() const {
    int result = -1;
    for (__Dictionary* list : {getSceneLayerList(), getMenuLayerList()}) {
        DictElement* element = nullptr;
        CCDICT_FOREACH(list, element) {
            auto* layer = static_cast<SceneLayer*>(element->getObject());
            // The menu layer shown over every scene (the HUD) keeps its own place: a menu shown later
            // goes above the scene's layers and the other menus, not above it.
            if (list == getMenuLayerList() && layer->getLayerId() == MENU_LAYER_ID) continue;
            RenderTextureCtrl* chain = layer->getRenderTexture();
            RenderTexture* first = chain ? chain->getFirstRenderTexture() : nullptr;
            // A layer without a chain stands in the host layer by itself.
            result = std::max(result, first ? first->getLocalZOrder() : layer->getLocalZOrder());
        }
    }
    return result;
}

BaseLayer* Scene::getBaseLayer() const {
    return dynamic_cast<BaseLayer*>(getLayer());
}

// A linear search by the layer's own id, so the keys of the menu dictionary play no part in it.
// Null when no menu layer has the id.
SceneLayer* Scene::getMenuLayer(int layerId) const {
    DictElement* element = nullptr;
    CCDICT_FOREACH(getMenuLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        if (layer->getLayerId() == layerId) return layer;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------- objects

__Array* Scene::getObjectAll(SceneLayer::EnumType type) const {
    if (type == SceneLayer::kTypeAll) {
        // The recursive call returns a new array, so appending the menu objects leaves the layers'
        // own lists untouched. Scene objects come before menu objects.
        __Array* all = getObjectAll(SceneLayer::kTypeScene);
        all->addObjectsFromArray(getObjectAll(SceneLayer::kTypeMenu));
        return all;
    }
    __Array* result = __Array::create();
    visitObjects(type == SceneLayer::kTypeScene ? getSceneLayerList() : getMenuLayerList(), [&](Object* object) {
        result->addObject(object);
        return false;
    });
    return result;
}

__Array* Scene::getObjectAll(int objectId, SceneLayer::EnumType type) const {
    // Picked while walking the layers, in getObjectAll's order, without building the whole list first.
    __Array* result = __Array::create();
    // One pick function serves both walks and returns false throughout, so no match ends the
    // search early.
    auto pick = [&](Object* object) {
        if (typeId(object) == objectId) result->addObject(object);
        return false;
    };
    if (type == SceneLayer::kTypeAll) {
        visitObjects(getSceneLayerList(), pick);
        visitObjects(getMenuLayerList(), pick);
    } else {
        visitObjects(type == SceneLayer::kTypeScene ? getSceneLayerList() : getMenuLayerList(), pick);
    }
    return result;
}

// A negative id matches anything: (5, -1) gives the first object of type 5, (-1, 7) the first with
// instance id 7, and two negative ids the first object there is. Scene and menu objects are
// numbered by separate counters, so for kTypeAll an instance id can exist in both; the scene's
// object wins.
Object* Scene::getObjectInstance(int objectId, int instanceId, SceneLayer::EnumType type) const {
    if (type == SceneLayer::kTypeAll) {
        Object* found = getObjectInstance(objectId, instanceId, SceneLayer::kTypeScene);
        return found ? found : getObjectInstance(objectId, instanceId, SceneLayer::kTypeMenu);
    }
    Object* found = nullptr;
    visitObjects(type == SceneLayer::kTypeScene ? getSceneLayerList() : getMenuLayerList(), [&](Object* object) {
        if ((objectId < 0 || typeId(object) == objectId) && (instanceId < 0 || object->getInstanceId() == instanceId))
            found = object;
        return found != nullptr;
    });
    return found;
}

// Searches the scene layers only, not the menus. Placed objects take precedence within one layer:
// an object made at run time in an earlier layer is still found before a placed one in a later
// layer. A negative objectId accepts every type.
Object* Scene::getObjectInstanceByName(int objectId, const char* name) const {
    if (!name) return nullptr;
    DictElement* element = nullptr;
    CCDICT_FOREACH(getSceneLayerList(), element) {
        __Array* objects = static_cast<SceneLayer*>(element->getObject())->getObjectList();
        if (!objects) continue;
        // Placed objects by their part's name first, then objects made at run time by their type's name.
        for (bool placed : {true, false}) {
            Ref* item = nullptr;
            CCARRAY_FOREACH(objects, item) {
                auto* object = static_cast<Object*>(item);
                data::ScenePartObjectData* part = object->getScenePartObjectData();
                // An object with a scene part was placed in the scene data; one without was made
                // at run time. Each pass takes one of the two kinds, so part is not null where its
                // name is read.
                if ((part != nullptr) != placed) continue;
                if (objectId >= 0 && typeId(object) != objectId) continue;
                const char* own = placed ? part->getName() : object->getObjectData()->getName();
                if (std::strcmp(own, name) == 0) return object;
            }
        }
    }
    return nullptr;
}

__Array* Scene::getObjectAll(Rect rect, SceneLayer::EnumType type) const {
    __Array* result = __Array::create();
    Ref* item = nullptr;
    __Array* objects = getObjectAll(type);
    CCARRAY_FOREACH(objects, item) {
        Ref* area = nullptr;
        __Array* areas = static_cast<Object*>(item)->getAreaArray(0);
        CCARRAY_FOREACH(areas, area) {
            // intersectsRect also counts rectangles that only touch at an edge.
            if (static_cast<Node*>(area)->getBoundingBox().intersectsRect(rect)) result->addObject(item);
        }
    }
    return result;
}

__Array* Scene::getObjectAllObjGroup(data::ObjectData::EnumObjGroup group, bool onlyOperatable,
                                     SceneLayer::EnumType type) const {
    __Array* result = __Array::create();
    Ref* item = nullptr;
    __Array* objects = getObjectAll(type);
    CCARRAY_FOREACH(objects, item) {
        data::ObjectData* data = static_cast<Object*>(item)->getObjectData();
        // The operatable flag comes from the object's type data, so it is the same for all
        // instances of a type.
        if (data->getGroup() == group && (!onlyOperatable || data->getOperatable())) result->addObject(item);
    }
    return result;
}

__Array* Scene::getObjectAllLocked(int instanceId, SceneLayer::EnumType type) const {
    __Array* result = __Array::create();
    Ref* item = nullptr;
    __Array* objects = getObjectAll(type);
    CCARRAY_FOREACH(objects, item) {
        // Tests whether the object has locked the given instance; the id is that of the target,
        // not of the object returned.
        if (static_cast<Object*>(item)->getPlayObjectData()->isLocked(instanceId)) result->addObject(item);
    }
    return result;
}

// Stops at the first match in the scene layers; objects on menu layers are not considered.
// getObjectAllLocked collects every match and can include the menus.
Object* Scene::getObjectLocked(int instanceId) const {
    Object* found = nullptr;
    visitObjects(getSceneLayerList(), [&](Object* object) {
        if (object->getPlayObjectData()->isLocked(instanceId)) found = object;
        return found != nullptr;
    });
    if (found) log("ロックドオブジェクト: %s", found->getObjectData()->getName());
    return found;
}

// Takes the layers in front of layerId, without that layer itself: for 3, the objects of layers 1
// and 2. With kTypeAll the same limit is applied to the ids of the menu layers.
__Array* Scene::getObjectAllFront(SceneLayer::EnumType type, int layerId) const {
    if (type == SceneLayer::kTypeAll) {
        __Array* all = getObjectAllFront(SceneLayer::kTypeScene, layerId);
        all->addObjectsFromArray(getObjectAllFront(SceneLayer::kTypeMenu, layerId));
        return all;
    }
    __Array* result = __Array::create();
    DictElement* element = nullptr;
    CCDICT_FOREACH(type == SceneLayer::kTypeScene ? getSceneLayerList() : getMenuLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        if (layer->getLayerId() < layerId && layer->getObjectList())
            result->addObjectsFromArray(layer->getObjectList());
    }
    return result;
}

// ---------------------------------------------------------------------------------------------- instance ids

int Scene::getObjectInstanceId(int objectId, bool isMenu) {
    // Scene and menu objects draw from separate counters, so an id is unique only within its kind.
    // At the limit the counter stays put and the same id is handed out again.
    int& counter = isMenu ? _menuObjectInstanceId : _objectInstanceId;
    // The counter stops at the int limit rather than overflow.
    if (counter < std::numeric_limits<int>::max()) ++counter;
    const int id = counter;
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    data::PlayVariableData* single = play ? play->getVariableData(objectId, data::SingleInstanceIDId) : nullptr;
    // Zero stands for no single instance yet. Only then is the new id stored, so later instances
    // of the type do not replace the one recorded, and a read-only variable is left alone.
    if (single && play->getSingleInstanceId(objectId) == 0 && !single->getReadOnly()) single->setValue(id);
    return id;
}

int Scene::getObjectInstanceId(Object* object) {
    // Whether the object belongs to the menu is decided by its scene data, not by the layer it
    // stands on.
    return getObjectInstanceId(typeId(object), object->getSceneData()->getId() == MENU_SCENE_ID);
}

// Reads the last id given out without using up a new one, unlike the overloads that take an object
// or an object id.
int Scene::getObjectInstanceId(bool isMenu) const {
    return isMenu ? _menuObjectInstanceId : _objectInstanceId;
}

// Only raises the counter, so ids already given out are not repeated. From 12, an id of 20 makes
// the next new one 21, while an id of 5 changes nothing.
void Scene::forceUpdateObjectInstanceId(int id, bool isMenu) {
    int& counter = isMenu ? _menuObjectInstanceId : _objectInstanceId;
    if (id > counter) counter = id;
}

int Scene::getObjectInstanceCount(int objectId) const {
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    data::PlayVariableData* count = play ? play->getVariableData(objectId, data::InstanceCountId) : nullptr;
    return count ? count->getIntValue() : 0;
}

// Returns what the type's play data answers, or 0 when there is no play data or no record for the
// type.
int Scene::setObjectInstanceCount(int objectId, int count) {
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    data::PlayObjectData* type = play ? play->getObjectData(objectId) : nullptr;
    return type ? type->setInstanceCount(count) : 0;
}

int Scene::incrementObjectInstanceCount(int objectId) {
    // The count is read back after the write, so the caller gets the stored value and not the one
    // asked for; without play data that is 0.
    setObjectInstanceCount(objectId, getObjectInstanceCount(objectId) + 1);
    return getObjectInstanceCount(objectId);
}

int Scene::decrementObjectInstanceCount(int objectId) {
    // A count below zero means nothing and would skew every later count.
    const int count = getObjectInstanceCount(objectId);
    setObjectInstanceCount(objectId, count > 0 ? count - 1 : 0);
    return getObjectInstanceCount(objectId);
}

// Copies the type's count into the play data of each of its objects on the scene layers. Menu
// objects keep theirs.
void Scene::updateObjectInstanceCount(int objectId) {
    const int count = getObjectInstanceCount(objectId);
    Ref* item = nullptr;
    __Array* objects = getObjectAll(objectId, SceneLayer::kTypeScene);
    CCARRAY_FOREACH(objects, item) {
        static_cast<Object*>(item)->getPlayObjectData()->setInstanceCount(count);
    }
}

// Carries variables and switches from a former set of menu objects to the present ones. A pair
// belongs together when type, scene part id and layer id all agree; instance ids are not compared.
// An old object with no counterpart is passed over.
void Scene::setTakeOverMenuObject(__Array* objects) {
    if (!objects) return;
    __Array* menu = getObjectAll(SceneLayer::kTypeMenu);
    Ref* oldItem = nullptr;
    CCARRAY_FOREACH(objects, oldItem) {
        auto* old = static_cast<Object*>(oldItem);
        Ref* item = nullptr;
        CCARRAY_FOREACH(menu, item) {
            auto* object = static_cast<Object*>(item);
            if (typeId(object) != typeId(old) || object->getScenePartsId() != old->getScenePartsId() ||
                object->getLayerId() != old->getLayerId())
                continue;
            object->getPlayObjectData()->takeOverVariableList(old->getPlayObjectData());
            object->getPlayObjectData()->takeOverSwitchList(old->getPlayObjectData());
            // One old object hands its state to the first match only.
            break;
        }
    }
}

bool Scene::hasInstance(int objectId, int instanceId) {
    return getObjectInstance(objectId, instanceId, SceneLayer::kTypeAll) != nullptr;
}

// The value behind instanceIdValue is written only when an instance is found, so on false the
// caller's variable is unchanged.
bool Scene::findLowestInstanceId(int objectId, const data::PlayObjectData* record, int* instanceIdValue) {
    // The kind of layer that holds the record's instance; both kinds when no instance has it.
    SceneLayer::EnumType kind = SceneLayer::kTypeAll;
    Ref* item = nullptr;
    __Array* objects = getObjectAll(SceneLayer::kTypeAll);
    CCARRAY_FOREACH(objects, item) {
        auto* object = static_cast<Object*>(item);
        // Compared by address: the record must be the very one an object holds, not an equal copy.
        if (object->getPlayObjectData() != record) continue;
        kind = object->getSceneLayer()->getType();
        break;
    }
    bool found = false;
    __Array* ofType = getObjectAll(objectId, kind);
    CCARRAY_FOREACH(ofType, item) {
        const int id = static_cast<Object*>(item)->getInstanceId();
        // The test of found comes first, so the caller's starting value is not compared. Ids 7, 3,
        // 9 store 7, then 3, and leave 3.
        if (!found || id < *instanceIdValue) *instanceIdValue = id;
        found = true;
    }
    return found;
}

// ---------------------------------------------------------------------------------------------- scale

void Scene::setScale(float sx, float sy) {
    DictElement* element = nullptr;
    CCDICT_FOREACH(getSceneLayerList(), element) {
        static_cast<SceneLayer*>(element->getObject())->setScale(sx, sy);
    }
    if (SceneBackground* background = getSceneBackground()) background->setScale(sx, sy);
    Node::setScale(sx, sy);
}

// ---------------------------------------------------------------------------------------------- conversions

namespace {

// A null scene means the current one. The result can still be null, and the callers check for
// that.
Scene* resolveScene(Scene* scene) {
    if (scene) return scene;
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getCurrentScene() : nullptr;
}

// Scene height from project data alone, for use without a running scene: a screen height of 480
// with 2 vertical screens gives 960. With no current project it is 0. sceneData must not be null.
float sceneDataHeight(const data::SceneData* sceneData) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    const int screenHeight = project ? project->getScreenHeight() : 0;
    return static_cast<float>(screenHeight * sceneData->getVertScreenCount());
}

} // namespace

// Mirrors y at the scene height, as scene y runs down from the top and engine y up from the
// bottom. In a scene 960 high, y = 100 becomes 860. With no scene to measure against, the result
// is the zero point.
Vec2 Scene::getPositionCocos2dFromScene(Vec2 p, Scene* scene) {
    scene = resolveScene(scene);
    return scene ? Vec2(p.x, scene->getSceneSize().y - p.y) : Vec2::ZERO;
}

Vec2 Scene::getPositionSceneFromCocos2d(Vec2 p, Scene* scene) {
    // Mirroring twice gives the first value back (960 - 860 = 100), so one formula serves both
    // directions. The rectangle conversion works the same way.
    return getPositionCocos2dFromScene(p, scene);
}

Vec2 Scene::getPositionCocos2dFromScene(Vec2 p, const data::SceneData* sceneData) {
    return Vec2(p.x, sceneDataHeight(sceneData) - p.y);
}

Vec2 Scene::getPositionSceneFromCocos2d(Vec2 p, const data::SceneData* sceneData) {
    return getPositionCocos2dFromScene(p, sceneData);
}

Rect Scene::getRectCocos2dFromScene(Rect r, Scene* scene) {
    scene = resolveScene(scene);
    if (!scene) return Rect(0.0f, 0.0f, r.size.width, r.size.height);
    // The origin moves from the top left corner to the bottom left one, so the height is taken off
    // too. In a scene 960 high, y = 100 with height 50 gives 810, and 960 - 810 - 50 leads back to
    // 100.
    return Rect(r.origin.x, scene->getSceneSize().y - r.origin.y - r.size.height, r.size.width, r.size.height);
}

Rect Scene::getRectSceneFromCocos2d(Rect r, Scene* scene) {
    return getRectCocos2dFromScene(r, scene);
}

float Scene::getAngleCocos2dFromScene(float a) {
    return a - 90.0f;
}

float Scene::getAngleSceneFromCocos2d(float a) {
    return 90.0f - a;
}

} // namespace rimo
