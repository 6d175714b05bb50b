// An animation made with another tool and kept in its own files: a GIF animation, a SpriteStudio project
// (played from the file of the same name ending in "ssbp") or a JSON animation with a texture atlas.
#pragma once

#include <string>

#include "base/Array.h"
#include "data/project/FileResourceRecord.h"

namespace rimo::data {

class AnimationOnlyData : public FileResourceRecord<AnimationOnlyData> {
public:
    enum class DataType { None = 0, Gif = 1, JsonAtlas = 2, SpriteStudio = 3 };

    // One animation inside the resource.
    class AnimationInfoData : public cocos2d::Ref {
    public:
        static AnimationInfoData* create(const JsonValue& json);

        RIMO_PROPERTY(cocos2d::__String*, name, Name)
        RIMO_PROPERTY(int, totalFrameCount, TotalFrameCount)
        // Frame numbers of the key frames (engine integers).
        RIMO_PROPERTY(cocos2d::__Array*, keyframeList, KeyframeList)
        // The canvas and the origin point on it, in pixels.
        RIMO_PROPERTY(int, imageWidth, ImageWidth)
        RIMO_PROPERTY(int, imageHeight, ImageHeight)
        RIMO_PROPERTY(int, originX, OriginX)
        RIMO_PROPERTY(int, originY, OriginY)
        RIMO_TEXT_CHARS(name, Name)

    protected:
        AnimationInfoData();
        virtual bool init(const JsonReader& json);
    };

    // directory is the project folder. An entry without "animationInfoList" is read from the file
    // directory + "animations/" + the id with at least three digits + ".json"; null when that file is
    // missing, empty or not JSON.
    static AnimationOnlyData* create(const JsonValue& json, const std::string& directory);

    RIMO_PROPERTY(cocos2d::__Array*, animationInfoList, AnimationInfoList)
    RIMO_PROPERTY(cocos2d::__String*, binFilename, BinFilename)
    RIMO_PROPERTY(cocos2d::__String*, atlasFilename, AtlasFilename)
    RIMO_TEXT_CHARS(binFilename, BinFilename)
    RIMO_TEXT_CHARS(atlasFilename, AtlasFilename)

public:
    // The kind, from the file name.
    DataType getDataType() const { return _dataType; }
    // The animation at index, or null outside the list.
    AnimationInfoData* getAnimationInfoData(int index) const;
    // The first animation whose name is exactly name, or null.
    AnimationInfoData* getAnimationInfoData(const char* name) const;

protected:
    AnimationOnlyData() = default;
    virtual bool init(const JsonReader& json, const std::string& directory);

private:
    bool readContent(const JsonReader& json, const std::string& directory);

    DataType _dataType = DataType::None;
};

} // namespace rimo::data
