// The user's interface language, from the POSIX locale, in the form language_COUNTRY ("ja_JP", "en_US"):
// the form of the language codes that games list, so a code can be compared with it exactly.
#pragma once

#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

// The short name of the user's language: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty, through languageShortNameFromLocale.
std::string getUserLanguageShortName();

// "ja", "ja_JP.UTF-8" -> "ja_JP"; "zh_CN", "zh_SG", "zh_Hans" -> "zh_CN"; "zh_TW", "zh_HK", "zh_Hant" ->
// "zh_TW"; "de_DE.UTF-8@euro" -> "de_DE"; a bare language gets its usual country ("en" -> "en_US") when
// known; "C", "POSIX", empty or null -> "en_US".
std::string languageShortNameFromLocale(const char* locale);

NS_CC_END
