/*
 * Fills a font record from its JSON object and, for an image font, derives the grid of cells from
 * the layout text. The grid is never read from the file: init counts the rows and columns of
 * letterLayout, and a font without the image flag keeps the 1 by 1 grid set by the constructor.
 */
#include "data/project/FontData.h"

#include <algorithm>
#include <string>

#include "base/StringUtils.h"

namespace rimo::data {

FontData::FontData() {
    _horzDivCount.set(1);
    _vertDivCount.set(1);
}

FontData* FontData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) FontData(),
                        [&](FontData* r) { return r->init(JsonReader(json)); });
}

bool FontData::init(const JsonReader& json) {
    if (readTreeFields(json)) return true;
    setImageFontFlag(json.readBool("imageFontFlag"));
    setImageId(json.readInt("imageId"));
    setFontName(json.readCCString("fontName"));
    setTTFName(json.readCCString("ttfName"));
    setFontSize(json.readInt("fontSize"));
    setFixedWidth(json.readBool("fixedWidth"));
    setHankakuWidth(json.readInt("hankakuWidth"));
    setZenkakuWidth(json.readInt("zenkakuWidth"));
    setLetterLayout(json.readCCString("letterLayout"));
    if (!getImageFontFlag()) return true;

    // One row of cells per line; a final line feed starts no line.
    const std::string layout = getLetterLayout();
    // Collects the characters of the rows joined together. "AB\nCDE\n" gives 2 rows, 3 columns and
    // "ABCDE"; an empty line in the middle counts as a row but adds no characters.
    std::string withoutLF;
    int rows = 0;
    int columns = 1;
    size_t start = 0;
    while (start < layout.size()) {
        size_t end = layout.find('\n', start);
        if (end == std::string::npos) end = layout.size();
        const std::string line = layout.substr(start, end - start);
        withoutLF += line;
        ++rows;
        std::u32string codePoints;
        // Columns are code points, not bytes, so a kana of three UTF-8 bytes takes one cell. A
        // line that can't be converted still counts as a row but can't widen the grid.
        if (cocos2d::StringUtils::UTF8ToUTF32(line, codePoints)) {
            columns = std::max(columns, static_cast<int>(codePoints.size()));
        }
        start = end + 1;
    }
    setVertDivCount(rows);
    setHorzDivCount(columns);
    setLetterLayoutWithoutLF(cocos2d::__String::create(withoutLF));
    return true;
}

} // namespace rimo::data
