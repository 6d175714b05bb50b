// What the natives of an instance handle ("objectInstance") share: finding the running object a handle
// names, and the command and condition natives that RimoObjectInstances.cpp puts on every handle.
// Include it in .cpp files of src/script only: it brings in the script engine's headers.
#pragma once

#include "script/ScriptNatives.h"

namespace rimo {

class Object;

namespace scriptapi {

// The running object with these ids in the current scene: its scene layers first, then its menu layers;
// a negative id matches any value. Null with no current scene or no such object.
Object* findInstance(int objectId, int instanceId);

// Reads "id" and "objectId" back from the handle `this` and finds its instance. False (TypeError pending)
// when `this` is no object or either id is no number; true with *out null when nothing is found.
bool thisInstance(JSContext* cx, const JS::CallArgs& args, Object** out);

// The handle's "execCommand..." natives (RimoInstanceCommands.cpp) and "is..." natives
// (RimoInstanceConditions.cpp), in the order the handle defines them.
extern const JSFunctionSpec kInstanceCommandFunctions[];
extern const JSFunctionSpec kInstanceConditionFunctions[];

} // namespace scriptapi
} // namespace rimo
