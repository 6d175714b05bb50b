/*
 * Attaches an object to a base and keeps it there until it is unconnected. init checks the base's
 * setting, creates the object at the computed place, hands it to the base's layer and registers it
 * with the base. From then on update either lets the parent link carry the object, refreshing only
 * its offset and drawing order, or puts it back on the base after its own update. unconnect undoes
 * the registration, after which update is that of a plain object.
 */
#include "object/ConnectObject.h"

#include <new>
#include <set>
#include <utility>

#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "data/project/TimelineInfoData.h"
#include "geometry/Helpers.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using cocos2d::Vec2;
using Setting = rimo::data::ObjectConnectSettingData;

namespace rimo {

namespace {

// Position types of a setting; with any other value connectPosition starts from the base's own
// position.
constexpr int kPositionCentre = 0;
constexpr int kPositionFoot = 1;
constexpr int kPositionConnection = 2;

// A fault of a connect setting is reported once per type and setting, not at every switch check.
bool firstReport(int typeId, int settingId) {
    static std::set<std::pair<int, int>> reported;
    // insert reports true only for a pair not seen before, and the set lasts for the whole run of
    // the program.
    return reported.insert({typeId, settingId}).second;
}

// Whether base, or an object it is connected to further up, is of the type: a type that carried itself,
// directly or through the objects it carries, would make objects without end.
bool carriesType(Object* base, int typeId) {
    // The base itself is tested first, so a type naming itself is refused. If type 5 carries type
    // 7 and 7 names 5, the walk from 7 reaches 5 and stops the chain. It ends at the first object
    // that has no connect base.
    for (Object* up = base; up;) {
        if (static_cast<int>(up->getObjectData()->getId()) == typeId) return true;
        auto* connected = dynamic_cast<ConnectObject*>(up);
        up = connected ? connected->getConnectBaseObject() : nullptr;
    }
    return false;
}

} // namespace

ConnectObject::CreateFunc ConnectObject::create = &ConnectObject::_create;

ConnectObject::ConnectObject() {
    // -1 stands for no connection area; init replaces it only for the connection position type.
    _connectionId.set(-1);
}

ConnectObject* ConnectObject::_create(Object* base, int settingId) {
    return data::finishCreate(new (std::nothrow) ConnectObject(),
                              [&](ConnectObject* object) { return object->init(base, settingId); });
}

Vec2 ConnectObject::signedAdjust(const Setting* setting, int dispDirection) {
    const Vec2 facing = getVectorFromDirection(dispDirection);
    // A facing component of 0 leaves the sign alone: an adjustment of (8, 4) with the facing's x
    // below 0 and its y at 0 becomes (-8, 4).
    return Vec2(static_cast<float>(facing.x < 0 ? -setting->getAdjustX() : setting->getAdjustX()),
                static_cast<float>(facing.y < 0 ? -setting->getAdjustY() : setting->getAdjustY()));
}

Vec2 ConnectObject::connectPosition(const Setting* setting, Object* base) {
    Vec2 p = base->getPosition();
    switch (static_cast<int>(setting->getPositionType())) {
    case kPositionCentre:
        p = base->getCenterPosition();
        break;
    case kPositionFoot:
        p = base->getFootPosition();
        break;
    case kPositionConnection: {
        // The centre is the fallback when the id is not above 0 or the base's timeline gives no
        // such area at the moment.
        p = base->getCenterPosition();
        Vertex4 area;
        if (setting->getConnectionId() > 0 &&
            base->getTimeline(static_cast<int>(data::TimelineInfoData::EnumTimelineType::Connection),
                              setting->getConnectionId(), area))
            p = Scene::getPositionSceneFromCocos2d(area[0], base->getSceneData());
        break;
    }
    default:
        break;
    }
    return p + signedAdjust(setting, base->getDispDirection());
}

Vec2 ConnectObject::getConnectPosition() const {
    Object* base = getConnectBaseObject();
    Setting* setting = getObjectConnectSettingData();
    return base && setting ? connectPosition(setting, base) : Vec2::ZERO;
}

bool ConnectObject::init(Object* base, int settingId) {
    SceneLayer* layer = base ? base->getSceneLayer() : nullptr;
    Scene* scene = layer ? layer->getScene() : nullptr;
    if (!scene) return false;
    data::ObjectData* baseType = base->getObjectData();
    cocos2d::__Dictionary* settings = baseType->getConnectSettingList();
    auto* setting = settings ? dynamic_cast<Setting*>(settings->objectForKey(settingId)) : nullptr;
    if (!setting) return false;
    setObjectConnectSettingData(setting);
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const int typeId = static_cast<int>(baseType->getId());
    // The existence of the type is checked before anything is created, so a bad setting leaves
    // base and layer untouched.
    if (!project || !project->getObjectData(setting->getObjectId())) {
        if (firstReport(typeId, settingId))
            GameManager::actionLog(true, "Object type %d: connect setting %d names no object type %d.", typeId,
                                   settingId, setting->getObjectId());
        return false;
    }
    if (carriesType(base, setting->getObjectId())) {
        if (firstReport(typeId, settingId))
            GameManager::actionLog(true, "Object type %d: connect setting %d would carry type %d inside itself.",
                                   typeId, settingId, setting->getObjectId());
        return false;
    }
    const Vec2 p = connectPosition(setting, base);
    int d = base->getDispDirection();
    // A base without a display direction (0 or less) has one worked out, but only if the setting
    // passes the direction on.
    if (setting->getSetDirectionToConnectObjectDirection() && d <= 0) d = base->calcDispDirection(nullptr);
    if (!Object::init(layer, setting->getObjectId(), -1, p, Vec2(1, 1), 0.0f, d, -1, -1, -1)) return false;
    if (d > 0 && static_cast<int>(getObjectData()->getFollowType()) == 0 && getObjectMovement())
        getObjectMovement()->setDirection(Vec2::ZERO);
    setConnectBaseObject(base);
    // Broad phase, object id, instance id and count, layer id; then the layer takes the object in.
    initialize(scene, layer);
    // Comes before the reordering below, which is skipped while the object has no parent node.
    layer->addObject(this);
    // Taken once; later drawing order is worked out from this value, not from the base's current
    // z-order.
    _basePriority = base->getLocalZOrder();
    setConnectionId(static_cast<int>(setting->getPositionType()) == kPositionConnection ? setting->getConnectionId()
                                                                                         : -1);
    // A child gets only the mirrored adjustment and the connection id, not the scene position
    // computed above.
    if (setting->getChildObject())
        base->addChildObject(this, signedAdjust(setting, base->getDispDirection()), getConnectionId());
    if (setting->getLowerPriority() && getParent()) getParent()->reorderChild(this, _basePriority - 1);
    base->addConnectObjectDispPriority(this, setting->getLowerPriority());
    // Set last, so an update takes the connected paths only after base, setting and priority are
    // in place.
    _connected = true;
    return true;
}

void ConnectObject::update(float dt) {
    if (!_connected) {
        Object::update(dt);
        return;
    }
    Setting* setting = getObjectConnectSettingData();
    if (Object* parent = getOwnParentObject()) {
        if (!setting->getLowerPriority()) {
            // One step behind while the parent's area is marked as back side: a base priority of
            // 10 gives 9, otherwise 10. An object with lower priority keeps the order init gave
            // it.
            const int target = _basePriority - (parent->getAreaBackSide(getConnectionId()) ? 1 : 0);
            if (getLocalZOrder() != target && getParent()) getParent()->reorderChild(this, target);
        }
        Object::update(dt);
        // The update may have ended the connection (the object removed itself, or its base went).
        if (Object* stillParent = getOwnParentObject())
            setParentFollowPosOffset(signedAdjust(setting, stillParent->getDispDirection()));
        return;
    }
    Object::update(dt);
    // Placed after its own update, so the base's position wins over any movement of its own. The
    // flag is tested again because that update may have unconnected the object.
    if (_connected && getConnectBaseObject()) setPosition(getConnectPosition());
}

void ConnectObject::unconnect() {
    // Cleared first, so an update in progress sees the end of the connection when it tests the
    // flag again.
    _connected = false;
    Object* base = getConnectBaseObject();
    if (base) {
        if (cocos2d::__Array* children = base->getChildrenObjectList()) children->removeObject(this);
        base->removeConnectObjectDispPriority(this);
    }
    changeParentObject(nullptr, Vec2::ZERO, -1);
    // Cleared last, as the steps above still need the base. A second call finds no base and skips
    // the list removals.
    setConnectBaseObject(nullptr);
}

} // namespace rimo
