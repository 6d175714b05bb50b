#include "imgui/IMGUIGLViewImpl.h"

NS_CC_BEGIN

IMGUIGLViewImpl* IMGUIGLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f, false);
}

IMGUIGLViewImpl* IMGUIGLViewImpl::createWithRect(const std::string& viewName, const Rect& rect,
                                                 float frameZoomFactor, bool resizable) {
    auto* view = new IMGUIGLViewImpl();
    if (view->initWithRect(viewName, rect, frameZoomFactor, resizable)) {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

NS_CC_END
