// A text resource: one text per language of the game, with the font and spacing to show it in.
#pragma once

#include "base/Array.h"
#include "data/FolderTree.h"

namespace rimo::data {

class TextData : public FolderTreeRecord<TextData> {
public:
    // languages: the game's language codes; only the texts of those languages are read.
    static TextData* create(const JsonValue& json, cocos2d::__Array* languages);
    // An empty text (ids -1, no texts), for messages that have no text resource.
    static TextData* create();

    RIMO_PROPERTY(unsigned int, fontId, FontId)
    RIMO_PROPERTY(int, letterSpacing, LetterSpacing)
    RIMO_PROPERTY(int, lineSpacing, LineSpacing)
    // Texts keyed by language code.
    RIMO_PROPERTY(cocos2d::__Dictionary*, textList, TextList)

public:
    // The text in language (null: the current main language of the running project); "" when there is none.
    const char* getText(const char* language) const;

protected:
    TextData();
    virtual bool init(const JsonReader& json, cocos2d::__Array* languages);
};

} // namespace rimo::data
