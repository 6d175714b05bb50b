// Cost of text on screen in the sample stage: its parameter displays changing every frame (the player's
// hit-point gauge and coin count, and a third display of a common variable) plus two open Show Text windows,
// against the same stage with no GUI item at all, in the same run; headless for the simulation, in a hidden
// window for the drawn frame (run under xvfb-run). Also the layout of one 200-character block.
#include <benchmark/benchmark.h>

#include <string>

// Our JSON header goes first: it sets up RapidJSON's checks.
#include "data/JsonReader.h"

#include "base/RefPtr.h"
#include "data/object/ObjectAdditionalDisplayData.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "gui/GuiManager.h"
#include "gui/Gui.h"
#include "gui/ObjectParameterUi.h"
#include "gui/TextGui.h"
#include "object/Object.h"
#include "platform/GL.h"
#include "renderer/Renderer.h"
#include "support/PlayHarness.h"

namespace {

template <typename Record> Record* record(const std::string& json) {
    rimo::data::JsonDocument doc;
    if (!rimo::data::JsonReader::parse(json, doc)) return nullptr;
    return Record::create(doc);
}

// A Show Text window of the sign's text at the player (position type 0) or at the top of the view (2).
rimo::data::ObjectCommandMessageShowData* window(int positionType) {
    rimo::data::JsonDocument doc;
    const std::string json = R"({"id": 1, "commandType": 26, "messageShow": {"textFlag": true, "textId": 5,
        "windowType": 0, "templateId": 0, "windowWidth": 440, "windowHeight": 72, "positionType": )" +
                             std::to_string(positionType) +
                             R"(, "adjustX": 320, "adjustY": 60, "horzAlign": 1,
        "vertAlign": 1, "durationUnlimited": true, "closeByKey": false, "objectStop": false, "gameStop": false,
        "priorityMostFront": true, "variableObjectId": -1, "variableQualifierId": -1, "variableId": -1,
        "fontId": -1}})";
    if (!rimo::data::JsonReader::parse(json, doc)) return nullptr;
    return dynamic_cast<rimo::data::ObjectCommandMessageShowData*>(
        rimo::data::ObjectCommandData::create(doc));
}

// The sample stage, with its GUI items (three displays changing every frame, two windows) or with none.
bool startStage(benchmark::State& state, rimo::test::PlayHarness& play, bool withText, bool drawn,
                cocos2d::RefPtr<rimo::data::ObjectAdditionalDisplayData>& third) {
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || (drawn && !play.openWindow()) ||
        !play.start(1)) {
        state.SkipWithError(play.error().c_str());
        return false;
    }
    GuiManager* gui = GuiManager::getInstance();
    rimo::Object* player = play.findObject(1);
    if (!withText) {
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(gui->getGuiList(), item) static_cast<rimo::Gui*>(item)->remove();
        gui->removeGui(nullptr);
    } else {
        // The sign's label is still; a display of the common variable 102 changes with the other two.
        gui->removeGui(play.findObject("Sign"));
        third = record<rimo::data::ObjectAdditionalDisplayData>(
            R"({"id": 9, "showText": false, "paramDisplayType": 0, "variableObjectId": 0, "variableId": 102,
            "paramTextFontId": 1, "paramTextColorR": 255, "paramTextColorG": 255, "paramTextColorB": 255,
            "paramTextColorA": 255, "adjustX": 0, "adjustY": -76, "scaleX": 100, "scaleY": 100})");
        gui->getGuiList()->addObject(rimo::ObjectParameterTextUi::create(player, third.get()));
        gui->addActionCommandMessageGui(player, window(0));
        gui->addActionCommandMessageGui(player, window(2));
    }
    play.step(2);
    return true;
}

// The values the displays show change every frame.
void changeValues(rimo::Object* player, int frame) {
    rimo::data::PlayData* data = rimo::data::PlayData::getCurrent();
    data->getCommonVariableData(101)->setValue(frame);
    data->getCommonVariableData(102)->setValue(frame * 0.25);
    player->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(1 + frame % 5);
}

void BM_StageFrameText(benchmark::State& state) {
    rimo::test::PlayHarness play;
    cocos2d::RefPtr<rimo::data::ObjectAdditionalDisplayData> third;
    const bool drawn = state.range(1) != 0;
    if (!startStage(state, play, state.range(0) != 0, drawn, third)) return;
    rimo::Object* player = play.findObject(1);
    int frame = 0;
    if (drawn) glFinish();
    const bool changing = state.range(2) != 0;
    for (auto _ : state) {
        if (changing) changeValues(player, ++frame);
        play.step(1);
        if (drawn) glFinish();
    }
    state.counters["items"] = static_cast<double>(GuiManager::getInstance()->getGuiList()->count());
    cocos2d::Renderer::getInstance()->clearDrawStats();
    play.step(1);
    state.counters["batches"] = static_cast<double>(cocos2d::Renderer::getInstance()->getDrawnBatches());
}

// Laying a block of 200 characters (four lines of 50) out and drawing it into its texture.
void BM_LayOut200Characters(benchmark::State& state) {
    rimo::test::PlayHarness play;
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play.start(1)) {
        state.SkipWithError(play.error().c_str());
        return;
    }
    std::string texts[2];
    for (int t = 0; t < 2; ++t) {
        for (int line = 0; line < 4; ++line) {
            for (int i = 0; i < 50; ++i)
                texts[t] += static_cast<char>('a' + (i * 7 + line + t) % 26);
            if (line < 3) texts[t] += '\n';
        }
    }
    cocos2d::RefPtr<rimo::TextGui> block(rimo::TextGui::create(1, cocos2d::Color3B::WHITE, 255));
    int n = 0;
    for (auto _ : state)
        block->updateText(texts[++n % 2], 0, 2, -1, -1, 0, 0);
}

} // namespace

// Arguments: with the text items (0: none), drawn in a window (0: headless), the displayed values changing
// every frame (0: still).
BENCHMARK(BM_StageFrameText)->Args({0, 0, 1})->Args({1, 0, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageFrameText)
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({1, 1, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayOut200Characters)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
