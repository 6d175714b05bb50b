/*
 * Places ImGui between the GLFW window and the engine's input handlers, and renders ImGui's frame
 * into that window. Creation opens the window first and then starts ImGui, which replaces four
 * window callbacks and keeps the earlier ones in file-level variables. Each replacement feeds
 * ImGui and then forwards the event if the game may have it. Shutdown puts the earlier callbacks
 * back, and frames are drawn only between the two, while _imguiReady is set.
 */
#include "imgui/IMGUIGLViewImpl.h"

#include "platform/GL.h"
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "base/Log.h"
#include "imgui/CCIMGUI.h"

NS_CC_BEGIN

namespace {

// The engine's own callbacks, called after ImGui's.
GLFWkeyfun s_engineKey = nullptr;
// These stay null when the window had no such callback, hence the test before each call.
GLFWcharfun s_engineChar = nullptr;
GLFWmousebuttonfun s_engineMouseButton = nullptr;
GLFWscrollfun s_engineScroll = nullptr;

bool imguiWantsText() {
    // Without a context this is false, so the game gets all input.
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
}

bool imguiWantsMouse() {
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}

void onKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (ImGui::GetCurrentContext()) ImGui_ImplGlfw_KeyCallback(window, key, scancode, action, mods);
    // ImGui updates this flag in NewFrame, so it tells what the last begun frame wanted, not what
    // this event caused.
    if (s_engineKey && IMGUIGLViewImpl::passKeyToGame(action, imguiWantsText()))
        s_engineKey(window, key, scancode, action, mods);
}

void onChar(GLFWwindow* window, unsigned int codepoint) {
    if (ImGui::GetCurrentContext()) ImGui_ImplGlfw_CharCallback(window, codepoint);
    // A character has no release event, so the flag alone decides.
    if (s_engineChar && !imguiWantsText()) s_engineChar(window, codepoint);
}

void onMouseButton(GLFWwindow* window, int button, int action, int mods) {
    if (ImGui::GetCurrentContext()) ImGui_ImplGlfw_MouseButtonCallback(window, button, action, mods);
    if (s_engineMouseButton && IMGUIGLViewImpl::passMouseToGame(action == GLFW_PRESS, imguiWantsMouse()))
        s_engineMouseButton(window, button, action, mods);
}

void onScroll(GLFWwindow* window, double x, double y) {
    if (ImGui::GetCurrentContext()) ImGui_ImplGlfw_ScrollCallback(window, x, y);
    if (s_engineScroll && !imguiWantsMouse()) s_engineScroll(window, x, y);
}

} // namespace

IMGUIGLViewImpl* IMGUIGLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f, false);
}

IMGUIGLViewImpl* IMGUIGLViewImpl::createWithRect(const std::string& viewName, const Rect& rect,
                                                 float frameZoomFactor, bool resizable) {
    auto* view = new IMGUIGLViewImpl();
    if (view->initWithRect(viewName, rect, frameZoomFactor, resizable)) {
        // A failure here doesn't fail the window: the view is still returned, and renderImGui does
        // nothing.
        if (!view->initImGui()) log("IMGUIGLViewImpl: the menu's renderer could not start; the game runs without it");
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

IMGUIGLViewImpl::~IMGUIGLViewImpl() {
    // Harmless after end(), because the flags cleared there turn a second shutdown into a no-op.
    shutdownImGui();
}

bool IMGUIGLViewImpl::passKeyToGame(int action, bool imguiWantsText) {
    // GLFW_REPEAT is held back like a press, so a held key stops repeating in the game while a
    // text is edited.
    return action == GLFW_RELEASE || !imguiWantsText;
}

bool IMGUIGLViewImpl::passMouseToGame(bool press, bool imguiWantsMouse) {
    return !press || !imguiWantsMouse;
}

bool IMGUIGLViewImpl::initImGui() {
    if (!_window) return false;
    if (!ImGui::GetCurrentContext()) {
        ImGui::CreateContext();
        // Remembered so that shutdown destroys only a context made here, not one that existed
        // before.
        _ownsContext = true;
    }
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini beside the game
    // With false the backend installs no callbacks of its own; the functions above pass the events
    // to it.
    if (!ImGui_ImplGlfw_InitForOpenGL(_window, false)) return false;
    // GLSL 1.30 belongs to OpenGL 3.0; older contexts get 1.20.
    const char* glsl = GLEW_VERSION_3_0 ? "#version 130" : "#version 120";
    if (!ImGui_ImplOpenGL3_Init(glsl)) {
        // Undoes the GLFW half, so that a failed start leaves no backend running. The context
        // stays until shutdownImGui.
        ImGui_ImplGlfw_Shutdown();
        return false;
    }
    // Each setter returns the callback it replaces. A callback set on the window after this would
    // displace ImGui's instead of being forwarded to.
    s_engineKey = glfwSetKeyCallback(_window, onKey);
    s_engineChar = glfwSetCharCallback(_window, onChar);
    s_engineMouseButton = glfwSetMouseButtonCallback(_window, onMouseButton);
    s_engineScroll = glfwSetScrollCallback(_window, onScroll);
    _imguiReady = true;
    return true;
}

void IMGUIGLViewImpl::shutdownImGui() {
    if (_imguiReady) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        if (_window) {
            glfwSetKeyCallback(_window, s_engineKey);
            glfwSetCharCallback(_window, s_engineChar);
            glfwSetMouseButtonCallback(_window, s_engineMouseButton);
            glfwSetScrollCallback(_window, s_engineScroll);
        }
        _imguiReady = false;
    }
    // The backends keep their state in the context, so it may go only after both have shut down.
    if (_ownsContext && ImGui::GetCurrentContext()) ImGui::DestroyContext();
    _ownsContext = false;
}

void IMGUIGLViewImpl::end() {
    // The shutdown deletes OpenGL objects and restores window callbacks, so it has to run while
    // the window still exists.
    shutdownImGui();
    GLViewImpl::end();
}

void IMGUIGLViewImpl::renderImGui() {
    if (!_imguiReady || !_window || !ImGui::GetCurrentContext()) return;
    ImGui_ImplOpenGL3_NewFrame(); // makes the renderer's objects and the font texture on the first frame
    // Taking the flag clears it, so one change rebuilds the texture once. This has to happen
    // before ImGui::NewFrame, which locks the font atlas until the frame ends.
    if (CCIMGUI::getInstance()->takeFontAtlasChanged()) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    // Supplies the display size and elapsed time that ImGui::NewFrame reads.
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    CCIMGUI::getInstance()->drawCallbacks();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

NS_CC_END
