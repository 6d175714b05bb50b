// The sample game given a second way out of its flow's start screen, for the tests of what the start takes:
// a screen 4 showing scene 77, which the project lacks, a screen 5 showing the sample's scene folder 1000 (a
// folder, not a scene), and a no-input link 9 from the start screen to the title's screen 3, last in the
// flow's list, beside the sample's link 1 that does the same.
#pragma once

#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

inline void addSecondStartLink(rapidjson::Document& sample) {
    auto& allocator = sample.GetAllocator();
    rapidjson::Value& flow = sample["transitionFlow"];
    rapidjson::Value lost(flow["flowScreenList"][2], allocator);
    lost["id"] = 4;
    lost["sceneMenuId"] = 77;
    flow["flowScreenList"].PushBack(lost, allocator);
    rapidjson::Value folder(flow["flowScreenList"][2], allocator);
    folder["id"] = 5;
    folder["sceneMenuId"] = 1000;
    flow["flowScreenList"].PushBack(folder, allocator);
    rapidjson::Value second(flow["flowLinkList"][0], allocator);
    second["id"] = 9;
    flow["flowLinkList"].PushBack(second, allocator);
}

inline std::string jsonText(const rapidjson::Document& document) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return text.GetString();
}
