// Editor groups of action boxes: an action group, and the group that holds an object type's common actions.
// Only the editor uses them; the player keeps them as read.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectActionGroupData : public cocos2d::Ref {
public:
    static ObjectActionGroupData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    // Engine integers: the actions in the group.
    RIMO_PROPERTY(cocos2d::__Array*, actionIdList, ActionIdList)
    RIMO_PROPERTY(float, x, X)
    RIMO_PROPERTY(float, y, Y)
    RIMO_PROPERTY(float, width, Width)
    RIMO_PROPERTY(float, height, Height)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ObjectActionGroupData() = default;
    virtual bool init(const JsonValue& json);
};

class ObjectCommonActionGroupData : public cocos2d::Ref {
public:
    static ObjectCommonActionGroupData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(int, a, A)
    RIMO_PROPERTY(int, r, R)
    RIMO_PROPERTY(int, g, G)
    RIMO_PROPERTY(int, b, B)
    RIMO_PROPERTY(cocos2d::__Array*, actionIdList, ActionIdList)
    RIMO_PROPERTY(int, x, X)
    RIMO_PROPERTY(int, y, Y)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)
    RIMO_PROPERTY(bool, collapsed, Collapsed)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ObjectCommonActionGroupData();
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
