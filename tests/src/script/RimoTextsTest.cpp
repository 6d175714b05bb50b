// Rimo.texts in the running sample game: texts as the project has them, in every language as written and
// expanded in one (other texts, variables), a text that names itself, and the calls that stop the script.
#include <gtest/gtest.h>

#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

class RimoTextsTest : public ScriptPlayFixture {
protected:
    const ScriptValue typeError = ScriptValue::string("TypeError");
};

TEST_F(RimoTextsTest, TextsAsWrittenAndExpanded) {
    start();
    // The file slot (common variable 12), which the text "Saved" shows.
    GameManager::getInstance()->getPlayData()->getCommonVariableData(12)->setValue(7);
    eval("var t, hud;");
    expectCases({
        {"Rimo.texts.getIdList().join()", ScriptValue::string("1,2,3,4,5,6,7,8,9,201,600,601,602,603,604,605,606,607,608,609,610,611")},
        {"Rimo.texts.getIdByName('Banner')", ScriptValue::integer(4)},
        {"Rimo.texts.getIdByName('banner')", ScriptValue::integer(-1)},
        {"(t = Rimo.texts.get(4.2), [Object.keys(t).join('/'), t.id, t.name, t.fontId, t.letterSpacing, t.lineSpacing, "
         "t.textId, Rimo.texts.text === t].join())",
         ScriptValue::string("id/name/fontId/letterSpacing/lineSpacing/localeText/textId,4,Banner,1,0,4,4,true")},
        // the languages the text has, written as they are
        {"Object.keys(t.localeText).join()", ScriptValue::string("en_US,ja_JP")},
        {"t.localeText.en_US", ScriptValue::string("\\T[Title]: \\T[2]")},
        // expanded in the language asked for
        {"t.getText('en_US')", ScriptValue::string("Rimo Sample: Press a key")},
        {"t.getText('ja_JP')", ScriptValue::string("リモ サンプル: キーを押してください")},
        {"t.getText('fr_FR')", ScriptValue::string("")},
        {"(hud = Rimo.texts.get(Rimo.texts.getIdByName('Saved')), hud.getText('en_US'))", ScriptValue::string("Saved to slot 7")},
        {"hud.localeText.ja_JP", ScriptValue::string("スロット\\V[0,12]にセーブしました")},
        {"Rimo.texts.get(99)", ScriptValue::null()},
        // wrong or missing arguments
        {"Rimo.texts.get('4')", typeError},
        {"Rimo.texts.getIdByName()", typeError},
        {"t.getText()", typeError},
        {"t.getText(1)", typeError},
        // a text id that names nothing answers null; one that is no number stops the script
        {"(t.textId = 99, t.getText('en_US'))", ScriptValue::null()},
        {"(t.textId = 'x', t.getText('en_US'))", typeError},
    });
}

TEST_F(RimoTextsTest, ATextThatNamesItselfIsNotExpandedInsideItself) {
    editProject([](rimo::data::JsonDocument& project) {
        rimo::data::JsonDocument text;
        text.Parse(R"({"id": 202, "name": "Loop", "fontId": 1, "folder": false,
                       "text": {"en_US": "a\\T[Loop]b\\T[Banner]"}})");
        project["textList"].PushBack(rimo::data::JsonValue(text, project.GetAllocator()), project.GetAllocator());
    });
    start();
    EXPECT_EQ(eval("Rimo.texts.get(202).getText('en_US')").asString(), "abRimo Sample: Press a key");
}

} // namespace
