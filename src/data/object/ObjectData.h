// The definition of an object type: its group, animation, hit points and attack, movement and jump
// settings, after-images, appearance rules, its action program, its settings blocks, its physics parts and
// its own switches and variables. Object types form a folder tree in the project; a folder holds only its
// id, name and children. Times whose names end in 300 are in 1/300 s.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/FolderTree.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectActionGroupData.h"
#include "data/object/ObjectActionLinkData.h"
#include "data/object/ObjectAdditionalDisplayData.h"
#include "data/object/ObjectAroundCharacterViewSettingData.h"
#include "data/object/ObjectCommonActionSettingData.h"
#include "data/object/ObjectConnectSettingData.h"
#include "data/object/ObjectDamagedSettingData.h"
#include "data/object/ObjectDisappearSettingData.h"
#include "data/object/ObjectEffectSettingData.h"
#include "data/object/ObjectFireBulletSettingData.h"
#include "data/object/ObjectInvincibleSettingData.h"
#include "data/object/ObjectMoveDispDirectionSettingData.h"
#include "data/object/ObjectMoveRestrictionSettingData.h"
#include "data/object/ObjectPhysicsSettingData.h"
#include "data/object/ObjectViewportLightSettingData.h"
#include "data/project/SwitchData.h"
#include "data/project/VariableData.h"

namespace rimo::data {

class ObjectData : public FolderTreeRecord<ObjectData> {
public:
    // Index into the project's object groups; the groups after the first two are the project's own.
    enum EnumObjGroup : int { kGroupPlayer = 0, kGroupEnemy = 1 };
    // When a placed object is created: 0 once its position comes within the camera's range widened by
    // appearConditionTileCount tiles, 1 at once.
    enum EnumAppearCondition : int { kAppearInCameraRange = 0, kAppearAtOnce = 1 };
    // When a removed placed object is created again: 0 once its start position, after having been outside
    // the camera's range widened by reappearConditionTileCount tiles, comes back within it; 1 at the next
    // check; 2 and 3 never.
    enum EnumReappearCondition : int {
        kReappearInCameraRange = 0,
        kReappearAtOnce = 1,
        kReappearNever = 2,
        kReappearNeverInScene = 3
    };
    enum EnumMoveType : int { kMoveTypeNormal = 0, kMoveTypeTank = 1, kMoveTypeCar = 2 };
    // How a child object follows its parent, and how damage passes between them: codes the objects'
    // runtime interprets.
    enum EnumFollowType : int {};
    enum EnumChildDamageType : int {};

    // Always a record; parts that can't be read are left out with a line in the log.
    static ObjectData* create(const JsonValue& json);

    RIMO_PROPERTY(EnumObjGroup, group, Group)
    RIMO_PROPERTY(int, animationId, AnimationId)
    // Operated by a player's input.
    RIMO_PROPERTY(bool, operatable, Operatable)
    RIMO_PROPERTY(int, priority, Priority)
    RIMO_PROPERTY(int, dispPriority, DispPriority)
    // Bit n: object group n.
    RIMO_PROPERTY(int, hitObjectGroupBit, HitObjectGroupBit)
    RIMO_PROPERTY(int, collideWithObjectGroupBit, CollideWithObjectGroupBit)
    // Bit n: tile group n.
    RIMO_PROPERTY(int, collideWithTileGroupBit, CollideWithTileGroupBit)
    // ObjectActionData by action id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, actionList, ActionList)
    // ObjectActionLinkData by link id: the links between plain actions.
    RIMO_PROPERTY(cocos2d::__Dictionary*, actionLinkList, ActionLinkList)
    // ObjectActionGroupData by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, actionGroupList, ActionGroupList)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    // The action an object starts in, and the one used when a link names action -1.
    RIMO_PROPERTY(int, initialActionId, InitialActionId)
    RIMO_PROPERTY(bool, initialDisplayDirectionFlag, InitialDisplayDirectionFlag)
    // Degrees.
    RIMO_PROPERTY(double, initialDisplayDirection, InitialDisplayDirection)
    RIMO_PROPERTY(bool, testplayOnly, TestplayOnly)
    RIMO_PROPERTY(EnumAppearCondition, appearCondition, AppearCondition)
    RIMO_PROPERTY(int, appearConditionTileCount, AppearConditionTileCount)
    RIMO_PROPERTY(EnumReappearCondition, reappearCondition, ReappearCondition)
    RIMO_PROPERTY(int, reappearConditionTileCount, ReappearConditionTileCount)
    RIMO_PROPERTY(int, hp, Hp)
    RIMO_PROPERTY(int, maxHp, MaxHp)
    RIMO_PROPERTY(int, minAttack, MinAttack)
    RIMO_PROPERTY(int, maxAttack, MaxAttack)
    // Percent of the damage taken.
    RIMO_PROPERTY(int, initialDamageRate, InitialDamageRate)
    RIMO_PROPERTY(int, damageVariationValue, DamageVariationValue)
    RIMO_PROPERTY(bool, critical, Critical)
    RIMO_PROPERTY(double, criticalRatio, CriticalRatio)
    RIMO_PROPERTY(double, criticalIncidence, CriticalIncidence)
    RIMO_PROPERTY(bool, invincibleOnDamaged, InvincibleOnDamaged)
    RIMO_PROPERTY(int, invincibleDuration300, InvincibleDuration300)
    RIMO_PROPERTY(bool, winkWhenInvincible, WinkWhenInvincible)
    RIMO_PROPERTY(int, winkInterval300, WinkInterval300)
    RIMO_PROPERTY(bool, disappearWhenHp0, DisappearWhenHp0)
    RIMO_PROPERTY(bool, disappearWhenOutOfCamera, DisappearWhenOutOfCamera)
    RIMO_PROPERTY(int, disappearCameraMarginTileCount, DisappearCameraMarginTileCount)
    RIMO_PROPERTY(bool, fixedInCamera, FixedInCamera)
    RIMO_PROPERTY(bool, pushedbackByObject, PushedbackByObject)
    // The object's states pass to the next scene.
    RIMO_PROPERTY(bool, takeoverStatesAtSceneEnd, TakeoverStatesAtSceneEnd)
    RIMO_PROPERTY(EnumMoveType, moveType, MoveType)
    RIMO_PROPERTY(bool, normalAccelMove, NormalAccelMove)
    RIMO_PROPERTY(bool, tankAccelMove, TankAccelMove)
    RIMO_PROPERTY(bool, carAccelMove, CarAccelMove)
    RIMO_PROPERTY(bool, slipOnSlope, SlipOnSlope)
    RIMO_PROPERTY(bool, diagonalMoveWithPolar, DiagonalMoveWithPolar)
    RIMO_PROPERTY(bool, moveAroundWithinDots, MoveAroundWithinDots)
    RIMO_PROPERTY(int, dotsToMoveAround, DotsToMoveAround)
    // Operation key ids.
    RIMO_PROPERTY(int, upMoveKeyId, UpMoveKeyId)
    RIMO_PROPERTY(int, downMoveKeyId, DownMoveKeyId)
    RIMO_PROPERTY(int, leftMoveKeyId, LeftMoveKeyId)
    RIMO_PROPERTY(int, rightMoveKeyId, RightMoveKeyId)
    RIMO_PROPERTY(int, forwardMoveKeyId, ForwardMoveKeyId)
    RIMO_PROPERTY(int, backwardMoveKeyId, BackwardMoveKeyId)
    RIMO_PROPERTY(int, leftTurnKeyId, LeftTurnKeyId)
    RIMO_PROPERTY(int, rightTurnKeyId, RightTurnKeyId)
    // Normal movement.
    RIMO_PROPERTY(double, horizontalMove, HorizontalMove)
    RIMO_PROPERTY(double, verticalMove, VerticalMove)
    RIMO_PROPERTY(double, horizontalAccel, HorizontalAccel)
    RIMO_PROPERTY(double, horizontalMaxMove, HorizontalMaxMove)
    RIMO_PROPERTY(double, horizontalDecel, HorizontalDecel)
    RIMO_PROPERTY(double, verticalAccel, VerticalAccel)
    RIMO_PROPERTY(double, verticalMaxMove, VerticalMaxMove)
    RIMO_PROPERTY(double, verticalDecel, VerticalDecel)
    // Tank and car movement.
    RIMO_PROPERTY(double, forwardMove, ForwardMove)
    RIMO_PROPERTY(double, backwardMove, BackwardMove)
    RIMO_PROPERTY(double, forwardAccel, ForwardAccel)
    RIMO_PROPERTY(double, forwardMaxMove, ForwardMaxMove)
    RIMO_PROPERTY(double, forwardDecel, ForwardDecel)
    RIMO_PROPERTY(double, backwardAccel, BackwardAccel)
    RIMO_PROPERTY(double, backwardMaxMove, BackwardMaxMove)
    RIMO_PROPERTY(double, backwardDecel, BackwardDecel)
    RIMO_PROPERTY(double, leftTurn, LeftTurn)
    RIMO_PROPERTY(double, rightTurn, RightTurn)
    RIMO_PROPERTY(double, jumpInitialSpeed, JumpInitialSpeed)
    RIMO_PROPERTY(double, gravity, Gravity)
    RIMO_PROPERTY(bool, movableWhenJumping, MovableWhenJumping)
    RIMO_PROPERTY(bool, movableWhenFalling, MovableWhenFalling)
    // -1 when the file names no key.
    RIMO_PROPERTY(int, jumpInputOperationKeyId, JumpInputOperationKeyId)
    RIMO_PROPERTY(int, affectInputDuration300, AffectInputDuration300)
    RIMO_PROPERTY(bool, limitFalldownAmount, LimitFalldownAmount)
    RIMO_PROPERTY(double, maxFalldownAmount, MaxFalldownAmount)
    RIMO_PROPERTY(bool, afterimage, Afterimage)
    RIMO_PROPERTY(int, afterimageCount, AfterimageCount)
    RIMO_PROPERTY(double, afterimageInterval, AfterimageInterval)
    RIMO_PROPERTY(int, afterimageDuration300, AfterimageDuration300)
    RIMO_PROPERTY(bool, fillAfterimage, FillAfterimage)
    RIMO_PROPERTY(unsigned char, fillAfterimageA, FillAfterimageA)
    RIMO_PROPERTY(unsigned char, fillAfterimageR, FillAfterimageR)
    RIMO_PROPERTY(unsigned char, fillAfterimageG, FillAfterimageG)
    RIMO_PROPERTY(unsigned char, fillAfterimageB, FillAfterimageB)
    RIMO_PROPERTY(bool, fadeoutAfterimage, FadeoutAfterimage)
    RIMO_PROPERTY(double, fadeoutAfterimageStart300, FadeoutAfterimageStart300)
    // 0 or 1.
    RIMO_PROPERTY(int, useAnimationAfterimage, UseAnimationAfterimage)
    RIMO_PROPERTY(int, afterimageAnimationId, AfterimageAnimationId)
    RIMO_PROPERTY(EnumFollowType, followType, FollowType)
    RIMO_PROPERTY(double, followIntervalByTime300, FollowIntervalByTime300)
    RIMO_PROPERTY(double, followIntervalByLocusLength, FollowIntervalByLocusLength)
    RIMO_PROPERTY(EnumChildDamageType, childDamageType, ChildDamageType)
    RIMO_PROPERTY(bool, unattackableToParent, UnattackableToParent)
    // What a child takes over from its parent.
    RIMO_PROPERTY(bool, takeoverDispDirection, TakeoverDispDirection)
    RIMO_PROPERTY(bool, takeoverAngle, TakeoverAngle)
    RIMO_PROPERTY(bool, takeoverScaling, TakeoverScaling)
    RIMO_PROPERTY(bool, takeoverIntensity, TakeoverIntensity)
    RIMO_PROPERTY(bool, disappearSettingFlag, DisappearSettingFlag)
    // Null when the file's setting lacks a member.
    RIMO_PROPERTY(ObjectDisappearSettingData*, disappearSetting, DisappearSetting)
    RIMO_PROPERTY(bool, fireBulletSettingFlag, FireBulletSettingFlag)
    RIMO_PROPERTY(cocos2d::__Dictionary*, fireBulletSettingList, FireBulletSettingList)
    RIMO_PROPERTY(bool, effectSettingFlag, EffectSettingFlag)
    RIMO_PROPERTY(cocos2d::__Dictionary*, effectSettingList, EffectSettingList)
    RIMO_PROPERTY(bool, connectSettingFlag, ConnectSettingFlag)
    RIMO_PROPERTY(cocos2d::__Dictionary*, connectSettingList, ConnectSettingList)
    // Null when the file has no list.
    RIMO_PROPERTY(cocos2d::__Dictionary*, additionalDisplayList, AdditionalDisplayList)
    RIMO_PROPERTY(bool, moveDispDirectionSettingFlag, MoveDispDirectionSettingFlag)
    RIMO_PROPERTY(ObjectMoveDispDirectionSettingData*, moveDispDirectionSetting, MoveDispDirectionSetting)
    RIMO_PROPERTY(bool, physicsSettingFlag, PhysicsSettingFlag)
    RIMO_PROPERTY(ObjectPhysicsSettingData*, physicsSetting, PhysicsSetting)
    RIMO_PROPERTY(bool, viewportLightSettingFlag, ViewportLightSettingFlag)
    RIMO_PROPERTY(cocos2d::__Dictionary*, viewportLightSettingList, ViewportLightSettingList)
    // Common actions are in use.
    RIMO_PROPERTY(bool, commonActionSettingFlag, CommonActionSettingFlag)
    RIMO_PROPERTY(cocos2d::__Dictionary*, commonActionSettingList, CommonActionSettingList)
    RIMO_PROPERTY(ObjectCommonActionGroupData*, commonActionGroup, CommonActionGroup)
    RIMO_PROPERTY(bool, aroundCharacterViewSettingFlag, AroundCharacterViewSettingFlag)
    RIMO_PROPERTY(ObjectAroundCharacterViewSettingData*, aroundCharacterViewSetting,
                  AroundCharacterViewSetting)
    RIMO_PROPERTY(bool, invincibleSettingFlag, InvincibleSettingFlag)
    RIMO_PROPERTY(cocos2d::__Dictionary*, invincibleSettingList, InvincibleSettingList)
    RIMO_PROPERTY(bool, damagedSettingFlag, DamagedSettingFlag)
    RIMO_PROPERTY(cocos2d::__Dictionary*, damagedSettingList, DamagedSettingList)
    RIMO_PROPERTY(bool, moveRestrictionSettingFlag, MoveRestrictionSettingFlag)
    RIMO_PROPERTY(cocos2d::__Dictionary*, moveRestrictionSettingList, MoveRestrictionSettingList)
    // The type's own VariableData and SwitchData (folder trees) by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, variableList, VariableList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, switchList, SwitchList)
    // Physics-part records by priority (a later part with the same priority replaces an earlier one),
    // folders flattened.
    RIMO_PROPERTY(cocos2d::__Dictionary*, physicsPartList, PhysicsPartList)
    RIMO_PROPERTY(int, priorityInPhysics, PriorityInPhysics)
    RIMO_TEXT_CHARS(memo, Memo)

public:
    // The action with the id; when the type has none and common actions are in use, the action of the
    // first common action with that id; else null.
    ObjectActionData* getActionData(int actionId) const;
    ObjectActionLinkData* getActionLinkData(int id) const;
    ObjectActionGroupData* getActionGroupData(int id) const;
    ObjectFireBulletSettingData* getFireBulletSettingData(int id) const;
    ObjectViewportLightSettingData* getViewportLightSettingData(int id) const;

    // New arrays of every definition that is not a folder; a folder's content comes before the folder's
    // place, so the walk meets children before the entries that follow them.
    cocos2d::__Array* getVariableArray() const;
    cocos2d::__Array* getSwitchArray() const;
    // The first definition of that walk with the id or the exact name; null when there is none.
    VariableData* getVariableData(int id) const;
    VariableData* getVariableDataByName(const char* name) const;
    SwitchData* getSwitchData(int id) const;
    SwitchData* getSwitchDataByName(const char* name) const;

    bool isGroupPlayer() const { return getGroup() == kGroupPlayer; }
    bool isGroupEnemy() const { return getGroup() == kGroupEnemy; }
    // 1 shifted left by the group (taken modulo 32).
    int getGroupBit() const;
    // Whether this type collides with objects of the group.
    bool isCollideWithObjectGroup(int group) const;
    // Whether each of the two types collides with the other's group.
    bool isCollideWith(const ObjectData* other) const;

protected:
    ObjectData();
    virtual bool init(const JsonValue& json);

private:
    void readParameters(const JsonReader& json);
    void readSettings(const JsonReader& json);
    void readPhysicsParts(const JsonReader& list);
};

} // namespace rimo::data
