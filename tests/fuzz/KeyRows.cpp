// The key rows of the settings file: any text is read as the settings file "config.json" is read into a
// running game, whose next frame then reads its input through those rows, and the settings menu's
// operation window shows them for the keyboard (two menu frames, drawn headless). The game starts once;
// each input replaces the rows of the one before. The game is a one-scene fixture with the sample game's
// key rows and buttons: a frame of the whole sample spent most of an input's time on objects the rows
// never reach.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GameManager.h"
#include "src/menu/MenuDriver.h"
#include "support/PlayHarness.h"

using namespace rimo;

namespace {

MenuDriver* s_ui = nullptr;
rimo::test::PlayHarness* s_play = nullptr;

const char* const kSeeds[] = {
    R"({"inputMapping": {"inputMappingList": [{"id": 2147483647, "keyId": 1, "pcInput": 40},
        {"id": -2147483648, "keyId": 2147483647, "pcInput": -1, "custom1Input": 99999, "diInput": -7}]}})",
    R"({"inputMapping": {"inputMappingList": [{"id": 1, "keyId": 1}, {"id": 1, "keyId": 2, "pcInput": 255}]}})",
    R"({"inputMapping": {"inputMappingList": [{"id": 0}, {}, [], 7, {"id": 1e30, "pcInput": 1e30}]}})",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    s_ui = new MenuDriver(); // before the game: the menu builds its font atlas in this context
    s_play = new rimo::test::PlayHarness();
    if (!s_play->load(std::string(RIMO_SOURCE_DIR) + "/tests/fixtures/scenes/start-points") ||
        !s_play->start(1)) {
        std::fprintf(stderr, "the start-points fixture can't start: %s\n", s_play->error().c_str());
        std::abort();
    }
    MenuDriver::menu()->setMenuVisible(true);
    if (fuzz::wantSeeds()) {
        int n = 0;
        for (const char* seed : kSeeds)
            fuzz::writeSeed("rows-" + std::to_string(n++) + ".json", seed);
        fuzz::writeSeed("fixture-config.json",
                        fuzz::jsonText(GameManager::getInstance()->getProjectData()->serializeConfig()));
    }
    fuzz::drainPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    data::JsonDocument doc;
    if (!data::JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc)) return 0;
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    data::JsonDocument rows;
    // The rows alone: the rest of the settings (window size, language) is the settings harness's matter.
    if (doc.IsObject() && doc.HasMember("inputMapping"))
        rows.SetObject().AddMember("inputMapping", data::JsonValue(doc["inputMapping"], rows.GetAllocator()),
                                   rows.GetAllocator());
    else
        return 0;
    project->deserializeConfig(rows);
    s_play->step(1);
    DebugManager* menu = MenuDriver::menu();
    menu->openOperationSettings();
    menu->inputDeviceIndex = 1; // keyboard and mouse
    s_ui->frame();
    s_ui->frame();
    menu->operationSettingsOpen = false;
    fuzz::drainPool();
    return 0;
}
