// An object whose states pass to the next scene: where it was placed, its action, direction and position,
// and its play record itself (shared, not copied), so that its switches and variables carry on when the
// same placed part makes it again.
#pragma once

#include "data/Record.h"
#include "data/object/PlayObjectData.h"
#include "math/Vec2.h"

namespace rimo {

class Object;

class ObjectTakeoverStatesData : public cocos2d::Ref {
public:
    // A record holding only the play record; the loader of a save sets the rest through the setters.
    static ObjectTakeoverStatesData* create(data::PlayObjectData* playObjectData);
    // A record of a running placed object (built with the object runtime); null for an object that was
    // not placed in its scene.
    static ObjectTakeoverStatesData* create(Object* object);

    RIMO_PROPERTY(int, sceneId, SceneId)
    RIMO_PROPERTY(int, sceneLayerId, SceneLayerId)
    // The placed part the object came from; all bits set for none.
    RIMO_PROPERTY(unsigned int, scenePartsId, ScenePartsId)
    // The object type.
    RIMO_PROPERTY(int, objectId, ObjectId)
    // The object's action; -1 none.
    RIMO_PROPERTY(int, actionNo, ActionNo)
    // The direction record of the current animation direction; -1 none.
    RIMO_PROPERTY(int, directionNo, DirectionNo)
    RIMO_PROPERTY(cocos2d::Vec2, position, Position)
    RIMO_PROPERTY(int, dispDirection, DispDirection)
    RIMO_PROPERTY(data::PlayObjectData*, playObjectData, PlayObjectData)

protected:
    ObjectTakeoverStatesData();
    virtual bool init(data::PlayObjectData* playObjectData);
    virtual bool init(Object* object);
};

} // namespace rimo
