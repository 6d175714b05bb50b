/*
 * Reduces the system's language to one of three locales, which in turn picks the interface font.
 */
#include "system/UiLanguage.h"

#include "platform/UserLanguage.h"

namespace rimo {

std::string UiLanguage::getEditorLocale() {
    return editorLocaleFromShortName(cocos2d::getUserLanguageShortName());
}

std::string UiLanguage::editorLocaleFromShortName(const std::string& shortName) {
    // Only exact matches pass, so "zh_TW" and an empty name both give "en_US".
    if (shortName == "ja_JP" || shortName == "zh_CN") return shortName;
    return "en_US";
}

std::string UiLanguage::interfaceFontName(const std::string& editorLocale) {
    return editorLocale == "zh_CN" ? "SourceHanSansCN-Regular" : "mplus-1m-regular";
}

} // namespace rimo
