#include "collision/ObjectCollision.h"

#include "data/object/ObjectData.h"
#include "object/Object.h"

using cocos2d::__Array;

namespace rimo {

namespace {

void addOnce(__Array* list, Object* object) {
    if (list && object && !list->containsObject(object)) list->addObject(object);
}

void removeIfThere(__Array* list, Object* object) {
    if (list && object) list->removeObject(object);
}

} // namespace

// ---- ObjectWallIntersectTemp

ObjectCollision::ObjectWallIntersectTemp* ObjectCollision::ObjectWallIntersectTemp::create(Object* object,
                                                                                         __Array* list) {
    auto* temp = new (std::nothrow) ObjectWallIntersectTemp();
    if (temp && temp->init(object, list)) {
        temp->autorelease();
        return temp;
    }
    delete temp;
    return nullptr;
}

ObjectCollision::ObjectWallIntersectTemp::~ObjectWallIntersectTemp() {
    if (_object) _object->release();
}

bool ObjectCollision::ObjectWallIntersectTemp::init(Object* object, __Array* list) {
    if (object) object->retain();
    if (_object) _object->release();
    _object = object;
    setWallIntersectList(list);
    return true;
}

// ---- SlopeCheckRect

ObjectCollision::SlopeCheckRect* ObjectCollision::SlopeCheckRect::create() {
    auto* record = new (std::nothrow) SlopeCheckRect();
    if (record && record->init()) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

bool ObjectCollision::SlopeCheckRect::init() {
    _rect = cocos2d::Rect(0, 0, 0, 0);
    _pointList.clear();
    return true;
}

void ObjectCollision::SlopeCheckRect::setWallHitInfoList(cocos2d::Rect& rect, const std::vector<WallHitInfo>& list,
                                                         const cocos2d::Vec2& move) {
    _rect = cocos2d::Rect(0, 0, 0, 0);
    _pointList.clear();
    for (const WallHitInfo& info : list) {
        cocos2d::Rect r(info.boundMin, cocos2d::Size(info.boundMax - info.boundMin));
        r.origin += move;
        if (r.getMaxY() > rect.getMaxY()) rect.size.height += r.getMaxY() - rect.getMaxY();
    }
    _rect = rect;
    for (const WallHitInfo& info : list) _pointList.push_back(info.boundMin - _rect.origin + move);
}

// ---- ObjectCollision

ObjectCollision* ObjectCollision::create(Object* owner) {
    auto* component = new (std::nothrow) ObjectCollision();
    if (component && component->init(owner)) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool ObjectCollision::init(Object* owner) {
    _owner = owner;
    setReturnedPos(cocos2d::Vec2::ZERO);
    setBuriedInWallFlag(false);
    setObjectList(__Array::create());
    setHitObjectList(__Array::create());
    setWallObjectList(__Array::create());
    setPortalList(__Array::create());
    setSlopeCheckRect(SlopeCheckRect::create());
    setLeftWallObjectList(__Array::create());
    setRightWallObjectList(__Array::create());
    setUpWallObjectList(__Array::create());
    setDownWallObjectList(__Array::create());
    setWallHitInfoGroup(WallHitInfoGroup::create(owner));
    setOldWallHitInfoGroup(WallHitInfoGroup::create(owner));
    return getObjectList() && getPortalList();
}

void ObjectCollision::reset() {
    if (getWallHitInfoGroup()) getWallHitInfoGroup()->remove();
    setReturnedPos(cocos2d::Vec2::ZERO);
    setBuriedInWallFlag(false);
    for (__Array* list : {getLeftWallObjectList(), getRightWallObjectList(), getUpWallObjectList(),
                          getDownWallObjectList(), getObjectList(), getHitObjectList(), getWallObjectList()})
        if (list) list->removeAllObjects();
}

void ObjectCollision::addObject(Object* object) { addOnce(getObjectList(), object); }
void ObjectCollision::addHitObject(Object* object) { addOnce(getHitObjectList(), object); }
void ObjectCollision::addWallObject(Object* object) { addOnce(getWallObjectList(), object); }
void ObjectCollision::removeObject(Object* object) { removeIfThere(getObjectList(), object); }
void ObjectCollision::removeHitObject(Object* object) { removeIfThere(getHitObjectList(), object); }
void ObjectCollision::removeWallObject(Object* object) { removeIfThere(getWallObjectList(), object); }

void ObjectCollision::updateWallHitInfoGroup() {
    WallHitInfoGroup* group = getWallHitInfoGroup();
    if (!group || !_owner) return;
    group->remove();
    std::vector<Vertex4> quads;
    _owner->getTimelineList(0, quads);
    group->addWallHitInfo(quads);
}

void ObjectCollision::lateUpdateWallHitInfoGroup() {
    if (!_owner) return;
    std::vector<Vertex4> quads;
    const data::ObjectData* data = _owner->getObjectData();
    if (data && (data->getCollideWithObjectGroupBit() != 0 || data->getCollideWithTileGroupBit() != 0)) {
        // The layer refreshed the area caches after the objects' updates; an object without one (not
        // yet in a layer's pass) computes its quads.
        if (!_owner->getWallVertListCache().empty()) quads = _owner->getWallVertListCache();
        else _owner->getTimelineList(0, quads);
    }
    for (WallHitInfoGroup* group : {getWallHitInfoGroup(), getOldWallHitInfoGroup()}) {
        if (!group) continue;
        group->remove();
        group->addWallHitInfo(quads);
    }
}

} // namespace rimo
