// The plugins' state in the sample game's saves when the plugin manager fails to give or take it: a save whose
// state can't be read writes nothing and says so in one line, the slot keeping its file; a failure in one save
// or load never keeps the state out of the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "app/SaveFile.h"
#include "data/object/PlayData.h"
#include "script/JsPluginGlue.h"
#include "src/script/ScriptPlayFixture.h"

namespace plugin_state_save_test {

using rimo::data::PlayData;

// The coin counter's state as the sample's manager saves it: the run's count, and the coins it last saw (none
// in these tests).
std::string counterState(int collected) {
    return "{\"1\":{\"collected\":" + std::to_string(collected) + ",\"lastCoins\":0}}";
}

class PluginStateSave : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        rimo::ActionLog::actionLog().setFolders(dir.path(), dir.path());
        shortLimitOnTheTestsClock();
        start();
        manager = GameManager::getInstance();
        // The manager's own calls, made to fail while `failing` names one: a state too large to be made or taken
        // within the limit (the manager's work never ends), or a manager that throws.
        eval("var failing = ''; var plugins = Rimo.plugins;"
             " var getState = plugins.getPluginInternals, setState = plugins.setPluginInternals;"
             " function fail(how) { if (how === 'slow') for (;;) spendProcessorMs(1);"
             "   if (how === 'throws') throw new Error('the state is broken'); }"
             " plugins.getPluginInternals = function () { fail(failing); return getState.call(this); };"
             " plugins.setPluginInternals = function (json) { fail(failing); setState.call(this, json); };");
    }
    void TearDown() override {
        rimo::ActionLog::actionLog().setFolders("", "");
        ScriptPlayFixture::TearDown();
    }
    void setCollected(int collected) { eval("Rimo.plugins.getById(1).internal.collected = " + std::to_string(collected)); }
    int collected() { return eval("Rimo.plugins.getById(1).internal.collected").asInt(); }
    bool save(int slot) {
        manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(slot);
        return manager->saveData();
    }
    bool load(int slot) {
        manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(slot);
        manager->setLoadBit(1 | 2 | 8);
        manager->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
        return manager->checkRequestLoad() && manager->loadData();
    }
    std::string savedState(int slot) {
        rimo::data::JsonDocument document;
        if (!rimo::data::JsonReader::parse(TempFolder::read(manager->getSaveFilePath(slot)), document, nullptr))
            return "no file";
        return rimo::data::JsonReader(document).readString("scriptPluginInternals");
    }
    // The action log's lines since `from` (a length of its text) that hold `text`.
    static std::vector<std::string> logLinesWith(const std::string& text, size_t from) {
        const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
        std::istringstream lines(log.substr(std::min(from, log.size())));
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
    static size_t logSize() { return TempFolder::read(rimo::ActionLog::actionLog().currentPath()).size(); }
    GameManager* manager = nullptr;
};

// A save whose state the manager can't give (too slow to make it, or throwing) is not written: the slot keeps
// the file it had, a slot without one stays without, and one line says so. The next save, the state given
// again, writes it whole, and a load of it gives it back; so for as many failed saves as there are.
TEST_F(PluginStateSave, ASaveWithoutTheStateIsNotWrittenAndTheNextOneIsWhole) {
    for (const char* how : {"slow", "throws"}) {
        SCOPED_TRACE(how);
        setCollected(3);
        ASSERT_TRUE(save(3));
        const std::string before = TempFolder::read(manager->getSaveFilePath(3));
        ASSERT_EQ(savedState(3), counterState(3));
        std::filesystem::remove(manager->getSaveFilePath(4));
        const size_t logBefore = logSize();

        eval(std::string("failing = '") + how + "'");
        setCollected(5);
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(save(3));
            EXPECT_FALSE(save(4));
        }
        EXPECT_TRUE(TempFolder::read(manager->getSaveFilePath(3)) == before) << savedState(3);
        EXPECT_FALSE(std::filesystem::exists(manager->getSaveFilePath(4)));
        const std::vector<std::string> lines = logLinesWith("was not saved", logBefore);
        ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("play_3.json: the plugins' state could not be read; the slot keeps what it had."),
                  std::string::npos) << lines[0];
        play.step(2);

        eval("failing = ''");
        setCollected(6);
        ASSERT_TRUE(save(4));
        EXPECT_EQ(savedState(4), counterState(6));
        setCollected(-1);
        ASSERT_TRUE(load(4));
        EXPECT_EQ(collected(), 6);
    }
}

// A load whose state the manager can't take this time does not keep the state out of the next load.
TEST_F(PluginStateSave, AStateNotTakenOnceIsTakenByTheNextLoad) {
    for (const char* how : {"slow", "throws"}) {
        SCOPED_TRACE(how);
        setCollected(8);
        ASSERT_TRUE(save(3));
        setCollected(1);
        eval(std::string("failing = '") + how + "'");
        const size_t logBefore = logSize();
        load(3);
        EXPECT_EQ(collected(), 1);
        EXPECT_EQ(logLinesWith("they keep the state they had", logBefore).size(), 1u);
        eval("failing = ''");
        ASSERT_TRUE(load(3));
        EXPECT_EQ(collected(), 8);
    }
}

// A state larger than a load takes is not saved, and a file holding one (written by other means) is not loaded:
// one line each, the slot's file and the running game as they were.
TEST_F(PluginStateSave, AStateTooLargeToLoadIsNeitherSavedNorLoaded) {
    setCollected(2);
    ASSERT_TRUE(save(3));
    const std::string before = TempFolder::read(manager->getSaveFilePath(3));
    const std::string large = "\"" + std::string(rimo::kMaxPluginStateBytes, 'x') + "\"";
    eval("var largeState = '\"' + 'x'.repeat(" + std::to_string(rimo::kMaxPluginStateBytes) + ") + '\"';"
         " plugins.getPluginInternals = function () { return largeState; };");
    size_t logBefore = logSize();
    EXPECT_FALSE(save(3));
    EXPECT_TRUE(TempFolder::read(manager->getSaveFilePath(3)) == before);
    EXPECT_EQ(logLinesWith("the plugins' state is over 8.0 MB, more than a load takes (8 MB)", logBefore).size(), 1u);

    rimo::data::JsonDocument document;
    ASSERT_TRUE(rimo::data::JsonReader::parse(before, document, nullptr));
    document["scriptPluginInternals"].SetString(large.c_str(), static_cast<rapidjson::SizeType>(large.size()),
                                                document.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    TempFolder::write(manager->getSaveFilePath(3), text.GetString());
    setCollected(9);
    logBefore = logSize();
    EXPECT_FALSE(load(3));
    EXPECT_EQ(collected(), 9);
    EXPECT_EQ(logLinesWith("a plugins' state of over 8.0 MB, more than a load takes (8 MB); nothing is loaded.", logBefore).size(), 1u);
}

// Whatever valid JSON text the manager gives is saved as it is and handed back by a load unchanged, without a
// line: also one nested deeper than the save file's own members may be, holding numbers beyond a double's range
// or halves of a surrogate pair alone, as the script engine's JSON.stringify writes them (the text is the
// manager's; the save only stores it).
TEST_F(PluginStateSave, AnyValidStateTextIsSavedAndLoadedBackAsItIs) {
    const struct {
        const char* what;
        const char* text; // a script expression
    } cases[] = {
        {"a list nested 1000 deep", "(function () { var list = null; for (var i = 0; i < 1000; ++i)"
                                    " list = {next: list}; return JSON.stringify({1: list}); })()"},
        {"numbers beyond a double's range",
         R"JS('{"1": {"far": 1e400, "near": -1e-400, "big": 1234567890123456789012345678901234567890}}')JS"},
        {"a text cut between the halves of a pair",
         "JSON.stringify({1: {name: 'x\\ud83d\\ude00'.slice(0, 2), tail: '\\ude00'}})"},
        {"an empty state", "'{}'"},
    };
    eval("var stateText = '', loadedText = null; plugins.getPluginInternals = function () { return stateText; };"
         " plugins.setPluginInternals = function (json) { loadedText = json; };");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eval(std::string("stateText = ") + c.text + "; loadedText = null;");
        const size_t logBefore = logSize();
        ASSERT_TRUE(save(5));
        EXPECT_TRUE(savedState(5) == eval("stateText").asString()) << savedState(5).substr(0, 80);
        ASSERT_TRUE(load(5));
        EXPECT_TRUE(eval("loadedText === stateText").asBool()) << eval("String(loadedText)").asString().substr(0, 80);
        EXPECT_EQ(logLinesWith("plugins", logBefore), std::vector<std::string>());
    }
}

// The state text is kept exactly when the script engine's own JSON.parse takes it; any other text, and a state
// that is no text, is saved as "{}" with a line.
TEST_F(PluginStateSave, AStateTextIsKeptWhenJsonParseTakesIt) {
    eval(R"JS(var texts = ['{broken', '', ' ', '[1,]', '{"a":1,}', '01', '1.', '.5', '-', '1e', '+1', 'tru', 'nul',
        '[1 2]', '{"a" 1}', '{1:2}', '{"a":}', '"\\x"', '"\\u12"', '"a\tb"', '[]]', '[[]', '{} {}', '"abc',
        '\u00a0{}', '\ufeff{}', '[1]\0', '"\\\0"', '{"a":1}\n', ' [ 1 , -0.5e+3 , "\\u00e9\\/" , true , false , null , {} ] ',
        '["\\ud800", "\u00e9\ud83d"]', '1E5', '-0', '"\u007f"', '[[[[[[[[[[1]]]]]]]]]]', '{"":{"":[{}]}}',
        '"\\\ud800"', '{"a": "\\\udc00x"}', '"\\\\\ud800"', '[\ud800]', '"\ud800\\"'];
        var stateText = ''; plugins.getPluginInternals = function () { return stateText; };)JS");
    const int count = eval("texts.length").asInt();
    for (int i = 0; i < count; ++i) {
        // (a half of a surrogate pair that stands alone is kept as its escape, which JSON.parse reads as the same
        // half: UTF-8 has no way to write it)
        const std::string text = eval("stateText = texts[" + std::to_string(i) + "]; stateText.replace("
                                      "/[\\ud800-\\udbff](?![\\udc00-\\udfff])|(?<![\\ud800-\\udbff])[\\udc00-\\udfff]/g,"
                                      " function (c) { return '\\\\u' + c.charCodeAt(0).toString(16); })").asString();
        SCOPED_TRACE(::testing::PrintToString(text));
        const bool parses = eval("(function () { try { JSON.parse(stateText); return true; } catch (e) { return false; } })()").asBool();
        const size_t logBefore = logSize();
        const std::optional<std::string> saved = rimo::getJsPluginInternals();
        ASSERT_TRUE(saved.has_value());
        // A half of a surrogate pair standing alone can't be written in UTF-8: it is kept as its escape, which
        // JSON.parse reads as the same string.
        const bool loneHalf =
            eval("/[\\ud800-\\udbff](?![\\udc00-\\udfff])|(^|[^\\ud800-\\udbff])[\\udc00-\\udfff]/.test(stateText)").asBool();
        if (!parses || !loneHalf) {
            EXPECT_EQ(*saved, parses ? text : std::string("{}"));
        }
        if (parses) {
            std::string quoted = "\"";
            for (const char c : *saved) {
                if (c == '"' || c == '\\') quoted += '\\';
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    quoted += escape;
                } else {
                    quoted += c;
                }
            }
            eval("var savedText = " + quoted + "\";");
            EXPECT_TRUE(eval("JSON.stringify(JSON.parse(savedText)) === JSON.stringify(JSON.parse(stateText))").asBool())
                << *saved;
        }
        EXPECT_EQ(logLinesWith("is not valid JSON", logBefore).size(), parses ? 0u : 1u);
    }
    // A state that is no text at all (the manager forgot to make it one) is not dropped without a line either.
    for (const char* value : {"({1: {collected: 3}})", "undefined", "null", "42", "[1]"}) {
        SCOPED_TRACE(value);
        eval(std::string("stateText = ") + value);
        const size_t logBefore = logSize();
        EXPECT_EQ(rimo::getJsPluginInternals(), std::optional<std::string>("{}"));
        EXPECT_EQ(logLinesWith("is not a text", logBefore).size(), 1u);
    }
}

} // namespace plugin_state_save_test
