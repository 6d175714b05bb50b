// A small project for the text tests: a TrueType font, image fonts cut from a 40 x 10 picture of four
// 10 x 10 cells ("A", "B", "あ", "C"), and a font whose file doesn't exist. It is the current project while
// it lives.
#pragma once

#include <string>

// Our JSON header goes first: it sets up RapidJSON's checks.
#include "data/project/ProjectData.h"

#include "src/app/TempFolder.h"
#include "src/data/project/ProjectTestSupport.h"
#include "gui/FontManager.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

namespace rimo_test {

class GuiTestProject {
public:
    // The values are the ids in the fontList below, and font() looks them up as such, so the two
    // must change together.
    enum Font {
        kTrueType = 1, kImageNarrow = 2, kImageWide = 3, kMissingFile = 4, kImageFixed = 5,
        kImageNoImage = 6, kImageMissingPicture = 7
    };

    // texts is the JSON array that becomes the textList. If the text doesn't parse or no project
    // comes of it, the constructor returns early and project stays null, so a test has to check it
    // before calling font().
    explicit GuiTestProject(const std::string& texts = "[]") : _folder("gui") {
        // The player's fonts, then the project's files.
        _savedSearchPaths = cocos2d::FileUtils::getInstance()->getSearchPaths();
        // The font folder comes first and wins over a file of the same name in the project.
        cocos2d::FileUtils::getInstance()->setSearchPaths(
            {std::string(RIMO_SOURCE_DIR) + "/resources/", _folder.path()});
        writeGlyphs(_folder / "img/glyphs.png");
        using rimo::data::test::withMember;
        std::string text = rimo::data::test::minimalProjectText();
        // Four columns over 40 pixels give cells 10 wide. The second image's file is never
        // written, which is what the font "No picture" needs.
        text = withMember(text, "imageList", R"([{"id": 1, "name": "Glyphs", "filename": "img/glyphs.png",
            "horzDivCount": 4, "vertDivCount": 1}, {"id": 2, "name": "Gone", "filename": "img/gone.png",
            "horzDivCount": 4, "vertDivCount": 1}])");
        const std::string image =
            R"("imageFontFlag": true, "imageId": 1, "letterLayout": "ABあC", "fontSize": 10)";
        // Narrow and Wide differ only in hankakuWidth, 10 against 20, so a difference in layout
        // comes from that member. "No image" refers to image 9, which the list above doesn't have.
        text = withMember(text, "fontList",
                          R"([
            {"id": 1, "name": "Text", "imageFontFlag": false, "fontName": "mplus-1m-regular", "fontSize": 16},
            {"id": 2, "name": "Narrow", )" +
                              image + R"(, "fixedWidth": false, "hankakuWidth": 10, "zenkakuWidth": 20},
            {"id": 3, "name": "Wide", )" +
                              image + R"(, "fixedWidth": false, "hankakuWidth": 20, "zenkakuWidth": 20},
            {"id": 4, "name": "Missing", "imageFontFlag": false, "fontName": "no-such-font", "fontSize": 16},
            {"id": 5, "name": "Fixed", )" +
                              image + R"(, "fixedWidth": true, "hankakuWidth": 4, "zenkakuWidth": 4},
            {"id": 6, "name": "No image", "imageFontFlag": true, "imageId": 9, "letterLayout": "AB",
             "fontSize": 10, "fixedWidth": true},
            {"id": 7, "name": "No picture", "imageFontFlag": true, "imageId": 2, "letterLayout": "AB",
             "fontSize": 10, "fixedWidth": true}])");
        text = withMember(text, "textList", texts);
        rimo::data::JsonDocument doc;
        if (!rimo::data::JsonReader::parse(text, doc)) return;
        project = rimo::data::ProjectData::create(doc, _folder.path());
        if (!project) return;
        // Holds the project beyond the autorelease pool; the destructor gives this reference back.
        project->retain();
        rimo::data::ProjectData::setCurrent(project);
    }
    ~GuiTestProject() {
        // Comes before the release, so that the current project never points to a deleted one.
        rimo::data::ProjectData::setCurrent(nullptr);
        // Font files found for this project are forgotten with it.
        FontManager::purge();
        cocos2d::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        if (project) project->release();
        // The cache keeps textures by file path, so without this they would outlive the project's
        // pictures.
        cocos2d::TextureCache::getInstance()->removeAllTextures();
    }
    // A copy would release the same project a second time and unset the current one early.
    GuiTestProject(const GuiTestProject&) = delete;
    GuiTestProject& operator=(const GuiTestProject&) = delete;

    rimo::data::FontData* font(Font id) const { return project->getFontData(id); }

    rimo::data::ProjectData* project = nullptr;

private:
    static void writeGlyphs(const std::string& path) {
        const int w = 40, h = 10;
        // Every byte is 255, so the picture is opaque white: the cells differ by their place only,
        // not by what they show.
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 255);
        // The new folder has no img directory yet, and saving doesn't make one.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        cocos2d::Image picture;
        picture.initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8);
        // false keeps the alpha channel instead of saving plain RGB.
        picture.saveToFile(path, false);
    }

    // Removed only after the destructor's body has run, so the files are there for the project's
    // whole life.
    TempFolder _folder;
    std::vector<std::string> _savedSearchPaths;
};

} // namespace rimo_test
