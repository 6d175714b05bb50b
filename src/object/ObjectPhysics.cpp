// The object's physics: the records of the parts its body touches, the parts it carries and their removal.
#include "object/Object.h"
#include "collision/PhysicsBase.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

Object::HitPhysicsObjData* Object::HitPhysicsObjData::create() {
    return data::finishCreate(new (std::nothrow) HitPhysicsObjData(), [](HitPhysicsObjData* r) { return r->init(); });
}

void Object::removeAllPhysicsParts() {
    __Array* parts = getPhysicsPartsList();
    __Array* layerParts = _sceneLayer ? _sceneLayer->getPhysicsObjectList() : nullptr;
    if (parts) {
        for (Ref* entry : *parts) {
            auto* part = dynamic_cast<PhysicsBase*>(entry);
            if (!part) continue;
            if (layerParts) layerParts->removeObject(part);
            part->clear();
            part->removeFromParent();
        }
        parts->removeAllObjects();
    }
    if (Node* node = getphysicsNode()) node->removeFromParent();
    setphysicsNode(nullptr);
}

} // namespace rimo
