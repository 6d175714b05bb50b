// The interface of a native plugin: a shared object that the player loads from "plugins/linux/" in its
// resource root (the program's folder) at every project start. Write the three functions below, with C
// linkage, and build the plugin against the same script engine (pkg-config mozjs-102, C++17):
//
//     #include "script/RimoPlugin.h"
//
//     RIMO_PLUGIN_EXPORT bool initialize(const char* application, JSContext* cx, JS::HandleObject global) {
//         return JS_DefineProperty(cx, global, "myPluginReady", JS::TrueHandleValue, JSPROP_ENUMERATE);
//     }
//     RIMO_PLUGIN_EXPORT void update(float dt, JSContext* cx, JS::HandleObject global) {}
//     RIMO_PLUGIN_EXPORT void finalize(JSContext* cx, JS::HandleObject global) {}
//
//     g++ -std=c++17 -shared -fPIC -o myplugin.so myplugin.cpp $(pkg-config --cflags mozjs-102)
//
// "initialize" (required) is called once, right after loading, with "<program name> <version>" (the text of
// Rimo.version), the script context and the global object; Rimo exists already. Return false to be unloaded
// at once. "update" (optional) is called once per frame, before the game's frame, with the frame time in
// seconds. "finalize" (required) is called once, right before the plugin is unloaded: at project stop,
// restart and program end. A plugin that lacks "initialize" or "finalize" is not initialised and is unloaded.
//
// Every call runs on the main thread inside the global object's realm; the pointers are valid during the
// call only. Keep script values across calls only in roots (JS::PersistentRooted) released by finalize, and
// remove in finalize every native function the plugin defined: the plugin's code is unloaded after it.
// Plugins load in the order of their file names (bytes); the file extension ".so" may have any case.
#pragma once

#include <jsapi.h>

#define RIMO_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
typedef bool (*RimoPluginInitialize)(const char* application, JSContext* cx, JS::HandleObject global);
typedef void (*RimoPluginUpdate)(float dt, JSContext* cx, JS::HandleObject global);
typedef void (*RimoPluginFinalize)(JSContext* cx, JS::HandleObject global);
}

// The player includes this header for the types only; a plugin gets the declarations its definitions must match.
#ifndef RIMO_PLUGIN_HOST
RIMO_PLUGIN_EXPORT bool initialize(const char* application, JSContext* cx, JS::HandleObject global);
RIMO_PLUGIN_EXPORT void update(float dt, JSContext* cx, JS::HandleObject global);
RIMO_PLUGIN_EXPORT void finalize(JSContext* cx, JS::HandleObject global);
#endif
