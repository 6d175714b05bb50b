/*
 * Loads portals and their folders from JSON, rejecting records that lack what they need. A folder
 * takes only its children, each a portal record in turn, while a portal takes its areas, movable
 * flags and move settings. These three lists run in parallel: position 0 or 1 in each describes
 * the same end, so their order matters.
 */
#include "data/project/TransitionPortalData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

AreaSettingData* AreaSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) AreaSettingData(),
                        [&](AreaSettingData* r) { return r->init(JsonReader(json)); });
}

bool AreaSettingData::init(const JsonReader& json) {
    return readAllNeeded(json, "sceneId", _sceneId, "layerIndex", _layerIndex, "x", _x, "y", _y, "width",
                         _width, "height", _height, "keepHorzPosition", _keepHorzPosition, "keepVertPosition",
                         _keepVertPosition, "rePortalDirectionBit", _rePortalDirectionBit);
}

TransitionPortalData* TransitionPortalData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) TransitionPortalData(),
                        [&](TransitionPortalData* r) { return r->init(JsonReader(json)); });
}

bool TransitionPortalData::init(const JsonReader& json) {
    if (!readAllNeeded(json, "id", _id, "name", _name, "folder", _folder)) {
        return false;
    }
    // The folder flag has to be known before this point. A folder returns here, so it needs none
    // of the portal members below and its three lists stay unset.
    if (getFolder()) {
        setChildren(readRecordArray<TransitionPortalData>(json["children"], "portal children"));
        return true;
    }
    if (!readNeeded(json, "reverseMoveSettingSame", _reverseMoveSettingSame)) return false;
    // This tells an absent list from an empty one: an empty list passes here and is turned down by
    // the count check at the end.
    if (!json.has("areaSettingList")) return memberMissing("areaSettingList");
    setAreaSettingList(readRecordArray<AreaSettingData>(json["areaSettingList"], "areaSettingList"));
    if (!json.has("movableList")) return memberMissing("movableList");
    JsonReader movable = json["movableList"];
    // The JSON holds plain booleans, but the engine array stores only Ref objects, so each flag is
    // wrapped. No entry is skipped, which keeps flag i with end i.
    auto* movableList = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(movable.size()));
    for (size_t i = 0; i < movable.size(); ++i)
        movableList->addObject(cocos2d::__Bool::create(movable.at(i).toBool()));
    setMovableList(movableList);
    if (!json.has("moveSettingList")) return memberMissing("moveSettingList");
    setMoveSettingList(readRecordArray<MoveSettingData>(json["moveSettingList"], "moveSettingList"));

    // Both ends are used when the portal runs.
    if (getAreaSettingList()->count() < EndCount || getMovableList()->count() < EndCount ||
        getMoveSettingList()->count() < EndCount) {
        // Two areas and two move settings with a single flag end up here. Lists longer than two
        // are accepted.
        logLine("portal %d (%s): it has %zd areas, %zd movable flags and %zd move settings; two of each are "
                "needed",
                getId(), getName(), getAreaSettingList()->count(), getMovableList()->count(),
                getMoveSettingList()->count());
        return false;
    }
    return true;
}

} // namespace rimo::data
