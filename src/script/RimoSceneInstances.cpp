// Rimo.sceneInstances: the running scene. Its "sceneInstance" child keeps only the id of the scene that was
// current when it was made; its functions always answer for the scene current at the call. Layers come back
// as the engine's script objects for their nodes (the same object for the same layer every time), of the
// engine's class for layers (script/NodeBindings.h), so that scripts use the engine's own node functions on
// them.
#include "2d/Layer.h"
#include "app/GameManager.h"
#include "data/project/SceneData.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"
#include "script/ScriptingCore.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

Scene* currentScene() {
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getCurrentScene() : nullptr;
}

// The layer's script object, or null without a layer.
bool layerResult(JSContext* cx, const JS::CallArgs& args, SceneLayer* layer) {
    args.rval().setNull();
    ScriptingCore* core = ScriptingCore::peekInstance();
    if (!layer || !core) return true;
    JS::RootedObject proxy(cx);
    if (!core->getOrCreateProxy(layer, &proxy)) return !JS_IsExceptionPending(cx);
    args.rval().setObject(*proxy);
    return true;
}

bool getLayerByIndex(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int index = 0;
    if (!integerArg(cx, args, 0, &index)) return false;
    Scene* scene = currentScene();
    // indexes count from 0, layer ids from 1
    SceneLayer* layer = scene && index >= 0 && index < INT32_MAX ? scene->getSceneLayer(index + 1) : nullptr;
    return layerResult(cx, args, layer);
}

bool getMenuLayerById(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!integerArg(cx, args, 0, &id)) return false;
    Scene* scene = currentScene();
    SceneLayer* found = nullptr;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene ? scene->getMenuLayerList() : nullptr, element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        if (layer->getLayerId() == id) {
            found = layer;
            break;
        }
    }
    return layerResult(cx, args, found);
}

const JSClass kSceneInstanceClass = familyClass("sceneInstance");
const JSFunctionSpec kSceneInstanceFunctions[] = {
    JS_FN("getLayerByIndex", getLayerByIndex, 0, 0),
    JS_FN("getMenuLayerById", getMenuLayerById, 0, 0),
    JS_FS_END,
};

bool getCurrent(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.thisv().isObject()) return fail(cx, args, "called without its object");
    Scene* scene = currentScene();
    args.rval().setNull();
    if (!scene || !scene->getSceneData()) return true;
    JS::RootedObject family(cx, &args.thisv().toObject());
    JS::RootedObject child(cx, makeChild(cx, family, &kSceneInstanceClass, kSceneInstanceFunctions));
    if (!child || !defineChildProperty(cx, child, "sceneId", static_cast<int>(scene->getSceneData()->getId())))
        return false;
    args.rval().setObject(*child);
    return true;
}

const JSClass kSceneInstancesClass = familyClass("sceneInstances");
const JSFunctionSpec kSceneInstancesFunctions[] = {
    JS_FN("getCurrent", getCurrent, 0, 0),
    JS_FS_END,
};

} // namespace

bool registerSceneInstances(JSContext* cx, JS::HandleObject rimo) {
    // A layer whose own type has no script class is given the engine's class for layers, with the node
    // functions.
    if (ScriptingCore* core = ScriptingCore::peekInstance()) core->setFallbackProxyType<cocos2d::Layer>();
    return defineFamily(cx, rimo, &kSceneInstancesClass, kSceneInstancesFunctions) != nullptr;
}

} // namespace rimo::scriptapi
