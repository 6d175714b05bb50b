// Benchmarks that run an edited copy of the sample game: the copy in a temporary folder, and copies of
// the sample's red disk added to a scene.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace bench {

// Copies the sample into a temporary folder named after tag, lets edit change its project, and returns
// the folder.
inline std::string copySample(const std::string& tag, const std::function<void(rapidjson::Document&)>& edit) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rimo-bench-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir, fs::copy_options::recursive);
    std::ifstream in(dir / "data" / "project.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    edit(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    std::ofstream(dir / "data" / "project.json") << buffer.GetString();
    return dir.string();
}

// Adds count copies of the sample's red disk (from its stage 2) to the scene's part list, disk i at
// place(i) (scene pixels) with part id firstId + i.
inline void addDisks(rapidjson::Document& doc, rapidjson::Value& scene, int count, int firstId,
                     const std::function<std::pair<int, int>(int)>& place) {
    auto& a = doc.GetAllocator();
    rapidjson::Value disk;
    for (auto& stage : doc["sceneList"][0]["children"].GetArray())
        for (auto& part : stage["scenePartList"].GetArray())
            if (std::string(part["name"].GetString()) == "Red disk") disk.CopyFrom(part, a);
    rapidjson::Value& parts = scene["scenePartList"];
    for (int i = 0; i < count && disk.IsObject(); ++i) {
        rapidjson::Value part;
        part.CopyFrom(disk, a);
        part["id"] = firstId + i;
        part["name"] = rapidjson::Value(("Disk" + std::to_string(i)).c_str(), a);
        const std::pair<int, int> at = place(i);
        part["disk"]["x"] = at.first;
        part["disk"]["y"] = at.second;
        parts.PushBack(part, a);
    }
}

} // namespace bench
