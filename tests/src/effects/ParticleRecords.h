// Particle settings for tests: one still particle at a time, 4 pixels wide, white and opaque, living 100 s,
// unless the overrides (JSON member values by key) say otherwise; and the list a group is made from.
#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/project/AnimeParticleData.h"

namespace rimo::test {

inline data::AnimeParticleData* particleRecord(const std::map<std::string, std::string>& overrides) {
    std::map<std::string, std::string> fields = {
        {"id", "1"}, {"playSe", "false"}, {"playSeId", "-1"}, {"playVoice", "false"}, {"playVoiceId", "-1"},
        {"duration300", "300"}, {"loop", "false"}, {"emitVolume", "1"}, {"instantEmit", "true"},
        {"previousEmit", "false"}, {"lifetime300", "30000"}, {"lifetimeDispersion", "0"}, {"direction", "0"},
        {"directionDispersion", "0"}, {"speed", "0"}, {"speedDispersion", "0"}, {"startSize", "4"},
        {"startSizeDispersion", "0"}, {"endSize", "4"}, {"endSizeDispersion", "0"}, {"addMode", "false"},
        {"emitterMode", "0"}, {"gravityDirection", "180"}, {"gravity", "0"}, {"x", "0"}, {"y", "0"},
        {"startAlpha", "255"}, {"startR", "255"}, {"startG", "255"}, {"startB", "255"}, {"middlePercent", "50"},
        {"endAlpha", "255"}, {"endR", "255"}, {"endG", "255"}, {"endB", "255"}, {"templateId", "-1"},
        {"check", "false"}, {"touchDisappear", "false"}, {"disappearCount", "0"}, {"touchBound", "false"},
        {"repulsion", "0"}};
    for (const auto& [key, value] : overrides) fields[key] = value;
    std::string text = "{";
    for (const auto& [key, value] : fields) text += "\"" + key + "\":" + value + ",";
    text.back() = '}';
    static data::JsonDocument doc; // the record copies what it reads
    EXPECT_TRUE(data::JsonReader::parse(text, doc));
    return data::AnimeParticleData::create(doc);
}

inline cocos2d::__Dictionary* particleList(data::AnimeParticleData* a, data::AnimeParticleData* b = nullptr) {
    auto* list = cocos2d::__Dictionary::create();
    list->setObject(a, 1);
    if (b) list->setObject(b, 2);
    return list;
}

} // namespace rimo::test
