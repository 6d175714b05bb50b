/*
 * Holds textures in one process-wide table of numbered slots and wraps file reading, logging and
 * path handling for the animation code. loadTexture claims a free slot and takes its own reference
 * on the texture, getTexture looks a number up without touching that reference, and releaseTexture
 * or initPlatform gives it back. A slot counts as free exactly when its texture pointer is null,
 * so clearing a slot means resetting the whole entry.
 */
#include "animation/spritestudio/SsPlatform.h"

#include <cstdarg>
#include <cstdio>

#include "data/DataLog.h"
#include "platform/FileUtils.h"
#include "platform/GL.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace ss {

namespace {

struct TextureSlot {
    cocos2d::Texture2D* texture = nullptr;
    std::string path;
};

struct SlotTable {
    TextureSlot slots[kTextureSlots];
    int cursor = 0;
};

// Kept for the whole run: the resource manager, a static made before it, releases its textures through
// this table when the program exits.
SlotTable& slotTable() {
    static SlotTable* table = new SlotTable();
    return *table;
}

GLenum wrapOf(int mode) {
    switch (mode) {
    case 1: return GL_REPEAT;
    case 2: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
    }
}

} // namespace

void debugPrint(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    // The finished text goes through "%s" so that a percent sign in it isn't read as a format a
    // second time.
    rimo::data::logLine("%s", buffer);
}

void initPlatform() {
    SlotTable& table = slotTable();
    for (TextureSlot& slot : table.slots) {
        // Gives back the slot's reference only; unlike releaseTexture, the image stays in the
        // engine's cache.
        if (slot.texture) slot.texture->release();
        slot = TextureSlot();
    }
    table.cursor = 0;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (full.empty()) return false;
    cocos2d::Data data = files->getDataFromFile(full);
    if (data.isNull()) return false;
    bytes.assign(data.getBytes(), data.getBytes() + data.getSize());
    return true;
}

int loadTexture(const std::string& path, int wrapMode, int filterMode) {
    SlotTable& table = slotTable();
    const int start = table.cursor;
    int found = -1;
    for (int i = 0; i < kTextureSlots; ++i) {
        const int slot = (start + i) % kTextureSlots;
        // The cursor moves past each slot looked at, so the next search starts behind the slot
        // found here. With the cursor at 511, slot 511 taken and slot 0 free, slot 0 is found and
        // the cursor ends at 1.
        table.cursor = (slot + 1) % kTextureSlots;
        if (!table.slots[slot].texture) {
            found = slot;
            break;
        }
    }
    if (found < 0) {
        debugPrint("テクスチャバッファの空きがない > %s", path.c_str());
        return -1;
    }
    cocos2d::TextureCache* cache = cocos2d::TextureCache::getInstance();
    cocos2d::Texture2D* texture = cache->getTextureForKey(cache->keyForFile(path));
    if (!texture) {
        // The blend functions multiply by source alpha themselves, so PNG colours must not be
        // premultiplied on loading. The flag is global to the engine and is put back for other
        // loaders.
        const bool premultiply = cocos2d::Image::isPNGPremultipliedAlphaEnabled();
        cocos2d::Image::setPNGPremultipliedAlphaEnabled(false);
        texture = cache->addImage(path);
        cocos2d::Image::setPNGPremultipliedAlphaEnabled(premultiply);
    }
    if (!texture) {
        debugPrint("テクスチャの読み込み失敗 > %s", path.c_str());
        return -1;
    }
    // The slot's own reference keeps the texture alive if the cache drops it. Loading one path
    // twice fills two slots with the same texture, and the later call's wrap and filter then apply
    // to both.
    texture->retain();
    table.slots[found].texture = texture;
    table.slots[found].path = path;
    const GLenum wrap = wrapOf(wrapMode);
    const GLuint filter = filterMode == 0 ? GL_NEAREST : GL_LINEAR;
    cocos2d::Texture2D::TexParams params = {filter, filter, wrap, wrap};
    texture->setTexParameters(params);
    return found;
}

bool releaseTexture(int slot) {
    if (slot < 0 || slot >= kTextureSlots) return false;
    TextureSlot& entry = slotTable().slots[slot];
    if (!entry.texture) return false;
    cocos2d::TextureCache* cache = cocos2d::TextureCache::getInstance();
    const std::string key = cache->keyForFile(entry.path);
    // The key may by now lead to a different texture, which must stay cached, so the pointers are
    // compared first.
    if (cache->getTextureForKey(key) == entry.texture) cache->removeTextureForKey(key);
    entry.texture->release();
    entry = TextureSlot();
    return true;
}

cocos2d::Texture2D* getTexture(int slot) {
    if (slot < 0 || slot >= kTextureSlots) return nullptr;
    return slotTable().slots[slot].texture;
}

void splitPath(const std::string& path, std::string& directory, std::string& fileName) {
    size_t cut = path.rfind('/');
    if (cut == std::string::npos) cut = path.rfind('\\');
    if (cut == std::string::npos) {
        directory.clear();
        fileName = path;
        return;
    }
    directory = path.substr(0, cut + 1);
    fileName = path.substr(cut + 1);
}

std::string dataKeyOfPath(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A name whose only dot comes first gives an empty key: ".ssbp" gives "".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool isAbsolutePath(const std::string& path) {
    if (path.size() <= 2) return false;
    const char c = path[0];
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':';
}

} // namespace ss
