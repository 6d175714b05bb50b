/*
 * Reads the game's texts and language codes and chooses the language the game starts in. The
 * choice goes from the default through the file's value to the user's own language, each step
 * overriding the one before. The lookups share the language list, where a code's position is its
 * id and -1 means the code is not listed.
 */
#include "data/project/GameInformationData.h"

#include <cstring>

#include "platform/UserLanguage.h"

namespace rimo::data {

GameInformationData::GameInformationData() {
    // Stands when the file has no "mainLanguage" and the user's language is not in the list.
    _mainLanguage.set(cocos2d::__String::create("en_US"));
    _initMainLanguage.set(cocos2d::__String::create("en_US"));
}

GameInformationData* GameInformationData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) GameInformationData(),
                        [&](GameInformationData* r) { return r->init(JsonReader(json)); });
}

bool GameInformationData::init(const JsonReader& json) {
    setTitle(json.readCCString("title"));
    setAuthor(json.readCCString("author"));
    setGenre(json.readCCString("genre"));
    setDescription(json.readCCString("description"));

    JsonReader codes = json["language"];
    auto* languages = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i)
        languages->addObject(codes.at(i).toCCString());
    setLanguageList(languages);

    if (json.has("mainLanguage")) setMainLanguage(json.readCCString("mainLanguage"));
    // A user whose language is one of the game's sees the game in it.
    const std::string user = cocos2d::getUserLanguageShortName();
    // Needs the list set above. With en_US and ja_JP listed, the user code ja_JP gives 1 and wins;
    // fr_FR gives -1 and leaves the main language as it is.
    const int userId = getLanguageId(user.c_str());
    if (userId >= 0) setMainLanguage(cocos2d::__String::create(user));
    // Taken after the user's language is applied, so it records the choice made at load; a later
    // setMainLanguage doesn't change it.
    setInitMainLanguage(cocos2d::__String::create(getMainLanguage()->getCString()));
    return true;
}

const char* GameInformationData::getLanguage(int index) const {
    auto* code = static_cast<cocos2d::__String*>(
        getLanguageList() ? getLanguageList()->getObjectAtIndex(index) : nullptr);
    // Gives "" rather than null, so getLanguageId can pass the result straight to strcmp.
    return code ? code->getCString() : "";
}

int GameInformationData::getLanguageCount() const {
    return getLanguageList() ? static_cast<int>(getLanguageList()->count()) : 0;
}

int GameInformationData::getLanguageId(const char* code) const {
    if (!code) return -1;
    const int n = getLanguageCount();
    for (int i = 0; i < n; ++i) {
        if (std::strcmp(getLanguage(i), code) == 0) return i;
    }
    return -1;
}

int GameInformationData::getMainLanguageId() const {
    // Also -1 when a main language is set but the game doesn't list it.
    return getMainLanguage() ? getLanguageId(getMainLanguage()->getCString()) : -1;
}

int GameInformationData::getInitMainLanguageId() const {
    return getInitMainLanguage() ? getLanguageId(getInitMainLanguage()->getCString()) : -1;
}

} // namespace rimo::data
