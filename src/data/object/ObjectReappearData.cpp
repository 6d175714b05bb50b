/*
 * Makes an empty reappearance record, with no JSON involved; the caller fills it through the
 * setters.
 */
#include "data/object/ObjectReappearData.h"

namespace rimo::data {

ObjectReappearData::ObjectReappearData() {
    _sceneId.set(-1);
    _sceneLayerId.set(-1);
    _objectId.set(-1);
    _initialActionId.set(-1);
    // A scale of 1 leaves the size unchanged, whereas 0 would shrink the object to nothing.
    _initialScale.set(cocos2d::Vec2(1.0f, 1.0f));
}

ObjectReappearData* ObjectReappearData::create() {
    return finishCreate(new (std::nothrow) ObjectReappearData(),
                        [](ObjectReappearData* r) { return r->init(); });
}

} // namespace rimo::data
