// A tiny project for the tile tests: one scene with one layer of tiles, two tilesets of 4 x 2 pictures (each
// picture one solid colour, PNGs written to a scratch folder), and maps drawn in ASCII.
#pragma once

#include <map>
#include <string>
#include <vector>

// Our JSON header goes first: it sets up RapidJSON's checks.
#include "data/project/ProjectData.h"

#include "src/app/TempFolder.h"
#include "src/data/project/ProjectTestSupport.h"
#include "base/AutoreleasePool.h"
#include "data/project/SceneData.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"
#include "scene/TileMap.h"

namespace rimo_test {

// The colour of picture (x, y) of tileset 1; tileset 2 has the same pictures inverted.
inline cocos2d::Color4B pictureColour(int tileset, int x, int y) {
    const unsigned char r = static_cast<unsigned char>(40 + 60 * x);
    const unsigned char g = static_cast<unsigned char>(y == 0 ? 200 : 80);
    const unsigned char b = static_cast<unsigned char>(30 * x + 20);
    if (tileset == 2) return cocos2d::Color4B(255 - r, 255 - g, 255 - b, 255);
    return cocos2d::Color4B(r, g, b, 255);
}

struct TileProjectSettings {
    int tileWidth = 32;
    int tileHeight = 32;
    int screenWidth = 320;
    int screenHeight = 320;
    // Wall bits of the 8 pictures of tileset 1 (tileset 2 has none).
    std::string wallSetting = "[15, 15, 0, 1, 5, 0, 0, 0]";
    // The "tileData" member of tileset 1.
    std::string tileData = "{}";
    // Members of the layer's "tile" object.
    std::string tiles = "";
    std::string limitArea = R"("limitAreaX": 0, "limitAreaY": 0, "limitAreaWidth": 320, "limitAreaHeight": 320)";
    bool disableLimitArea = false;
    // The image file of tileset 1, in the project's folder (written by the project unless it is a GIF).
    std::string tileset1File = "img/tiles1.png";
};

// Tile members from rows of characters: '#' picture (0, 0) of tileset 1, 'a' picture (1, 0) (also fully
// walled), '-' picture (3, 0) (upper wall), 'o' picture (2, 0) (no walls), 'B' picture (0, 0) of tileset 2;
// anything else no tile.
inline std::string tilesFromAscii(const std::vector<std::string>& rows) {
    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            int set = 1, x = 0;
            switch (rows[r][c]) {
            case '#': x = 0; break;
            case 'a': x = 1; break;
            case '-': x = 3; break;
            case 'o': x = 2; break;
            case 'B': set = 2; break;
            default: continue;
            }
            if (!out.empty()) out += ", ";
            out += "\"" + std::to_string(c) + "," + std::to_string(r) + "\": {\"tilesetId\": " + std::to_string(set) +
                   ", \"x\": " + std::to_string(x) + ", \"y\": 0}";
        }
    }
    return out;
}

class TileTestProject {
public:
    TileTestProject(const std::string& name, const TileProjectSettings& s) : _folder("tiles-" + name) {
        if (s.tileset1File == "img/tiles1.png") writeTileset(_folder / "img/tiles1.png", 1, s.tileWidth, s.tileHeight);
        writeTileset(_folder / "img/tiles2.png", 2, s.tileWidth, s.tileHeight);
        using rimo::data::test::withMember;
        std::string text = rimo::data::test::minimalProjectText();
        text = withMember(text, "tileWidth", std::to_string(s.tileWidth));
        text = withMember(text, "tileHeight", std::to_string(s.tileHeight));
        text = withMember(text, "screenWidth", std::to_string(s.screenWidth));
        text = withMember(text, "screenHeight", std::to_string(s.screenHeight));
        text = withMember(text, "imageList", R"([
            {"id": 1, "name": "T1", "filename": ")" + s.tileset1File + R"(", "horzDivCount": 4, "vertDivCount": 2},
            {"id": 2, "name": "T2", "filename": "img/tiles2.png", "horzDivCount": 4, "vertDivCount": 2}])");
        text = withMember(text, "tilesetList", R"([{"id": 1, "name": "One", "imageId": 1, "horzTileCount": 4,
            "vertTileCount": 2, "wallSetting": )" + s.wallSetting + R"(, "tileData": )" + s.tileData + R"(},
            {"id": 2, "name": "Two", "imageId": 2, "horzTileCount": 4, "vertTileCount": 2, "wallSetting": [],
             "tileData": {}}])");
        text = withMember(text, "sceneList", R"([{"id": 1, "name": "S", "horzScreenCount": 1,
            "vertScreenCount": 1, "tileset": [1, 2], )" + s.limitArea + R"(, "disableLimitArea": )" +
            (s.disableLimitArea ? "true" : "false") + R"(, "layer1": {"name": "L", "tile": {)" + s.tiles + "}}}]");
        rimo::data::JsonDocument doc;
        if (!rimo::data::JsonReader::parse(text, doc)) return;
        project = rimo::data::ProjectData::create(doc, _folder.path());
        if (project) project->retain();
    }
    ~TileTestProject() {
        if (project) project->release();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
    }
    TileTestProject(const TileTestProject&) = delete;
    TileTestProject& operator=(const TileTestProject&) = delete;

    // The project's folder, ending in '/'.
    const std::string& folder() const { return _folder.path(); }
    rimo::data::SceneData* scene() const { return project ? project->getSceneData(1) : nullptr; }
    rimo::TileLayerInfo layer() const {
        rimo::TileLayerInfo info;
        info.sceneId = 1;
        info.layerId = 1;
        info.sceneData = scene();
        info.projectData = project;
        return info;
    }
    // A map of the scene's layer 1, with its grids made as a layer makes them.
    rimo::TileMap* makeMap() const {
        if (!scene()) return nullptr;
        rimo::TileMap* map = rimo::TileMap::create(scene()->getLayer(1)->getTileList(), layer());
        if (!map) return nullptr;
        int columns = 0, rows = 0;
        rimo::TileMap::gridSize(project->getSceneSize(scene()), project->getTileSize(), columns, rows);
        map->initTileMap(columns, rows);
        return map;
    }

    rimo::data::ProjectData* project = nullptr;

private:
    static void writeTileset(const std::string& path, int set, int tw, int th) {
        const int w = 4 * tw, h = 2 * th;
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const cocos2d::Color4B c = pictureColour(set, x / tw, y / th);
                unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        }
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        cocos2d::Image image;
        image.initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8);
        image.saveToFile(path, false);
    }

    TempFolder _folder;
};

} // namespace rimo_test
