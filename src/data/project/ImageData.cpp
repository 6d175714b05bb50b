#include "data/project/ImageData.h"

#include <climits>

#include "platform/FileUtils.h"
#include "platform/Image.h"

namespace rimo::data {

namespace {

// Reads the size from the image's header only (through the file reader, so enciphered files work too).
bool readImageSize(const std::string& path, int& width, int& height) {
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull() || data.getSize() > static_cast<ssize_t>(INT_MAX)) return false;
    return cocos2d::Image::readImageSize(data.getBytes(), data.getSize(), &width, &height);
}

} // namespace

ImageData* ImageData::create(const JsonValue& json, const std::string& directory) {
    return finishCreate(new (std::nothrow) ImageData(),
                        [&](ImageData* r) { return r->init(JsonReader(json), directory); });
}

bool ImageData::init(const JsonReader& json, const std::string& directory) {
    if (readTreeFields(json, directory)) return true;
    readFileFields(json, directory);
    setHorzDivCount(json.readInt("horzDivCount"));
    setVertDivCount(json.readInt("vertDivCount"));
    int width = 0;
    int height = 0;
    const std::string path = getFilename();
    if (!path.empty() && readImageSize(path, width, height)) {
        setTexWidth(width);
        setTexHeight(height);
    } else {
        logLine("image %u (%s): the file \"%s\" can't be read; its size is 0 by 0", getId(), getName(),
                path.c_str());
    }
    return true;
}

} // namespace rimo::data
