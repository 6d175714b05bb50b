// The typical scene of the frame benchmarks: a copy of the sample whose first stage holds 300 walkers on ten
// floors of a 100 x 100 tile ground layer with walls every 25 columns, and two more 100 x 100 tile layers
// without walls (optionally physics disks), the walking driven from the benchmark, and particle emitters
// added to it.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SampleCopy.h"
#include "data/JsonReader.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace bench {

inline const std::string kSample = std::string(RIMO_SOURCE_DIR) + "/examples/sample";
inline constexpr int kCells = 100;
inline constexpr int kWalkers = 300;
inline constexpr int kDisks = 100;

inline rapidjson::Value tileAt(int x, int y, rapidjson::Document::AllocatorType& a) {
    rapidjson::Value tile(rapidjson::kObjectType);
    tile.AddMember("tilesetId", 1, a);
    tile.AddMember("x", x, a);
    tile.AddMember("y", y, a);
    return tile;
}

inline void setTile(rapidjson::Value& layer, int column, int row, int pictureX, rapidjson::Document::AllocatorType& a) {
    const std::string key = std::to_string(column) + "," + std::to_string(row);
    layer.AddMember(rapidjson::Value(key.c_str(), a), tileAt(pictureX, 0, a), a);
}

// Columns at least one column from a wall, where walkers start.
inline std::vector<int> freeColumnsOfTheScene() {
    std::vector<int> freeColumns;
    for (int column = 1; column < kCells - 2; ++column)
        if (column % 25 > 1 && column % 25 < 24) freeColumns.push_back(column);
    return freeColumns;
}

// A copy of the sample whose first stage is the typical scene, with that many physics disks; its folder.
inline std::string makeTypicalScene(int disks, int walkers = kWalkers) {
    const std::string tag = "scene-" + std::to_string(disks) + "-" + std::to_string(walkers);
    return bench::copySample(tag, [disks, walkers](rapidjson::Document& doc) {
        auto& a = doc.GetAllocator();
        rapidjson::Value& scene = doc["sceneList"][0]["children"][0];
        scene["horzScreenCount"] = kCells * 32 / 640;
        scene["vertScreenCount"] = (kCells * 32 + 359) / 360;
        // Ground: a floor every 10 rows (grass, walled), walls of brick two tiles high every 25 columns.
        rapidjson::Value ground(rapidjson::kObjectType);
        for (int row = 9; row < kCells; row += 10) {
            for (int column = 0; column < kCells; ++column) {
                setTile(ground, column, row, 0, a);
                if (column % 25 == 0 || column == kCells - 1) {
                    setTile(ground, column, row - 1, 4, a);
                    setTile(ground, column, row - 2, 4, a);
                }
            }
        }
        // Two full layers of clouds.
        rapidjson::Value clouds2(rapidjson::kObjectType), clouds3(rapidjson::kObjectType);
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) {
                setTile(clouds2, column, row, 6, a);
                setTile(clouds3, column, row, 6, a);
            }
        }
        scene["layer1"]["tile"] = ground;
        scene["layer2"]["tile"] = clouds2;
        rapidjson::Value layer3(rapidjson::kObjectType);
        layer3.AddMember("name", "Far", a);
        layer3.AddMember("tile", clouds3, a);
        scene.AddMember("layer3", layer3, a);
        // The walkers: a tenth on each floor (30 in the typical scene), copies of the sample's walker,
        // spread evenly over the free columns (several to a column, a few pixels apart, past 88 a floor).
        rapidjson::Value& parts = scene["scenePartList"];
        rapidjson::Value walker;
        for (auto& part : parts.GetArray())
            if (std::string(part["name"].GetString()) == "Walker") walker.CopyFrom(part, a);
        const std::vector<int> freeColumns = freeColumnsOfTheScene();
        const int perFloor = std::max(1, walkers / 10);
        const int columns = static_cast<int>(freeColumns.size());
        for (int i = 0; i < walkers; ++i) {
            rapidjson::Value part;
            part.CopyFrom(walker, a);
            part["id"] = 1000 + i;
            part["name"] = rapidjson::Value(("Walker" + std::to_string(i)).c_str(), a);
            const int floor = (i / perFloor) % 10;
            const int k = i % perFloor;
            const int offset = perFloor > columns ? (k * columns % perFloor) * 16 / perFloor : 0;
            part["x"] = 16 + 32 * freeColumns[k * columns / perFloor] + offset;
            part["y"] = (floor * 10 + 9) * 32 - 8;
            parts.PushBack(part, a);
        }
        // The disks: ten on each floor, between the walkers' columns, falling from 64 pixels above it.
        bench::addDisks(doc, scene, disks, 5000, [&freeColumns](int i) {
            const int floor = (i / 10) % 10;
            return std::make_pair(16 + 32 * freeColumns[((i % 10) * 3 + 1) * freeColumns.size() / 30],
                                  (floor * 10 + 9) * 32 - 64);
        });
    });
}

// Walk 2 pixels a frame; turn at a wall on the side walked to.
inline int drive(rimo::test::PlayHarness& play, std::vector<int>& directions) {
    int turns = 0;
    const std::vector<rimo::Object*> objects = play.objects();
    directions.resize(objects.size(), 1);
    for (size_t i = 0; i < objects.size(); ++i) {
        rimo::Object* object = objects[i];
        if (object->getObjectData()->getGroup() == 0) continue;
        const int bits = object->getTileWallBit();
        if ((directions[i] > 0 && (bits & 4)) || (directions[i] < 0 && (bits & 2))) {
            directions[i] = -directions[i];
            ++turns;
        }
        object->getObjectMovement()->startForceMoveTime(cocos2d::Vec2::ZERO,
                                                        cocos2d::Vec2(2.0f * directions[i], 0.0f), 2.0f, false);
    }
    return turns;
}

inline constexpr int kEmitters = 20;

// A looping emitter of 200 live particles (200 a second, living 1 s, full from its first frame) falling
// at 300 px/s² from a spread of 64 px; with collision they bounce on the tiles (repulsion 0.4).
inline rimo::data::AnimeParticleData* emitterRecord(bool collide) {
    static rapidjson::Document doc;
    const std::string text = std::string(R"({"id":1,"duration300":300,"loop":true,"emitVolume":200,
        "instantEmit":false,"previousEmit":true,"lifetime300":300,"lifetimeDispersion":60,"direction":0,
        "directionDispersion":70,"speed":80,"speedDispersion":30,"startSize":4,"endSize":2,
        "gravityDirection":180,"gravity":300,"xDispersion":32,"startAlpha":255,"startR":255,"startG":200,
        "startB":80,"middlePercent":50,"endAlpha":0,"endR":255,"endG":80,"endB":20,"templateId":-1,
        "touchBound":true,"repulsion":0.4,"check":)") + (collide ? "true}" : "false}");
    rimo::data::JsonReader::parse(text, doc);
    return rimo::data::AnimeParticleData::create(doc);
}

// kEmitters groups on layer 1, two above each floor; returns the render commands the emitters queue.
inline double addEmitters(rimo::test::PlayHarness& play, const std::vector<int>& columns) {
    rimo::Scene* scene = play.scene();
    const int sceneId = scene->getSceneData()->getId();
    std::vector<rimo::ParticleGroup*> groups;
    for (int i = 0; i < kEmitters; ++i) {
        auto* list = cocos2d::__Dictionary::create();
        list->setObject(emitterRecord(i % 2 == 1), 1);
        const int floor = i / 2;
        const cocos2d::Vec2 at(16.0f + 32.0f * columns[((i % 2) * 15 + 7) * columns.size() / 30],
                               static_cast<float>((floor * 10 + 9) * 32 - 48));
        groups.push_back(
            rimo::ParticleManager::getInstance()->addParticle(nullptr, sceneId, 1, 1, at, 0, 0.0f, true, list));
    }
    cocos2d::Renderer* renderer = cocos2d::Renderer::getInstance();
    renderer->clean();
    for (rimo::ParticleGroup* group : groups)
        for (ssize_t k = 0; group && k < group->getParticleCount(); ++k)
            group->getParticle(k)->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
    const double commands = static_cast<double>(renderer->getQueuedCommandCount()) / kEmitters;
    renderer->clean();
    return commands;
}

} // namespace bench
