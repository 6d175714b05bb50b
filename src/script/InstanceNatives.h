// What the natives of an instance handle ("objectInstance") share: finding the running object a handle
// names, and the command and condition natives that RimoObjectInstances.cpp puts on every handle.
// Include it in .cpp files of src/script only: it brings in the script engine's headers.
#pragma once

#include "script/ScriptFamily.h"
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

// The first step of a native that takes a parameter object: reads argument 1, finds the instance and makes
// the record from the parameters. False when the call fails (a bad argument, a bad `this`, a property getter
// of the parameters that threw: the exception stays pending); true with *object null when the instance is
// gone (the native answers null). The record may be null when the parameters make none.
template <class Record>
bool instanceWithRecord(JSContext* cx, const JS::CallArgs& args, Object** object, Record** record) {
    if (args.length() < 1 || !args[0].isObject()) return fail(cx, args, "argument 1 must be an object");
    JS::RootedObject parameters(cx, &args[0].toObject());
    *object = nullptr;
    *record = nullptr;
    if (!thisInstance(cx, args, object)) return false;
    if (!*object) return true;
    *record = Record::create(cx, parameters.address());
    return !JS_IsExceptionPending(cx);
}

// The handle's "execCommand..." natives (RimoInstanceCommands.cpp) and "is..." natives
// (RimoInstanceConditions.cpp), in the order the handle defines them.
extern const JSFunctionSpec kInstanceCommandFunctions[];
extern const JSFunctionSpec kInstanceConditionFunctions[];

} // namespace scriptapi
} // namespace rimo
