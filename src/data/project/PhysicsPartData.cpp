/*
 * Builds a physics part in two steps: the head fields first, then the settings record, which a
 * table picks by the type number. A missing head field other than dispPriority fails the part,
 * while unreadable settings or an unknown type cost it just its physicsData.
 */
#include "data/project/PhysicsPartData.h"

#include <iterator>

#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// The member holding the settings of each type, and the record made from it, by type number.
struct SettingsKind {
    const char* member;
    cocos2d::Ref* (*create)(const JsonValue& json);
};

// Gives the create functions one signature for the table: a function returning PhysicsDiskData*
// can't be stored as one returning Ref*, though the returned pointer itself converts.
template <typename Record> cocos2d::Ref* createSettings(const JsonValue& json) {
    return Record::create(json);
}

// The position is the type number, so the order must follow EnumPhysicsType: the pin is entry 2
// because Pin is 2.
const SettingsKind kSettingsKinds[] = {
    {"disk", createSettings<PhysicsDiskData>},
    {"rectangle", createSettings<PhysicsRectangleData>},
    {"pin", createSettings<PhysicsPinData>},
    {"rope", createSettings<PhysicsRopeData>},
    {"spring", createSettings<PhysicsSpringData>},
    {"axis", createSettings<PhysicsAxisData>},
    {"explosion", createSettings<PhysicsExplosionData>},
    {"force", createSettings<PhysicsForceData>},
};

} // namespace

PhysicsPartData* PhysicsPartData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsPartData(),
                        [&](PhysicsPartData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool PhysicsPartData::init(const JsonReader& json) {
    if (!readNeeded(json, "id", _id)) return false;
    if (!json.has("partType")) return memberMissing("partType");
    // Any number but 0 is true.
    setPartType(json["partType"].toDouble() != 0.0);
    if (!readAllNeeded(json, "layerIndex", _layerIndex, "name", _name, "priority", _priority)) return false;
    readOptional(json, "dispPriority", _dispPriority);
    if (!readNeeded(json, "type", _type)) return false;

    const int type = static_cast<int>(getType());
    cocos2d::Ref* settings = nullptr;
    // The type comes from the file as a plain number, so it is checked before it serves as an
    // index: 0 to 7 pass, -1 and 8 do not.
    if (type >= 0 && type < static_cast<int>(std::size(kSettingsKinds))) {
        const SettingsKind& kind = kSettingsKinds[type];
        settings = kind.create(json[kind.member].get());
        if (!settings) {
            logLine("physics part %d (%s): its \"%s\" settings could not be read; it builds nothing", getId(),
                    getName(), kind.member);
        }
    } else {
        logLine("physics part %d (%s): type %d is no kind of physics part; it builds nothing", getId(),
                getName(), type);
    }
    // Null after either logged failure, while the type stays as read, so test the pointer before
    // casting it by type.
    setPhysicsData(settings);
    return true;
}

} // namespace rimo::data
