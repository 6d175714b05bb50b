// The hidden window a drawing benchmark draws into (run it under xvfb-run).
#pragma once

#include <cstdio>

#include "math/Math.h"
#include "platform/GLViewImpl.h"

namespace bench {

// A hidden view of width x height with its viewport set, retained; null with a message on stderr when no
// display is there.
inline cocos2d::GLViewImpl* openHiddenView(float width, float height) {
    cocos2d::GLViewImpl::setStartHidden(true);
    cocos2d::GLViewImpl* view = cocos2d::GLViewImpl::createWithRect("bench", cocos2d::Rect(0, 0, width, height));
    if (!view) {
        std::fprintf(stderr, "no GL view (run under xvfb-run)\n");
        return nullptr;
    }
    view->retain();
    view->restoreDefaultViewport();
    return view;
}

} // namespace bench
