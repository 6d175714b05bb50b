// The game window that also hosts the settings and debug menu's ImGui context.
#pragma once

#include <string>

#include "platform/GLViewImpl.h"

NS_CC_BEGIN

class IMGUIGLViewImpl : public GLViewImpl {
public:
    static IMGUIGLViewImpl* create(const std::string& viewName);
    static IMGUIGLViewImpl* createWithRect(const std::string& viewName, const Rect& rect,
                                           float frameZoomFactor = 1.0f, bool resizable = false);

protected:
    IMGUIGLViewImpl() = default;
};

NS_CC_END
