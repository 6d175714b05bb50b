// Action program records: any JSON value is read as a command, a link condition, an input condition, a
// switch/variable condition and assignment, an action box, a link and a whole object type; an array is
// read element by element as well.
#include "FuzzSupport.h"

#include "data/object/ObjectActionData.h"
#include "data/object/ObjectActionLinkConditionData.h"
#include "data/object/ObjectActionLinkData.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/ObjectData.h"
#include "data/object/ObjectInputConditionData.h"
#include "data/project/SwitchVariableAssignData.h"
#include "data/project/SwitchVariableConditionData.h"

using namespace rimo;
using namespace rimo::data;

namespace {

void readAsRecords(const JsonValue& value) {
    if (ObjectCommandData* command = ObjectCommandData::create(value))
        ObjectCommandData::getCommandTypeName(command->getCommandType());
    ObjectActionLinkConditionData::create(value);
    ObjectInputConditionData::create(value);
    SwitchVariableConditionData::create(value);
    SwitchVariableAssignData::create(value);
    ObjectCommandSwitchVariableResetData::SwitchVariableData::create(value);
    ObjectActionData::create(value);
    ObjectActionLinkData::create(value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    JsonDocument doc;
    if (!JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc)) return 0;
    readAsRecords(doc);
    if (doc.IsArray()) {
        for (const JsonValue& element : doc.GetArray())
            readAsRecords(element);
    }
    ObjectData::create(doc);
    fuzz::drainPool();
    return 0;
}
