// The game window that also hosts the settings and debug menu's ImGui context: it makes the context (when
// none exists yet) and the GLFW and OpenGL renderers of ImGui, and sits in front of the engine's device
// callbacks. ImGui sees every key, character and mouse event first; the game then gets them too, except
// presses and characters while ImGui edits a text, and mouse presses and wheel turns over an ImGui window.
// Releases always reach the game, so no key stays held.
#pragma once

#include <string>

#include "platform/GLViewImpl.h"

NS_CC_BEGIN

class IMGUIGLViewImpl : public GLViewImpl {
public:
    static IMGUIGLViewImpl* create(const std::string& viewName);
    static IMGUIGLViewImpl* createWithRect(const std::string& viewName, const Rect& rect,
                                           float frameZoomFactor = 1.0f, bool resizable = false);
    ~IMGUIGLViewImpl() override;

    void end() override;
    // One ImGui frame: new frame, the CCIMGUI callbacks, render. Nothing without the ImGui renderers.
    void renderImGui();
    bool isImGuiReady() const { return _imguiReady; }

    // Whether a device event goes on to the game, given what ImGui wants (also used by the callbacks).
    static bool passKeyToGame(int action, bool imguiWantsText);
    static bool passMouseToGame(bool press, bool imguiWantsMouse);

protected:
    IMGUIGLViewImpl() = default;
    bool initImGui();
    void shutdownImGui();

    bool _imguiReady = false;
    bool _ownsContext = false;
};

NS_CC_END
