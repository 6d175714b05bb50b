// Helpers of the animation tests: a scratch project with a sprite sheet and GIF files written by the test,
// made the current project while it lives, and animation records built from short JSON.
#pragma once

#include <gif_lib.h>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../engine/renderer/TestPictures.h"
#include "../data/project/ProjectTestSupport.h"
#include "animation/AnimationMotion.h"
#include "base/AutoreleasePool.h"
#include "data/project/AnimationData.h"
#include "data/project/ProjectData.h"

namespace rimo::test {

// One image of a GIF written by writeGif: a rectangle of colour indices with its control block.
struct GifImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> indices; // width x height, rows from the top
    int delay = 0;                      // hundredths of a second
    int disposal = 0;
    int transparent = -1;
};

// Writes a GIF of a logical screen with a global colour map of the colours (RGB; padded to a power of
// two) and a background index; false when giflib refuses.
inline bool writeGif(const std::string& path, int width, int height, const std::vector<GifColorType>& colours,
                     int background, const std::vector<GifImage>& images) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    int size = 2;
    while (size < static_cast<int>(colours.size()))
        size *= 2;
    std::vector<GifColorType> padded(colours);
    padded.resize(static_cast<size_t>(size), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(size, padded.data());
    bool ok = EGifPutScreenDesc(gif, width, height, 8, background, map) == GIF_OK;
    for (const GifImage& image : images) {
        unsigned char control[4] = {
            static_cast<unsigned char>((image.disposal << 2) | (image.transparent >= 0 ? 1 : 0)),
            static_cast<unsigned char>(image.delay & 0xff), static_cast<unsigned char>(image.delay >> 8),
            static_cast<unsigned char>(image.transparent >= 0 ? image.transparent : 0)};
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
        ok = ok && EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(static_cast<size_t>(image.width));
        for (int y = 0; ok && y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x)
                row[x] = image.indices[static_cast<size_t>(y) * image.width + x];
            ok = EGifPutLine(gif, row.data(), image.width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

inline GifImage solidImage(int left, int top, int width, int height, unsigned char index, int delay,
                           int disposal = 0, int transparent = -1) {
    GifImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.indices.assign(static_cast<size_t>(width) * height, index);
    image.delay = delay;
    image.disposal = disposal;
    image.transparent = transparent;
    return image;
}

// The colour of cell (column, row) of the test sheet.
inline std::array<unsigned char, 4> cellColour(int column, int row) {
    return {static_cast<unsigned char>(40 + 60 * column), static_cast<unsigned char>(row ? 200 : 20),
            static_cast<unsigned char>(100), 255};
}

// A scratch project, current while it lives: image 1 "sheet.png" (64 x 32, 4 x 2 cells of 16 x 16, each
// one colour), image 2 "overlay.png" (8 x 8) and GIF resource 1 "anim.gif" (written by the test with
// writeGif before the project is loaded, or missing).
class ScratchProject {
public:
    explicit ScratchProject(const std::string& name) : _dir(rimo_test::scratchDir(name)) {
        rimo_test::writePicture(_dir + "sheet.png",
                                rimo_test::pixels(64, 32, [](int x, int y) { return cellColour(x / 16, y / 16); }),
                                64, 32);
        rimo_test::writePicture(_dir + "overlay.png",
                                rimo_test::pixels(8, 8, [](int, int) { return std::array<unsigned char, 4>{255, 255, 255, 255}; }),
                                8, 8);
        _previous = data::ProjectData::getCurrent();
        CC_SAFE_RETAIN(_previous);
    }
    ~ScratchProject() {
        data::ProjectData::setCurrent(_previous);
        CC_SAFE_RELEASE(_previous);
        CC_SAFE_RELEASE(_project);
        cocos2d::FileUtils::getInstance()->removeDirectory(_dir);
    }

    const std::string& dir() const { return _dir; }

    // Loads the project (after the files are written) and makes it current.
    data::ProjectData* load(int gameType = 0) {
        std::string text = data::test::withMember(data::test::minimalProjectText(), "gameType",
                                                  std::to_string(gameType));
        text = data::test::withMember(
            text, "imageList",
            R"([{"id": 1, "name": "Sheet", "filename": "sheet.png", "srcFilename": "sheet.png", "horzDivCount": 4,
                 "vertDivCount": 2, "folder": false},
                {"id": 2, "name": "Overlay", "filename": "overlay.png", "srcFilename": "overlay.png",
                 "horzDivCount": 1, "vertDivCount": 1, "folder": false}])");
        text = data::test::withMember(
            text, "animationOnlyList",
            R"([{"id": 1, "name": "Gif", "filename": "anim.gif", "srcFilename": "anim.gif", "folder": false,
                "animationInfoList": [{"name": "anim", "totalFrameCount": 2, "keyframeList": [],
                                       "imageWidth": 8, "imageHeight": 6, "originX": 0, "originY": 0}]}])");
        CC_SAFE_RELEASE(_project);
        _project = data::test::loadProject(text, _dir);
        EXPECT_NE(_project, nullptr);
        CC_SAFE_RETAIN(_project);
        data::ProjectData::setCurrent(_project);
        return _project;
    }

private:
    std::string _dir;
    data::ProjectData* _project = nullptr;
    data::ProjectData* _previous = nullptr;
};

// A frame of the test animations: the cell (tileX, tileY), the length in 1/300 s and its display values.
struct FrameSpec {
    int count300 = 30;
    int tileX = 0;
    int tileY = 0;
    int interp = 0;
    int alpha = 255;
    int playSe = -1; // sound-effect id, -1 none
    double scaling = 100;
    double centerX = 0;
    double centerY = 0;
};

inline std::string frameJson(int id, const FrameSpec& f) {
    char text[768];
    std::snprintf(text, sizeof text,
                  R"({"id": %d, "frameCount300": %d, "interpType": %d, "playSe": %s, "playSeId": %d,
        "playVoice": false, "playVoiceId": -1, "centerOrigin": false, "originX": 0, "originY": 0,
        "offsetX": 0, "offsetY": 0, "centerX": %g, "centerY": %g, "scalingX": %g, "scalingY": %g,
        "flipX": false, "flipY": false, "rotation": 0, "alpha": %d, "r": 255, "g": 255, "b": 255,
        "imageTileX": %d, "imageTileY": %d})",
                  id, f.count300, f.interp, f.playSe >= 0 ? "true" : "false", f.playSe, f.centerX, f.centerY,
                  f.scaling, f.scaling, f.alpha, f.tileX, f.tileY);
    return text;
}

inline std::string framesJson(const std::vector<FrameSpec>& frames) {
    std::string list;
    for (size_t i = 0; i < frames.size(); ++i)
        list += (i ? ", " : "") + frameJson(static_cast<int>(i) + 1, frames[i]);
    return "[" + list + "]";
}

// A direction with its frames and timelines (JSON of the timeline list).
inline std::string directionJson(int id, int resourceInfoId, const std::vector<FrameSpec>& frames,
                                 const std::string& timelines = "[]", bool autoGeneration = false) {
    return "{\"id\": " + std::to_string(id) + R"(, "name": "d)" + std::to_string(id) +
           R"(", "directionBit": 64, "autoGeneration": )" + (autoGeneration ? "true" : "false") +
           R"(, "yFlip": false, "resourceInfoId": )" + std::to_string(resourceInfoId) +
           R"(, "animationName": "", "timelineInfoList": )" + timelines + R"(, "frameList": )" + framesJson(frames) +
           R"(, "imageWidth": 16, "imageHeight": 16})";
}

inline std::string motionJson(int id, const std::string& directions, bool infinite, int loops, bool reverse) {
    return "{\"id\": " + std::to_string(id) + R"(, "name": "m)" + std::to_string(id) +
           R"(", "dispFrameCount300": 60, "loopCount": )" + std::to_string(loops) +
           R"(, "infiniteLoop": )" + (infinite ? "true" : "false") + R"(, "reversePlay": )" +
           (reverse ? "true" : "false") + R"(, "directionList": [)" + directions + "]}";
}

// An animation of the motions (JSON texts) with resource 1 the sheet (image 1, columns x 2 cells) and resource 2
// the GIF resource 1.
inline data::AnimationData* animationJson(const std::string& motions, int originType = 0, int columns = 4) {
    return data::test::fromJson<data::AnimationData>(
        R"({"id": 1, "name": "A", "folder": false, "type": 0, "originType": )" + std::to_string(originType) +
        R"(, "originX": 0, "originY": 0,
        "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": )" + std::to_string(columns) +
        R"(, "vdivCount": 2},
                             {"id": 2, "image": false, "imageId": 1, "hdivCount": 1, "vdivCount": 1}],
        "motionList": [)" + motions + R"(], "frameList": [], "memo": ""})");
}

// Area keys: (frame, x, y, width, height, interpolation).
struct AreaKey {
    int frame;
    double x, y, w, h;
    int interp = 0;
    bool valid = true;
};

inline std::string timelineJson(int id, int type, const std::vector<AreaKey>& keys) {
    std::string list;
    for (size_t i = 0; i < keys.size(); ++i) {
        const AreaKey& k = keys[i];
        char text[256];
        std::snprintf(text, sizeof text,
                      R"({"frame": %d, "x": %g, "y": %g, "width": %g, "height": %g, "backside": %s, "valid": %s,
                          "interpType": %d})",
                      k.frame, k.x, k.y, k.w, k.h, i % 2 ? "true" : "false", k.valid ? "true" : "false", k.interp);
        list += (i ? ", " : "") + std::string(text);
    }
    return "{\"id\": " + std::to_string(id) + R"(, "name": "t", "timelineType": )" + std::to_string(type) +
           R"(, "areaList": [)" + list + "]}";
}

// Records the sounds frames ask for while it lives.
class RecordedSounds : public AnimationSoundSink {
public:
    RecordedSounds() { AnimationMotion::setSoundSink(this); }
    ~RecordedSounds() override { AnimationMotion::setSoundSink(nullptr); }
    void playSe(int id) override { se.push_back(id); }
    void playVoice(int id) override { voice.push_back(id); }

    std::vector<int> se;
    std::vector<int> voice;
};

} // namespace rimo::test
