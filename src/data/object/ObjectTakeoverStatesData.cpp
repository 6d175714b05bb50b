/*
 * Makes a record around a given PlayObjectData, with its ids and numbers marked as not yet set.
 */
#include "data/object/ObjectTakeoverStatesData.h"

namespace rimo {

ObjectTakeoverStatesData::ObjectTakeoverStatesData() {
    _sceneId.set(-1);
    _sceneLayerId.set(-1);
    // The unsigned counterpart of -1, 4294967295 with 32-bit integers; 0 wouldn't stand out as
    // unset.
    _scenePartsId.set(~0u);
    _objectId.set(-1);
    _actionNo.set(-1);
    _directionNo.set(-1);
}

ObjectTakeoverStatesData* ObjectTakeoverStatesData::create(data::PlayObjectData* playObjectData) {
    return data::finishCreate(new (std::nothrow) ObjectTakeoverStatesData(),
                              [&](ObjectTakeoverStatesData* r) { return r->init(playObjectData); });
}

bool ObjectTakeoverStatesData::init(data::PlayObjectData* playObjectData) {
    setPlayObjectData(playObjectData);
    return true;
}

} // namespace rimo
