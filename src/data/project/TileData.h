// The settings of one tile of a tileset: its group, what it does to the objects on it, its animation, and
// its gimmick (a trigger with conditions, and the changes it makes when set off).
#pragma once

#include "base/Array.h"
#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/SwitchVariableAssignData.h"
#include "data/project/SwitchVariableConditionData.h"

namespace rimo::data {

// One frame of a tile's animation: the tile (column, row in the tileset) shown for frame300 (1/300 s).
class TileAnimationData : public cocos2d::Ref {
public:
    // From [x, y, frame300]; null (and a line in the log) for anything shorter.
    static TileAnimationData* create(const JsonValue& json);

    RIMO_PROPERTY(int, x, X)
    RIMO_PROPERTY(int, y, Y)
    RIMO_PROPERTY(int, frame300, Frame300)

protected:
    TileAnimationData() = default;
    virtual bool init(const JsonReader& json);
};

// A switch or variable condition of a tile gimmick (the keys of the project's general condition record).
class TileSwitchVariableConditionData : public cocos2d::Ref {
public:
    // -1 the object type's single instance, -2 every instance, a positive value one instance id.
    enum class EnumQualifierType : int { Single = -1, All = -2 };
    using EnumCompareValueType = SwitchVariableConditionData::EnumCompareValueType;

    static TileSwitchVariableConditionData* create(const JsonValue& json);

    RIMO_PROPERTY(bool, swtch, Swtch)
    RIMO_PROPERTY(int, switchObjectId, SwitchObjectId)
    RIMO_PROPERTY(int, switchId, SwitchId)
    RIMO_PROPERTY(EnumQualifierType, switchQualifierId, SwitchQualifierId)
    RIMO_PROPERTY(int, switchValue, SwitchValue)
    RIMO_PROPERTY(int, variableObjectId, VariableObjectId)
    RIMO_PROPERTY(int, variableId, VariableId)
    RIMO_PROPERTY(EnumQualifierType, variableQualifierId, VariableQualifierId)
    RIMO_PROPERTY(int, compareOperator, CompareOperator)
    RIMO_PROPERTY(EnumCompareValueType, compareValueType, CompareValueType)
    RIMO_PROPERTY(double, comparedValue, ComparedValue)
    RIMO_PROPERTY(int, comparedVariableObjectId, ComparedVariableObjectId)
    RIMO_PROPERTY(int, comparedVariableId, ComparedVariableId)
    RIMO_PROPERTY(EnumQualifierType, comparedVariableQualifierId, ComparedVariableQualifierId)

protected:
    TileSwitchVariableConditionData() = default;
    virtual bool init(const JsonReader& json);
};

// A switch or variable change of a tile gimmick (the keys of the project's general assignment record; the
// script is the JavaScript form when the author wrote CoffeeScript).
class TileSwitchVariableAssignData : public cocos2d::Ref {
public:
    using EnumQualifierType = TileSwitchVariableConditionData::EnumQualifierType;
    using EnumVariableAssignOperatorType = SwitchVariableAssignData::EnumVariavleAssignValue;

    static TileSwitchVariableAssignData* create(const JsonValue& json);

    RIMO_PROPERTY(bool, swtch, Swtch)
    RIMO_PROPERTY(int, switchObjectId, SwitchObjectId)
    RIMO_PROPERTY(EnumQualifierType, switchQualifierId, SwitchQualifierId)
    RIMO_PROPERTY(int, switchId, SwitchId)
    RIMO_PROPERTY(int, switchValue, SwitchValue)
    RIMO_PROPERTY(int, variableObjectId, VariableObjectId)
    RIMO_PROPERTY(int, variableId, VariableId)
    RIMO_PROPERTY(EnumQualifierType, variableQualifierId, VariableQualifierId)
    RIMO_PROPERTY(int, variableAssignValueType, VariableAssignValueType)
    RIMO_PROPERTY(EnumVariableAssignOperatorType, variableAssignOperator, VariableAssignOperator)
    RIMO_PROPERTY(double, assignValue, AssignValue)
    RIMO_PROPERTY(int, assignVariableObjectId, AssignVariableObjectId)
    RIMO_PROPERTY(int, assignVariableId, AssignVariableId)
    RIMO_PROPERTY(EnumQualifierType, assignVariableQualifierId, AssignVariableQualifierId)
    RIMO_PROPERTY(int, randomMin, RandomMin)
    RIMO_PROPERTY(int, randomMax, RandomMax)
    RIMO_PROPERTY(cocos2d::__String*, assignScript, AssignScript)
    RIMO_TEXT_CHARS(assignScript, AssignScript)

protected:
    TileSwitchVariableAssignData() = default;
    virtual bool init(const JsonReader& json);
};

class TileData : public cocos2d::Ref {
public:
    static TileData* create(const JsonValue& json);

    RIMO_PROPERTY(int, conditionType, ConditionType)
    // The tile group, 0 to 31.
    RIMO_PROPERTY(int, group, Group)
    RIMO_PROPERTY(int, targetObjectGroupBit, TargetObjectGroupBit)
    RIMO_PROPERTY(bool, areaAttributeFlag, AreaAttributeFlag)
    RIMO_PROPERTY(int, areaAttribute, AreaAttribute)
    RIMO_PROPERTY(bool, moveSpeedChanged, MoveSpeedChanged)
    RIMO_PROPERTY(double, moveSpeedChange, MoveSpeedChange)
    RIMO_PROPERTY(bool, jumpChanged, JumpChanged)
    RIMO_PROPERTY(double, jumpChange, JumpChange)
    RIMO_PROPERTY(bool, moveXFlag, MoveXFlag)
    RIMO_PROPERTY(double, moveX, MoveX)
    RIMO_PROPERTY(bool, moveYFlag, MoveYFlag)
    RIMO_PROPERTY(double, moveY, MoveY)
    RIMO_PROPERTY(bool, slipChanged, SlipChanged)
    RIMO_PROPERTY(double, slipChange, SlipChange)
    RIMO_PROPERTY(bool, getDead, GetDead)
    RIMO_PROPERTY(bool, hpChanged, HpChanged)
    RIMO_PROPERTY(double, hpChange, HpChange)
    RIMO_PROPERTY(bool, gravityEffectChanged, GravityEffectChanged)
    RIMO_PROPERTY(double, gravityEffectChange, GravityEffectChange)
    RIMO_PROPERTY(int, a, A)
    RIMO_PROPERTY(int, r, R)
    RIMO_PROPERTY(int, g, G)
    RIMO_PROPERTY(int, b, B)
    RIMO_PROPERTY(double, physicsRepulsion, PhysicsRepulsion)
    RIMO_PROPERTY(double, physicsFriction, PhysicsFriction)
    // TileAnimationData in play order; null when the tile is not animated.
    RIMO_PROPERTY(cocos2d::__Array*, tileAnimationData, TileAnimationData)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    RIMO_PROPERTY(cocos2d::__String*, gimmickDescription, GimmickDescription)
    RIMO_PROPERTY(int, playerMoveType, PlayerMoveType)
    RIMO_PROPERTY(bool, tileAttackAreaTouched, TileAttackAreaTouched)
    RIMO_PROPERTY(bool, timePassed, TimePassed)
    RIMO_PROPERTY(int, passedTime, PassedTime)
    RIMO_PROPERTY(bool, switchVariableCondition, SwitchVariableCondition)
    // TileSwitchVariableConditionData; null unless switchVariableCondition is set and the file lists them.
    RIMO_PROPERTY(cocos2d::__Array*, switchVariableConditionList, SwitchVariableConditionList)
    RIMO_PROPERTY(int, gimmickTargetObjectGroupBit, GimmickTargetObjectGroupBit)
    RIMO_PROPERTY(int, changeTileType, ChangeTileType)
    RIMO_PROPERTY(int, changeTileX, ChangeTileX)
    RIMO_PROPERTY(int, changeTileY, ChangeTileY)
    RIMO_PROPERTY(bool, playSe, PlaySe)
    RIMO_PROPERTY(int, playSeId, PlaySeId)
    RIMO_PROPERTY(bool, appearObject, AppearObject)
    RIMO_PROPERTY(int, appearObjectId, AppearObjectId)
    RIMO_PROPERTY(bool, showEffect, ShowEffect)
    RIMO_PROPERTY(int, showEffectId, ShowEffectId)
    RIMO_PROPERTY(bool, showParticle, ShowParticle)
    RIMO_PROPERTY(int, showParticleId, ShowParticleId)
    // 1 when the gimmick changes switches and variables, else 0.
    RIMO_PROPERTY(int, switchVariableAssign, SwitchVariableAssign)
    // TileSwitchVariableAssignData; null unless switchVariableAssign is 1 and the file lists them.
    RIMO_PROPERTY(cocos2d::__Array*, switchVariableAssignList, SwitchVariableAssignList)
    RIMO_PROPERTY(cocos2d::__String*, gimmickMemo, GimmickMemo)
    RIMO_TEXT_CHARS(memo, Memo)
    RIMO_TEXT_CHARS(gimmickDescription, GimmickDescription)
    RIMO_TEXT_CHARS(gimmickMemo, GimmickMemo)

public:
    // 1 shifted left by the group (modulo 32).
    int getGroupBit() const;
    // The length of one animation cycle in 1/300 s; 0 without animation.
    int getTileAnimationMaxFrame300() const;

protected:
    TileData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
