/*
 * Runs the application between heap setup and script engine shutdown; the inner scope destroys the
 * delegate before the engine goes down.
 */
#include "app/AppDelegate.h"
#include "system/CommandLine.h"
#include "system/HeapPolicy.h"
#include "script/ScriptingCore.h"

int main(int argc, char** argv) {
    rimo::setHeapPolicy();
    rimo::CommandLine::set(argc, argv);
    int result = 0;
    {
        AppDelegate app;
        AppDelegate::installStopSignals();
        result = app.run();
    }
    cocos2d::ScriptingCore::shutdownEngine();
    AppDelegate::stopFinished();
    return result;
}
