/*
 * Checks how the user's language code is found: one test converts locale names directly, the other
 * sets environment variables and checks which one supplies the name.
 */
#include "platform/UserLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(UserLanguage, LocaleNamesBecomeLanguageCodesOfTheGamesForm) {
    // Encoding and modifier are cut off, so "de_DE.UTF-8@euro" gives "de_DE". Chinese names settle
    // on zh_CN or zh_TW by region or script, and "eo", which has no region to add, stays as it is.
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"ja_JP.UTF-8", "ja_JP"}, {"ja", "ja_JP"},
        {"en_US.UTF-8", "en_US"}, {"en", "en_US"},
        {"en_GB", "en_GB"},       {"de_DE.UTF-8@euro", "de_DE"},
        {"zh_CN.UTF-8", "zh_CN"}, {"zh_SG", "zh_CN"},
        {"zh_Hans", "zh_CN"},     {"zh_TW.UTF-8", "zh_TW"},
        {"zh_Hant", "zh_TW"},     {"pt-br", "pt_BR"},
        {"C", "en_US"},           {"C.UTF-8", "en_US"},
        {"POSIX", "en_US"},       {"", "en_US"},
        {nullptr, "en_US"},       {"eo", "eo"},
    };
    for (const auto& c : cases) {
        // A null locale is one of the cases, and a trace message cannot be built from a null
        // string.
        SCOPED_TRACE(c.locale ? c.locale : "(null)");
        EXPECT_EQ(cocos2d::languageShortNameFromLocale(c.locale), c.expected);
    }
}

TEST(UserLanguage, FirstSetVariableOfLcAllLcMessagesLangWins) {
    // The variables are put back as they were.
    struct Restore {
        const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        std::string values[3];
        bool had[3];
        Restore() {
            for (int i = 0; i < 3; ++i) {
                const char* v = std::getenv(names[i]);
                // Unset and empty are recorded apart, so the destructor can unset a variable that
                // did not exist instead of leaving it empty.
                had[i] = v != nullptr;
                values[i] = v ? v : "";
            }
        }
        ~Restore() {
            for (int i = 0; i < 3; ++i)
                had[i] ? setenv(names[i], values[i].c_str(), 1) : unsetenv(names[i]);
        }
    } restore;
    // An empty LC_ALL counts as not set, so LC_MESSAGES decides.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(cocos2d::getUserLanguageShortName(), "ja_JP");
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(cocos2d::getUserLanguageShortName(), "zh_CN");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(cocos2d::getUserLanguageShortName(), "de_DE");
    unsetenv("LANG");
    EXPECT_EQ(cocos2d::getUserLanguageShortName(), "en_US");
}

} // namespace
