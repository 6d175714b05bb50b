/*
 * Keeps one report callback for the process and has Xlib's fatal I/O error handler call it before
 * the process ends.
 */
#include "platform/DisplayLoss.h"

#include <cstdio>
#include <unistd.h>

#include <X11/Xlib.h>

NS_CC_BEGIN

namespace {

std::function<void(const char*)>& reportSlot() {
    static std::function<void(const char*)> report;
    return report;
}

int onIoError(Display* display) {
    const char* name = display ? DisplayString(display) : "";
    if (reportSlot()) reportSlot()(name ? name : "");
    std::fflush(nullptr);
    ::_exit(1);
}

} // namespace

void DisplayLoss::install(std::function<void(const char* displayName)> report) {
    // Stored before the handler is set, so a loss right afterwards finds it.
    reportSlot() = std::move(report);
    XSetIOErrorHandler(onIoError);
}

NS_CC_END
