// Texture preloading: the images that a scene's tiles and objects use (and those of the objects they can
// create, change into or fire) are loaded into the engine's texture cache on its loader thread while a
// scene change runs, so the next scene does not stall on file reads. loadResourcesState: 0 idle, 1
// loading, 2 every queued texture has arrived (back to 0 one frame later).
#include <set>

#include "app/GameManager.h"
#include "base/Director.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/ObjectData.h"
#include "data/object/ObjectFireBulletSettingData.h"
#include "data/project/AnimationData.h"
#include "data/project/DirectionData.h"
#include "data/project/FrameData.h"
#include "data/project/ImageData.h"
#include "data/project/LayerData.h"
#include "data/project/MotionData.h"
#include "data/project/ResourceInfoData.h"
#include "data/project/ScenePartData.h"
#include "data/project/TileData.h"
#include "data/project/Tile.h"
#include "data/project/TilesetData.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"
#include "sound/AudioManager.h"

using namespace rimo::data;

namespace {

// A null list counts as empty and entries of another type are passed over, so callers check
// neither. The caller names the record type; the list's own type picks this form or the array one
// below.
template <typename Record, typename Visit> void eachIn(cocos2d::__Dictionary* list, Visit visit) {
    if (!list) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        if (auto* record = dynamic_cast<Record*>(element->getObject())) visit(record);
    }
}

template <typename Record, typename Visit> void eachIn(cocos2d::__Array* list, Visit visit) {
    if (!list) return;
    for (ssize_t i = 0; i < list->count(); ++i)
        if (auto* record = dynamic_cast<Record*>(list->getObjectAtIndex(i))) visit(record);
}

// Gives an empty path when the image or its file name is missing. Both users of these paths,
// preloadTexture and the collector in clearLoadResources, drop empty ones.
std::string imagePath(const ProjectData* project, int imageId) {
    ImageData* image = project->getImageData(imageId);
    return image && image->getFilename() ? std::string(image->getFilename()) : std::string();
}

// The image file path of every tile of the scene's layers.
template <typename Visit> void eachTileImage(const ProjectData* project, const SceneData* scene, Visit visit) {
    // The path is visited once per tile, not per tileset: a layer of 1000 tiles from one tileset
    // gives it 1000 times. The visitor has to cope with repeats.
    eachIn<LayerData>(scene->getLayerList(), [&](LayerData* layer) {
        eachIn<Tile>(layer->getTileList(), [&](Tile* tile) {
            if (TilesetData* tileset = project->getTilesetData(tile->getTilesetId()))
                visit(imagePath(project, tileset->getImageId()));
        });
    });
}

// The image file paths of an object type's animation and, once each, of every object its commands can
// create, change into or fire; ignored commands count when withIgnored is set.
template <typename Visit>
void eachObjectImage(const ProjectData* project, const ObjectData* object, bool withIgnored, std::set<int>& visited,
                     Visit visit) {
    if (!object) return;
    // Marked before its commands are followed, so that a ring ends: when A creates B and B creates
    // A, the walk stops at B. A type passed in again by a caller has its own images visited again,
    // but the types it names are not repeated.
    visited.insert(object->getId());
    if (AnimationData* animation = project->getAnimationData(object->getAnimationId())) {
        eachIn<MotionData>(animation->getMotionList(), [&](MotionData* motion) {
            eachIn<DirectionData>(motion->getDirectionList(), [&](DirectionData* direction) {
                // A direction names its image through the animation's resource info, not directly.
                ResourceInfoData* info = animation->getResourceInfoData(direction->getResourceInfoId());
                if (info && info->getImage()) visit(imagePath(project, static_cast<int>(info->getImageId())));
            });
        });
    }
    eachIn<ObjectActionData>(object->getActionList(), [&](ObjectActionData* action) {
        eachIn<ObjectCommandData>(action->getObjCommandList(), [&](ObjectCommandData* command) {
            if (command->getIgnored() && !withIgnored) return;
            // Stays -1 for a command that brings in no other object.
            int named = -1;
            if (auto* create = dynamic_cast<ObjectCommandObjectCreateData*>(command)) named = create->getObjectId();
            else if (auto* change = dynamic_cast<ObjectCommandObjectChangeData*>(command))
                named = change->getObjectId();
            else if (auto* fire = dynamic_cast<ObjectCommandBulletFireData*>(command)) {
                // A fire command holds only a bullet id. The object type to load stands in this
                // object's bullet setting of that id; without such a setting there is nothing to
                // follow.
                cocos2d::__Dictionary* settings = object->getFireBulletSettingList();
                auto* setting = settings ? dynamic_cast<ObjectFireBulletSettingData*>(
                                               settings->objectForKey(fire->getBulletId()))
                                         : nullptr;
                if (setting) named = setting->getBulletObjectId();
            }
            if (named >= 0 && named != static_cast<int>(object->getId()) && !visited.count(named))
                eachObjectImage(project, project->getObjectData(named), withIgnored, visited, visit);
        });
    });
}

// Looks anywhere in the path, for all capitals or all small letters only. preloadTexture does not
// queue such images.
bool isGif(const std::string& path) {
    return path.find(".GIF") != std::string::npos || path.find(".gif") != std::string::npos;
}

} // namespace

void GameManager::preloadTexture(const std::string& path) {
    // A path already in the list is not queued again, whether it is still loading or has arrived.
    // This is what absorbs the repeated paths from the tile and object walks.
    if (path.empty() || loadingTextureList.count(path) || isGif(path) ||
        !cocos2d::FileUtils::getInstance()->isFileExist(path))
        return;
    // Entered as 0 before the load is asked for: the texture cache calls back at once for an image
    // it already holds, and that call must find the entry. The other way round, the 0 would be
    // written last and the wait would not end.
    loadingTextureList[path] = 0;
    // The callback names the path it was queued under; a texture that fails to load counts as arrived, so
    // the wait does not hang on it.
    // The texture cache can outlive this manager: an image that arrives later goes to the manager of the
    // moment, if there is one, never to a freed one.
    cocos2d::Director::getInstance()->getTextureCache()->addImageAsync(path, [path](cocos2d::Texture2D*) {
        if (GameManager* manager = GameManager::peekInstance()) manager->markTextureLoaded(path);
    });
}

// A path no longer in the list is ignored, so a callback that comes after the list was emptied
// adds nothing to it.
void GameManager::markTextureLoaded(const std::string& path) {
    auto entry = loadingTextureList.find(path);
    if (entry != loadingTextureList.end()) entry->second = 1;
}

void GameManager::loadResources(int sceneId) {
    loadResources(getProjectData() ? getProjectData()->getSceneData(sceneId) : nullptr);
}

// Queues the images of the scene itself and of the menu layers it lists for preloading, then
// starts the wait that updateLoadResources ends. A call during a running load is ignored, not
// added to it.
void GameManager::loadResources(SceneData* scene) {
    ProjectData* project = getProjectData();
    if (!project || !scene || loadResourcesState == 1) return;
    auto queue = [this](const std::string& path) { preloadTexture(path); };
    SceneData* menu = project->getSceneData(SceneData::MenuSceneId);
    cocos2d::__Array* menuLayers = scene->getPreloadMenuLayerIdList();
    auto eachMenuLayerId = [&](auto visit) {
        // Nothing is visited without a menu scene, so the visitors below can use menu without a
        // check.
        if (!menu || !menuLayers) return;
        for (ssize_t i = 0; i < menuLayers->count(); ++i)
            if (auto* id = dynamic_cast<cocos2d::__Integer*>(menuLayers->getObjectAtIndex(i))) visit(id->getValue());
    };
    eachMenuLayerId([&](int layerId) {
        auto* layer = dynamic_cast<LayerData*>(menu->getLayerList() ? menu->getLayerList()->objectForKey(layerId) : nullptr);
        if (!layer) return;
        eachIn<Tile>(layer->getTileList(), [&](Tile* tile) {
            if (TilesetData* tileset = project->getTilesetData(tile->getTilesetId()))
                queue(imagePath(project, tileset->getImageId()));
        });
    });
    eachTileImage(project, scene, queue);
    // Shared by the scene's and the menu's parts, so a type reached from both has its commands
    // followed only once.
    std::set<int> visited;
    eachIn<ScenePartObjectData>(scene->getScenePartObjectList(), [&](ScenePartObjectData* part) {
        eachObjectImage(project, project->getObjectData(part->getObjectId()), false, visited, queue);
    });
    eachMenuLayerId([&](int layerId) {
        // Layer ids count from 1 and these object lists from 0: layer 3 has its objects in list 2.
        eachIn<ScenePartObjectData>(menu->getScenePartObjectList(layerId - 1), [&](ScenePartObjectData* part) {
            // Unlike the scene's own parts, menu parts that are not visible are left out.
            if (part->getVisible()) eachObjectImage(project, project->getObjectData(part->getObjectId()), false, visited, queue);
        });
    });
    // Set even when nothing was queued; the next two updates then take the state to 2 and back to
    // 0.
    loadResourcesState = 1;
}

// Needs a call per frame. It goes to 2 only when no entry is left at 0, and empties the list one
// call later, so a caller has one frame in which to see that the load is over. After that the same
// paths can be queued again.
void GameManager::updateLoadResources() {
    if (loadResourcesState == 1) {
        // The finished loads are collected here too: the cache's own delivery timer can belong to a
        // director made before this one, and the wait must not hang on it.
        cocos2d::Director::getInstance()->getTextureCache()->deliverAsyncLoads();
        for (const auto& entry : loadingTextureList)
            if (entry.second == 0) return;
        loadResourcesState = 2;
    } else if (loadResourcesState == 2) {
        loadingTextureList.clear();
        loadResourcesState = 0;
    }
}

void GameManager::clearLoadResources(int sceneId) {
    clearLoadResources(getProjectData() ? getProjectData()->getSceneData(sceneId) : nullptr);
}

// Drops the scene's textures from the cache, but not while a load is running. It follows ignored
// commands too, which loadResources does not, so images behind those are dropped as well. Images
// that only menu layers use are not collected.
void GameManager::clearLoadResources(SceneData* scene) {
    ProjectData* project = getProjectData();
    if (!project || !scene || loadResourcesState == 1) return;
    // Gathered first, so that each texture is removed once however many tiles and objects use it.
    std::set<std::string> paths;
    auto collect = [&paths](const std::string& path) {
        if (!path.empty()) paths.insert(path);
    };
    eachTileImage(project, scene, collect);
    std::set<int> visited;
    eachIn<ScenePartObjectData>(scene->getScenePartObjectList(), [&](ScenePartObjectData* part) {
        eachObjectImage(project, project->getObjectData(part->getObjectId()), true, visited, collect);
    });
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    // Only the cache's reference goes: a sprite that still shows the texture keeps it alive.
    for (const std::string& path : paths) cache->removeTextureForKey(cache->keyForFile(path));
}

// Not limited to one scene, and it leaves the loading list and the load state as they are.
void GameManager::clearAllLoadResources() {
    cocos2d::Director::getInstance()->getTextureCache()->removeAllTextures();
}

// Collects the sound effects of the scene's tiles, of the animation frames of its placed objects
// and of their sound commands. Objects that those would create or fire are not followed, unlike in
// the image walk. The set holds each id once.
std::set<int> GameManager::getSceneSeIdList(SceneData* scene) const {
    std::set<int> ids;
    ProjectData* project = getProjectData();
    if (!project || !scene) return ids;
    auto add = [&ids](int id) {
        // Ids of 0 and below are taken as no sound.
        if (id > 0) ids.insert(id);
    };
    eachIn<LayerData>(scene->getLayerList(), [&](LayerData* layer) {
        eachIn<Tile>(layer->getTileList(), [&](Tile* tile) {
            TilesetData* tileset = project->getTilesetData(tile->getTilesetId());
            // The sound belongs to the tile's settings in its tileset, found by the tile's column
            // and row there.
            TileData* settings = tileset ? tileset->getTileData(tile->getX(), tile->getY()) : nullptr;
            if (settings && settings->getPlaySe()) add(settings->getPlaySeId());
        });
    });
    eachIn<ScenePartObjectData>(scene->getScenePartObjectList(), [&](ScenePartObjectData* part) {
        ObjectData* object = project->getObjectData(part->getObjectId());
        if (!object) return;
        if (AnimationData* animation = project->getAnimationData(object->getAnimationId())) {
            eachIn<MotionData>(animation->getMotionList(), [&](MotionData* motion) {
                eachIn<DirectionData>(motion->getDirectionList(), [&](DirectionData* direction) {
                    eachIn<FrameData>(direction->getFrameList(), [&](FrameData* frame) {
                        if (frame->getPlaySe()) add(frame->getPlaySeId());
                    });
                });
            });
        }
        eachIn<ObjectActionData>(object->getActionList(), [&](ObjectActionData* action) {
            eachIn<ObjectCommandData>(action->getObjCommandList(), [&](ObjectCommandData* command) {
                auto* sound = dynamic_cast<ObjectCommandSoundPlayData*>(command);
                // One command type plays several kinds of sound; only sound effects that are not
                // ignored count here.
                if (sound && !command->getIgnored() && sound->getSoundType() == ObjectCommandSoundPlayData::kSoundSe)
                    add(sound->getSeId());
            });
        });
    });
    return ids;
}

void GameManager::preloadSceneData(SceneData* scene) {
    // A null scene gives an empty set, so nothing is loaded then.
    for (int id : getSceneSeIdList(scene)) AudioManager::getInstance()->preloadSe(id);
}
