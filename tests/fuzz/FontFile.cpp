// TrueType font files: any bytes stand in a game's font file. The text layout draws a few characters in it
// at a size the input picks, through the font manager as a text object does; and the menu takes it into its
// font atlas when FreeType can draw its characters, and builds the atlas with FreeType, as it does at
// start-up. The font manager and the engine's atlases are made anew for each
// input, so each input's file is read afresh; the menu's atlas holds only printable ASCII and "あ". The
// seeds (tests/fuzz/seeds/FontFile) are the player's fonts cut down to a few characters. The system font
// that the engine's atlases fall back to is one of them too: the system's own (megabytes, read again with
// each atlas) made the harness many times slower and is no input. The engine's atlases get 64-pixel pages:
// clearing two 512-pixel pages (a megabyte each) took most of an input's time, and on small pages the
// larger sizes fill a page with a glyph or two, so turning to a new page and cutting a glyph to the page
// are reached too.
#include "FuzzSupport.h"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "base/Director.h"
#include "data/project/FontData.h"
#include "gui/FontManager.h"
#include "platform/FileUtils.h"
#include "menu/MenuFontAtlas.h"

using namespace rimo;

namespace {

data::ProjectData* s_project = nullptr;
data::FontData* s_font = nullptr;
std::string s_fontFile;

void writeFile(const std::string& path, const uint8_t* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "can't write %s\n", path.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    cocos2d::Director::getInstance()->setWinSize(cocos2d::Size(480.0f, 320.0f));
    cocos2d::FontAtlas::setPageSize(64);
    cocos2d::FontFreeType::setSystemFontFile(RIMO_SOURCE_DIR "/tests/fuzz/seeds/FontFile/dejavu.ttf");
    // The game's folder: "fonts/fuzz-font.ttf" is the input.
    const std::filesystem::path folder =
        std::filesystem::path(fuzz::scratchFile("game", nullptr, 0)).parent_path() / "font-game";
    std::filesystem::create_directories(folder / "fonts");
    s_fontFile = (folder / "fonts/fuzz-font.ttf").string();
    cocos2d::FileUtils::getInstance()->setSearchPaths({folder.string() + "/"});
    s_project = fuzz::newSampleProject();
    data::ProjectData::setCurrent(s_project);
    data::JsonDocument record;
    data::JsonReader::parse(
        R"({"id": 90, "name": "Fuzz", "imageFontFlag": false, "fontName": "fuzz-font", "fontSize": 16})", record);
    s_font = data::FontData::create(record);
    s_font->retain();
    ImGui::CreateContext();
    fuzz::drainPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    writeFile(s_fontFile, bytes, size);
    // The text layout: a label as a text object makes it, then the same label at another size.
    const int sizes[] = {16, 1 + static_cast<int>(size % 64)};
    cocos2d::Label* label = nullptr;
    for (int px : sizes) {
        label = FontManager::getInstance()->createOrSetWithFontData("Ag?\xe3\x81\x82", s_font, 16, px, label);
        if (label) label->getContentSize();
    }
    // The menu's atlas.
    const int face = size >= 4 && std::memcmp(bytes, "ttcf", 4) == 0 ? static_cast<int>(size % 3) : 0;
    static const ImWchar ranges[] = {0x20, 0x7e, 0x3042, 0x3042, 0};
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    std::string why;
    if (menu::addMenuFont(atlas, bytes, size, face, ImFontConfig(), ranges, &why)) menu::buildMenuFontAtlas(atlas);
    atlas->Clear();
    fuzz::drainPool();
    FontManager::purge();
    cocos2d::FontAtlasCache::purgeCachedData();
    return 0;
}
