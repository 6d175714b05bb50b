#include <string>

#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "data/JsonReader.h"
#include "data/project/InputMappingData.h"

namespace {

class GameManagerTrTest : public ::testing::Test {
protected:
    void TearDown() override { GameManager::purge(); }
    static void setLocale(const char* locale) { GameManager::getInstance()->setEditorLocale(locale); }
};

TEST_F(GameManagerTrTest, TranslatesForTheEditorLocale) {
    struct Case {
        const char* text;
        const char* context;
        const char* locale;
        const char* expected; // nullptr: the text itself, the same pointer
    };
    const Case cases[] = {
        {"Pause", "", "ja_JP", "一時停止"}, // a repeated row keeps its first translation
        {"Pause", "", "zh_CN", "暂停"},
        {"Pause", "", "en_US", nullptr},
        {"Pause", "NoSuchContext", "ja_JP", "一時停止"}, // unknown contexts fall back to the empty one
        {"Pause", "", "ja", nullptr},                    // no row lists the bare language
        {"Pause", "", "zh_TW", nullptr},
        {"Contorols", "", "zh_CN", "操作键"},
        {"Object Count: %d", "", "ja_JP", "オブジェクト数: %d"},
        {"Position: (%4.2f, %4.2f)", "", "zh_CN", "坐标: (%4.2f, %4.2f)"},
        {"Language:", "", "ja_JP", "言語："},
        {"Change Switch/Variable", "", "zh_CN", "改变开关/变量"},
        {"Close", "", "ja_JP", "閉じる"},
        {"Reset to Default", "", "zh_CN", "重置"},
        {"OK", "", "zh_CN", "确定"},
        {"WebSocket", "", "ja_JP", "WebSocket"},
        {"Load a File", "", "ja_JP", "ファイルをロード"},
        {"", "", "ja_JP", ""},
        {"Not a menu text", "", "ja_JP", nullptr},
        {"pause", "", "ja_JP", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.context + " / " + c.locale);
        setLocale(c.locale);
        const char* result = GameManager::tr(c.text, c.context);
        if (c.expected)
            EXPECT_STREQ(result, c.expected);
        else
            EXPECT_EQ(result, c.text);
    }
}

// The operation-key names of an input mapping read while the game manager lives: key 9 is built in, key 30
// comes from the file.
std::string operationKeyName(unsigned int id) {
    rimo::data::JsonDocument doc;
    EXPECT_TRUE(rimo::data::JsonReader::parse(
        R"({"inputMappingList": [], "operationKeyList": [{"id": 30, "name": "Up"}]})", doc));
    auto* mapping = rimo::data::InputMappingData::create(doc);
    if (!mapping || !mapping->getOperationKey(id)) return "(none)";
    return mapping->getOperationKey(id)->getName()->getCString();
}

TEST_F(GameManagerTrTest, BuiltInOperationKeyNamesAreStoredTranslated) {
    setLocale("zh_CN");
    EXPECT_EQ(operationKeyName(9), "上");
    EXPECT_EQ(operationKeyName(26), "确定");
    EXPECT_EQ(operationKeyName(30), "Up"); // the game's own names stay as written
    setLocale("en_US");
    EXPECT_EQ(operationKeyName(9), "Up");
    // Without a game manager the names stay English, and none is made to translate them.
    setLocale("ja_JP");
    GameManager::purge();
    EXPECT_EQ(operationKeyName(9), "Up");
    EXPECT_EQ(GameManager::peekInstance(), nullptr);
}

TEST_F(GameManagerTrTest, TableRowsHaveBothLocalesAndPurgeEmptiesIt) {
    setLocale("ja_JP");
    const char* first = GameManager::tr("Settings");
    EXPECT_EQ(GameManager::tr("Settings"), first); // stays valid between calls
    const auto& rows = GameManager::_translationMap.at("");
    EXPECT_EQ(GameManager::_translationMap.size(), 1u);
    EXPECT_EQ(rows.size(), 177u); // 176 texts and the empty one; repeated rows are not added again
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        ASSERT_EQ(row.second.size(), 2u);
        EXPECT_EQ(row.second[0].locale, "ja_JP");
        EXPECT_EQ(row.second[1].locale, "zh_CN");
        EXPECT_EQ(row.second[0].text.empty(), row.first.empty());
        EXPECT_EQ(row.second[1].text.empty(), row.first.empty());
    }

    GameManager::purge();
    EXPECT_TRUE(GameManager::_translationMap.empty());
    GameManager::purge(); // with no manager it still empties the table
    EXPECT_TRUE(GameManager::_translationMap.empty());
    setLocale("zh_CN");
    EXPECT_STREQ(GameManager::tr("Settings"), "设置");
}

} // namespace
