// Image fonts: any text stands in a font record of the game's project (an image font whose characters are
// cells of one of the sample game's pictures, in the rows its letter layout lists). A line of its own
// characters and a few others is laid out in it, as a text object lays out a line, at its own size and at
// another. The lines' width is a number. The font manager is made anew for each input (it remembers failed
// fonts by id); the pictures stay loaded, as in a running game.
#include "FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "2d/FontAtlasCache.h"
#include "base/Director.h"
#include "data/project/FontData.h"
#include "gui/FontManager.h"
#include "gui/TextLineNode.h"
#include "platform/FileUtils.h"

using namespace rimo;

namespace {

data::ProjectData* s_project = nullptr;
TextLineNode* s_line = nullptr;

const char* const kSeeds[] = {
    R"({"id": 90, "name": "Cells", "imageFontFlag": true, "imageId": 4, "fontSize": 8, "fixedWidth": false,
        "hankakuWidth": 6, "zenkakuWidth": 12, "letterLayout": "0123\n\u3042\u3044"})",
    R"({"id": 91, "name": "One", "imageFontFlag": true, "imageId": 1, "fontSize": 0, "fixedWidth": true,
        "hankakuWidth": 0, "zenkakuWidth": 0, "letterLayout": "A"})",
    R"({"id": 92, "name": "Rows", "imageFontFlag": true, "imageId": 2, "fontSize": 32, "fixedWidth": false,
        "hankakuWidth": -4, "zenkakuWidth": 2147483647, "letterLayout": "\n\n\nAB\n"})",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    cocos2d::Director::getInstance()->setWinSize(cocos2d::Size(480.0f, 320.0f));
    cocos2d::FileUtils::getInstance()->setSearchPaths({fuzz::sampleFolder()});
    s_project = fuzz::newSampleProject();
    data::ProjectData::setCurrent(s_project);
    s_line = TextLineNode::create("", nullptr, 0, 16, cocos2d::Color3B::WHITE, nullptr, nullptr);
    s_line->retain();
    if (fuzz::wantSeeds()) {
        int n = 0;
        for (const char* seed : kSeeds)
            fuzz::writeSeed("font-" + std::to_string(n++) + ".json", seed);
        for (const data::JsonValue& font : fuzz::sampleProjectJson()["fontList"].GetArray())
            fuzz::writeSeed("sample-font-" + std::to_string(n++) + ".json", fuzz::jsonText(font));
    }
    fuzz::drainPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    data::JsonDocument doc;
    if (!data::JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc) || !doc.IsObject()) return 0;
    data::FontData* font = data::FontData::create(doc);
    // A TrueType record is the font file harness's matter.
    if (!font || !font->getImageFontFlag()) return 0;
    const std::string text = std::string(font->getLetterLayoutWithoutLF()) + "?\xe3\x81\x82" " 9";
    for (int px : {font->getFontSize(), 1 + static_cast<int>(size % 40)}) {
        s_line->init(text, font, 1, font->getFontSize(), cocos2d::Color3B::WHITE, &px, nullptr);
        if (!std::isfinite(s_line->getWidth())) {
            std::fprintf(stderr, "a line of width %g\n", static_cast<double>(s_line->getWidth()));
            std::abort();
        }
    }
    s_line->removeAllChildren();
    fuzz::drainPool();
    FontManager::purge();
    cocos2d::FontAtlasCache::purgeCachedData();
    return 0;
}
