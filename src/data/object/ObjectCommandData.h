// The commands of an object's action program: a base record with the fields every command has, and one
// record class per command type holding its parameters. Records come from the command lists of the
// project file and, for most types, from the parameter object of a script call; both forms go through
// one reader per class (see PropertySource.h). Times whose names end in 300 are in 1/300 s.
//
// Object ids used by the parameters: 0 the project's common switches and variables, n > 0 an object type,
// -2 the object running the command, -3 every object but that one, -5 the objects it has locked, -1 none.
// Object groups: bit n of a group mask is group n (group 0 players, group 1 enemies).
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/object/FilterEffect.h"
#include "data/object/PropertySource.h"

namespace rimo::data {

class ObjectCommandData : public cocos2d::Ref {
public:
    enum EnumObjCommandType : int {
        kCommandTemplateMove = 0,
        kCommandObjectLock = 1,
        kCommandObjectCreate = 2,
        kCommandObjectChange = 3,
        kCommandObjectMove = 4,
        kCommandObjectPushPull = 5,
        kCommandParentChildChange = 6,
        kCommandLayerMove = 7,
        kCommandAttackSetting = 8,
        kCommandBulletFire = 9,
        kCommandDisappear = 10,
        kCommandDisappearObjectRecover = 11,
        kCommandDisable = 12,
        kCommandDisableObjectEnable = 13,
        kCommandObjectFilterEffect = 17,
        kCommandObjectFilterEffectRemove = 18,
        kCommandSceneEffect = 19,
        kCommandSceneEffectRemove = 20,
        kCommandSceneGravityChange = 21,
        kCommandSceneRotateFlip = 23,
        kCommandCameraAreaChange = 24,
        kCommandSoundPlay = 25,
        kCommandMessageShow = 26,
        kCommandScrollMessageShow = 27,
        kCommandEffectShow = 28,
        kCommandMovieShow = 29,
        kCommandImageShow = 30,
        kCommandSwitchVariableChange = 31,
        kCommandSwitchVariableReset = 32,
        kCommandGameSpeedChange = 33,
        kCommandWait = 34,
        kCommandSceneTerminate = 35,
        kCommandDirectionMove = 38,
        kCommandForthBackMoveTurn = 39,
        kCommandActionExec = 40,
        kCommandParticleShow = 41,
        kCommandTimer = 42,
        kCommandSceneShake = 43,
        kCommandEffectRemove = 44,
        kCommandParticleRemove = 45,
        kCommandLayerHide = 46,
        kCommandLayerShow = 47,
        kCommandLayerDisable = 48,
        kCommandLayerEnable = 49,
        kCommandScriptEvaluate = 50,
        kCommandSoundStop = 51,
        kCommandMenuShow = 52,
        kCommandMenuHide = 53,
        kCommandDisplayDirectionMove = 54,
        kCommandFileLoad = 55,
        kCommandMax = 56,
        // Codes from here on are plugin commands: plugin (code - 1000) / 100, index (code - 1000) % 100.
        kCommandCustomHead = 1000
    };
    // Which instances of an object type: one of these, or n > 0 the instance with that instance id.
    enum EnumQualifierType : int { kQualifierSingle = -1, kQualifierAll = -2 };

    // The record for an element of a command list, autoreleased; null when its type code has no record
    // class, with one line in the log saying where the command stands, its id, its code and why.
    static ObjectCommandData* create(const JsonValue& json);
    // Lists of commands add no line of their own about a command left out.
    static constexpr bool kLogsWhatItLeavesOut = true;
    // The display name of a type: codes 0 to 55 (empty where the code has no command), and every plugin code.
    static const char* getCommandTypeName(EnumObjCommandType type);

    ObjectCommandData();

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(EnumObjCommandType, commandType, CommandType)
    RIMO_PROPERTY(bool, ignored, Ignored)
    // A placed instance may replace the command by its own command with the same id.
    RIMO_PROPERTY(bool, instanceConfigurable, InstanceConfigurable)

protected:
    // The base fields of a project-file element.
    virtual bool init(const JsonValue& json);
    // The record's own fields; the base has none.
    virtual bool readParameters(const PropertySource&) { return true; }

    // The whole project-file reader: base fields, then the parameters under parameterKey (none when null).
    bool initWithJson(const JsonValue& json, const char* parameterKey);
    // The whole script reader: the type code, then the parameters from the script object.
    bool initWithScript(EnumObjCommandType type, void* context, void* object);
};

// ---------------------------------------------------------------- move and lock

class ObjectCommandTemplateMoveData : public ObjectCommandData {
public:
    enum EnumMoveType : int {
        kMoveTypeHorizontal = 0,
        kMoveTypeVertical = 1,
        kMoveTypeBound = 2,
        kMoveTypeRandom = 3,
        kMoveTypeNearPlayer = 4,
        kMoveTypeApartNearPlayer = 5,
        kMoveTypeStop = 6
    };

    RIMO_JSON_CREATOR(ObjectCommandTemplateMoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandTemplateMoveData)
    RIMO_PROPERTY(EnumMoveType, moveType, MoveType)
    RIMO_PROPERTY(bool, horizontalMoveStartRight, HorizontalMoveStartRight)
    RIMO_PROPERTY(int, horizontalMoveDuration300, HorizontalMoveDuration300)
    RIMO_PROPERTY(bool, horizontalInfinite, HorizontalInfinite)
    RIMO_PROPERTY(bool, verticalMoveStartDown, VerticalMoveStartDown)
    RIMO_PROPERTY(int, verticalMoveDuration300, VerticalMoveDuration300)
    RIMO_PROPERTY(bool, verticalInfinite, VerticalInfinite)
    RIMO_PROPERTY(int, randomMoveDuration300, RandomMoveDuration300)
    RIMO_PROPERTY(int, randomMoveStop300, RandomMoveStop300)
    RIMO_PROPERTY(bool, nearPlayerLockedPlayerPrior, NearPlayerLockedPlayerPrior)
    RIMO_PROPERTY(bool, apartNearPlayerLockedPlayerPrior, ApartNearPlayerLockedPlayerPrior)
    RIMO_PROPERTY(bool, fallFromStep, FallFromStep)
    RIMO_PROPERTY(bool, ignoreOtherObjectWallArea, IgnoreOtherObjectWallArea)
    RIMO_PROPERTY(bool, ignoreWall, IgnoreWall)

private:
    bool readParameters(const PropertySource& in) override;
};

// Locks candidate objects (touching, in the viewport light, on screen, touched by the attack; every object
// when no flag is set), filtered by object group or id and by a switch or variable of each candidate.
class ObjectCommandObjectLockData : public ObjectCommandData {
public:
    enum EnumUseSwitchVariable : int { kUseSwitch = 0, kUseVariable = 1, kUseNone = 2 };
    enum EnumSwitchCondition : int {
        kSwitchConditionOn = 0,
        kSwitchConditionOff = 1,
        kSwitchConditionTurnedOn = 2,
        kSwitchConditionTurnedOff = 3
    };
    enum EnumVariableCompareValueType : int {
        kCompareValueTypeValue = 0,
        kCompareValueTypeVariable = 1,
        kCompareValueTypeNaN = 2
    };

    RIMO_JSON_CREATOR(ObjectCommandObjectLockData)
    RIMO_SCRIPT_CREATOR(ObjectCommandObjectLockData)
    RIMO_PROPERTY(bool, lockTouchedObject, LockTouchedObject)
    RIMO_PROPERTY(bool, lockViewportLightObject, LockViewportLightObject)
    RIMO_PROPERTY(bool, lockObjectOnScreen, LockObjectOnScreen)
    RIMO_PROPERTY(bool, lockObjectTouchedByThisObjectAttack, LockObjectTouchedByThisObjectAttack)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(EnumUseSwitchVariable, useType, UseType)
    RIMO_PROPERTY(int, switchId, SwitchId)
    RIMO_PROPERTY(EnumSwitchCondition, switchCondition, SwitchCondition)
    RIMO_PROPERTY(int, variableId, VariableId)
    // 0 <, 1 <=, 2 ==, 3 >=, 4 >, 5 !=.
    RIMO_PROPERTY(int, compareVariableOperator, CompareVariableOperator)
    RIMO_PROPERTY(EnumVariableCompareValueType, compareValueType, CompareValueType)
    RIMO_PROPERTY(double, compareValue, CompareValue)
    RIMO_PROPERTY(int, compareVariableObjectId, CompareVariableObjectId)
    RIMO_PROPERTY(int, compareVariableId, CompareVariableId)
    RIMO_PROPERTY(EnumQualifierType, compareVariableQualifierId, CompareVariableQualifierId)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandObjectMoveData : public ObjectCommandData {
public:
    // Along angle by moveDistance, to (posX, posY), or to the centre of object centerObjectId.
    enum EnumMoveType : int { kMoveTypeDirection = 0, kMoveTypePosition = 1, kMoveTypeObjectCenter = 2 };
    // Which objects move: a group, one object type's instances, those touching, those locked.
    enum EnumTargettingType : int {
        kTargettingByGroup = 0,
        kTargettingByObject = 1,
        kTargettingTouched = 2,
        kTargettingLocked = 3
    };

    RIMO_JSON_CREATOR(ObjectCommandObjectMoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandObjectMoveData)
    RIMO_PROPERTY(EnumMoveType, moveType, MoveType)
    RIMO_PROPERTY(double, angle, Angle)
    RIMO_PROPERTY(int, moveDistance, MoveDistance)
    RIMO_PROPERTY(int, posX, PosX)
    RIMO_PROPERTY(int, posY, PosY)
    RIMO_PROPERTY(int, centerObjectId, CenterObjectId)
    RIMO_PROPERTY(EnumQualifierType, centerQualifierId, CenterQualifierId)
    RIMO_PROPERTY(int, centerAdjustX, CenterAdjustX)
    RIMO_PROPERTY(int, centerAdjustY, CenterAdjustY)
    RIMO_PROPERTY(bool, useObjectParameter, UseObjectParameter)
    RIMO_PROPERTY(double, changeMoveSpeed, ChangeMoveSpeed)
    RIMO_PROPERTY(int, moveDuration300, MoveDuration300)
    RIMO_PROPERTY(EnumTargettingType, targettingType, TargettingType)
    RIMO_PROPERTY(int, targetObjectGroup, TargetObjectGroup)
    RIMO_PROPERTY(int, targetObjectId, TargetObjectId)
    RIMO_PROPERTY(EnumQualifierType, targetQualifierId, TargetQualifierId)
    RIMO_PROPERTY(int, excludeObjectGroupBit, ExcludeObjectGroupBit)
    RIMO_PROPERTY(bool, fitDispDirToMoveDir, FitDispDirToMoveDir)
    RIMO_PROPERTY(bool, dispWhileMoving, DispWhileMoving)
    RIMO_PROPERTY(bool, stopActionWhileMoving, StopActionWhileMoving)
    RIMO_PROPERTY(bool, stopAnimWhileMoving, StopAnimWhileMoving)
    RIMO_PROPERTY(bool, finalGridMagnet, FinalGridMagnet)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandObjectPushPullData : public ObjectCommandData {
public:
    // Direction of the push: angle, the display direction, from connection point connectId, from the centre.
    enum EnumDirection : int {
        kDirectionAngle = 0,
        kDirectionDisplay = 1,
        kDirectionConnect = 2,
        kDirectionCenter = 3
    };
    // Direction in which the range extends: effectDirection, the display direction, from connectId.
    enum EnumEffectDirection : int {
        kEffectDirectionAngle = 0,
        kEffectDirectionDisplay = 1,
        kEffectDirectionConnect = 2
    };
    enum EnumTargettingType : int {
        kTargettingByGroup = 0,
        kTargettingByObject = 1,
        kTargettingTouched = 2,
        kTargettingLocked = 3
    };

    RIMO_JSON_CREATOR(ObjectCommandObjectPushPullData)
    RIMO_SCRIPT_CREATOR(ObjectCommandObjectPushPullData)
    RIMO_PROPERTY(EnumDirection, directionType, DirectionType)
    RIMO_PROPERTY(double, angle, Angle)
    RIMO_PROPERTY(bool, rectangle, Rectangle)
    RIMO_PROPERTY(int, rectangleDistance, RectangleDistance)
    RIMO_PROPERTY(int, rectangleHeight, RectangleHeight)
    RIMO_PROPERTY(int, circleDistance, CircleDistance)
    RIMO_PROPERTY(int, arcAngle, ArcAngle)
    RIMO_PROPERTY(bool, effectRangeBaseConnect, EffectRangeBaseConnect)
    RIMO_PROPERTY(int, effectRangeBaseConnectId, EffectRangeBaseConnectId)
    RIMO_PROPERTY(EnumEffectDirection, effectDirectionType, EffectDirectionType)
    RIMO_PROPERTY(double, effectDirection, EffectDirection)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(int, effectValue, EffectValue)
    RIMO_PROPERTY(bool, distanceEffect, DistanceEffect)
    RIMO_PROPERTY(double, nearValue, NearValue)
    RIMO_PROPERTY(double, farValue, FarValue)
    RIMO_PROPERTY(bool, oneTimeEffect, OneTimeEffect)
    RIMO_PROPERTY(EnumTargettingType, targettingType, TargettingType)
    RIMO_PROPERTY(int, targetObjectGroup, TargetObjectGroup)
    RIMO_PROPERTY(int, targetObjectId, TargetObjectId)
    RIMO_PROPERTY(EnumQualifierType, targetQualifierId, TargetQualifierId)
    RIMO_PROPERTY(int, excludeObjectGroupBit, ExcludeObjectGroupBit)

private:
    bool readParameters(const PropertySource& in) override;
};

// Moves the object to the layer whose id is layerIndex + 1; -1 moves nothing.
class ObjectCommandLayerMoveData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandLayerMoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandLayerMoveData)
    RIMO_PROPERTY(int, layerIndex, LayerIndex)

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- creation, change and state

class ObjectCommandObjectCreateData : public ObjectCommandData {
public:
    // At this object, or at each object it has locked.
    enum EnumCreatePosition : int { kCreatePositionSelf = 0, kCreatePositionLockedObject = 1 };

    RIMO_JSON_CREATOR(ObjectCommandObjectCreateData)
    RIMO_SCRIPT_CREATOR(ObjectCommandObjectCreateData)
    // A new record of this type with the base start values, not autoreleased: the caller owns it and sets
    // its fields.
    static ObjectCommandObjectCreateData* createForScript();

    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(EnumCreatePosition, createPosition, CreatePosition)
    RIMO_PROPERTY(bool, useConnect, UseConnect)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(double, probability, Probability)
    RIMO_PROPERTY(bool, childObject, ChildObject)
    RIMO_PROPERTY(bool, useRotation, UseRotation)
    RIMO_PROPERTY(bool, lowerPriority, LowerPriority)
    RIMO_PROPERTY(bool, gridMagnet, GridMagnet)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandObjectChangeData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandObjectChangeData)
    RIMO_SCRIPT_CREATOR(ObjectCommandObjectChangeData)
    RIMO_PROPERTY(int, objectId, ObjectId)
    // 0 at this object, 1 at the object it has locked.
    RIMO_PROPERTY(int, createPosition, CreatePosition)
    RIMO_PROPERTY(bool, useConnect, UseConnect)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(double, probability, Probability)
    RIMO_PROPERTY(bool, takeOverSwitches, TakeOverSwitches)
    RIMO_PROPERTY(bool, takeOverVariables, TakeOverVariables)

private:
    bool readParameters(const PropertySource& in) override;
};

// Read and kept; nothing carries it out.
class ObjectCommandParentChildChangeData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandParentChildChangeData)
    RIMO_PROPERTY(int, relation, Relation)
    RIMO_PROPERTY(int, targettingType, TargettingType)
    RIMO_PROPERTY(int, targetObjectId, TargetObjectId)
    RIMO_PROPERTY(bool, ignorePlayerObject, IgnorePlayerObject)
    RIMO_PROPERTY(bool, ignoreEnemyObject, IgnoreEnemyObject)
    RIMO_PROPERTY(bool, changeTimingPosition, ChangeTimingPosition)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandAttackSettingData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandAttackSettingData)
    RIMO_SCRIPT_CREATOR(ObjectCommandAttackSettingData)
    // Percent of the object type's attack.
    RIMO_PROPERTY(double, attackChange, AttackChange)
    RIMO_PROPERTY(bool, hitObjectFlag, HitObjectFlag)
    RIMO_PROPERTY(int, objectGroupBit, ObjectGroupBit)
    RIMO_PROPERTY(bool, hitTileFlag, HitTileFlag)
    RIMO_PROPERTY(int, tileGroupBit, TileGroupBit)
    // 0 keeps the attribute, 1 takes attributePresetId, 2 takes attributeValue.
    RIMO_PROPERTY(int, attributeType, AttributeType)
    RIMO_PROPERTY(int, attributePresetId, AttributePresetId)
    RIMO_PROPERTY(int, attributeValue, AttributeValue)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandBulletFireData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandBulletFireData)
    RIMO_SCRIPT_CREATOR(ObjectCommandBulletFireData)
    RIMO_PROPERTY(int, bulletId, BulletId)
    RIMO_PROPERTY(int, connectId, ConnectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// Destroys the object that runs it.
class ObjectCommandDisappearData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandDisappearData)
    RIMO_SCRIPT_CREATOR(ObjectCommandDisappearData)
};

// The destroyed instances of object type objectId reappear.
class ObjectCommandDisappearObjectRecoverData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandDisappearObjectRecoverData)
    RIMO_SCRIPT_CREATOR(ObjectCommandDisappearObjectRecoverData)
    ObjectCommandDisappearObjectRecoverData();
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// Disables the object that runs it.
class ObjectCommandDisableData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandDisableData)
    RIMO_SCRIPT_CREATOR(ObjectCommandDisableData)
};

// The disabled instances of object type objectId are enabled again.
class ObjectCommandDisableObjectEnableData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandDisableObjectEnableData)
    RIMO_SCRIPT_CREATOR(ObjectCommandDisableObjectEnableData)
    ObjectCommandDisableObjectEnableData();
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- filters, scene and camera

class ObjectCommandObjectFilterEffectData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandObjectFilterEffectData)
    RIMO_SCRIPT_CREATOR(ObjectCommandObjectFilterEffectData)
    RIMO_PROPERTY(FilterEffect*, filterEffect, FilterEffect)

private:
    bool readParameters(const PropertySource& in) override;
};

// Removes the effect kinds of removeBit (bit n for kind n) from the object, fading over duration300.
class ObjectCommandObjectFilterEffectRemoveData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandObjectFilterEffectRemoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandObjectFilterEffectRemoveData)
    RIMO_PROPERTY(int, removeBit, RemoveBit)
    RIMO_PROPERTY(int, duration300, Duration300)

private:
    bool readParameters(const PropertySource& in) override;
};

// layerIndex: -1 the background and every layer, -2 the background only, n >= 0 the layer with id n + 1.
class ObjectCommandSceneEffectData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandSceneEffectData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSceneEffectData)
    RIMO_PROPERTY(int, layerIndex, LayerIndex)
    RIMO_PROPERTY(FilterEffect*, filterEffect, FilterEffect)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandSceneEffectRemoveData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandSceneEffectRemoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSceneEffectRemoveData)
    RIMO_PROPERTY(int, layerIndex, LayerIndex)
    RIMO_PROPERTY(int, removeBit, RemoveBit)
    RIMO_PROPERTY(int, duration300, Duration300)

private:
    bool readParameters(const PropertySource& in) override;
};

// Gravity in percent of the scene's own, towards direction (degrees clockwise from up).
class ObjectCommandSceneGravityChangeData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandSceneGravityChangeData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSceneGravityChangeData)
    RIMO_PROPERTY(double, gravity, Gravity)
    RIMO_PROPERTY(double, direction, Direction)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, durationUnlimited, DurationUnlimited)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandSceneRotateFlipData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandSceneRotateFlipData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSceneRotateFlipData)
    ObjectCommandSceneRotateFlipData();
    // 0 back to no rotation and no flip, 1 rotate or flip as the other fields say.
    RIMO_PROPERTY(int, type, Type)
    RIMO_PROPERTY(bool, rotationFlag, RotationFlag)
    RIMO_PROPERTY(double, rotation, Rotation)
    RIMO_PROPERTY(bool, absoluteRotation, AbsoluteRotation)
    RIMO_PROPERTY(bool, flipX, FlipX)
    RIMO_PROPERTY(bool, flipY, FlipY)
    RIMO_PROPERTY(int, duration300, Duration300)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandCameraAreaChangeData : public ObjectCommandData {
public:
    enum EnumPosition : int { kPositionTarget = 0 };

    RIMO_JSON_CREATOR(ObjectCommandCameraAreaChangeData)
    RIMO_SCRIPT_CREATOR(ObjectCommandCameraAreaChangeData)
    RIMO_PROPERTY(double, xRate, XRate)
    RIMO_PROPERTY(double, yRate, YRate)
    RIMO_PROPERTY(int, duration300, Duration300)
    // Always 0; neither form reads it.
    RIMO_PROPERTY(EnumPosition, positionType, PositionType)

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- sound and messages

class ObjectCommandSoundPlayData : public ObjectCommandData {
public:
    enum EnumSound : int { kSoundSe = 0, kSoundVoice = 1, kSoundBgm = 2 };

    RIMO_JSON_CREATOR(ObjectCommandSoundPlayData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSoundPlayData)
    ObjectCommandSoundPlayData();
    RIMO_PROPERTY(EnumSound, soundType, SoundType)
    RIMO_PROPERTY(int, seId, SeId)
    RIMO_PROPERTY(int, voiceId, VoiceId)
    RIMO_PROPERTY(int, bgmId, BgmId)
    RIMO_PROPERTY(bool, loop, Loop)
    RIMO_PROPERTY(bool, fadein, Fadein)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(int, volume, Volume)
    RIMO_PROPERTY(int, pan, Pan)
    RIMO_PROPERTY(int, pitch, Pitch)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandMessageShowData : public ObjectCommandData {
public:
    enum EnumWindow : int { kWindowNone = -1, kWindowTemplate = 0, kWindowImage = 1 };
    // 0 black with a white frame, 1 black, anything else white.
    enum EnumWindowTemplate : int {
        kWindowTemplateBlackFrame = 0,
        kWindowTemplateBlack = 1,
        kWindowTemplateWhite = 2
    };
    // At this object, at each object it has locked, at the centre of the screen.
    enum EnumPosition : int { kPositionSelf = 0, kPositionLockedObject = 1, kPositionCenter = 2 };
    enum EnumHorzAlign : int { kHorzAlignLeft = 0, kHorzAlignCenter = 1, kHorzAlignRight = 2 };
    enum EnumVertAlign : int { kVertAlignTop = 0, kVertAlignCenter = 1, kVertAlignBottom = 2 };

    RIMO_JSON_CREATOR(ObjectCommandMessageShowData)
    RIMO_SCRIPT_CREATOR(ObjectCommandMessageShowData)
    // True shows text resource textId, false the value of a variable.
    RIMO_PROPERTY(bool, textFlag, TextFlag)
    RIMO_PROPERTY(int, textId, TextId)
    RIMO_PROPERTY(int, variableObjectId, VariableObjectId)
    RIMO_PROPERTY(EnumQualifierType, variableQualifierId, VariableQualifierId)
    RIMO_PROPERTY(int, variableId, VariableId)
    RIMO_PROPERTY(int, fontId, FontId)
    RIMO_PROPERTY(bool, digitFlag, DigitFlag)
    RIMO_PROPERTY(int, digits, Digits)
    RIMO_PROPERTY(bool, zeroPadding, ZeroPadding)
    RIMO_PROPERTY(bool, comma, Comma)
    RIMO_PROPERTY(bool, withoutDecimalPlaces, WithoutDecimalPlaces)
    RIMO_PROPERTY(int, colorA, ColorA)
    RIMO_PROPERTY(int, colorR, ColorR)
    RIMO_PROPERTY(int, colorG, ColorG)
    RIMO_PROPERTY(int, colorB, ColorB)
    RIMO_PROPERTY(EnumWindow, windowType, WindowType)
    RIMO_PROPERTY(EnumWindowTemplate, templateId, TemplateId)
    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(int, windowTransparency, WindowTransparency)
    RIMO_PROPERTY(int, windowWidth, WindowWidth)
    RIMO_PROPERTY(int, windowHeight, WindowHeight)
    RIMO_PROPERTY(EnumPosition, positionType, PositionType)
    RIMO_PROPERTY(bool, useConnect, UseConnect)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(int, topBottomMargin, TopBottomMargin)
    RIMO_PROPERTY(int, leftRightMargin, LeftRightMargin)
    RIMO_PROPERTY(EnumHorzAlign, horzAlign, HorzAlign)
    RIMO_PROPERTY(EnumVertAlign, vertAlign, VertAlign)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, durationUnlimited, DurationUnlimited)
    RIMO_PROPERTY(bool, actionChangeHide, ActionChangeHide)
    RIMO_PROPERTY(bool, closeByKey, CloseByKey)
    RIMO_PROPERTY(int, keyId, KeyId)
    RIMO_PROPERTY(bool, objectStop, ObjectStop)
    RIMO_PROPERTY(bool, gameStop, GameStop)
    RIMO_PROPERTY(bool, priorityMostFront, PriorityMostFront)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandScrollMessageShowData : public ObjectCommandData {
public:
    enum EnumBackground : int { kBackgroundNone = -1, kBackgroundTemplate = 0, kBackgroundImage = 1 };
    enum EnumBackgroundTemplate : int {
        kBackgroundTemplateBlackFrame = 0,
        kBackgroundTemplateBlack = 1,
        kBackgroundTemplateWhite = 2
    };
    enum EnumPosition : int { kPositionSelf = 0, kPositionLockedObject = 1, kPositionCenter = 2 };
    enum EnumHorzAlign : int { kHorzAlignLeft = 0, kHorzAlignCenter = 1, kHorzAlignRight = 2 };

    RIMO_JSON_CREATOR(ObjectCommandScrollMessageShowData)
    RIMO_SCRIPT_CREATOR(ObjectCommandScrollMessageShowData)
    RIMO_PROPERTY(int, textId, TextId)
    RIMO_PROPERTY(int, colorA, ColorA)
    RIMO_PROPERTY(int, colorR, ColorR)
    RIMO_PROPERTY(int, colorG, ColorG)
    RIMO_PROPERTY(int, colorB, ColorB)
    RIMO_PROPERTY(EnumBackground, backgroundType, BackgroundType)
    RIMO_PROPERTY(EnumBackgroundTemplate, templateId, TemplateId)
    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(int, backgroundTransparency, BackgroundTransparency)
    RIMO_PROPERTY(int, backgroundWidth, BackgroundWidth)
    RIMO_PROPERTY(int, backgroundHeight, BackgroundHeight)
    RIMO_PROPERTY(EnumPosition, positionType, PositionType)
    RIMO_PROPERTY(bool, useConnect, UseConnect)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(EnumHorzAlign, horzAlign, HorzAlign)
    RIMO_PROPERTY(int, topBottomMargin, TopBottomMargin)
    RIMO_PROPERTY(int, leftRightMargin, LeftRightMargin)
    RIMO_PROPERTY(double, scrollSpeed, ScrollSpeed)
    RIMO_PROPERTY(bool, scrollUp, ScrollUp)
    RIMO_PROPERTY(bool, actionChangeHide, ActionChangeHide)
    RIMO_PROPERTY(bool, speedUpByKey, SpeedUpByKey)
    RIMO_PROPERTY(int, keyId, KeyId)
    RIMO_PROPERTY(bool, objectStop, ObjectStop)
    RIMO_PROPERTY(bool, gameStop, GameStop)
    RIMO_PROPERTY(bool, priorityMostFront, PriorityMostFront)

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- effect, movie and image display

class ObjectCommandEffectShowData : public ObjectCommandData {
public:
    enum EnumPosition : int { kPositionSelf = 0, kPositionLockedObject = 1 };

    RIMO_JSON_CREATOR(ObjectCommandEffectShowData)
    RIMO_SCRIPT_CREATOR(ObjectCommandEffectShowData)
    RIMO_PROPERTY(int, effectId, EffectId)
    RIMO_PROPERTY(EnumPosition, positionType, PositionType)
    RIMO_PROPERTY(bool, useConnect, UseConnect)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, durationUnlimited, DurationUnlimited)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandMovieShowData : public ObjectCommandData {
public:
    enum EnumPosition : int { kPositionSelf = 0, kPositionLockedObject = 1, kPositionScreen = 2 };
    // On the screen: centred, or against the top or bottom edge.
    enum EnumVertAlign : int { kVertAlignCenter = 0, kVertAlignTop = 1, kVertAlignBottom = 2 };
    // On the screen: centred, or against the left or right edge.
    enum EnumHorzAlign : int { kHorzAlignCenter = 0, kHorzAlignLeft = 1, kHorzAlignRight = 2 };

    RIMO_JSON_CREATOR(ObjectCommandMovieShowData)
    RIMO_SCRIPT_CREATOR(ObjectCommandMovieShowData)
    RIMO_PROPERTY(int, movieId, MovieId)
    RIMO_PROPERTY(bool, loop, Loop)
    RIMO_PROPERTY(int, volume, Volume)
    RIMO_PROPERTY(bool, defaultSize, DefaultSize)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)
    RIMO_PROPERTY(EnumPosition, positionType, PositionType)
    RIMO_PROPERTY(bool, useConnect, UseConnect)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(EnumVertAlign, vertAlign, VertAlign)
    RIMO_PROPERTY(EnumHorzAlign, horzAlign, HorzAlign)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(bool, hideOnObjectActionChange, HideOnObjectActionChange)
    RIMO_PROPERTY(bool, stopObject, StopObject)
    RIMO_PROPERTY(bool, stopGame, StopGame)
    RIMO_PROPERTY(bool, fillBlack, FillBlack)
    RIMO_PROPERTY(bool, priority, Priority)
    RIMO_PROPERTY(bool, priorityMostFront, PriorityMostFront)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandImageShowData : public ObjectCommandData {
public:
    enum EnumPosition : int { kPositionSelf = 0, kPositionLockedObject = 1, kPositionScreen = 2 };
    enum EnumVertAlign : int { kVertAlignCenter = 0, kVertAlignTop = 1, kVertAlignBottom = 2 };
    enum EnumHorzAlign : int { kHorzAlignCenter = 0, kHorzAlignLeft = 1, kHorzAlignRight = 2 };

    RIMO_JSON_CREATOR(ObjectCommandImageShowData)
    RIMO_SCRIPT_CREATOR(ObjectCommandImageShowData)
    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(bool, defaultSize, DefaultSize)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)
    RIMO_PROPERTY(EnumPosition, positionType, PositionType)
    RIMO_PROPERTY(bool, useConnect, UseConnect)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(EnumVertAlign, vertAlign, VertAlign)
    RIMO_PROPERTY(EnumHorzAlign, horzAlign, HorzAlign)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, durationUnlimited, DurationUnlimited)
    RIMO_PROPERTY(bool, hideOnObjectActionChange, HideOnObjectActionChange)
    // Closes on the OK operation key of any controller.
    RIMO_PROPERTY(bool, closeByOk, CloseByOk)
    RIMO_PROPERTY(bool, stopObject, StopObject)
    RIMO_PROPERTY(bool, stopGame, StopGame)
    RIMO_PROPERTY(bool, priority, Priority)
    RIMO_PROPERTY(bool, priorityMostFront, PriorityMostFront)

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- switches and variables

// Sets a switch, or assigns an operand to a variable with an operator.
class ObjectCommandSwitchVariableChangeData : public ObjectCommandData {
public:
    enum EnumSwitchAssignValue : int { kSwitchAssignOn = 0, kSwitchAssignOff = 1, kSwitchAssignToggle = 2 };
    // x; v + x; v - x; v * x; v / x; the integer remainder of v by x.
    enum EnumVariableAssignOperatorType : int {
        kAssignOperatorSet = 0,
        kAssignOperatorAdd = 1,
        kAssignOperatorSub = 2,
        kAssignOperatorMul = 3,
        kAssignOperatorDiv = 4,
        kAssignOperatorMod = 5
    };
    // The operand: assignValue, a variable, a random integer from randomMin to randomMax, the value of
    // assignScript.
    enum EnumVariableAssignValueType : int {
        kAssignValueTypeValue = 0,
        kAssignValueTypeVariable = 1,
        kAssignValueTypeRandom = 2,
        kAssignValueTypeScript = 3
    };

    RIMO_JSON_CREATOR(ObjectCommandSwitchVariableChangeData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSwitchVariableChangeData)
    // True changes a switch, false a variable.
    RIMO_PROPERTY(bool, swtch, Swtch)
    RIMO_PROPERTY(int, switchObjectId, SwitchObjectId)
    RIMO_PROPERTY(int, switchId, SwitchId)
    RIMO_PROPERTY(EnumQualifierType, switchQualifierId, SwitchQualifierId)
    RIMO_PROPERTY(EnumSwitchAssignValue, switchValue, SwitchValue)
    RIMO_PROPERTY(int, variableObjectId, VariableObjectId)
    RIMO_PROPERTY(int, variableId, VariableId)
    RIMO_PROPERTY(EnumQualifierType, variableQualifierId, VariableQualifierId)
    RIMO_PROPERTY(EnumVariableAssignOperatorType, variableAssignOperator, VariableAssignOperator)
    RIMO_PROPERTY(EnumVariableAssignValueType, variableAssignValueType, VariableAssignValueType)
    RIMO_PROPERTY(double, assignValue, AssignValue)
    RIMO_PROPERTY(int, assignVariableObjectId, AssignVariableObjectId)
    RIMO_PROPERTY(int, assignVariableId, AssignVariableId)
    RIMO_PROPERTY(EnumQualifierType, assignVariableQualifierId, AssignVariableQualifierId)
    RIMO_PROPERTY(int, randomMin, RandomMin)
    RIMO_PROPERTY(int, randomMax, RandomMax)
    // A JavaScript expression.
    RIMO_PROPERTY(cocos2d::__String*, assignScript, AssignScript)
    RIMO_TEXT_CHARS(assignScript, AssignScript)

private:
    bool readParameters(const PropertySource& in) override;
};

// Puts a list of switches and variables back to their initial values.
class ObjectCommandSwitchVariableResetData : public ObjectCommandData {
public:
    // One switch or variable to reset.
    class SwitchVariableData : public cocos2d::Ref {
    public:
        static SwitchVariableData* create(const JsonValue& json);
        static SwitchVariableData* create(const PropertySource& source);

        // True a switch, false a variable.
        RIMO_PROPERTY(bool, swtch, Swtch)
        // 0 common, n > 0 every instance of that object type, -2 the object running the command.
        RIMO_PROPERTY(int, objectId, ObjectId)
        RIMO_PROPERTY(int, itemId, ItemId)

    protected:
        virtual bool init(const JsonValue& json);

    private:
        void read(const PropertySource& in);
    };

    RIMO_JSON_CREATOR(ObjectCommandSwitchVariableResetData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSwitchVariableResetData)
    // SwitchVariableData entries in order.
    RIMO_PROPERTY(cocos2d::__Array*, switchVariableResetList, SwitchVariableResetList)

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- game flow and timing

class ObjectCommandGameSpeedChangeData : public ObjectCommandData {
public:
    // A group; one object type's instances; the objects whose wall areas touch the running object's, less
    // the groups of excludeObjectGroupBit; the objects it has locked.
    enum EnumTargettingType : int {
        kTargettingByGroup = 0,
        kTargettingByObject = 1,
        kTargettingTouched = 2,
        kTargettingLocked = 3
    };

    RIMO_JSON_CREATOR(ObjectCommandGameSpeedChangeData)
    RIMO_SCRIPT_CREATOR(ObjectCommandGameSpeedChangeData)
    // Percent of normal speed.
    RIMO_PROPERTY(double, gameSpeed, GameSpeed)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, durationUnlimited, DurationUnlimited)
    RIMO_PROPERTY(bool, targetObject, TargetObject)
    RIMO_PROPERTY(bool, targetEffect, TargetEffect)
    RIMO_PROPERTY(bool, targetTile, TargetTile)
    RIMO_PROPERTY(bool, targetMenu, TargetMenu)
    RIMO_PROPERTY(EnumTargettingType, targettingType, TargettingType)
    RIMO_PROPERTY(int, targetObjectGroup, TargetObjectGroup)
    RIMO_PROPERTY(int, targetObjectId, TargetObjectId)
    RIMO_PROPERTY(EnumQualifierType, targetQualifierId, TargetQualifierId)
    RIMO_PROPERTY(int, excludeObjectGroupBit, ExcludeObjectGroupBit)

private:
    bool readParameters(const PropertySource& in) override;
};

// The object (or, with stopGame, the whole game) waits.
class ObjectCommandWaitData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandWaitData)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, stopGame, StopGame)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandSceneTerminateData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandSceneTerminateData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSceneTerminateData)
};

// The instances qualifierId of object type objectId run action actionId.
class ObjectCommandActionExecData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandActionExecData)
    RIMO_SCRIPT_CREATOR(ObjectCommandActionExecData)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(EnumQualifierType, qualifierId, QualifierId)
    RIMO_PROPERTY(int, actionId, ActionId)

private:
    bool readParameters(const PropertySource& in) override;
};

// Starts or ends a timer that counts a variable up or down.
class ObjectCommandTimerData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandTimerData)
    RIMO_SCRIPT_CREATOR(ObjectCommandTimerData)
    ObjectCommandTimerData();
    RIMO_PROPERTY(bool, start, Start)
    RIMO_PROPERTY(int, timerVariableObjectId, TimerVariableObjectId)
    RIMO_PROPERTY(int, timerVariableQualifierId, TimerVariableQualifierId)
    RIMO_PROPERTY(int, timerVariableId, TimerVariableId)
    RIMO_PROPERTY(bool, countUp, CountUp)
    // 0 the time is second300, 1 the value of the second variable.
    RIMO_PROPERTY(int, secondType, SecondType)
    RIMO_PROPERTY(int, second300, Second300)
    RIMO_PROPERTY(int, secondVariableObjectId, SecondVariableObjectId)
    RIMO_PROPERTY(int, secondVariableQualifierId, SecondVariableQualifierId)
    RIMO_PROPERTY(int, secondVariableId, SecondVariableId)

private:
    bool readParameters(const PropertySource& in) override;
};

// A JavaScript program to run.
class ObjectCommandScriptEvaluate : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandScriptEvaluate)
    RIMO_PROPERTY(cocos2d::__String*, script, Script)

private:
    bool readParameters(const PropertySource& in) override;
};

// effectType of the menu commands: the direction of the slide, 0 up, 1 down, 2 left, 3 right, -1 none.
class ObjectCommandMenuShowData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandMenuShowData)
    RIMO_SCRIPT_CREATOR(ObjectCommandMenuShowData)
    // From the arguments, in field order; the type code stays unset.
    static ObjectCommandMenuShowData* create(int layerId, bool useEffect, int effectType, bool fadein,
                                             int duration300);
    virtual bool init(int layerId, bool useEffect, int effectType, bool fadein, int duration300);

    RIMO_PROPERTY(int, layerId, LayerId)
    RIMO_PROPERTY(bool, useEffect, UseEffect)
    RIMO_PROPERTY(int, effectType, EffectType)
    RIMO_PROPERTY(bool, fadein, Fadein)
    RIMO_PROPERTY(int, duration300, Duration300)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandMenuHideData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandMenuHideData)
    RIMO_SCRIPT_CREATOR(ObjectCommandMenuHideData)
    // From the arguments, in field order; the type code stays unset.
    static ObjectCommandMenuHideData* create(bool hideExceptInitial, bool useEffect, int effectType,
                                             bool fadeout, int duration300);
    virtual bool init(bool hideExceptInitial, bool useEffect, int effectType, bool fadeout, int duration300);

    RIMO_PROPERTY(bool, hideExceptInitial, HideExceptInitial)
    RIMO_PROPERTY(bool, useEffect, UseEffect)
    RIMO_PROPERTY(int, effectType, EffectType)
    RIMO_PROPERTY(bool, fadeout, Fadeout)
    RIMO_PROPERTY(int, duration300, Duration300)

private:
    bool readParameters(const PropertySource& in) override;
};

// Loads parts of the save file; each flag set adds its bit to the load request.
class ObjectCommandFileLoadData : public ObjectCommandData {
public:
    enum EnumLoadTarget : int {
        kLoadProjectCommonVariables = 1,
        kLoadProjectCommonSwitches = 2,
        kLoadSceneAtTimeOfSave = 4,
        kLoadObjectsStatesInSceneAtTimeOfSave = 8
    };

    RIMO_JSON_CREATOR(ObjectCommandFileLoadData)
    RIMO_SCRIPT_CREATOR(ObjectCommandFileLoadData)
    RIMO_PROPERTY(bool, projectCommonVariables, ProjectCommonVariables)
    RIMO_PROPERTY(bool, projectCommonSwitches, ProjectCommonSwitches)
    RIMO_PROPERTY(bool, sceneAtTimeOfSave, SceneAtTimeOfSave)
    RIMO_PROPERTY(bool, objectsStatesInSceneAtTimeOfSave, ObjectsStatesInSceneAtTimeOfSave)

    // The load-target bits of the flags that are set.
    int getLoadTargetBits() const;

private:
    struct LoadTarget {
        const char* key;
        PropertyValue<bool> ObjectCommandFileLoadData::*flag;
        EnumLoadTarget bit;
    };
    static const LoadTarget kLoadTargets[4];

    bool readParameters(const PropertySource& in) override;
};

// A command of a plugin; the parameter values go to the plugin as JSON text.
class ObjectCommandCustomData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandCustomData)
    ObjectCommandCustomData();
    RIMO_PROPERTY(cocos2d::__String*, valueJson, ValueJson)
    RIMO_PROPERTY(int, customId, CustomId)

    int getPluginId() const { return (static_cast<int>(_commandType.get()) - kCommandCustomHead) / 100; }
    int getPluginIndex() const { return (static_cast<int>(_commandType.get()) - kCommandCustomHead) % 100; }

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- movement

// Moves at the angle direction (degrees clockwise from up). directionId: -2 the display follows the
// movement, -3 it keeps its direction, any other value is the display direction to show.
class ObjectCommandDirectionMoveData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandDirectionMoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandDirectionMoveData)
    RIMO_PROPERTY(double, direction, Direction)
    RIMO_PROPERTY(int, directionId, DirectionId)

private:
    bool readParameters(const PropertySource& in) override;
};

// Moves forward or back and turns, as a tank does.
class ObjectCommandForthBackMoveTurnData : public ObjectCommandData {
public:
    enum EnumMoveType : int { kMoveNone = 0, kMoveForth = 1, kMoveBack = 2 };
    enum EnumTurnType : int { kTurnNone = 0, kTurnRight = 1, kTurnLeft = 2 };

    RIMO_JSON_CREATOR(ObjectCommandForthBackMoveTurnData)
    RIMO_SCRIPT_CREATOR(ObjectCommandForthBackMoveTurnData)
    RIMO_PROPERTY(int, moveType, MoveType)
    RIMO_PROPERTY(int, turnType, TurnType)
    // -2 keeps the display direction; any other value is the display direction to show.
    RIMO_PROPERTY(int, directionId, DirectionId)

    // The keypad direction that the move and the turn make together (8 forward, 2 back, 6 and 4 turns, the
    // diagonals for both); 0 for neither.
    int getInputDirection() const;

private:
    bool readParameters(const PropertySource& in) override;
};

// Moves moveDistance towards the display direction, or (reverse) away from it.
class ObjectCommandDisplayDirectionMoveData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandDisplayDirectionMoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandDisplayDirectionMoveData)
    // From the arguments; the type code stays unset.
    static ObjectCommandDisplayDirectionMoveData* create(int moveDistance, bool reverse);
    virtual bool init(int moveDistance, bool reverse);

    RIMO_PROPERTY(int, moveDistance, MoveDistance)
    RIMO_PROPERTY(bool, reverse, Reverse)

    // The keypad direction to move in for the display direction given (10 - d when reversed).
    int getMoveDirection(int displayDirection) const;

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- particles, shakes, layers and sound

class ObjectCommandParticleShowData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandParticleShowData)
    RIMO_SCRIPT_CREATOR(ObjectCommandParticleShowData)
    RIMO_PROPERTY(int, particleId, ParticleId)
    RIMO_PROPERTY(bool, useConnect, UseConnect)
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, durationUnlimited, DurationUnlimited)
    // 0 at the running object, 1 at each object it has locked.
    RIMO_PROPERTY(int, positionType, PositionType)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandSceneShakeData : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandSceneShakeData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSceneShakeData)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, fadeIn, FadeIn)
    RIMO_PROPERTY(bool, fadeOut, FadeOut)
    RIMO_PROPERTY(int, interval300, Interval300)
    RIMO_PROPERTY(int, height, Height)
    RIMO_PROPERTY(int, heightDispersion, HeightDispersion)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, widthDispersion, WidthDispersion)

private:
    bool readParameters(const PropertySource& in) override;
};

// effectId: -2 every effect, -1 none. Targets by group, by object, or every object of the scene.
class ObjectCommandEffectRemoveData : public ObjectCommandData {
public:
    enum EnumTargettingType : int { kTargettingByGroup = 0, kTargettingByObject = 1, kTargettingAll = 5 };

    RIMO_JSON_CREATOR(ObjectCommandEffectRemoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandEffectRemoveData)
    RIMO_PROPERTY(int, effectId, EffectId)
    RIMO_PROPERTY(int, targetObjectId, TargetObjectId)
    RIMO_PROPERTY(int, targetObjectGroup, TargetObjectGroup)
    RIMO_PROPERTY(EnumTargettingType, targettingType, TargettingType)

private:
    bool readParameters(const PropertySource& in) override;
};

// particleId: -2 every particle, -1 none. Targets as the effect removal.
class ObjectCommandParticleRemoveData : public ObjectCommandData {
public:
    enum EnumTargettingType : int { kTargettingByGroup = 0, kTargettingByObject = 1, kTargettingAll = 5 };

    RIMO_JSON_CREATOR(ObjectCommandParticleRemoveData)
    RIMO_SCRIPT_CREATOR(ObjectCommandParticleRemoveData)
    RIMO_PROPERTY(int, particleId, ParticleId)
    RIMO_PROPERTY(int, targetObjectId, TargetObjectId)
    RIMO_PROPERTY(int, targetObjectGroup, TargetObjectGroup)
    RIMO_PROPERTY(EnumTargettingType, targettingType, TargettingType)

private:
    bool readParameters(const PropertySource& in) override;
};

// The layer commands address the layer with id layerIndex + 1, or (exceptFlag) every other layer.
class ObjectCommandLayerHide : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandLayerHide)
    RIMO_SCRIPT_CREATOR(ObjectCommandLayerHide)
    RIMO_PROPERTY(bool, exceptFlag, ExceptFlag)
    RIMO_PROPERTY(int, layerIndex, LayerIndex)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandLayerShow : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandLayerShow)
    RIMO_SCRIPT_CREATOR(ObjectCommandLayerShow)
    RIMO_PROPERTY(bool, exceptFlag, ExceptFlag)
    RIMO_PROPERTY(int, layerIndex, LayerIndex)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandLayerDisable : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandLayerDisable)
    RIMO_SCRIPT_CREATOR(ObjectCommandLayerDisable)
    RIMO_PROPERTY(bool, exceptFlag, ExceptFlag)
    RIMO_PROPERTY(int, layerIndex, LayerIndex)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectCommandLayerEnable : public ObjectCommandData {
    RIMO_JSON_CREATOR(ObjectCommandLayerEnable)
    RIMO_SCRIPT_CREATOR(ObjectCommandLayerEnable)
    RIMO_PROPERTY(bool, exceptFlag, ExceptFlag)
    RIMO_PROPERTY(int, layerIndex, LayerIndex)

private:
    bool readParameters(const PropertySource& in) override;
};

// Stops every sound of a kind. From a script it always stops every sound effect at once.
class ObjectCommandSoundStopData : public ObjectCommandData {
public:
    enum EnumSound : int { kSoundSe = 0, kSoundVoice = 1, kSoundBgm = 2 };

    RIMO_JSON_CREATOR(ObjectCommandSoundStopData)
    RIMO_SCRIPT_CREATOR(ObjectCommandSoundStopData)
    ObjectCommandSoundStopData();
    RIMO_PROPERTY(EnumSound, soundType, SoundType)
    RIMO_PROPERTY(bool, fadeout, Fadeout)
    RIMO_PROPERTY(int, duration300, Duration300)

private:
    bool readParameters(const PropertySource& in) override;
};

} // namespace rimo::data
