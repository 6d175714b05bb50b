// Makes the engine labels of GUI text: from a project font (a TrueType file, or an image font whose glyphs
// are cells of a project image) or from the system font. Font names resolve to files as "fonts/<name>.ttf",
// then ".ttc", first where the engine finds files (the player's folder before the game's), then in the
// project folder. While the manager exists it is the font-name resolver of labels made by scripts.
//
// The player ships no font of its own: "resources/fonts" links the names games and the menu ask for to
// fonts installed from Debian packages, and the system font is the engine's installed default.
//
// Bounds, each said once in the action log: a TrueType font's glyphs at one size fill at most
// kMaxGlyphPages atlas pages (characters not yet in a full atlas are not shown), and a font is drawn at
// no more than kMaxSizesPerFont sizes (a further size is drawn at the nearest one already used).
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "2d/Label.h"
#include "base/Ref.h"

namespace rimo::data {
class FontData;
}

class FontManager : public cocos2d::Ref {
public:
    static FontManager* getInstance();
    static FontManager* peekInstance() { return s_instance; }
    static void purge();

    ~FontManager() override;

    // A label showing text in the project font at size; a passed label is set up again instead. baseSize is
    // the size at which an image font is drawn unscaled. Null for size 0, an image font without its image,
    // or a TrueType file that can't be loaded (one action-log line per such file, once).
    cocos2d::Label* createOrSetWithFontData(const std::string& text, rimo::data::FontData* font, int baseSize,
                                            int size, cocos2d::Label* label = nullptr);
    // Sets a label that createOrSetWithFontData set up in a TrueType font to another text in the same font
    // and size, keeping the file and size it has; false (the label untouched) where that can't be done so:
    // an image font's label, a file that has failed since, glyphs that no longer fit the atlas.
    bool setTextInPlace(cocos2d::Label* label, const std::string& text, rimo::data::FontData* font);
    // A label in the system font "Arial".
    cocos2d::Label* createWithArialFont(const std::string& text, int size);
    // A label from "fonts/arial.ttf"; name is not used.
    cocos2d::Label* createWithTTF(const std::string& text, const std::string& name, int size);
    // The file of a font name (a trailing ".ttf" or ".ttc" is ignored); the name itself when none exists.
    static std::string getFontFilePath(const std::string& name);
    // An image font's cell width and height (0 for a TrueType font or a division count of 0).
    float getImageFontWidth(rimo::data::FontData* font);
    float getImageFontHeight(rimo::data::FontData* font);

    static constexpr int kMaxGlyphPages = 8;
    static constexpr size_t kMaxSizesPerFont = 32;

private:
    FontManager();
    // The size a TrueType file is drawn at for a wanted size: itself while the file has fewer than
    // kMaxSizesPerFont sizes, else the nearest size it has.
    int boundSize(const std::string& file, int size, rimo::data::FontData* font);
    // Whether the atlas (the file's at the size of config) has, or may still take, every glyph of text.
    bool glyphsFit(cocos2d::FontAtlas* atlas, const cocos2d::TTFConfig& config, const std::string& text,
                   rimo::data::FontData* font);
    // Marks an image font as failed with one action-log line (no such image, or a picture that can't be
    // read or divided into its cells); returns null.
    cocos2d::Label* failImageFont(rimo::data::FontData* font, bool unreadable);

    static FontManager* s_instance;
    std::string (*_previousResolver)(const std::string&) = nullptr;
    // TrueType files that failed to load: not tried again.
    std::set<std::string> _failedFiles;
    // Image fonts (by font id) that yielded no label: not tried again, said once.
    std::set<int> _failedImageFonts;
    // The sizes each TrueType file has been drawn at.
    std::map<std::string, std::set<int>> _fontSizes;
    // Files, and files at a size, whose bound has been said.
    std::set<std::string> _boundsLogged;
    // Font files found, by project folder and name.
    std::unordered_map<std::string, std::string> _resolvedFiles;
    // The last name asked for, with the project file it was asked in and its file.
    const std::string& remember(const char* projectFile, const std::string& name, const std::string& file);
    bool _lastFound = false;
    std::string _lastProjectFile;
    std::string _lastName;
    std::string _lastFile;
};
