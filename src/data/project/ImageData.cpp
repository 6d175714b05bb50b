/*
 * Loads an image record and finds the pixel size of its file. The file fields are read first
 * because the path comes from them; the size then comes from the shared ImageSizes when one is
 * given, or straight from the file. A file that can't be read is logged and the record is still
 * created.
 */
#include "data/project/ImageData.h"

#include <climits>

#include "platform/FileUtils.h"
#include "platform/Image.h"

namespace rimo::data {

namespace {

// Reads the size from the image's header only (through the file reader, so enciphered files work too).
bool readImageSize(const std::string& path, int& width, int& height) {
    // Loads the whole file into memory although only the header is parsed, which is the cost
    // ImageSizes saves for images that share a file.
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull() || data.getSize() > static_cast<ssize_t>(INT_MAX)) return false;
    return cocos2d::Image::readImageSize(data.getBytes(), data.getSize(), &width, &height);
}

} // namespace

bool ImageSizes::find(const std::string& path, int& width, int& height) {
    auto it = _sizes.find(path);
    if (it == _sizes.end()) {
        Size size{false, 0, 0};
        size.readable = readImageSize(path, size.width, size.height);
        // Failures are kept too: a missing file named by ten images is tried once, though each
        // image still logs its own line.
        it = _sizes.emplace(path, size).first;
    }
    width = it->second.width;
    height = it->second.height;
    return it->second.readable;
}

ImageData* ImageData::create(const JsonValue& json, const std::string& directory, ImageSizes* sizes) {
    return finishCreate(new (std::nothrow) ImageData(),
                        [&](ImageData* r) { return r->init(JsonReader(json), directory, sizes); });
}

bool ImageData::init(const JsonReader& json, const std::string& directory, ImageSizes* sizes) {
    if (readTreeFields(json, directory, sizes)) return true;
    readFileFields(json, directory);
    setHorzDivCount(json.readInt("horzDivCount"));
    setVertDivCount(json.readInt("vertDivCount"));
    int width = 0;
    int height = 0;
    const std::string path = getFilename();
    // An empty path is never looked up or cached and goes straight to the log line.
    const bool readable =
        !path.empty() && (sizes ? sizes->find(path, width, height) : readImageSize(path, width, height));
    if (readable) {
        setTexWidth(width);
        setTexHeight(height);
    } else {
        logLine("image %u (%s): the file \"%s\" can't be read; its size is 0 by 0", getId(), getName(),
                path.c_str());
    }
    return true;
}

} // namespace rimo::data
