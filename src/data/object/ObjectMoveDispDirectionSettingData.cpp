/*
 * Loads the four direction keys and the list of actions they apply to, and answers whether a given
 * action is among them. Each list entry is an ObjectActionInfoList, which despite its name holds a
 * single action.
 */
#include "data/object/ObjectMoveDispDirectionSettingData.h"

#include "data/FolderTree.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectActionInfoList* ObjectActionInfoList::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectActionInfoList(),
                        [&](ObjectActionInfoList* r) { return r->init(json); });
}

bool ObjectActionInfoList::init(const JsonValue& value) {
    readAllFields(JsonReader(value), "actionId", _actionId, "disabled", _disabled, "id", _id);
    return true;
}

ObjectMoveDispDirectionSettingData::ObjectMoveDispDirectionSettingData() {
    _upOperationKeyId.set(-1);
    _downOperationKeyId.set(-1);
    _leftOperationKeyId.set(-1);
    _rightOperationKeyId.set(-1);
}

ObjectMoveDispDirectionSettingData* ObjectMoveDispDirectionSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectMoveDispDirectionSettingData(),
                        [&](ObjectMoveDispDirectionSettingData* r) { return r->init(json); });
}

bool ObjectMoveDispDirectionSettingData::init(const JsonValue& value) {
    JsonReader json(value);
    // The up key stands for all four: without it the other three aren't read even if present, and
    // all stay at -1.
    if (json.has("upOperationKeyId")) {
        readAllFields(json, "upOperationKeyId", _upOperationKeyId, "downOperationKeyId", _downOperationKeyId,
                      "leftOperationKeyId", _leftOperationKeyId, "rightOperationKeyId", _rightOperationKeyId);
    }
    setActionInfoList(readRecordList<ObjectActionInfoList>(json["actionInfoList"], "actionInfoList"));
    return true;
}

bool ObjectMoveDispDirectionSettingData::checkExistsActionInfo(int actionId) const {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(getActionInfoList(), element) {
        // The cast is unchecked, so whatever is put in through setActionInfoList must hold only
        // ObjectActionInfoList entries.
        auto* info = static_cast<ObjectActionInfoList*>(element->getObject());
        // Entries are matched by actionId, not by their key in the dictionary. A disabled match
        // doesn't end the search: if action 7 is listed twice, disabled and then enabled, the
        // answer is true.
        if (info->getActionId() == actionId && !info->getDisabled()) return true;
    }
    return false;
}

} // namespace rimo::data
