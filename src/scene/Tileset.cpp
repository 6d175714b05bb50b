/*
 * Builds a tile map's tileset texture from its image record and keeps it current. Creation looks
 * the image up by id in the layer's project data, then either decodes a GIF into a texture of its
 * own or takes the texture from the shared cache. The frame update advances the GIF and copies its
 * bitmap into that same texture.
 */
#include "scene/Tileset.h"

#include <new>
#include <string>

#include "data/project/ProjectData.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace rimo {

namespace {

bool isGifName(const std::string& name) {
    return name.find(".gif") != std::string::npos || name.find(".GIF") != std::string::npos;
}

} // namespace

Tileset* Tileset::create(data::TilesetData* tilesetData, const TileLayerInfo& layer, std::string* why) {
    return data::finishCreate(new (std::nothrow) Tileset(),
                              [&](Tileset* t) { return t->init(tilesetData, layer, why); });
}

bool Tileset::init(data::TilesetData* tilesetData, const TileLayerInfo& layer, std::string* why) {
    // Stores the reason only when the caller passed a string, and returns false so that each
    // failing exit is a single return.
    const auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!tilesetData || !layer.projectData) return fail("it has no record");
    data::ImageData* image = layer.projectData->getImageData(tilesetData->getImageId());
    if (!image) return fail("image " + std::to_string(tilesetData->getImageId()) + " does not exist");
    const std::string file = image->getFilename();
    cocos2d::Texture2D* texture = nullptr;
    if (isGifName(file)) {
        GifAnimation* gif = GifAnimation::create(file.c_str());
        GifFrame::Bitmap* bitmap = nullptr;
        if (gif) {
            gif->start(0);
            bitmap = gif->getCurrentBitmap();
        }
        if (!bitmap) return fail("the GIF \"" + file + "\" cannot be decoded");
        texture = new (std::nothrow) cocos2d::Texture2D();
        if (!texture) return fail("no texture can be made of \"" + file + "\"");
        // Autoreleased before it is filled, so the early return below doesn't leak it; on success
        // the batch node's atlas retains it.
        texture->autorelease();
        const float w = static_cast<float>(bitmap->getWidth());
        const float h = static_cast<float>(bitmap->getHeight());
        if (!texture->initWithData(bitmap->getPixels(), bitmap->getSize(), cocos2d::Texture2D::PixelFormat::RGBA8888,
                                   bitmap->getWidth(), bitmap->getHeight(), cocos2d::Size(w, h))) {
            return fail("no texture can be made of \"" + file + "\"");
        }
        setGifAnimation(gif);
    } else {
        // Cached textures are shared by file, whereas the GIF's stays out of the cache, so
        // rewriting it in update changes no other user of the file.
        texture = cocos2d::TextureCache::getInstance()->addImage(file);
    }
    if (!texture || !initWithTexture(texture, DEFAULT_CAPACITY))
        return fail("the image \"" + file + "\" cannot be loaded");
    setTilesetData(tilesetData);
    return true;
}

void Tileset::update(float dt) {
    GifAnimation* gif = getGifAnimation();
    cocos2d::Texture2D* texture = getTexture();
    if (gif && texture && gif->update(dt)) {
        // Written into the texture the tiles were cut from: a new texture would reach no tile.
        GifFrame::Bitmap* bitmap = gif->getCurrentBitmap();
        // The upload covers the bitmap's full size from (0, 0), so it must match the texture: for
        // a 64x32 texture, a 64x48 bitmap is skipped and the previous picture stays.
        if (bitmap && bitmap->getWidth() == texture->getPixelsWide() && bitmap->getHeight() == texture->getPixelsHigh())
            texture->updateWithData(bitmap->getPixels(), 0, 0, bitmap->getWidth(), bitmap->getHeight());
    }
    SpriteBatchNode::update(dt);
}

} // namespace rimo
