// The scene half of save files: any bytes stand in a save slot of the save-restore fixture, and the scene's
// records (gravity, camera, background and layer filters, then the objects and players) are put back into
// the running scene, which then runs a frame. Making the scene costs far more than a load, so the scene is
// made anew only after an input that changed its number of objects, and after every 64 inputs; and most of
// that cost is the layers' screen-sized render textures, so the screen is made a tenth as wide and high
// while each scene spans ten times as many screens: the scenes keep their size, the textures shrink.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameManager.h"
#include "base/Director.h"
#include "data/project/SceneData.h"
#include "data/object/PlayData.h"
#include "support/PlayHarness.h"

namespace {

constexpr int kScene = 1;
constexpr int kSlot = 3;
constexpr int kRunsPerScene = 64;
constexpr int kScreenDivisor = 10;
rimo::test::PlayHarness* s_play = nullptr;
size_t s_objects = 0;
int s_runs = 0;

std::string slotPath() {
    return GameManager::getInstance()->getSaveFilePath(kSlot);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rimo::fuzz::setUp();
    s_play = new rimo::test::PlayHarness();
    if (!s_play->load(std::string(RIMO_SOURCE_DIR) + "/tests/fixtures/scenes/save-restore")) {
        std::fprintf(stderr, "the save-restore fixture can't be loaded: %s\n", s_play->error().c_str());
        std::abort();
    }
    rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    project->setScreenWidth(project->getScreenWidth() / kScreenDivisor);
    project->setScreenHeight(project->getScreenHeight() / kScreenDivisor);
    cocos2d::Director::getInstance()->setWinSize(project->getScreenSize());
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(project->getSceneList(), element) {
        auto* scene = static_cast<rimo::data::SceneData*>(element->getObject());
        scene->setHorzScreenCount(scene->getHorzScreenCount() * kScreenDivisor);
        scene->setVertScreenCount(scene->getVertScreenCount() * kScreenDivisor);
    }
    if (!s_play->start(kScene)) {
        std::fprintf(stderr, "the save-restore fixture can't start: %s\n", s_play->error().c_str());
        std::abort();
    }
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(rimo::data::PlayData::FileSlotId)->setValue(kSlot);
    std::filesystem::create_directories(std::filesystem::path(slotPath()).parent_path());
    s_objects = s_play->objects().size();
    if (rimo::fuzz::wantSeeds()) {
        s_play->step(30);
        manager->saveData();
        std::ifstream in(slotPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        rimo::fuzz::writeSeed("fixture.json", text.str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::ofstream(slotPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    GameManager* manager = GameManager::getInstance();
    // Objects alone, or the scene's records too.
    manager->setLoadBit((size & 1) ? 8 : 12);
    manager->attachLoadData();
    s_play->step(1);
    if (s_play->objects().size() != s_objects || ++s_runs % kRunsPerScene == 0) {
        manager->endCurrentScene();
        if (!manager->createAndStartScene(kScene, false)) {
            std::fprintf(stderr, "the scene can't be made again\n");
            std::abort();
        }
        s_objects = s_play->objects().size();
    }
    rimo::fuzz::drainPool();
    return 0;
}
