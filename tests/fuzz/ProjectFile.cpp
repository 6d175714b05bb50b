// The project file: any text is parsed and built into a project, which is then used the way start-up
// uses it (lookups, the play state, the settings file, the text of every text resource).
#include "FuzzSupport.h"

#include "data/object/PlayData.h"

using namespace rimo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    // Makes the folder during start-up, so the first input doesn't bear the cost of filling it;
    // later calls reuse it.
    fuzz::resourceFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    data::JsonDocument doc;
    if (!data::JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc)) return 0;
    data::ProjectData* project = data::ProjectData::create(doc, fuzz::resourceFolder());
    if (project) {
        project->getMenuSceneData();
        project->getSceneData(project->getLoadingSceneId());
        // Asks for indexes -1 to 3 whatever the project holds, so a negative index is looked up
        // too.
        for (int index = -1; index < 4; ++index)
            project->getScreenEffect(index);
        project->getScreenEffectCount();
        const data::JsonDocument config = project->serializeConfig();
        project->deserializeConfig(config);

        data::PlayData* play = data::PlayData::create(project);
        if (play) {
            play->update(1.0f / 60);
            data::JsonDocument save;
            // The saved value is dropped; its memory belongs to the document declared above, which
            // must outlive it.
            play->saveData(save.GetAllocator());
        }

        // A project may have no text list: the null then ends the loop before its count is read.
        cocos2d::__Array* texts = project->getTextList() ? project->getTextList()->allKeys() : nullptr;
        for (ssize_t i = 0; texts && i < texts->count(); ++i) {
            auto* key = dynamic_cast<cocos2d::__Integer*>(texts->getObjectAtIndex(i));
            data::TextData* text = key ? project->getTextData(key->getValue()) : nullptr;
            if (!text) continue;
            std::vector<int> visited;
            // For key 7 the text expanded is "\T[7]". The visited list starts empty for each key,
            // so nothing carries over from the text before.
            project->getExpandedText(nullptr, "\\T[" + std::to_string(key->getValue()) + "]", visited);
        }
        project->getAnimationDataAllKeys();
        project->getObjectArray();
        project->getVariableArray();
        project->getSwitchArray();
        project->getPluginArray();
    }
    // Comes after the last use of the project and play state, which are never released by hand
    // here.
    fuzz::drainPool();
    return 0;
}
