/*
 * Loads the record of an externally made animation and answers lookups of the animations in it. A
 * project entry either holds its content inline or leaves it to a JSON file named after the id;
 * both routes end in readContent, which stores the file names, derives the data type and companion
 * file from the name, and builds the animation list. The tree fields come first, since the id they
 * supply names the separate file. A failure on the way is passed up as false, and create then
 * gives null.
 */
#include "data/project/AnimationOnlyData.h"

#include <cstring>

#include "platform/FileUtils.h"

namespace rimo::data {

namespace {

// Only the two given spellings count, so a mixed-case ".Gif" matches neither ".gif" nor ".GIF".
bool containsEither(const std::string& path, const char* lower, const char* upper) {
    return path.find(lower) != std::string::npos || path.find(upper) != std::string::npos;
}

// path cut after its last "." and followed by extension.
cocos2d::__String* withExtension(const std::string& path, const char* extension) {
    // For "p/walk.sspj" rfind gives 6, so the first 7 characters "p/walk." are kept and "ssbp"
    // makes "p/walk.ssbp". Without a dot, npos + 1 wraps to 0 and only the extension is left; both
    // callers have already found a dot in the path.
    return cocos2d::__String::create(path.substr(0, path.rfind('.') + 1) + extension);
}

} // namespace

// This canvas of 512 by 512 stays in force for an entry that gives no size, because init sets
// width and height only when their members are present.
AnimationOnlyData::AnimationInfoData::AnimationInfoData() {
    _imageWidth.set(512);
    _imageHeight.set(512);
}

AnimationOnlyData::AnimationInfoData* AnimationOnlyData::AnimationInfoData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) AnimationInfoData(),
                        [&](AnimationInfoData* r) { return r->init(JsonReader(json)); });
}

bool AnimationOnlyData::AnimationInfoData::init(const JsonReader& json) {
    setName(json.readCCString("name"));
    setTotalFrameCount(json.readInt("totalFrameCount"));
    if (json.has("imageWidth")) setImageWidth(json.readInt("imageWidth"));
    if (json.has("imageHeight")) setImageHeight(json.readInt("imageHeight"));
    if (json.has("originX")) setOriginX(json.readInt("originX"));
    if (json.has("originY")) setOriginY(json.readInt("originY"));
    JsonReader keyframes = json["keyframeList"];
    auto* list = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(keyframes.size()));
    for (size_t i = 0; i < keyframes.size(); ++i)
        list->addObject(cocos2d::__Integer::create(keyframes.at(i).toInt()));
    setKeyframeList(list);
    return true;
}

AnimationOnlyData* AnimationOnlyData::create(const JsonValue& json, const std::string& directory) {
    return finishCreate(new (std::nothrow) AnimationOnlyData(),
                        [&](AnimationOnlyData* r) { return r->init(JsonReader(json), directory); });
}

bool AnimationOnlyData::init(const JsonReader& json, const std::string& directory) {
    // True means the record is complete with its tree fields alone: the data type stays None and
    // no animation list is set, which is why the lookups test for a null list.
    if (readTreeFields(json, directory)) return true;
    if (json.has("animationInfoList")) return readContent(json, directory);

    // The rest of the record lives in a file of its own.
    char name[32];
    // Id 7 gives "animations/007.json" and id 1234 gives "animations/1234.json". The longest
    // 32-bit id has 10 digits, which makes 26 characters and the terminator, within the 32 bytes.
    std::snprintf(name, sizeof name, "animations/%03u.json", getId());
    const std::string path = directory + name;
    const std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        logLine("animation resource %u (%s): \"%s\" is missing or empty", getId(), getName(), path.c_str());
        return false;
    }
    JsonDocument doc;
    std::string error;
    if (!JsonReader::parse(text, doc, &error)) {
        logLine("animation resource %u (%s): \"%s\" is not valid JSON: %s", getId(), getName(), path.c_str(),
                error.c_str());
        return false;
    }
    // The file name and animations now come from the separate file's root, while the tree fields
    // keep the values of the project entry.
    return readContent(JsonReader(doc), directory);
}

bool AnimationOnlyData::readContent(const JsonReader& json, const std::string& directory) {
    // Has to come before the type test below, which works on the stored filename.
    readFileFields(json, directory);

    const std::string path = getFilename();
    if (containsEither(path, ".sspj", ".SSPJ")) {
        _dataType = DataType::SpriteStudio;
        setBinFilename(withExtension(path, "ssbp"));
    } else if (containsEither(path, ".gif", ".GIF")) {
        _dataType = DataType::Gif;
    } else if (containsEither(path, ".json", ".JSON")) {
        _dataType = DataType::JsonAtlas;
        setAtlasFilename(withExtension(path, "atlas"));
    }

    JsonReader infos = json["animationInfoList"];
    auto* list = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(infos.size()));
    for (size_t i = 0; i < infos.size(); ++i) {
        AnimationInfoData* info = AnimationInfoData::create(infos.at(i).get());
        // One failed entry fails the whole record, and the list is set only after the loop, so a
        // half-filled one is not exposed.
        if (!info) return false;
        list->addObject(info);
    }
    setAnimationInfoList(list);
    return true;
}

AnimationOnlyData::AnimationInfoData* AnimationOnlyData::getAnimationInfoData(int index) const {
    auto* list = getAnimationInfoList();
    return list ? static_cast<AnimationInfoData*>(list->getObjectAtIndex(index)) : nullptr;
}

// Names are compared byte by byte, case included, in list order, so of two animations with the
// same name the later one can be reached only by index.
AnimationOnlyData::AnimationInfoData* AnimationOnlyData::getAnimationInfoData(const char* name) const {
    auto* list = getAnimationInfoList();
    if (!list || !name) return nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        auto* info = static_cast<AnimationInfoData*>(item);
        if (std::strcmp(info->getName(), name) == 0) return info;
    }
    return nullptr;
}

} // namespace rimo::data
