// One input condition of a link: an operation key or a set of directions and how it must act. Conditions
// whose condAnd is set are joined with the next one into a group; the groups of a link are alternatives.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectInputConditionData : public cocos2d::Ref {
public:
    // How the key or direction must act; any other value never holds.
    enum class EnumTriggerType : int { Pressed = 0, Triggered = 1, Released = 2, Releasing = 3, None = 4 };
    // Where the directions are read from: the direction keys, the left stick or the right stick.
    enum class EnumDirectionInputType : int { DirectionKeys = 0, LeftStick = 1, RightStick = 2 };

    // Null (and a line in the log) when any member is missing.
    static ObjectInputConditionData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(int, operationKeyId, OperationKeyId)
    RIMO_PROPERTY(EnumTriggerType, triggerType, TriggerType)
    RIMO_PROPERTY(bool, condAnd, CondAnd)
    // Direction n sets bit n.
    RIMO_PROPERTY(unsigned int, directionBit, DirectionBit)
    RIMO_PROPERTY(EnumDirectionInputType, directionInputType, DirectionInputType)
    // True tests operationKeyId, false the directions.
    RIMO_PROPERTY(bool, useKey, UseKey)

protected:
    ObjectInputConditionData();
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
