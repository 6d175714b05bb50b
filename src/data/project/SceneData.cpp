/*
 * Builds a scene from its JSON and answers lookups on the result. init reads the tree fields first
 * and stops there for a folder; otherwise it reads the plain settings, then the layers, then the
 * placed parts, which a recursive walk sorts into dictionaries by kind. A layer that can't be made
 * fails the whole scene, while a bad part is only left out. The getters search those dictionaries
 * on each call and keep no index of their own, so they follow whatever the list properties hold.
 */
#include "data/project/SceneData.h"

#include <string>

#include "data/project/PhysicsPartData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// The menu layer that the menu scene always has.
LayerData* createMenuLayer() {
    // The layer is made from literal JSON so that it takes the same LayerData::create path as the
    // layers read from the file.
    JsonDocument doc;
    JsonReader::parse(R"({"name": "HUD", "tile": {}})", doc);
    return LayerData::create(doc, SceneData::MenuLayerId);
}

// Scans the whole dictionary on each call, as parts are keyed by id and not by layer. The result
// is a new array, empty rather than null when there is no dictionary or no match.
template <typename Part> cocos2d::__Array* partsOnLayer(cocos2d::__Dictionary* parts, int layerIndex) {
    auto* result = cocos2d::__Array::create();
    if (!parts) return result;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(parts, element) {
        auto* part = static_cast<Part*>(element->getObject());
        if (part->getLayerIndex() == layerIndex) result->addObject(part);
    }
    return result;
}

} // namespace

// Both members are read with readOptional, which leaves an absent one alone, so these start values
// are what marks "none"; 0 would look like an id.
SceneData::SceneData() {
    _bgmId.set(-1);
    _initialMenuLayerId.set(-1);
}

SceneData* SceneData::create(const JsonValue& json, const cocos2d::Size& screenSize) {
    return finishCreate(new (std::nothrow) SceneData(),
                        [&](SceneData* r) { return r->init(JsonReader::anyNumberAsInt(json), screenSize); });
}

bool SceneData::init(const JsonReader& json, const cocos2d::Size& screenSize) {
    // A true result ends the reading here: none of the scene members below is set, so a folder has
    // no layer or part dictionaries. The getters therefore test for null. Its children are at
    // least an empty dictionary.
    if (readTreeFields(json, screenSize)) {
        if (!getChildren()) setChildren(cocos2d::__Dictionary::create());
        return true;
    }

    LogPlace place("scene", getId(), getName());
    readAllFields(json, "horzScreenCount", _horzScreenCount, "vertScreenCount", _vertScreenCount);
    setTileset(readIntegerArray(json["tileset"]));
    readAllFields(json, "memo", _memo, "playBgmType", _playBgmType);
    readOptional(json, "bgmId", _bgmId);
    readField(json, "loopBgmFlag", _loopBgmFlag);
    // Each channel keeps the low 8 bits and isn't clamped: 255 stays 255, but 300 becomes 44.
    setBgColor(cocos2d::Color3B(jsonValueAs<unsigned char>(json["bgColorR"]),
                                jsonValueAs<unsigned char>(json["bgColorG"]),
                                jsonValueAs<unsigned char>(json["bgColorB"])));
    readAllFields(json, "setBgImageFlag", _setBgImageFlag, "bgImageId", _bgImageId, "bgImagePlacement",
                  _bgImagePlacement, "bgImageMoveSpeed", _bgImageMoveSpeed, "bgImageMoveDirection",
                  _bgImageMoveDirection);
    setLayerMoveSpeed(readDoubleArray(json["layerMoveSpeed"]));
    readAllFields(json, "airResistance", _airResistance, "gravityAccel", _gravityAccel, "gravityDirection",
                  _gravityDirection, "screenAutoScroll", _screenAutoScroll, "screenAutoScrollSpeed",
                  _screenAutoScrollSpeed, "screenAutoScrollDirection", _screenAutoScrollDirection);
    setVerticalLoop(false);
    setHorizontalLoop(false);

    // The limits are whole pixels in the file.
    setLimitAreaX(static_cast<float>(json.readInt("limitAreaX")));
    setLimitAreaY(static_cast<float>(json.readInt("limitAreaY")));
    setLimitAreaWidth(static_cast<float>(json.readInt("limitAreaWidth")));
    setLimitAreaHeight(static_cast<float>(json.readInt("limitAreaHeight")));
    readOptional(json, "disableLimitArea", _disableLimitArea);
    setLimitCameraRect(cocos2d::Rect(static_cast<float>(json.readInt("limitCameraX")),
                                     static_cast<float>(json.readInt("limitCameraY")),
                                     static_cast<float>(json.readInt("limitCameraWidth")),
                                     static_cast<float>(json.readInt("limitCameraHeight"))));
    readOptional(json, "disableLimitCamera", _disableLimitCamera);
    readOptional(json, "initialMenuLayerId", _initialMenuLayerId);
    // Set only when the member is there, so that null (no list given) stays distinct from an empty
    // list.
    if (json.has("preloadMenuLayerIdList"))
        setPreloadMenuLayerIdList(readIntegerArray(json["preloadMenuLayerIdList"]));

    // "layer1", "layer2", ... up to the first number that is missing.
    auto* layers = cocos2d::__Dictionary::create();
    // The number serves as both layer id and dictionary key, and the first gap ends the loop: with
    // "layer1", "layer2" and "layer4", only 1 and 2 are read.
    for (int n = 1;; ++n) {
        JsonReader member = json[("layer" + std::to_string(n)).c_str()];
        if (!member.isPresent()) break;
        LayerData* layer = LayerData::create(member.get(), n);
        if (!layer) {
            logLine("scene %d (%s): layer %d could not be made", getId(), getName(), n);
            return false;
        }
        layers->setObject(layer, n);
    }
    // Added after the numbered layers, under its own fixed key. The test relies on the id, which
    // must be set by this point.
    if (isMenuScene()) {
        LayerData* menuLayer = createMenuLayer();
        if (!menuLayer) return false;
        layers->setObject(menuLayer, MenuLayerId);
    }
    setLayerList(layers);

    auto* objects = cocos2d::__Dictionary::create();
    auto* physics = cocos2d::__Dictionary::create();
    auto* others = cocos2d::__Dictionary::create();
    // The walk adds to these three dictionaries at every depth, so they are created once here and
    // start out empty.
    readScenePartList(json["scenePartList"], objects, physics, others, 0);
    setScenePartObjectList(objects);
    setScenePartPhysicsList(physics);
    setScenePartOthersList(others);
    setScenePartPortalList(cocos2d::__Dictionary::create());

    auto* singleIds = cocos2d::__Dictionary::create();
    // JSON member names are text, so each is turned into an integer key: "12" is stored under 12.
    // Names that convert to the same number, such as "7" and "07", share one entry and the later
    // one stays.
    forEachMember(json["objectSingleIdHash"], [&](const char* name, const JsonReader& value) {
        singleIds->setObject(cocos2d::__Integer::create(value.toInt()), decimalKey(name));
    });
    setObjectSingleIdHash(singleIds);

    setSceneFilterEffectList(
        readRecordList<SceneFilterEffectData>(json["sceneFilterEffectList"], "sceneFilterEffectList"));
    return true;
}

// Folders leave no trace in the result: their parts go into the same dictionaries as those
// outside. Ids must therefore be unique per kind across the whole scene, though an object and a
// physics part may share one.
void SceneData::readScenePartList(const JsonReader& list, cocos2d::__Dictionary* objects,
                                  cocos2d::__Dictionary* physics, cocos2d::__Dictionary* others, int depth) {
    for (size_t i = 0; i < list.size(); ++i) {
        JsonReader entry = list.at(i);
        if (!entry.isObject()) {
            logLine("scene %d (%s): placed part %zu is not an object and is left out", getId(), getName(), i);
            continue;
        }
        if (entry.readBool("folder")) {
            // Bounds the recursion. The top list is depth 0, so parts at depth MaxFolderDepth are
            // still read, but a folder found there is skipped and its siblings go on.
            if (depth >= MaxFolderDepth) {
                logLine("scene %d (%s): part folders nested deeper than %d; the deeper parts are left out",
                        getId(), getName(), MaxFolderDepth);
                continue;
            }
            readScenePartList(entry["children"], objects, physics, others, depth + 1);
            continue;
        }
        cocos2d::Ref* part = nullptr;
        intptr_t key = 0;
        cocos2d::__Dictionary* target = nullptr;
        // Each case sets target even when create gives null; part alone tells failure, which lets
        // the three kinds share one check and one log line below. An unknown type is passed over
        // without a log line.
        switch (static_cast<ScenePartData::EnumPartType>(entry.readInt("partType"))) {
        case ScenePartData::EnumPartType::Object:
            if (auto* object = ScenePartObjectData::create(entry.get())) {
                part = object;
                key = static_cast<intptr_t>(object->getId());
            }
            target = objects;
            break;
        case ScenePartData::EnumPartType::Physics:
            if (auto* physicsPart = PhysicsPartData::create(entry.get())) {
                part = physicsPart;
                key = physicsPart->getId();
            }
            target = physics;
            break;
        case ScenePartData::EnumPartType::Others:
            if (auto* othersPart = ScenePartOthersData::create(entry.get())) {
                part = othersPart;
                key = static_cast<intptr_t>(othersPart->getId());
            }
            target = others;
            break;
        default:
            continue;
        }
        if (!part) {
            // The logged number is the position within the current folder's list, counted from 0,
            // not a part id.
            logLine("scene %d (%s): placed part %zu could not be read and is left out", getId(), getName(),
                    i);
            continue;
        }
        target->setObject(part, key);
    }
}

LayerData* SceneData::getLayer(int layerId) const {
    return recordForKey<LayerData>(getLayerList(), layerId);
}

int SceneData::getObjectSingleId(int objectId) const {
    auto* value = recordForKey<cocos2d::__Integer>(getObjectSingleIdHash(), objectId);
    // Testing the pointer and not the number keeps a stored 0 apart from an absent entry.
    return value ? value->getValue() : -1;
}

double SceneData::getLayerMoveSpeed(int layerId) const {
    auto* speeds = getLayerMoveSpeed();
    // Layer ids start at 1 and the array at 0, so layer 3 reads element 2. The id test keeps 0 and
    // negative ids from becoming a negative index.
    auto* speed = speeds && layerId >= 1
                      ? static_cast<cocos2d::__Double*>(speeds->getObjectAtIndex(layerId - 1))
                      : nullptr;
    return speed ? speed->getValue() : 0.0;
}

ScenePartObjectData* SceneData::getScenePartObjectData(int id) const {
    // Going through unsigned int first keeps the key from being sign-extended: with 64-bit keys,
    // -1 looks up 4294967295.
    return recordForKey<ScenePartObjectData>(getScenePartObjectList(),
                                             static_cast<intptr_t>(static_cast<unsigned int>(id)));
}

cocos2d::__Array* SceneData::getScenePartObjectList(int layerIndex) const {
    return partsOnLayer<ScenePartObjectData>(getScenePartObjectList(), layerIndex);
}

cocos2d::__Array* SceneData::getScenePartOthersList(int layerIndex) const {
    return partsOnLayer<ScenePartOthersData>(getScenePartOthersList(), layerIndex);
}

// Walks every object, since the dictionary isn't ordered by id: ids 3, 9 and 5 give 9. Starting at
// -1 lets an object with id 0 count.
int SceneData::getScenePartObjectDataMaxId() const {
    int maxId = -1;
    if (!getScenePartObjectList()) return maxId;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(getScenePartObjectList(), element) {
        const int id = static_cast<int>(static_cast<ScenePartObjectData*>(element->getObject())->getId());
        if (id > maxId) maxId = id;
    }
    return maxId;
}

bool SceneData::isScenePartObject(const ScenePartObjectData* part) const {
    if (!part || !getScenePartObjectList()) return false;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(getScenePartObjectList(), element) {
        // Compares addresses, not ids, so another record with the same id doesn't match.
        if (element->getObject() == part) return true;
    }
    return false;
}

} // namespace rimo::data
