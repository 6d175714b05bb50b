// The take-over record made from a running object at scene end.
#include "action/ObjectAction.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "object/Object.h"

namespace rimo {

ObjectTakeoverStatesData* ObjectTakeoverStatesData::create(Object* object) {
    return data::finishCreate(new (std::nothrow) ObjectTakeoverStatesData(),
                              [&](ObjectTakeoverStatesData* states) { return states->init(object); });
}

bool ObjectTakeoverStatesData::init(Object* object) {
    if (!object || !object->getScenePartObjectData()) return false;
    setSceneId(object->getSceneData()->getId());
    setSceneLayerId(object->getLayerId());
    setScenePartsId(object->getScenePartObjectData()->getId());
    setObjectId(static_cast<int>(object->getObjectData()->getId()));
    setPosition(object->getPosition());
    // Later (animation): directionNo := the id of the direction record of the base player's current
    // motion's current direction, when the object has a player.
    if (ObjectAction* action = object->getCurrentObjectAction()) setActionNo(action->getId());
    setPlayObjectData(object->getPlayObjectData());
    setDispDirection(object->getDispDirection());
    return true;
}

} // namespace rimo
