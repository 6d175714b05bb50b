/*
 * Turns one link element of the project file into a record. The plain fields are copied as they
 * stand, the two forms of the action pair are brought into one, and the condition and coordinate
 * lists become engine containers. The condition groups are derived from the finished condition
 * lists, so they come last.
 */
#include "data/object/ObjectActionLinkData.h"

#include "data/ConditionGroups.h"
#include "data/FolderTree.h"
#include "data/object/ObjectActionLinkConditionData.h"
#include "data/object/ObjectInputConditionData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// Element index of a JSON array as an int (0 when it is missing or no integer).
int intAt(const JsonReader& list, size_t index) {
    return list.at(index).toInt();
}

} // namespace

ObjectActionLinkData::ObjectActionLinkData() {
    // Opaque white, and a condition type under which the link is never taken until another one is
    // set.
    _a.set(255);
    _r.set(255);
    _g.set(255);
    _b.set(255);
    _changeConditionType.set(kChangeConditionNone);
}

ObjectActionLinkData* ObjectActionLinkData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectActionLinkData(),
                        [&](ObjectActionLinkData* r) { return r->init(json); });
}

bool ObjectActionLinkData::init(const JsonValue& value) {
    JsonReader json(value);
    // Read ahead of the other fields because the log place on the next line needs the id; that
    // place stays in scope until init returns.
    readField(json, "id", _id);
    LogPlace place("link", getId());
    // [from, to]; links of common actions give [[type, from], [type, to]] instead. The pair always has two
    // elements, a missing one reading 0.
    int from = 0;
    int to = 0;
    if (json.has("actionIdPair")) {
        from = intAt(json["actionIdPair"], 0);
        to = intAt(json["actionIdPair"], 1);
    } else {
        JsonReader typeIdPair = json["typeIdPair"];
        // Index 1 skips the type: [[0, 12], [0, 15]] gives from 12 and to 15.
        from = intAt(typeIdPair.at(0), 1);
        to = intAt(typeIdPair.at(1), 1);
    }
    // The closing nullptr ends the variadic argument list.
    setActionIdPair(
        cocos2d::__Array::create(cocos2d::__Integer::create(from), cocos2d::__Integer::create(to), nullptr));
    readAllFields(json, "priority", _priority, "a", _a, "r", _r, "g", _g, "b", _b, "changeConditionType",
                  _changeConditionType, "noInput", _noInput, "useInput", _useInput);
    setInputConditionList(
        readRecordList<ObjectInputConditionData>(json["inputConditionList"], "inputConditionList"));
    setLinkConditionList(
        readRecordList<ObjectActionLinkConditionData>(json["linkConditionList"], "linkConditionList"));
    readField(json, "memo", _memo);
    JsonReader coords = json["coordList"];
    auto* coordList = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(coords.size()));
    for (size_t i = 0; i < coords.size(); ++i)
        coordList->addObject(readIntegerArray(coords.at(i)));
    setCoordList(coordList);
    return initConditionGroupList();
}

int ObjectActionLinkData::getActionIdPair(int index) const {
    cocos2d::__Array* pair = getActionIdPair();
    // A result of 0 can therefore also mean that no pair is set.
    if (!pair || index < 0 || index >= pair->count()) return 0;
    return static_cast<cocos2d::__Integer*>(pair->getObjectAtIndex(index))->getValue();
}

bool ObjectActionLinkData::initConditionGroupList() {
    // The groups are not updated with the lists, so call this again after replacing either one.
    // With condAnd true, false, false, three conditions give the groups {1, 2} and {3}.
    setInputConditionGroupList(groupConditions<ObjectInputConditionData>(getInputConditionList()));
    setLinkConditionGroupList(groupConditions<ObjectActionLinkConditionData>(getLinkConditionList()));
    return true;
}

} // namespace rimo::data
