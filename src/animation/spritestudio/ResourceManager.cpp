/*
 * Turns the bytes of an animation file into a data set and hands it out by key. Loading runs from
 * loadFile through loadFileWithKey to addDataSet, which parses the bytes, then builds the cells,
 * the effects and the animation index. Cells come before effects because effect nodes copy their
 * cell's data. The set is registered as the last step, so a damaged file leaves none behind.
 * Entries point into the parsed file held by the same set and are valid only as long as that set
 * lives.
 */
#include "animation/spritestudio/ResourceManager.h"

#include <set>

#include "animation/spritestudio/SsPlatform.h"
#include "renderer/Texture2D.h"

namespace ss {

namespace {

// The image path of a cell map, resolved against the base folder.
std::string imagePathOf(const std::string& baseDirectory, const std::string& imagePath) {
    // A slash is added only where the folder lacks one: "res" and "res/" both turn "a.png" into
    // "res/a.png".
    if (isAbsolutePath(imagePath) || baseDirectory.empty()) return imagePath;
    const char last = baseDirectory.back();
    return baseDirectory + (last == '/' || last == '\\' ? "" : "/") + imagePath;
}

TextureEntry loadCellMap(const std::string& path, const SsbpCellMap& map) {
    TextureEntry entry;
    entry.slot = loadTexture(path, map.wrapMode, map.filterMode);
    // Without a texture the size stays 0 by 0 and loading goes on, so a missing image doesn't
    // reject the data set.
    if (cocos2d::Texture2D* texture = getTexture(entry.slot)) {
        entry.width = texture->getPixelsWide();
        entry.height = texture->getPixelsHigh();
    }
    return entry;
}

} // namespace

// Appends at the end, so siblings keep the order in which they were added. The links own nothing,
// and the child must not already be in a list, since its old links aren't undone.
void SimpleTree::addChild(SimpleTree* child) {
    child->parent = this;
    if (!firstChild) {
        firstChild = child;
        return;
    }
    SimpleTree* last = firstChild;
    while (last->next)
        last = last->next;
    last->next = child;
    child->prev = last;
}

// Releases once per registered cell map, matching the one load each. The copies of these entries
// inside the cells must not be released as well.
CellTable::~CellTable() {
    for (const TextureEntry& texture : textures)
        releaseTexture(texture.slot);
}

const CellEntry* CellTable::at(int index) const {
    if (index < 0 || index >= static_cast<int>(cells.size())) return nullptr;
    return &cells[static_cast<size_t>(index)];
}

const AnimeEntry* ResourceSet::findAnimation(const std::string& key) const {
    auto it = animations.find(key);
    return it == animations.end() ? nullptr : &it->second;
}

const SsEffectModel* ResourceSet::findEffect(const std::string& name) const {
    auto it = effects.find(name);
    return it == effects.end() ? nullptr : it->second.get();
}

ResourceManager* ResourceManager::getInstance() {
    static ResourceManager manager;
    return &manager;
}

std::string ResourceManager::loadFile(const std::string& path) {
    const std::string key = dataKeyOfPath(path);
    // Files with the same name in different folders share a key, so the second one isn't loaded.
    // Unlike here, addDataSet answers a known key with the key itself.
    if (isDataKeyExists(key)) return std::string();
    return loadFileWithKey(key, path);
}

std::string ResourceManager::loadFileWithKey(const std::string& key, const std::string& path) {
    if (_failedPaths.count(path)) return std::string();
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
        debugPrint("Can't load project data > %s", path.c_str());
        _failedPaths.insert(path);
        return std::string();
    }
    std::string directory, name;
    splitPath(path, directory, name);
    const std::string result = addDataSet(key, std::move(bytes), directory);
    // Damaged data is remembered by path, like an unreadable file. Direct calls of addDataSet have
    // no path and aren't remembered.
    if (result.empty()) _failedPaths.insert(path);
    return result;
}

std::string ResourceManager::addDataSet(const std::string& key, std::vector<uint8_t> bytes,
                                        const std::string& imageBaseDirectory) {
    if (isDataKeyExists(key)) return key;
    auto set = std::make_unique<ResourceSet>();
    set->bytes = std::move(bytes);
    std::string error;
    // Parses the set's own copy, as the argument has been moved from. The bytes must stay with the
    // set because frames are decoded from them during playback.
    if (!set->file.parse(set->bytes.data(), set->bytes.size(), error)) {
        debugPrint("SpriteStudio: the animation data \"%s\" is damaged: %s", key.c_str(), error.c_str());
        return std::string();
    }
    const SsbpFile& file = set->file;
    // A folder named in the file wins over the file's own folder.
    const std::string base = file.imageBaseDirectory.empty() ? imageBaseDirectory : file.imageBaseDirectory;

    // Cell maps register in the order of their first cell; cells come grouped by ascending cell map.
    CellTable& cells = set->cells;
    for (const SsbpCell& cell : file.cells) {
        const size_t registered = cells.textures.size();
        // An index equal to the count registers a new image, a lower one reuses an image, and a
        // higher one would leave a gap. Indices 0, 0, 1 load two textures; 0, 2 fails at the 2.
        // Returning here destroys the set, which releases the textures loaded so far.
        if (cell.map.index > static_cast<int>(registered)) {
            debugPrint("SpriteStudio: the animation data \"%s\" is damaged: cell \"%s\" names image %d before "
                       "image %zu",
                       key.c_str(), cell.name.c_str(), cell.map.index, registered);
            return std::string();
        }
        if (cell.map.index == static_cast<int>(registered)) {
            const std::string path = imagePathOf(base, cell.map.imagePath);
            cells.textures.push_back(loadCellMap(path, cell.map));
            cells.imagePaths.push_back(path);
        }
        CellEntry entry;
        entry.cell = &cell;
        entry.texture = cells.textures[static_cast<size_t>(cell.map.index)];
        entry.imagePath = cells.imagePaths[static_cast<size_t>(cell.map.index)];
        entry.x = static_cast<float>(cell.x);
        entry.y = static_cast<float>(cell.y);
        entry.width = static_cast<float>(cell.width);
        entry.height = static_cast<float>(cell.height);
        cells.cells.push_back(entry);
    }

    for (const SsbpEffectFile& effect : file.effects) {
        auto model = std::make_unique<SsEffectModel>();
        model->name = effect.name;
        model->fps = effect.fps;
        model->fixedSeedInUse = effect.fixedSeedInUse;
        model->fixedSeed = effect.fixedSeed;
        model->layoutScaleX = effect.layoutScaleX;
        model->layoutScaleY = effect.layoutScaleY;
        for (const SsbpEffectNode& record : effect.nodes) {
            auto node = std::make_unique<SsEffectNode>();
            node->index = record.index;
            node->parentIndex = record.parentIndex;
            node->kind = record.kind;
            node->behavior.blendType = record.blendType;
            node->behavior.elements = record.elements;
            SsCellValue& value = node->behavior.cell;
            // A node without a valid cell keeps the default cell value.
            if (const CellEntry* entry = cells.at(record.cellIndex)) {
                value.cellIndex = record.cellIndex;
                value.cellName = entry->cell->name;
                value.imagePath = entry->imagePath;
                value.textureSlot = entry->texture.slot;
                value.textureWidth = entry->texture.width;
                value.textureHeight = entry->texture.height;
                value.rectX = entry->x;
                value.rectY = entry->y;
                value.rectWidth = entry->width;
                value.rectHeight = entry->height;
                value.pivotX = entry->cell->pivotX;
                value.pivotY = entry->cell->pivotY;
                value.u1 = entry->cell->u1;
                value.v1 = entry->cell->v1;
                value.u2 = entry->cell->u2;
                value.v2 = entry->cell->v2;
            }
            // The model owns the nodes; the tree built below only links them by plain pointers.
            model->nodes.push_back(std::move(node));
        }
        // Node 0 is the root; the parser made sure every other node's parent comes before it.
        for (size_t i = 1; i < model->nodes.size(); ++i)
            model->nodes[static_cast<size_t>(effect.nodes[i].parentIndex)]->addChild(model->nodes[i].get());
        // If a name occurs twice, the last effect wins. Animations with the same pack and name
        // behave alike.
        set->effects[effect.name] = std::move(model);
    }

    for (const SsbpAnimePack& pack : file.packs) {
        for (const SsbpAnimation& anime : pack.animations) {
            AnimeEntry entry{pack.name, anime.name, &anime, &pack};
            set->animations[pack.name + "/" + anime.name] = entry;
        }
    }
    // Moving the unique_ptr doesn't move the set, so the pointers taken into its file above stay
    // valid.
    _sets[key] = std::move(set);
    return key;
}

// The manager keeps ownership of the set; the pointer is good until removeAll.
ResourceSet* ResourceManager::getData(const std::string& key) const {
    auto it = _sets.find(key);
    return it == _sets.end() ? nullptr : it->second.get();
}

void ResourceManager::removeAll() {
    // Destroying the sets also releases their textures and leaves pointers from getData,
    // findAnimation and findEffect dangling, so nothing may still be using a set.
    _sets.clear();
    _failedPaths.clear();
}

} // namespace ss
