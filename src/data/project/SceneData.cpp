#include "data/project/SceneData.h"

namespace rimo::data {

SceneData* SceneData::create(const JsonValue& json, const cocos2d::Size& screenSize) {
    return finishCreate(new (std::nothrow) SceneData(),
                        [&](SceneData* r) { return r->init(JsonReader(json), screenSize); });
}

bool SceneData::init(const JsonReader& json, const cocos2d::Size& screenSize) {
    if (readTreeFields(json, screenSize)) {
        if (!getChildren()) setChildren(cocos2d::__Dictionary::create());
    }
    return true;
}

} // namespace rimo::data
