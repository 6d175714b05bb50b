// Where and how a placed object first stood, kept so that it can reappear after it was removed.
#pragma once

#include "data/Record.h"
#include "math/Vec2.h"

namespace rimo::data {

class ObjectReappearData : public cocos2d::Ref {
public:
    static ObjectReappearData* create();

    RIMO_PROPERTY(int, sceneId, SceneId)
    // The placed part.
    RIMO_PROPERTY(unsigned int, scenePartsId, ScenePartsId)
    RIMO_PROPERTY(int, sceneLayerId, SceneLayerId)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(int, initialActionId, InitialActionId)
    RIMO_PROPERTY(cocos2d::Vec2, initialPosition, InitialPosition)
    RIMO_PROPERTY(cocos2d::Vec2, initialScale, InitialScale)
    RIMO_PROPERTY(float, initialRotation, InitialRotation)
    RIMO_PROPERTY(int, initialMoveDirectionId, InitialMoveDirectionId)
    // The start position has been outside the camera's range since the object was removed.
    RIMO_PROPERTY(bool, reappearFlag, ReappearFlag)

protected:
    ObjectReappearData();
    virtual bool init() { return true; }
};

} // namespace rimo::data
