/*
 * Loads a text resource and looks its text up by language. Init copies the texts of the given
 * languages into a dictionary keyed by language code, and getText reads from it, taking the
 * running project's main language when the caller names none.
 */
#include "data/project/TextData.h"

#include "data/project/GameInformationData.h"
#include "data/project/ProjectData.h"

namespace rimo::data {

TextData::TextData() {
    // The ids are unsigned, so -1 is stored as the largest value, 4294967295 for a 32-bit int;
    // compare with the same cast.
    _id.set(static_cast<unsigned int>(-1));
    _fontId.set(static_cast<unsigned int>(-1));
}

TextData* TextData::create(const JsonValue& json, cocos2d::__Array* languages) {
    return finishCreate(new (std::nothrow) TextData(),
                        [&](TextData* r) { return r->init(JsonReader(json), languages); });
}

TextData* TextData::create() {
    return finishCreate(new (std::nothrow) TextData(), [](TextData*) { return true; });
}

bool TextData::init(const JsonReader& json, cocos2d::__Array* languages) {
    if (readTreeFields(json, languages)) return true;
    setFontId(json.readUint("fontId"));
    setLetterSpacing(json.readInt("letterSpacing"));
    setLineSpacing(json.readInt("lineSpacing"));
    auto* texts = cocos2d::__Dictionary::create();
    JsonReader byLanguage = json["text"];
    cocos2d::Ref* item = nullptr;
    // Without a language list the dictionary is still set, but empty. A listed language that the
    // file lacks gets no entry.
    if (languages) {
        CCARRAY_FOREACH(languages, item) {
            const char* code = static_cast<cocos2d::__String*>(item)->getCString();
            if (byLanguage.has(code)) texts->setObject(byLanguage[code].toCCString(), code);
        }
    }
    setTextList(texts);
    return true;
}

const char* TextData::getText(const char* language) const {
    if (!language) {
        ProjectData* project = ProjectData::getCurrent();
        GameInformationData* info = project ? project->getGameInformation() : nullptr;
        language = info ? textChars(info->getMainLanguage()) : "";
    }
    auto* texts = getTextList();
    // A text made by the create without arguments has no dictionary, hence the null check before
    // the lookup.
    auto* text =
        texts ? static_cast<cocos2d::__String*>(texts->objectForKey(std::string(language))) : nullptr;
    return textChars(text);
}

} // namespace rimo::data
