/*
 * Reads the graph of screens and links from JSON and finds its nodes and links by id. The links
 * are filtered while they are read, so lookups see only those that join two screens. Screens go
 * through the shared array reader, and each one needs its three members. Both lookups share one
 * linear search.
 */
#include "data/project/TransitionFlowData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// Links given as [type, id] pairs join screens only when both types are 0.
bool joinsScreens(const JsonReader& link) {
    // A link without the pairs is kept. With them, [[0, 4], [0, 7]] passes, while [[0, 4], [1, 7]]
    // is dropped because its second type is 1.
    if (!link.has("typeIdPair")) return true;
    JsonReader pair = link["typeIdPair"];
    return pair.at(0).at(0).toInt() == 0 && pair.at(1).at(0).toInt() == 0;
}

// The record type must offer getId(). When ids repeat, the earliest entry wins.
template <typename Record> Record* firstWithId(cocos2d::__Array* list, int id) {
    if (!list) return nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        auto* record = static_cast<Record*>(item);
        if (record->getId() == id) return record;
    }
    return nullptr;
}

} // namespace

FlowScreenData::FlowScreenData() {
    _id.set(-1);
    _scene.set(true);
    _sceneMenuId.set(-1);
}

FlowScreenData* FlowScreenData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) FlowScreenData(),
                        [&](FlowScreenData* r) { return r->init(JsonReader(json)); });
}

bool FlowScreenData::init(const JsonReader& json) {
    // Reading stops at the first member that fails, and the screen is then rejected.
    return readNeeded(json, "id", _id) && readNeeded(json, "scene", _scene) &&
           readNeeded(json, "sceneMenuId", _sceneMenuId);
}

TransitionFlowData* TransitionFlowData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) TransitionFlowData(),
                        [&](TransitionFlowData* r) { return r->init(JsonReader(json)); });
}

bool TransitionFlowData::init(const JsonReader& json) {
    JsonReader links = json["flowLinkList"];
    auto* linkList = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(links.size()));
    for (size_t i = 0; i < links.size(); ++i) {
        if (!joinsScreens(links.at(i))) continue;
        FlowLinkData* link = FlowLinkData::create(links.at(i).get());
        if (!link) {
            // The number logged is the position in the JSON, which can differ from the one in
            // linkList: if entry 0 was skipped, entry 1 is stored at position 0.
            logLine("flowLinkList: entry %zu could not be read and is left out", i);
            continue;
        }
        linkList->addObject(link);
    }
    setFlowLinkList(linkList);
    setFlowScreenList(readRecordArray<FlowScreenData>(json["flowScreenList"], "flowScreenList"));
    return true;
}

FlowScreenData* TransitionFlowData::getFlowScreenData(int id) const {
    return firstWithId<FlowScreenData>(getFlowScreenList(), id);
}

FlowLinkData* TransitionFlowData::getFlowLinkData(int id) const {
    return firstWithId<FlowLinkData>(getFlowLinkList(), id);
}

} // namespace rimo::data
