// Helpers of the input tests: an input mapping made from a table of rows, and a play state and scene
// that the tests set by hand.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/project/InputMappingData.h"
#include "input/InputGameState.h"

namespace inputtest {

// Operation keys of the built-in set used below.
enum { kKeyA = 1, kKeyB = 2, kKeyUp = 9, kKeyDown = 10, kKeyCancel = 27 };
// PC button ids: reserved ids below 32, a key is its program key code + 32.
constexpr int pcKey(int programKeyCode) {
    return programKeyCode + 32;
}

struct Row {
    int keyId;
    int xbox360;  // custom1Input
    int wireless; // custom2Input
    int other;    // diInput
    int pc;       // pcInput as held in memory
};

// A mapping whose rows have ids 1, 2, ... in the order given.
inline rimo::data::InputMappingData* makeMapping(const std::vector<Row>& rows) {
    std::string json = R"({"inputMappingList": [)";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        json += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i + 1) +
                R"(, "system": false, "keyId": )" + std::to_string(r.keyId) + R"(, "custom1Input": )" +
                std::to_string(r.xbox360) + R"(, "custom2Input": )" + std::to_string(r.wireless) +
                R"(, "diInput": )" + std::to_string(r.other) + R"(, "pcInput": 0})";
    }
    json += "]}";
    rimo::data::JsonDocument doc;
    if (!rimo::data::JsonReader::parse(json, doc)) return nullptr;
    auto* mapping = rimo::data::InputMappingData::create(doc);
    for (size_t i = 0; mapping && i < rows.size(); ++i)
        mapping->getInputMapping(static_cast<unsigned int>(i + 1))->setPcInput(rows[i].pc);
    return mapping;
}

// The play state's common variables and the running scene, as plain values.
class FakeGameState : public InputGameState {
public:
    bool playData = true;
    bool sceneRunning = false;
    SceneView view;
    std::map<int, double> variables;
    std::set<int> readOnly;

    bool hasPlayData() const override { return playData; }
    double getCommonVariable(int id) const override {
        auto it = variables.find(id);
        return it == variables.end() ? 0.0 : it->second;
    }
    void setCommonVariable(int id, double value) override {
        if (!readOnly.count(id)) variables[id] = value;
    }
    bool getSceneView(SceneView& out) const override {
        if (sceneRunning) out = view;
        return sceneRunning;
    }
};

// Installs a game state while it lives.
class GameStateScope {
public:
    explicit GameStateScope(InputGameState* state) { InputGameState::setCurrent(state); }
    ~GameStateScope() { InputGameState::setCurrent(nullptr); }
};

} // namespace inputtest
