// The game information of the project: title, author, genre, description and the languages of its texts,
// with the main language in which texts are shown.
#pragma once

#include "base/Array.h"
#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class GameInformationData : public cocos2d::Ref {
public:
    // Reads a "gameInformation" object; never fails.
    static GameInformationData* create(const JsonValue& json);

    RIMO_PROPERTY(cocos2d::__String*, title, Title)
    RIMO_PROPERTY(cocos2d::__String*, author, Author)
    RIMO_PROPERTY(cocos2d::__String*, genre, Genre)
    RIMO_PROPERTY(cocos2d::__String*, description, Description)
    RIMO_PROPERTY(cocos2d::__String*, mainLanguage, MainLanguage)
    RIMO_PROPERTY(cocos2d::__String*, initMainLanguage, InitMainLanguage)
    // Language codes (engine strings); a code's position is its language id.
    RIMO_PROPERTY(cocos2d::__Array*, languageList, LanguageList)

public:
    // The code at index, or "" when index is outside the list.
    const char* getLanguage(int index) const;
    int getLanguageCount() const;
    // Position of the first code equal to code (exact comparison), or -1.
    int getLanguageId(const char* code) const;
    int getMainLanguageId() const;
    int getInitMainLanguageId() const;

protected:
    GameInformationData();
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
