// The scene-commands scene: Mover (group 1) at (100, 100), Near (group 2) 200 pixels to its right, Far 200 to
// the right and 200 below, Away (group 2) beyond the first screen at x 1200; the menu scene has layers 1 and
// 2 (Badge on 2) and the HUD layer. Commands and conditions run in Mover's current action.
#pragma once

#include <string>

#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"
#include "data/JsonReader.h"

// A command record of the type code with the parameters under key.
template <class T> T* sceneCommand(int type, const char* key, const std::string& fields) {
    rimo::data::JsonDocument doc;
    const std::string json = R"({"id": 1, "commandType": )" + std::to_string(type) +
                             R"(, "ignored": false, "instanceConfigurable": false, ")" + key + "\": {" + fields + "}}";
    EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc)) << json;
    auto* record = dynamic_cast<T*>(T::create(doc));
    EXPECT_NE(record, nullptr) << json;
    return record;
}

class SceneCommandsScene : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("scene-commands"), nullptr);
        mover = play->findObject("Mover");
        near = play->findObject("Near");
        far = play->findObject("Far");
        away = play->findObject("Away");
        ASSERT_TRUE(mover && near && far && away);
    }
    rimo::ObjectAction* action() { return mover->getCurrentObjectAction(); }
    // Runs one command as Mover's action does; what it tells the loop.
    rimo::ObjectAction::CommandOutcome run(rimo::data::ObjectCommandData* command) {
        EXPECT_NE(command, nullptr);
        return command ? action()->execCommand(command) : rimo::ObjectAction::CommandOutcome();
    }

    rimo::Object* mover = nullptr;
    rimo::Object* near = nullptr;
    rimo::Object* far = nullptr;
    rimo::Object* away = nullptr;
};
