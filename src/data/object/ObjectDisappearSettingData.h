// What happens when an object of the type disappears: it may lower the hit points of other objects, and it
// runs a list of commands.
#pragma once

#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectDisappearSettingData : public cocos2d::Ref {
public:
    // Integer codes as the project file stores them; the objects' runtime interprets them.
    enum EnumTargetObjectType : int {};
    enum EnumDamageRange : int {};

    // Null (and a line in the log) when one of the members before the command list is missing.
    static ObjectDisappearSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(bool, otherObjectDecrementHp, OtherObjectDecrementHp)
    RIMO_PROPERTY(int, decrement, Decrement)
    RIMO_PROPERTY(EnumTargetObjectType, targetObjectType, TargetObjectType)
    RIMO_PROPERTY(int, targetObjectGroup, TargetObjectGroup)
    RIMO_PROPERTY(int, targetObjectId, TargetObjectId)
    RIMO_PROPERTY(EnumDamageRange, damageRange, DamageRange)
    RIMO_PROPERTY(int, cameraRangeAdjust, CameraRangeAdjust)
    // ObjectCommandData by command id, in the order they run.
    RIMO_PROPERTY(cocos2d::__Dictionary*, objCommandList, ObjCommandList)

protected:
    ObjectDisappearSettingData();
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
