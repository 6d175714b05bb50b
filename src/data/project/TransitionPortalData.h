// A portal joins two areas of the project's scenes: objects entering one area are carried to the other.
// Portals form a folder tree whose folders hold their children in an array.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/MoveSettingData.h"

namespace rimo::data {

// One end of a portal: a rectangle on a layer of a scene (scene coordinates, y downwards).
class AreaSettingData : public cocos2d::Ref {
public:
    // Null (and a line in the log) when a member is missing.
    static AreaSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(int, x, X)
    RIMO_PROPERTY(int, y, Y)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)
    RIMO_PROPERTY(int, sceneId, SceneId)
    // The layer id minus 1.
    RIMO_PROPERTY(int, layerIndex, LayerIndex)
    RIMO_PROPERTY(bool, keepHorzPosition, KeepHorzPosition)
    RIMO_PROPERTY(bool, keepVertPosition, KeepVertPosition)
    // Direction n sets bit n.
    RIMO_PROPERTY(int, rePortalDirectionBit, RePortalDirectionBit)

protected:
    AreaSettingData() = default;
    virtual bool init(const JsonReader& json);
};

class TransitionPortalData : public cocos2d::Ref {
public:
    // A portal has this many areas, movable flags and move settings, one of each per end.
    static constexpr int EndCount = 2;

    // Null (and a line in the log) when a member is missing, or when a portal has fewer than two areas,
    // movable flags or move settings.
    static TransitionPortalData* create(const JsonValue& json);

    RIMO_PROPERTY(int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(bool, reverseMoveSettingSame, ReverseMoveSettingSame)
    // AreaSettingData: ends 0 and 1.
    RIMO_PROPERTY(cocos2d::__Array*, areaSettingList, AreaSettingList)
    // Engine booleans: whether the portal can be used from end i.
    RIMO_PROPERTY(cocos2d::__Array*, movableList, MovableList)
    // MoveSettingData: the move made when entering from end i.
    RIMO_PROPERTY(cocos2d::__Array*, moveSettingList, MoveSettingList)
    RIMO_PROPERTY(bool, folder, Folder)
    // TransitionPortalData of a folder, in file order.
    RIMO_PROPERTY(cocos2d::__Array*, children, Children)
    RIMO_TEXT_CHARS(name, Name)

protected:
    TransitionPortalData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
