// A scene of the project: its size in screens, tilesets, music, background, gravity, scrolling, the limits
// of the play area and of the camera, its layers of tiles, the parts placed in it and the filter effects it
// starts with. Scenes form a folder tree in the project; a folder holds only its children.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"
#include "base/Types.h"
#include "data/FolderTree.h"
#include "data/project/LayerData.h"
#include "data/project/PhysicsPartData.h"
#include "data/project/SceneFilterEffectData.h"
#include "data/project/ScenePartData.h"
#include "math/Geometry.h"

namespace rimo::data {

class SceneData : public FolderTreeRecord<SceneData, int> {
public:
    // The id of the menu scene, whose layers show over every scene.
    static constexpr int MenuSceneId = 99999999;
    // The id of the menu layer that the menu scene always has.
    static constexpr int MenuLayerId = 9999;

    // The runtime gives these codes their meaning.
    enum class EnumPlayBgmType : int {};
    enum class EnumBgImagePlacement : int {};

    // screenSize is handed on to a folder's children. Null when a layer can't be made.
    static SceneData* create(const JsonValue& json, const cocos2d::Size& screenSize);

    RIMO_PROPERTY(int, horzScreenCount, HorzScreenCount)
    RIMO_PROPERTY(int, vertScreenCount, VertScreenCount)
    // Engine integers: tileset ids.
    RIMO_PROPERTY(cocos2d::__Array*, tileset, Tileset)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    RIMO_PROPERTY(EnumPlayBgmType, playBgmType, PlayBgmType)
    // BGM resource id; -1 none.
    RIMO_PROPERTY(int, bgmId, BgmId)
    RIMO_PROPERTY(bool, loopBgmFlag, LoopBgmFlag)
    RIMO_PROPERTY(cocos2d::Color3B, bgColor, BgColor)
    RIMO_PROPERTY(bool, setBgImageFlag, SetBgImageFlag)
    RIMO_PROPERTY(int, bgImageId, BgImageId)
    RIMO_PROPERTY(EnumBgImagePlacement, bgImagePlacement, BgImagePlacement)
    RIMO_PROPERTY(double, bgImageMoveSpeed, BgImageMoveSpeed)
    RIMO_PROPERTY(double, bgImageMoveDirection, BgImageMoveDirection)
    // Engine doubles, one per layer from layer 1.
    RIMO_PROPERTY(cocos2d::__Array*, layerMoveSpeed, LayerMoveSpeed)
    RIMO_PROPERTY(double, gravityAccel, GravityAccel)
    RIMO_PROPERTY(double, airResistance, AirResistance)
    RIMO_PROPERTY(double, gravityDirection, GravityDirection)
    RIMO_PROPERTY(bool, screenAutoScroll, ScreenAutoScroll)
    RIMO_PROPERTY(double, screenAutoScrollSpeed, ScreenAutoScrollSpeed)
    RIMO_PROPERTY(double, screenAutoScrollDirection, ScreenAutoScrollDirection)
    // Not read: always false.
    RIMO_PROPERTY(bool, verticalLoop, VerticalLoop)
    RIMO_PROPERTY(bool, horizontalLoop, HorizontalLoop)
    RIMO_PROPERTY(float, limitAreaX, LimitAreaX)
    RIMO_PROPERTY(float, limitAreaY, LimitAreaY)
    RIMO_PROPERTY(float, limitAreaWidth, LimitAreaWidth)
    RIMO_PROPERTY(float, limitAreaHeight, LimitAreaHeight)
    RIMO_PROPERTY(bool, disableLimitArea, DisableLimitArea)
    RIMO_PROPERTY(cocos2d::Rect, limitCameraRect, LimitCameraRect)
    RIMO_PROPERTY(bool, disableLimitCamera, DisableLimitCamera)
    // A layer id of the menu scene; -1 none.
    RIMO_PROPERTY(int, initialMenuLayerId, InitialMenuLayerId)
    // Engine integers: layer ids of the menu scene; null when the file gives no list.
    RIMO_PROPERTY(cocos2d::__Array*, preloadMenuLayerIdList, PreloadMenuLayerIdList)
    // LayerData by layer id: 1 to N, and MenuLayerId in the menu scene.
    RIMO_PROPERTY(cocos2d::__Dictionary*, layerList, LayerList)
    // The placed parts by part id: objects, physics parts, and cameras, courses, slopes and loops.
    RIMO_PROPERTY(cocos2d::__Dictionary*, scenePartObjectList, ScenePartObjectList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, scenePartPhysicsList, ScenePartPhysicsList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, scenePartOthersList, ScenePartOthersList)
    // Always empty: portals are the project's.
    RIMO_PROPERTY(cocos2d::__Dictionary*, scenePartPortalList, ScenePartPortalList)
    // SceneFilterEffectData by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, sceneFilterEffectList, SceneFilterEffectList)
    // Engine integers by object type id: the instance id the type's single-instance variable starts with.
    RIMO_PROPERTY(cocos2d::__Dictionary*, objectSingleIdHash, ObjectSingleIdHash)
    RIMO_TEXT_CHARS(memo, Memo)

public:
    LayerData* getLayer(int layerId) const;
    // The instance id the object type's single-instance variable starts with; -1 when the scene sets none.
    int getObjectSingleId(int objectId) const;
    // The move speed of layer layerId (from 1); 0 outside the list.
    double getLayerMoveSpeed(int layerId) const;
    ScenePartObjectData* getScenePartObjectData(int id) const;
    // New arrays of the placed objects, and of the cameras, courses, slopes and loops, on one layer (by
    // layer index, the layer id minus 1), in list order.
    cocos2d::__Array* getScenePartObjectList(int layerIndex) const;
    cocos2d::__Array* getScenePartOthersList(int layerIndex) const;
    // The largest id of a placed object; -1 when there is none.
    int getScenePartObjectDataMaxId() const;
    // Whether this very record is one of the scene's placed objects.
    bool isScenePartObject(const ScenePartObjectData* part) const;
    bool isMenuScene() const { return getId() == MenuSceneId; }

protected:
    SceneData();
    virtual bool init(const JsonReader& json, const cocos2d::Size& screenSize);

    // Walks the editor's folder tree of placed parts, depth first, into the three part dictionaries.
    void readScenePartList(const JsonReader& list, cocos2d::__Dictionary* objects,
                           cocos2d::__Dictionary* physics, cocos2d::__Dictionary* others, int depth);
};

} // namespace rimo::data
