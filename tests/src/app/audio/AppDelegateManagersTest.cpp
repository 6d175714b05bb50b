// The input and sound managers as start-up makes them: the project's input mapping and sound settings as
// the player's "config.json" left them, their places in the frame, and their release at shutdown.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/AppDelegate.h"
#include "audio/AudioEngine.h"
#include "base/Controller.h"
#include "base/Scheduler.h"
#include "data/object/PlayData.h"
#include "effects/PrimitiveManager.h"
#include "data/object/PlayVariableData.h"
#include "input/InputManager.h"
#include "platform/InputFeed.h"
#include "sound/AudioManager.h"

#include "src/app/GameManagerFixture.h"

using cocos2d::InputFeed;
using cocos2d::experimental::AudioEngine;
using rimo::data::PlayData;
using rimo::data::ProjectData;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Operation key A.
constexpr int kKeyA = 1;
// The sample's channel volumes.
constexpr float kSampleBgm = 0.8f, kSampleSe = 0.9f, kSampleVoice = 1.0f;

class AppDelegateManagersTest : public GameManagerFixture {
protected:
    void SetUp() override {
        GameManagerFixture::SetUp();
        AudioEngine::end();
        AudioEngine::setOutput(AudioEngine::Output::OFFLINE);
    }
    void TearDown() override {
        AppDelegate::shutdown();
        AudioEngine::setOutput(AudioEngine::Output::DEVICE);
        GameManagerFixture::TearDown();
    }

    // The sample game loaded over a settings file (none for ""), then the managers started as start-up
    // starts them, and one frame stepped.
    ProjectData* start(const std::string& config) {
        GameManager* manager = GameManager::getInstance();
        // the settings file in the sample's own save folder, where the load looks for it
        manager->useSaveDirOf(sampleProject());
        if (!config.empty()) TempFolder::write(manager->getSaveConfigPath(), config);
        if (!manager->loadJsonFile(sampleProject())) return nullptr;
        if (!AppDelegate::startInputAndSound(manager->getProjectData())) return nullptr;
        step(1, kFrame);
        return manager->getProjectData();
    }
    static double commonVariable(int id) {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(id)->getValue();
    }
};

TEST_F(AppDelegateManagersTest, ManagersTakeTheProjectsSettingsAsTheSettingsFileLeftThem) {
    struct Case {
        const char* name;
        std::string config;
        float bgm, se, voice;
        int keyOfA, otherKey; // GLFW keys: one that presses A, one that doesn't
    };
    const Case cases[] = {
        {"no settings file", "", kSampleBgm, kSampleSe, kSampleVoice, GLFW_KEY_Z, GLFW_KEY_Q},
        {"volumes and A moved to Q", // Q is 32 + the file's code 81 for it
         R"({"soundData": {"bgmVolume": 30, "seVolume": 45, "voiceVolume": 0},
             "inputMapping": {"inputMappingList": [{"id": 1, "system": false, "keyId": 1, "custom1Input": 0,
                              "custom2Input": 0, "diInput": 0, "pcInput": 113}]}})",
         0.30f, 0.45f, 0.0f, GLFW_KEY_Q, GLFW_KEY_Z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppDelegate::shutdown();
        GameManager::purge();
        ProjectData* project = start(c.config);
        ASSERT_NE(project, nullptr);
        InputManager* input = InputManager::getInstance();
        EXPECT_EQ(input->getInputMappingData(), project->getInputMapping());
        EXPECT_EQ(InputGameState::getCurrent(), GameManager::getInstance()->getInputGameState());
        AudioManager* sound = AudioManager::getInstance();
        EXPECT_FLOAT_EQ(sound->getBgmVolume(), c.bgm);
        EXPECT_FLOAT_EQ(sound->getSeVolume(), c.se);
        EXPECT_FLOAT_EQ(sound->getVoiceVolume(), c.voice);

        // keys pressed on the running canvas reach the operation keys through that mapping
        GameManager::getInstance()->restartCanvas(false);
        step(1, kFrame);
        for (int key : {c.otherKey, c.keyOfA}) {
            InputFeed::key(key, 30, 1);
            step(1, kFrame);
            EXPECT_EQ(input->isPressed(kKeyA, 0), key == c.keyOfA) << "GLFW key " << key;
            InputFeed::key(key, 30, 0);
            step(2, kFrame);
        }
        std::remove(GameManager::getInstance()->getSaveConfigPath().c_str());
    }
}

TEST_F(AppDelegateManagersTest, InputRunsFirstSoundAtFourAndThePlayerClaimAfterEveryUpdate) {
    ASSERT_NE(start(""), nullptr);
    InputManager* input = InputManager::getInstance();
    AudioManager* sound = AudioManager::getInstance();

    // What each step of the frame leaves visible: the input manager's update connects the devices the
    // engine knows, the sound manager's update moves the channel volume, and the after-update timer lets
    // player 1 claim the keyboard on which an operation key is held.
    struct Seen {
        bool padConnected;
        float bgmVolume;
        double player1Controller;
    };
    auto look = [&] {
        InputGamepadData* pad = input->getGamepad(0);
        return Seen{pad && pad->getConnected(), sound->getBgmVolume(),
                    commonVariable(PlayData::_1PControllerId)};
    };
    std::map<int, Seen> seen;
    int priorities[] = {-1, 3, 5, 100}; // each entry is also its probe's scheduler target
    cocos2d::Scheduler* scheduler = director()->getScheduler();
    for (int& priority : priorities)
        scheduler->schedulePerFrame([&seen, &look, priority](float) { seen[priority] = look(); }, &priority,
                                    priority, false);

    // no listener runs: only the input manager's update sees the device
    cocos2d::Controller::deviceConnected(0, "Generic Pad");
    // a channel takes its new volume at its next update
    sound->setBgmVolume(0.5f, 1.0f);
    // the space bar, operation key A in the sample
    input->getInputDataRaw()->keyPressed(59, 65);
    step(1, kFrame);
    for (int& priority : priorities)
        scheduler->unscheduleUpdate(&priority);

    const std::map<int, Seen> expected = {
        {-1, {false, kSampleBgm, -1}},
        {3, {true, kSampleBgm, -1}},
        {5, {true, 0.5f, -1}},
        {100, {true, 0.5f, -1}},
    };
    for (const auto& [priority, want] : expected) {
        SCOPED_TRACE("priority " + std::to_string(priority));
        ASSERT_TRUE(seen.count(priority));
        EXPECT_EQ(seen[priority].padConnected, want.padConnected);
        EXPECT_FLOAT_EQ(seen[priority].bgmVolume, want.bgmVolume);
        EXPECT_EQ(seen[priority].player1Controller, want.player1Controller);
    }
    EXPECT_EQ(commonVariable(PlayData::_1PControllerId), 0); // the keyboard and mouse
}

TEST_F(AppDelegateManagersTest, ShutdownReleasesInputWithTheGameManagerThenSound) {
    ASSERT_NE(start(""), nullptr);
    ASSERT_NE(InputManager::_inputManager, nullptr);
    ASSERT_NE(AudioManager::_audioManager, nullptr);

    // A shape drawn by the game goes with it.
    ASSERT_NE(rimo::PrimitiveManager::getInstance()->createDisk(10, 10, 4, cocos2d::Color4F::RED), nullptr);

    GameManager::purge();
    EXPECT_EQ(InputManager::_inputManager, nullptr);
    EXPECT_EQ(InputGameState::getCurrent(), nullptr);
    EXPECT_EQ(rimo::PrimitiveManager::getInstance()->getPrimList()->count(), 0);
    rimo::PrimitiveManager::purge();
    EXPECT_NE(AudioManager::_audioManager, nullptr); // sound outlives the game's teardown

    AppDelegate::shutdown();
    EXPECT_EQ(AudioManager::_audioManager, nullptr);
    step(2, kFrame); // nothing of either manager is left in the frame
}

} // namespace
