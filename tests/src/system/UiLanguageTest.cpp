/*
 * Checks how the locale variables of the environment decide the interface locale, its font and the
 * engine's language value. Each case writes the three variables through the fixture, asks
 * UiLanguage for the locale and passes that on to the font lookup; the application is asked for
 * its language separately. The environment belongs to the whole process, so the fixture saves it
 * before a test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Application.h"
#include "system/UiLanguage.h"

using rimo::UiLanguage;

namespace {

// Sets the locale variables for one test and puts them back afterwards.
class UiLanguageTest : public ::testing::Test {
protected:
    // The values are copied, since a later setenv may invalidate what getenv returned. The flag
    // keeps an unset variable apart from one set to an empty string, which both save as "".
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kNames[i]);
            saved[i] = value ? value : "";
            had[i] = value != nullptr;
        }
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (had[i])
                setenv(kNames[i], saved[i].c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // Null removes a variable, while "" sets it to an empty value; the cases need both.
    static void setLocale(const char* all, const char* messages, const char* lang) {
        const char* values[] = {all, messages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // The order is shared by the saved values, the flags and the arguments of setLocale.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3] = {};
};

TEST_F(UiLanguageTest, JapaneseAndSimplifiedChineseElseEnglish) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* locale;
        const char* font;
        cocos2d::LanguageType language;
    };
    using L = cocos2d::LanguageType;
    // Locale and language may differ: de_DE has no interface of its own and gets en_US, yet the
    // language is GERMAN.
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", "ja_JP", "mplus-1m-regular", L::JAPANESE},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN", "SourceHanSansCN-Regular", L::CHINESE},
        {nullptr, nullptr, "zh_SG", "zh_CN", "SourceHanSansCN-Regular", L::CHINESE},
        {nullptr, nullptr, "zh_TW.UTF-8", "en_US", "mplus-1m-regular", L::CHINESE}, // Traditional Chinese
        {nullptr, nullptr, "de_DE.UTF-8", "en_US", "mplus-1m-regular", L::GERMAN},
        {nullptr, nullptr, "C", "en_US", "mplus-1m-regular", L::ENGLISH},
        {nullptr, nullptr, nullptr, "en_US", "mplus-1m-regular", L::ENGLISH},
        {"ja_JP.UTF-8", nullptr, "en_US.UTF-8", "ja_JP", "mplus-1m-regular", L::JAPANESE}, // LC_ALL first
        {nullptr, "zh_CN", "ja_JP", "zh_CN", "SourceHanSansCN-Regular", L::CHINESE},       // then LC_MESSAGES
        {"", nullptr, "ja", "ja_JP", "mplus-1m-regular", L::JAPANESE},                     // empty is unset
    };
    struct App : cocos2d::Application {
        bool applicationDidFinishLaunching() override { return false; }
    } app;
    for (const Case& c : cases) {
        // A std::string must not be built from null, so an unset variable shows as "-".
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        setLocale(c.all, c.messages, c.lang);
        const std::string locale = UiLanguage::getEditorLocale();
        EXPECT_EQ(locale, c.locale);
        EXPECT_EQ(UiLanguage::interfaceFontName(locale), c.font);
        EXPECT_EQ(app.getCurrentLanguage(), c.language);
    }
}

} // namespace
