// The loaded animation files of the process. Each file becomes a data set under its data key (the file
// name without its extension): its cells with their textures, its animations keyed by "pack/animation"
// and its effect definitions keyed by name. A data set stays until the process ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "animation/spritestudio/SsEffectModel.h"
#include "animation/spritestudio/SsbpFile.h"

namespace ss {

struct TextureEntry {
    int slot = -1; // -1: no texture
    int width = 0;
    int height = 0;
};

struct CellEntry {
    const SsbpCell* cell = nullptr;
    TextureEntry texture;
    float x = 0, y = 0, width = 0, height = 0;
    std::string imagePath;
};

class CellTable {
public:
    ~CellTable();
    std::vector<CellEntry> cells;
    std::vector<TextureEntry> textures;
    std::vector<std::string> imagePaths;
    // The cell at index, or null (negative or out of range).
    const CellEntry* at(int index) const;
};

struct AnimeEntry {
    std::string packName;
    std::string animeName;
    const SsbpAnimation* animation = nullptr;
    const SsbpAnimePack* pack = nullptr;
};

using AnimeTable = std::map<std::string, AnimeEntry>;
using EffectTable = std::map<std::string, std::unique_ptr<SsEffectModel>>;

struct ResourceSet {
    std::vector<uint8_t> bytes;
    SsbpFile file;
    EffectTable effects;
    CellTable cells;
    AnimeTable animations;
    // The entry of an animation key, or null.
    const AnimeEntry* findAnimation(const std::string& key) const;
    const SsEffectModel* findEffect(const std::string& name) const;
};

class ResourceManager {
public:
    static ResourceManager* getInstance();

    // Loads the file under its data key. Returns the key; "" when the key is registered already (nothing
    // is loaded) or when the file can't be read or is damaged: that is said once in the log, nothing is
    // registered, and later loads of the same path give "" at once.
    std::string loadFile(const std::string& path);
    // Loads the file under the key given; "" on failure, as above.
    std::string loadFileWithKey(const std::string& key, const std::string& path);
    // Builds the set from bytes already read (taken over). imageBaseDirectory "" means the file's own
    // folder name, else relative image paths are resolved from there. "" when the bytes are damaged; an
    // existing key keeps its set.
    std::string addDataSet(const std::string& key, std::vector<uint8_t> bytes,
                           const std::string& imageBaseDirectory);

    // The set under a key, or null.
    ResourceSet* getData(const std::string& key) const;
    bool isDataKeyExists(const std::string& key) const { return getData(key) != nullptr; }

    // Forgets every set and every failed path (for tests; the player keeps its sets for the process).
    void removeAll();

private:
    std::map<std::string, std::unique_ptr<ResourceSet>> _sets;
    // Paths that couldn't be used: each is tried and reported once.
    std::set<std::string> _failedPaths;
};

} // namespace ss
