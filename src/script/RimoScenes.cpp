// Rimo.scenes: the project's scene definitions by id and by name (script/ResourceFamily.h), each "scene"
// child answering for the layers of the scene its "sceneId" names. Layers are listed by their ids, which
// count from 1; a layer's index, the one Rimo.actionCommands.objectCreate takes, counts from 0. Asking for
// the layers of a scene that is not there stops the script; the other questions answer -1 or null.
#include "data/project/SceneData.h"
#include "script/RimoFamilies.h"
#include "script/ResourceFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

// The scene that "sceneId" of `this` names; false (TypeError pending) when "sceneId" is no number.
bool thisScene(JSContext* cx, const JS::CallArgs& args, data::SceneData** out) {
    int id = 0;
    if (!thisId(cx, args, "sceneId", &id)) return false;
    data::ProjectData* project = projectData();
    *out = project ? project->getSceneData(id) : nullptr;
    return true;
}

bool getLayerIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    data::SceneData* scene = nullptr;
    if (!thisScene(cx, args, &scene)) return false;
    if (!scene) return fail(cx, args, "no scene has its \"sceneId\"");
    std::vector<int> ids;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getLayerList(), element) {
        if (auto* layer = dynamic_cast<data::LayerData*>(element->getObject())) ids.push_back(layer->getLayerId());
    }
    return setIntArray(cx, args, ids);
}

bool getLayerIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    data::SceneData* scene = nullptr;
    if (!stringArg(cx, args, 0, &name) || !thisScene(cx, args, &scene)) return false;
    int id = -1;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene ? scene->getLayerList() : nullptr, element) {
        auto* layer = dynamic_cast<data::LayerData*>(element->getObject());
        if (layer && name == layer->getName()) {
            id = layer->getLayerId();
            break;
        }
    }
    args.rval().setInt32(id);
    return true;
}

// The scene keys its layers by layer id: the key of the layer less 1 is its index.
bool getLayerIndexById(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int layerId = 0;
    if (!integerArg(cx, args, 0, &layerId)) return false;
    args.rval().setNull();
    if (layerId < 0) return true;
    data::SceneData* scene = nullptr;
    if (!thisScene(cx, args, &scene)) return false;
    if (!scene) return true;
    args.rval().setInt32(-1);
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getLayerList(), element) {
        auto* layer = dynamic_cast<data::LayerData*>(element->getObject());
        if (layer && layer->getLayerId() == layerId) {
            args.rval().setInt32(static_cast<int>(element->getIntKey() - 1));
            break;
        }
    }
    return true;
}

const JSClass kSceneClass = familyClass("scene");
const JSFunctionSpec kSceneFunctions[] = {
    JS_FN("getLayerIdList", getLayerIdList, 0, 0),
    JS_FN("getLayerIdByName", getLayerIdByName, 0, 0),
    JS_FN("getLayerIndexById", getLayerIndexById, 0, 0),
    JS_FS_END,
};

struct SceneFamily {
    using Record = data::SceneData;
    static constexpr const char* kIdName = "sceneId";
    static constexpr const JSClass* kChildClass = &kSceneClass;
    static constexpr const JSFunctionSpec* kChildFunctions = kSceneFunctions;
    static Record* byId(data::ProjectData* p, int id) { return p->getSceneData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getSceneDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getSceneList(); }
    static bool defineProperties(JSContext* cx, JS::HandleObject child, Record* r) {
        return defineChildProperty(cx, child, "horzScreenCount", r->getHorzScreenCount()) &&
               defineChildProperty(cx, child, "vertScreenCount", r->getVertScreenCount());
    }
};

const JSClass kScenesClass = familyClass("scenes");
const JSFunctionSpec kScenesFunctions[] = RIMO_RESOURCE_FUNCTIONS(SceneFamily);

} // namespace

bool registerScenes(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kScenesClass, kScenesFunctions) != nullptr;
}

} // namespace rimo::scriptapi
