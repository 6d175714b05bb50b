#include "scene/Tileset.h"

#include <new>
#include <string>

#include "data/DataLog.h"
#include "data/project/ProjectData.h"
#include "renderer/TextureCache.h"

namespace rimo {

namespace {

bool isGifName(const std::string& name) {
    return name.find(".gif") != std::string::npos || name.find(".GIF") != std::string::npos;
}

} // namespace

Tileset* Tileset::create(data::TilesetData* tilesetData, const TileLayerInfo& layer) {
    return data::finishCreate(new (std::nothrow) Tileset(),
                              [&](Tileset* t) { return t->init(tilesetData, layer); });
}

bool Tileset::init(data::TilesetData* tilesetData, const TileLayerInfo& layer) {
    if (!tilesetData || !layer.projectData) return false;
    data::ImageData* image = layer.projectData->getImageData(tilesetData->getImageId());
    if (!image) {
        data::logLine("Tileset %d: image %d does not exist", tilesetData->getId(), tilesetData->getImageId());
        return false;
    }
    const std::string file = image->getFilename();
    if (isGifName(file)) {
        // Later (animation): a GIF tileset is decoded here and its frames become the texture in update().
        data::logLine("Tileset %d: GIF tileset images are not shown yet (%s)", tilesetData->getId(), file.c_str());
        return false;
    }
    cocos2d::Texture2D* texture = cocos2d::TextureCache::getInstance()->addImage(file);
    if (!texture || !initWithTexture(texture, DEFAULT_CAPACITY)) {
        data::logLine("Tileset %d: the image \"%s\" cannot be loaded", tilesetData->getId(), file.c_str());
        return false;
    }
    setTilesetData(tilesetData);
    return true;
}

void Tileset::update(float dt) {
    // Later (animation): a GIF tileset's next frame becomes the texture here.
    SpriteBatchNode::update(dt);
}

} // namespace rimo
