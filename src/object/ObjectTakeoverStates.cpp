// The take-over record made from a running object at scene end.
#include "action/ObjectAction.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "object/Object.h"

namespace rimo {

ObjectTakeoverStatesData* ObjectTakeoverStatesData::create(Object* object) {
    // A null object or a failed init gives no record.
    return data::finishCreate(new (std::nothrow) ObjectTakeoverStatesData(),
                              [&](ObjectTakeoverStatesData* states) { return states->init(object); });
}

bool ObjectTakeoverStatesData::init(Object* object) {
    // Only an object placed by a scene part can be recorded, because the part's id is stored
    // below.
    if (!object || !object->getScenePartObjectData()) return false;
    setSceneId(object->getSceneData()->getId());
    setSceneLayerId(object->getLayerId());
    setScenePartsId(object->getScenePartObjectData()->getId());
    setObjectId(static_cast<int>(object->getObjectData()->getId()));
    setPosition(object->getPosition());
    if (Player* player = object->getPlayer()) {
        data::DirectionData* direction = player->getCurrentDirectionData();
        // A player without a current direction stores -1. Without a player the field isn't touched
        // here.
        setDirectionNo(direction ? static_cast<int>(direction->getId()) : -1);
    }
    // Without a current action the action number isn't set here either.
    if (ObjectAction* action = object->getCurrentObjectAction()) setActionNo(action->getId());
    setPlayObjectData(object->getPlayObjectData());
    setDispDirection(object->getDispDirection());
    return true;
}

} // namespace rimo
