// The file-load command: it only asks; the game layer serves the request in its next frame, loading what
// the command's bits select (1 common variables, 2 common switches, 4 the saved scene, 8 object states).
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayData.h"

namespace rimo {

void ObjectAction::execActionFileLoad(data::ObjectCommandFileLoadData* command) {
    if (!command) return;
    GameManager* manager = GameManager::getInstance();
    manager->setLoadBit(command->getLoadTargetBits());
    data::PlayData* play = manager->getPlayData();
    if (data::PlaySwitchData* request = play ? play->getCommonSwitchData(data::PlayData::LoadFileId) : nullptr)
        request->setValue(true);
}

} // namespace rimo
