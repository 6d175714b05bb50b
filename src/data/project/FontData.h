// A font resource: a TrueType font by name and size, or an image font cut from an image resource into a grid
// of cells whose characters letterLayout lists, one line per row.
#pragma once

#include "data/FolderTree.h"

namespace rimo::data {

class FontData : public FolderTreeRecord<FontData> {
public:
    static FontData* create(const JsonValue& json);

    RIMO_PROPERTY(bool, imageFontFlag, ImageFontFlag)
    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(cocos2d::__String*, fontName, FontName)
    RIMO_PROPERTY(cocos2d::__String*, ttfName, TTFName)
    RIMO_PROPERTY(int, fontSize, FontSize)
    RIMO_PROPERTY(bool, fixedWidth, FixedWidth)
    RIMO_PROPERTY(int, hankakuWidth, HankakuWidth)
    RIMO_PROPERTY(int, zenkakuWidth, ZenkakuWidth)
    RIMO_PROPERTY(cocos2d::__String*, letterLayout, LetterLayout)
    RIMO_PROPERTY(int, horzDivCount, HorzDivCount)
    RIMO_PROPERTY(int, vertDivCount, VertDivCount)
    RIMO_PROPERTY(cocos2d::__String*, letterLayoutWithoutLF, LetterLayoutWithoutLF)
    RIMO_TEXT_CHARS(fontName, FontName)
    RIMO_TEXT_CHARS(ttfName, TTFName)
    RIMO_TEXT_CHARS(letterLayout, LetterLayout)
    RIMO_TEXT_CHARS(letterLayoutWithoutLF, LetterLayoutWithoutLF)

protected:
    FontData();
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
