// One kind of bullet an object type can fire: the object type fired, how many and how often, and the
// course the bullets take first and afterwards. Times whose names end in 300 are in 1/300 s.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

// The parameters of all courses lie side by side, and the two locus codes say which of them count.
// Prefixes tie them together: towardObject and oneDirection go with the first course,
// followLockedObject, followObjectInsideCamera and boomerang with the next one.
class ObjectFireBulletSettingData : public cocos2d::Ref {
public:
    // The bullet's first course; other values give none.
    enum EnumInitialBulletLocus : int {
        // These numbers are read from the project file, so existing ones must keep their meaning
        // and a new course needs a new number.
        kInitialBulletLocusFree = 0,
        kInitialBulletLocusFireObjectDirection = 1,
        // Aims by towardObjectGroupBit, a mask: 5 is bits 0 and 2, so it names groups 0 and 2.
        kInitialBulletLocusTowardObject = 2,
        kInitialBulletLocusOneDirection = 3
    };
    // The course after that; other values give none.
    enum EnumNextBulletLocus : int {
        // Counted separately from the first courses: code 2 means toward an object there, but
        // following an object inside the camera here.
        kNextBulletLocusFree = 0,
        kNextBulletLocusFollowLockedObject = 1,
        // The groups it may follow come from followObjectInsideCameraTargetObjectGroupBit.
        kNextBulletLocusFollowObjectInsideCamera = 2,
        kNextBulletLocusBoomerang = 3
    };
    // Has no named values; the fixed int type lets it hold whatever code the file gives.
    enum EnumSpreadType : int {};

    // A missing member doesn't make init fail, so a non-null result is no proof that the file was
    // complete.
    static ObjectFireBulletSettingData* create(const JsonValue& json);

    // Unsigned, unlike bulletObjectId: compared with an int, a -1 would turn into 4294967295.
    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(int, bulletObjectId, BulletObjectId)
    RIMO_PROPERTY(bool, bulletChild, BulletChild)
    RIMO_PROPERTY(int, fireBulletCount, FireBulletCount)
    RIMO_PROPERTY(int, bulletInterval300, BulletInterval300)
    RIMO_PROPERTY(int, dispBulletCount, DispBulletCount)
    RIMO_PROPERTY(bool, dispBulletUnlimited, DispBulletUnlimited)
    RIMO_PROPERTY(EnumInitialBulletLocus, initialBulletLocus, InitialBulletLocus)
    RIMO_PROPERTY(EnumNextBulletLocus, nextBulletLocus, NextBulletLocus)
    RIMO_PROPERTY(bool, setActionDirectionToFireObjectDirection, SetActionDirectionToFireObjectDirection)
    // Bit n: object group n.
    RIMO_PROPERTY(int, towardObjectGroupBit, TowardObjectGroupBit)
    // Degrees.
    RIMO_PROPERTY(int, oneDirectionAngle, OneDirectionAngle)
    RIMO_PROPERTY(int, oneDirectionSpreadRange, OneDirectionSpreadRange)
    RIMO_PROPERTY(EnumSpreadType, oneDirectionSpreadType, OneDirectionSpreadType)
    RIMO_PROPERTY(int, followLockedObjectPerformance, FollowLockedObjectPerformance)
    RIMO_PROPERTY(int, followLockedObjectStartDelayStart300, FollowLockedObjectStartDelayStart300)
    RIMO_PROPERTY(int, followLockedObjectStartDelayEnd300, FollowLockedObjectStartDelayEnd300)
    RIMO_PROPERTY(int, followObjectInsideCameraPerformance, FollowObjectInsideCameraPerformance)
    RIMO_PROPERTY(int, followObjectInsideCameraStartDelayStart300, FollowObjectInsideCameraStartDelayStart300)
    RIMO_PROPERTY(int, followObjectInsideCameraStartDelayEnd300, FollowObjectInsideCameraStartDelayEnd300)
    RIMO_PROPERTY(int, followObjectInsideCameraTargetObjectGroupBit,
                  FollowObjectInsideCameraTargetObjectGroupBit)
    RIMO_PROPERTY(int, boomerangTurnDuration300, BoomerangTurnDuration300)
    RIMO_PROPERTY(bool, boomerangDecelBeforeTurn, BoomerangDecelBeforeTurn)
    RIMO_PROPERTY(int, boomerangComebackPerformance, BoomerangComebackPerformance)
    RIMO_PROPERTY(bool, boomerangTurnWhenTouchingWall, BoomerangTurnWhenTouchingWall)
    RIMO_PROPERTY(bool, freeBulletGravityFlag, FreeBulletGravityFlag)
    RIMO_PROPERTY(double, freeBulletGravity, FreeBulletGravity)
    RIMO_PROPERTY(bool, freeBulletMoveSpeedFlag, FreeBulletMoveSpeedFlag)
    RIMO_PROPERTY(double, freeBulletMoveSpeed, FreeBulletMoveSpeed)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ObjectFireBulletSettingData() = default;
    // An override needs a create of its own as well, because the one above constructs exactly this
    // class.
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
