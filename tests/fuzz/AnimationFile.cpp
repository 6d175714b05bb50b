// Animation files: any bytes are read as the file "animations/NNN.json" that holds the rest of an animation
// resource whose project entry gives only its id and name, as a project load reads it. What it yields is
// then looked up as the players look it up: every animation by index and by name, with its key frames.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/project/AnimationOnlyData.h"

using rimo::data::AnimationOnlyData;

namespace {

std::string s_folder;
rimo::data::JsonDocument s_entry;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rimo::fuzz::setUp();
    // The scratch folder stands for the project folder, its "animations" folder for itself.
    const std::filesystem::path file(rimo::fuzz::scratchFile("012.json", nullptr, 0));
    s_folder = file.parent_path().string() + "/";
    std::filesystem::create_directory_symlink(file.parent_path(), s_folder + "animations");
    if (!rimo::data::JsonReader::parse(R"({"id": 12, "name": "walker", "folder": false})", s_entry)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    rimo::fuzz::scratchFile("012.json", bytes, size);
    AnimationOnlyData* animation = AnimationOnlyData::create(s_entry, s_folder);
    cocos2d::__Array* infos = animation ? animation->getAnimationInfoList() : nullptr;
    for (ssize_t i = 0; infos && i < infos->count(); ++i) {
        AnimationOnlyData::AnimationInfoData* info = animation->getAnimationInfoData(static_cast<int>(i));
        AnimationOnlyData::AnimationInfoData* named = info ? animation->getAnimationInfoData(info->getName()) : nullptr;
        if (!named || std::strcmp(named->getName(), info->getName()) != 0) {
            std::fprintf(stderr, "animation %zd is not found by its name\n", i);
            std::abort();
        }
        for (cocos2d::Ref* frame : *info->getKeyframeList()) {
            if (!dynamic_cast<cocos2d::__Integer*>(frame)) {
                std::fprintf(stderr, "a key frame of animation %zd is not a number\n", i);
                std::abort();
            }
        }
    }
    if (animation && animation->getAnimationInfoData(infos ? static_cast<int>(infos->count()) : 0)) {
        std::fprintf(stderr, "an animation past the end of the list\n");
        std::abort();
    }
    rimo::fuzz::drainPool();
    return 0;
}
