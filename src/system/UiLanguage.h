// The user-interface language of the player's own texts (settings menu, logo), from the POSIX locale.
#pragma once

#include <string>

namespace rimo {

class UiLanguage {
public:
    // "ja_JP" for Japanese, "zh_CN" for Simplified Chinese, "en_US" for every other language, from the
    // first of LC_ALL, LC_MESSAGES and LANG that is set.
    static std::string getEditorLocale();
    // The same from a language short name ("ja_JP", "zh_TW", ...).
    static std::string editorLocaleFromShortName(const std::string& shortName);
    // The interface font: "SourceHanSansCN-Regular" for "zh_CN", "mplus-1m-regular" otherwise.
    static std::string interfaceFontName(const std::string& editorLocale);
};

} // namespace rimo
