/*
 * Keeps one atlas per key in a process-wide map, so labels with the same font file and rounded
 * size, or the same char map, share textures. A lookup builds the key, returns a hit, or creates
 * an atlas and passes it to remember(), which holds one reference for the cache. Users retain the
 * atlas themselves and call releaseFontAtlas() after dropping their reference.
 */
#include "2d/FontAtlasCache.h"

#include <cmath>

#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "2d/LabelLayout.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

namespace {
std::map<std::string, FontAtlas*>& atlases() {
    static std::map<std::string, FontAtlas*> map;
    return map;
}

FontAtlas* remember(const std::string& key, FontAtlas* atlas) {
    // Failures aren't stored, so the next request tries again.
    if (!atlas) return nullptr;
    atlas->retain();
    atlases()[key] = atlas;
    return atlas;
}
} // namespace

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig* config) {
    if (!config) return nullptr;
    std::string file = FontFreeType::resolveFontFile(config->fontFilePath);
    if (file.empty()) return nullptr;
    // Sizes 12.4 and 12 share the key ending in #12, matching the rounding in
    // FontFreeType::init().
    int size = static_cast<int>(std::lround(config->fontSize));
    std::string key = "ttf:" + file + "#" + std::to_string(size);
    auto it = atlases().find(key);
    if (it != atlases().end()) return it->second;
    FontFreeType* font = FontFreeType::create(file, config->fontSize);
    if (!font) return nullptr;
    FontFreeType* fallback = nullptr;
    const std::string& systemFile = FontFreeType::getSystemFontFile();
    if (!systemFile.empty() && systemFile != file)
        fallback = FontFreeType::create(systemFile, config->fontSize);
    return remember(key, FontAtlas::createWithTTF(font, fallback));
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               const std::string& layout) {
    if (!texture) return nullptr;
    char address[32];
    // The atlas retains its texture, so this address can't be reused by another texture while the
    // entry exists.
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(texture));
    std::string key = std::string("map:") + address + "#" + std::to_string(itemWidth) + "x" +
                      std::to_string(itemHeight) + "#" + layout;
    auto it = atlases().find(key);
    if (it != atlases().end()) return it->second;
    return remember(
        key, FontAtlas::createWithCharMap(texture, itemWidth, itemHeight, LabelLayout::decodeUTF8(layout)));
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               const std::string& layout) {
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    return getFontAtlasCharMap(texture, itemWidth, itemHeight, layout);
}

void FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    if (!atlas) return;
    for (auto it = atlases().begin(); it != atlases().end(); ++it) {
        if (it->second == atlas) {
            // Kept while labels still use it.
            if (atlas->getReferenceCount() == 1) {
                // A count of 1 means the cache holds the last reference.
                atlas->release();
                atlases().erase(it);
            }
            return;
        }
    }
}

void FontAtlasCache::purgeCachedData() {
    // Atlases that labels still retain live on, but the next lookup builds a new one.
    for (auto& kv : atlases())
        kv.second->release();
    atlases().clear();
}

NS_CC_END
