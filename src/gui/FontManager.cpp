/*
 * Turns font resources into cocos2d labels and font names into font files. A label is either cut
 * from a picture divided into equal cells and scaled to size, or drawn from a TrueType file whose
 * path getFontFilePath finds and remembers. The single instance holds the state shared by all
 * calls: resolved paths, fonts that failed, and the sizes in use per file. Failures are remembered
 * so that a broken font is logged once and not tried again. Sizes per file and glyph pages per
 * atlas are bounded, since each new size or character can take more texture memory.
 */
#include "gui/FontManager.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "app/GameManager.h"
#include "base/StringUtils.h"
#include "data/project/FontData.h"
#include "data/project/ImageData.h"
#include "data/project/ProjectData.h"
#include "platform/FileUtils.h"
#include "script/ScriptingCore.h"

using cocos2d::Label;
using cocos2d::TextHAlignment;
using cocos2d::TextVAlignment;

namespace {

// Compares only the last characters of text, as many as ext has. The casts to unsigned char are
// needed because std::tolower is undefined for negative values, which bytes of UTF-8 names can be.
bool endsWithIgnoringCase(const std::string& text, const char* ext) {
    const size_t n = std::char_traits<char>::length(ext);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(ext[i])))
            return false;
    }
    return true;
}

// Gives every label the same layout: placed by its lower-left corner, lines starting at the left
// and top, and texture sampling without smoothing so that pixels stay sharp.
void setUpLabel(Label* label) {
    label->setAnchorPoint(cocos2d::Vec2::ZERO);
    label->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setAliasTexParameters();
}

// Null when the font has no image (a negative id), when no project is loaded or when the project
// doesn't know the id.
rimo::data::ImageData* imageOf(rimo::data::FontData* font) {
    rimo::data::ProjectData* project = rimo::data::ProjectData::getCurrent();
    if (!font || !project || font->getImageId() < 0) return nullptr;
    return project->getImageData(font->getImageId());
}

} // namespace

FontManager* FontManager::s_instance = nullptr;

FontManager* FontManager::getInstance() {
    if (!s_instance) s_instance = new FontManager();
    return s_instance;
}

// The pointer is cleared before the release, so code running during destruction finds no instance.
// The next getInstance starts with empty caches, which also gives failed fonts another try.
void FontManager::purge() {
    FontManager* manager = s_instance;
    s_instance = nullptr;
    CC_SAFE_RELEASE(manager);
}

// Font names used by the scripting core go through getFontFilePath while the manager exists; the
// destructor puts the earlier resolver back.
FontManager::FontManager() {
    _previousResolver = cocos2d::ScriptingCore::setFontNameResolver(&FontManager::getFontFilePath);
}

FontManager::~FontManager() {
    cocos2d::ScriptingCore::setFontNameResolver(_previousResolver);
}

// Works without an instance too, only without remembering anything. The result is a path that
// exists, or the name unchanged when no file is found.
std::string FontManager::getFontFilePath(const std::string& name) {
    GameManager* manager = GameManager::peekInstance();
    const char* projectFile = manager ? rimo::data::textChars(manager->getProjectFilePath()) : "";
    // The same name in the same project as the last time: its file, without building the key again.
    if (s_instance && s_instance->_lastFound && name == s_instance->_lastName &&
        s_instance->_lastProjectFile == projectFile)
        return s_instance->_lastFile;
    const std::string project =
        manager ? GameManager::getProjectPathFromProjectFile(projectFile) : std::string();
    // Files are looked up once per name and project folder while the manager exists.
    std::string key;
    if (s_instance) {
        // The line break keeps folder and name apart: without it, "a" with "bc" and "ab" with "c"
        // would share one key.
        key = project + '\n' + name;
        auto found = s_instance->_resolvedFiles.find(key);
        if (found != s_instance->_resolvedFiles.end()) return s_instance->remember(projectFile, name, found->second);
    }
    std::string base = name;
    // The extension is dropped so that both can be tried: "fonts/x.TTF" becomes "fonts/x", then
    // "fonts/x.ttf" is looked for before "fonts/x.ttc".
    for (const char* ext : {".ttf", ".ttc"}) {
        if (endsWithIgnoringCase(base, ext)) base.resize(base.size() - 4);
    }
    std::string file = name;
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    for (const char* ext : {".ttf", ".ttc"}) {
        // For each extension the engine's search paths come before the project folder, so a file
        // found there wins over the project's own with the same extension.
        if (files->isFileExist(base + ext)) {
            file = base + ext;
            break;
        }
        if (!project.empty() && files->isFileExist(project + base + ext)) {
            file = project + base + ext;
            break;
        }
    }
    if (s_instance) {
        // A name without a file is stored as well, so a font file added later is not noticed until
        // purge.
        s_instance->_resolvedFiles[key] = file;
        s_instance->remember(projectFile, name, file);
    }
    return file;
}

// Keeps the last answer for the shortcut at the top of getFontFilePath. The three values must
// change together, as the shortcut compares the first two and returns the third.
const std::string& FontManager::remember(const char* projectFile, const std::string& name, const std::string& file) {
    _lastProjectFile = projectFile;
    _lastName = name;
    _lastFile = file;
    _lastFound = true;
    return _lastFile;
}

// Reuses the given label or makes one when it is null. A null result means there is nothing to
// show: no font, size 0, a font that failed, or glyphs that no longer fit.
Label* FontManager::createOrSetWithFontData(const std::string& text, rimo::data::FontData* font, int baseSize,
                                            int size, Label* label) {
    if (size == 0 || !font) return nullptr;
    if (font->getImageFontFlag()) {
        const int id = static_cast<int>(font->getId());
        if (_failedImageFonts.count(id)) return nullptr;
        rimo::data::ImageData* image = imageOf(font);
        if (!image) return failImageFont(font, false);
        // Whole-number division: a picture 256 wide in 16 columns gives cells of 16, and a
        // remainder is cut off. A division count of 0 gives a cell of 0 instead of dividing by
        // zero.
        const int width = font->getHorzDivCount() != 0 ? image->getTexWidth() / font->getHorzDivCount() : 0;
        const int height = font->getVertDivCount() != 0 ? image->getTexHeight() / font->getVertDivCount() : 0;
        const std::string file = image->getFilename();
        const std::string layout = font->getLetterLayoutWithoutLF();
        if (label) {
            if (!label->setCharMap(file, width, height, layout))
                return failImageFont(font, true);
        } else {
            label = Label::createWithCharMap(file, width, height, layout);
            if (!label) return failImageFont(font, true);
        }
        label->setString(text);
        // A font without a cell height has no unscaled size: it is drawn as it is.
        const float scale = baseSize > 0 ? static_cast<float>(size) / static_cast<float>(baseSize) : 1.0f;
        label->setScale(scale, scale);
    } else {
        const std::string file = getFontFilePath(std::string("fonts/") + font->getFontName());
        // Failures are kept by file, so all fonts that use the same broken file are turned away
        // after the first one is logged.
        if (_failedFiles.count(file)) return nullptr;
        cocos2d::TTFConfig config(file, static_cast<float>(boundSize(file, size, font)));
        // A label already set up in this file and size only takes the new text. The atlas it holds is the
        // cache's for them: the cache keeps an atlas while a label holds it.
        const bool same = label && label->getLabelType() == Label::LabelType::TTF &&
                          label->getTTFConfig().fontFilePath == file &&
                          label->getTTFConfig().fontSize == config.fontSize;
        cocos2d::FontAtlas* atlas =
            same ? label->getFontAtlas() : cocos2d::FontAtlasCache::getFontAtlasTTF(&config);
        // Must come before the label gets the text, because setting it draws missing glyphs into
        // the atlas. A null atlas passes, so that an unloadable file reaches the failure branch
        // below.
        if (!glyphsFit(atlas, config, text, font)) return nullptr;
        if (same) label->setString(text);
        // Three ways to success: the label is already right, the given label is set up anew, or a
        // new one is created and assigned to label inside the expression.
        const bool made =
            same ||
            (label ? label->initWithTTF(config, text, TextHAlignment::LEFT, 0)
                   : (label = Label::createWithTTF(config, text, TextHAlignment::LEFT, 0)) != nullptr);
        // A label that showed an image font before keeps that font's scale unless told otherwise.
        if (made && !same) label->setScale(1.0f);
        if (!made) {
            _failedFiles.insert(file);
            GameManager::actionLog(true,
                                   "The font file \"%s\" of font %d can't be loaded; its text is not shown.",
                                   file.c_str(), static_cast<int>(font->getId()));
            return nullptr;
        }
    }
    setUpLabel(label);
    return label;
}

// A shortcut for a label already set up in this font: its file and size are not compared with the
// font, so the caller must be sure of them. False means the text was not set.
bool FontManager::setTextInPlace(Label* label, const std::string& text, rimo::data::FontData* font) {
    if (!label || !font || font->getImageFontFlag() || label->getLabelType() != Label::LabelType::TTF)
        return false;
    const cocos2d::TTFConfig& config = label->getTTFConfig();
    if (!_failedFiles.empty() && _failedFiles.count(config.fontFilePath)) return false;
    if (!glyphsFit(label->getFontAtlas(), config, text, font)) return false;
    label->setString(text);
    return true;
}

// Returns the size itself while the file has room for another or already uses it, otherwise the
// nearest one in use. This limits the atlases, as each size of a file needs its own.
int FontManager::boundSize(const std::string& file, int size, rimo::data::FontData* font) {
    std::set<int>& sizes = _fontSizes[file];
    if (sizes.count(size) || sizes.size() < kMaxSizesPerFont) {
        sizes.insert(size);
        return size;
    }
    // With 10 and 20 in use and no room left, 9 gives 10, 30 gives 20 and 14 gives 10. At equal
    // distance the smaller wins, so 15 gives 10.
    const auto above = sizes.lower_bound(size);
    int nearest;
    if (above == sizes.end()) {
        nearest = *sizes.rbegin();
    } else if (above == sizes.begin()) {
        nearest = *above;
    } else {
        const int below = *std::prev(above);
        nearest = size - below <= *above - size ? below : *above;
    }
    if (_boundsLogged.insert(file).second)
        GameManager::actionLog(true, "Font %d is drawn at more than %zu sizes; further sizes are drawn at the nearest "
                                     "of those (%d at %d).",
                               static_cast<int>(font->getId()), kMaxSizesPerFont, size, nearest);
    return nearest;
}

// Below the page limit every text passes without being decoded. At the limit a text passes only if
// the atlas already holds all its characters; one missing character refuses the whole text.
bool FontManager::glyphsFit(cocos2d::FontAtlas* atlas, const cocos2d::TTFConfig& config, const std::string& text,
                            rimo::data::FontData* font) {
    if (!atlas || atlas->getPageCount() < kMaxGlyphPages) return true;
    std::u32string characters;
    if (!cocos2d::StringUtils::UTF8ToUTF32(text, characters)) return true;
    cocos2d::FontLetterDefinition letter;
    for (char32_t c : characters) {
        if (atlas->getLetterDefinitionForChar(c, &letter)) continue;
        const int size = static_cast<int>(config.fontSize);
        // The size after '#' keeps this key apart from the plain file path that boundSize puts in
        // the same set, so each limit gets its own log line.
        if (_boundsLogged.insert(config.fontFilePath + '#' + std::to_string(size)).second)
            GameManager::actionLog(true, "Font %d at size %d holds as many glyphs as it may (%d pages); characters "
                                         "not yet drawn at that size are not shown.",
                                   static_cast<int>(font->getId()), size, kMaxGlyphPages);
        return false;
    }
    return true;
}

// Returns null as a Label pointer so that callers can fail in one statement. They check
// _failedImageFonts first, which keeps this to one log line per font.
Label* FontManager::failImageFont(rimo::data::FontData* font, bool unreadable) {
    const int id = static_cast<int>(font->getId());
    _failedImageFonts.insert(id);
    if (unreadable)
        GameManager::actionLog(true, "Image font %d can't be used: the picture of image %d can't be read or divided; "
                                     "its text is not shown.", id, static_cast<int>(font->getImageId()));
    else
        GameManager::actionLog(true, "Image font %d can't be used: image %d doesn't exist; its text is not shown.",
                               id, static_cast<int>(font->getImageId()));
    return nullptr;
}

Label* FontManager::createWithArialFont(const std::string& text, int size) {
    Label* label = Label::createWithSystemFont(text, "Arial", static_cast<float>(size));
    if (label) setUpLabel(label);
    return label;
}

// The name is ignored: the label is drawn with fonts/arial.ttf whatever is asked for.
Label* FontManager::createWithTTF(const std::string& text, const std::string& name, int size) {
    (void)name;
    Label* label = Label::createWithTTF(text, "fonts/arial.ttf", static_cast<float>(size));
    if (label) setUpLabel(label);
    return label;
}

// The unscaled cell width, divided as whole numbers like the cells of the label itself: 100 in 3
// columns gives 33. It is 0 for TrueType fonts, a missing image or no columns.
float FontManager::getImageFontWidth(rimo::data::FontData* font) {
    if (!font || !font->getImageFontFlag() || font->getHorzDivCount() == 0) return 0.0f;
    rimo::data::ImageData* image = imageOf(font);
    return image ? static_cast<float>(image->getTexWidth() / font->getHorzDivCount()) : 0.0f;
}

float FontManager::getImageFontHeight(rimo::data::FontData* font) {
    if (!font || !font->getImageFontFlag() || font->getVertDivCount() == 0) return 0.0f;
    rimo::data::ImageData* image = imageOf(font);
    return image ? static_cast<float>(image->getTexHeight() / font->getVertDivCount()) : 0.0f;
}
