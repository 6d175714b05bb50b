/*
 * Works out a language_COUNTRY code from the POSIX locale variables. The first variable with a
 * value is parsed by languageShortNameFromLocale, which cuts off codeset and modifier, splits
 * language from region and fills in a usual country when the region is absent.
 */
#include "platform/UserLanguage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

NS_CC_BEGIN

namespace {

struct DefaultCountry {
    const char* language;
    const char* shortName;
};

const DefaultCountry kDefaultCountries[] = {
    {"en", "en_US"}, {"ja", "ja_JP"}, {"zh", "zh_CN"}, {"ko", "ko_KR"}, {"de", "de_DE"},
    {"fr", "fr_FR"}, {"es", "es_ES"}, {"it", "it_IT"}, {"pt", "pt_BR"}, {"ru", "ru_RU"},
};

} // namespace

std::string languageShortNameFromLocale(const char* locale) {
    if (!locale) return "en_US";
    // "language[_territory][.codeset][@modifier]"
    std::string name(locale, std::strcspn(locale, ".@"));
    if (name.empty() || name == "C" || name == "POSIX") return "en_US";
    std::string language = name.substr(0, name.find_first_of("_-"));
    // The size check matters for a bare "en": substr(3) on a two-letter string would throw.
    std::string region = language.size() < name.size() ? name.substr(language.size() + 1) : std::string();
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    if (language == "ja") return "ja_JP";
    if (language == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant") return "zh_TW";
        return "zh_CN";
    }
    if (!region.empty()) {
        for (char& c : region)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return language + "_" + region;
    }
    for (const auto& entry : kDefaultCountries) {
        if (language == entry.language) return entry.shortName;
    }
    // A language outside the table comes back without a country, so "nl" stays "nl".
    return language;
}

std::string getUserLanguageShortName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The search ends at the first value found: LC_ALL=C gives "en_US" even if LANG names
        // Japanese.
        const char* value = std::getenv(variable);
        if (value && *value) return languageShortNameFromLocale(value);
    }
    return languageShortNameFromLocale(nullptr);
}

NS_CC_END
