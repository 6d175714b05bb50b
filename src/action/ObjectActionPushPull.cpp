// Commands that move objects by force from the acting object: push/pull (5) gives every target inside an
// area in front of the acting object a forced move of effectValue pixels along the effect direction, and
// back-and-forth (39) steers the acting object forward, back and round.
//
// The area and the pushes are worked out in engine coordinates (y up). Record angles are degrees clockwise
// from up; the polygon shapes take degrees counter-clockwise from the positive x axis, so an angle a becomes
// 90 - a. Directions are keypad directions.
#include <cmath>

#include "action/ObjectAction.h"
#include "base/RefPtr.h"
#include "collision/PolygonShape.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"

using namespace cocos2d;

namespace rimo {

namespace {

using PushPull = data::ObjectCommandObjectPushPullData;

constexpr unsigned kFanSegments = 32;

// The first corner of connection area id of the object's current frame, as the timeline gives it.
bool connectionPoint(const Object* object, int id, Vec2& out) {
    Vertex4 area;
    if (!object->getTimeline(3, id, area)) return false;
    out = area[0];
    return true;
}

// The degrees, clockwise from up, of a display direction's vector.
float clockwiseDegreesOf(int direction) {
    const Vec2 v = getVectorFromDirection(direction);
    if (v == Vec2::ZERO) return 0.0f;
    float d = -std::atan2(Vec2(0, 1).cross(v), Vec2(0, 1).dot(v)) * 57.29578f;
    if (d < 0.0f) d += 360.0f;
    return d;
}

} // namespace

bool ObjectAction::execActionObjectPushPull(PushPull* command) {
    if (!command || !_object) return false;
    Scene* scene = getScene();
    RefPtr<__Array> targets = getTargetObjectsByTargetting(
        command->getTargettingType(), command->getTargetObjectGroup(), command->getTargetObjectId(),
        command->getTargetQualifierId(), command->getExcludeObjectGroupBit(), false);

    Vec2 base = Scene::getPositionCocos2dFromScene(_object->getCenterPosition(), scene);
    if (command->getEffectRangeBaseConnect() && command->getEffectRangeBaseConnectId() != -1 &&
        !connectionPoint(_object, command->getEffectRangeBaseConnectId(), base))
        return false;

    const float areaAngle = command->getDirectionType() == PushPull::kDirectionAngle
                                ? 90.0f - static_cast<float>(command->getAngle())
                                : 90.0f - clockwiseDegreesOf(_object->getDispDirection());
    const bool rectangle = command->getRectangle();
    const float length = static_cast<float>(rectangle ? command->getRectangleDistance() : command->getCircleDistance());
    RefPtr<PolygonShape> area =
        rectangle ? PolygonShape::createRectangleCenterPoint(
                        base, Size(length, static_cast<float>(command->getRectangleHeight())),
                        Vec2(0.0f, static_cast<float>(command->getRectangleHeight()) * 0.5f), areaAngle)
                  : PolygonShape::createFan(base, length, areaAngle, static_cast<float>(command->getArcAngle()),
                                            kFanSegments);
    if (!area) return false;

    Ref* item = nullptr;
    CCARRAY_FOREACH(targets.get(), item) {
        auto* target = static_cast<Object*>(item);
        if (target == _object) continue;
        Vec2 connection;
        const bool hasConnection = connectionPoint(_object, command->getConnectId(), connection);
        if (command->getDirectionType() == PushPull::kDirectionConnect && !hasConnection) return false;
        const Vec2 centre = Scene::getPositionCocos2dFromScene(target->getCenterPosition(), scene);
        Vec2 direction;
        switch (command->getEffectDirectionType()) {
        case PushPull::kEffectDirectionAngle: direction = getVectorFromDegree(command->getEffectDirection()); break;
        case PushPull::kEffectDirectionDisplay: direction = getVectorFromDirection(_object->getDispDirection()); break;
        case PushPull::kEffectDirectionConnect:
            if (!hasConnection) return false;
            direction = (centre - connection).getNormalized();
            break;
        default: break;
        }
        const Rect box = Scene::getRectCocos2dFromScene(target->getRect(), scene);
        RefPtr<PolygonShape> shape = PolygonShape::createRectangle(box, 0.0f);
        if (!shape) continue;
        const bool inside = rectangle ? PolygonShape::intersectsPolygonShape(area.get(), shape.get())
                                      : PolygonShape::intersectsFunPolygonShape(area.get(), shape.get());
        if (!inside) continue;
        auto strength = static_cast<float>(command->getEffectValue());
        if (command->getDistanceEffect()) {
            const double near = command->getNearValue(), far = command->getFarValue();
            const double d = std::min<double>(length, base.distance(centre));
            // An area of no length has only its base point: the near value.
            const double factor = near == far ? far : length > 0.0f ? (far * d + near * (length - d)) / length : near;
            strength = static_cast<float>(factor * 0.01 * strength);
        }
        if (ObjectMovement* movement = target->getObjectMovement())
            movement->startForceMovePushPull(centre, centre + direction * strength);
    }
    return !command->getOneTimeEffect();
}

void ObjectAction::execActionForthBackMoveTurn(data::ObjectCommandForthBackMoveTurnData* command) {
    if (!command || !_object) return;
    const int a = command->getInputDirection();
    _object->setInputDirectionId(a);
    _object->setMoveDirection(a);
    if (ObjectMovement* movement = _object->getObjectMovement()) movement->setInputDirection(getVectorFromDirection(a));
    if (command->getDirectionId() == -2) _object->playAction(getId(), _object->getDispDirection(), -1);
    else _object->playAction(getId(), -1, command->getDirectionId());
}

} // namespace rimo
