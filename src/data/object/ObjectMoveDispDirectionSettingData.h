// The operation keys that turn an object's display direction, and the actions in which they do.
#pragma once

#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

// One action of the list: whether the keys act in it.
class ObjectActionInfoList : public cocos2d::Ref {
public:
    static ObjectActionInfoList* create(const JsonValue& json);

    RIMO_PROPERTY(int, actionId, ActionId)
    RIMO_PROPERTY(bool, disabled, Disabled)
    RIMO_PROPERTY(int, id, Id)

protected:
    ObjectActionInfoList() = default;
    virtual bool init(const JsonValue& json);
};

class ObjectMoveDispDirectionSettingData : public cocos2d::Ref {
public:
    static ObjectMoveDispDirectionSettingData* create(const JsonValue& json);

    // Read only when the file has "upOperationKeyId"; -1 (no key) otherwise.
    RIMO_PROPERTY(int, upOperationKeyId, UpOperationKeyId)
    RIMO_PROPERTY(int, downOperationKeyId, DownOperationKeyId)
    RIMO_PROPERTY(int, leftOperationKeyId, LeftOperationKeyId)
    RIMO_PROPERTY(int, rightOperationKeyId, RightOperationKeyId)
    // ObjectActionInfoList by id; empty when the file has none.
    RIMO_PROPERTY(cocos2d::__Dictionary*, actionInfoList, ActionInfoList)

public:
    // Whether the list has an entry for the action that is not disabled.
    bool checkExistsActionInfo(int actionId) const;

protected:
    ObjectMoveDispDirectionSettingData();
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
