// One action box of an object type's action program: the motion it shows, its movement parameters and the
// commands it runs, in list order. The editor's colour and box geometry are kept as read.
#pragma once

#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectCommandData;

class ObjectActionData : public cocos2d::Ref {
public:
    // Always a record (reading can't fail); commands whose type code has no record are left out.
    static ObjectActionData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(int, a, A)
    RIMO_PROPERTY(int, r, R)
    RIMO_PROPERTY(int, g, G)
    RIMO_PROPERTY(int, b, B)
    // Motion of the object's animation that the action plays.
    RIMO_PROPERTY(int, animMotionId, AnimMotionId)
    // Animation direction to show; -1 none given.
    RIMO_PROPERTY(int, animDirectionId, AnimDirectionId)
    RIMO_PROPERTY(bool, takeOverMotion, TakeOverMotion)
    // Entering the action starts a jump.
    RIMO_PROPERTY(bool, jumpable, Jumpable)
    RIMO_PROPERTY(bool, enableCustomizedJump, EnableCustomizedJump)
    RIMO_PROPERTY(bool, ignoreMoveInput, IgnoreMoveInput)
    RIMO_PROPERTY(bool, keepDirection, KeepDirection)
    RIMO_PROPERTY(bool, ignoreGravity, IgnoreGravity)
    RIMO_PROPERTY(double, gravity, Gravity)
    RIMO_PROPERTY(double, moveSpeed, MoveSpeed)
    RIMO_PROPERTY(double, upDownMoveSpeed, UpDownMoveSpeed)
    RIMO_PROPERTY(double, jumpSpeed, JumpSpeed)
    RIMO_PROPERTY(double, turnSpeed, TurnSpeed)
    // ObjectCommandData by command id, in the order the commands run.
    RIMO_PROPERTY(cocos2d::__Dictionary*, objCommandList, ObjCommandList)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    RIMO_PROPERTY(float, x, X)
    RIMO_PROPERTY(float, y, Y)
    RIMO_PROPERTY(float, width, Width)
    RIMO_PROPERTY(float, height, Height)
    RIMO_TEXT_CHARS(name, Name)
    RIMO_TEXT_CHARS(memo, Memo)

public:
    // The command with that id, or null.
    ObjectCommandData* getObjectCommandData(int id) const;

protected:
    ObjectActionData();
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
