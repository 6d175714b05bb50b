/*
 * Runs the debug menu over the game: one shared manager that hooks itself into the scheduler and
 * into ImGui, builds the menu's font, and keeps the state of the menu's windows. After init,
 * showDebugWindow registers two per-frame paths: update handles keys, the screen preview and the
 * tile grid, while draw shows the windows. The two meet in shared flags: a menu entry sets an open
 * flag and fills the edit copies, and later frames act on them. The game side reaches the manager
 * through a small GameMenu adapter. Callbacks look the manager up through the static pointer,
 * which purge clears after it has unregistered them.
 */
#include "menu/DebugManager.h"
#include "menu/DebugMenuAccess.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/GameSubsystems.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "renderer/GLStateCache.h"
#include "data/project/ProjectData.h"
#include "effects/PrimitiveManager.h"
#include "imgui/CCIMGUI.h"
#include "imgui/IMGUIGLViewImpl.h"
#include "imgui/ImGuiLayer.h"
#include "input/InputController.h"
#include "input/InputManager.h"
#include "menu/MenuFontAtlas.h"
#include "menu/ShiftJisRanges.h"
#include "object/Object.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "base/ScriptEngineManager.h"
#include "script/ScriptWatchdog.h"
#include "sound/AudioManager.h"

using cocos2d::Director;

namespace rimo {

namespace {

// Set by getInstance and cleared by purge. The registered callbacks test it, so a late call after
// purge does nothing.
DebugManager* s_instance = nullptr;
// Read when the atlas is built, which init does. A name set after that shows no effect until
// buildFontAtlas runs again.
std::string s_fontPath = "fonts/ARIALUNI.TTF";
// Starts at 0.016 seconds, which reads as 62.5 fps, so that the first frames show a plausible rate
// instead of a division by zero.
float s_smoothedFrameTime = 0.016f;

using menu::tr;

using menu::project;

cocos2d::IMGUIGLViewImpl* imguiView() {
    // Null when there is no view or it is of another type; the callers leave the window alone
    // then.
    return dynamic_cast<cocos2d::IMGUIGLViewImpl*>(Director::getInstance()->getOpenGLView());
}

// The window's zoom for the screen: the magnification when magnifying (1 below 1), as far as the view can
// show it. A magnification it can't show gets one line, unless the window already has the zoom it comes to
// (whoever set that zoom said so).
float boundedWindowZoom(cocos2d::IMGUIGLViewImpl* view, const cocos2d::Size& screen, bool magnify,
                        int magnification) {
    // A magnification of 1, 0 or less counts as 1. For example, if 3 is wanted and the view can
    // show 2, the zoom becomes 2 and a line is logged; a second call finds the window already at 2
    // and stays silent.
    const float wanted = magnify && magnification > 1 ? static_cast<float>(magnification) : 1.0f;
    const float zoom = view->boundedZoomFactor(screen, wanted);
    if (zoom != wanted && zoom != view->getFrameZoomFactor()) {
        GameManager::actionLog(true, "Window magnification %d can't be used; the window shows at %g.",
                               magnification, zoom);
    }
    return zoom;
}

// Adds the characters of a text to the builder: UTF-8, and the escapes of JSON text (a backslash, 'u' and
// four hexadecimal digits).
void addTextCharacters(ImFontGlyphRangesBuilder& builder, const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        // The length test makes sure the backslash, the 'u' and four digits all lie inside the
        // text before they are read.
        if (c == '\\' && end - p >= 6 && p[1] == 'u') {
            int code = 0;
            for (int i = 2; i < 6 && code >= 0; ++i) code = hex(p[i]) < 0 ? -1 : code * 16 + hex(p[i]);
            if (code >= 0) {
                // The values 0xD800 to 0xDFFF are halves of surrogate pairs and no characters of
                // their own, so a character escaped as a pair adds nothing. ASCII is left out, as
                // it is for plain bytes.
                if (code >= 0x80 && (code < 0xD800 || code > 0xDFFF))
                    builder.AddChar(static_cast<ImWchar>(code));
                p += 6;
                continue;
            }
        }
        if (c < 0x80) {
            ++p;
            continue;
        }
        unsigned int code = 0;
        const int length = ImTextCharFromUtf8(&code, p, end);
        // ImWchar can be narrower than the decoded code. The upper bound keeps a character that
        // doesn't fit from being cut down to a different one.
        if (code > 0 && code <= IM_UNICODE_CODEPOINT_MAX) builder.AddChar(static_cast<ImWchar>(code));
        // Moves on by at least one byte, so malformed UTF-8 can't keep the loop in place.
        p += length > 0 ? length : 1;
    }
}

// Every key and input name the operation settings can show, and every character of the game's project
// file (its names and texts).
void addMenuCharacters(ImFontGlyphRangesBuilder& builder) {
    for (int id = 0; id < 256; ++id) addTextCharacters(builder, InputController::getKeyCodeNamePc(id));
    for (const DebugManager::NameList* list :
         {&DebugManager::getPcInputNameList(), &DebugManager::getCustom1InputNameList(),
          &DebugManager::getCustom2InputNameList(), &DebugManager::getDiInputNameList()}) {
        for (const auto& entry : *list) addTextCharacters(builder, entry.first);
    }
    GameManager* manager = GameManager::peekInstance();
    // The project file is scanned as raw text, not parsed, so it also picks up characters that the
    // menu may not show. Without a project the atlas gets just the names above.
    if (manager && manager->getProjectFilePath()) {
        const std::string project = manager->getProjectFilePath()->getCString();
        addTextCharacters(builder, cocos2d::FileUtils::getInstance()->getStringFromFile(project));
    }
}

// Adds a face of a font file to the atlas when FreeType can draw the menu's characters with it; null, with the
// reason in *why, otherwise.
ImFont* addMenuFontFile(const std::string& file, int face, const ImFontConfig& config, const ImWchar* ranges,
                        std::string* why) {
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    // Its size before its bytes: a file far past any font is not read at all.
    if (files->getFileSize(file) > menu::kMenuFontMaxBytes) {
        *why = "it is larger than " + std::to_string(menu::kMenuFontMaxBytes >> 20) + " MiB";
        return nullptr;
    }
    cocos2d::Data data = files->getDataFromFile(file);
    if (data.isNull()) {
        *why = "it can't be read";
        return nullptr;
    }
    // The bytes belong to data, which ends with this function; an atlas that needs them later must
    // have its own copy.
    return menu::addMenuFont(ImGui::GetIO().Fonts, data.getBytes(), static_cast<size_t>(data.getSize()), face,
                             config, ranges, why);
}

// Whether two paths name the same file (links followed).
bool sameFile(const std::string& a, const std::string& b) {
    // With the error argument a path that doesn't exist gives false instead of an exception.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// Where a menu font path is found ("" when it isn't): the running game's own copy first, so that a game
// ships its menu font even under a name the player has one for, then the engine's file search.
std::string fontFileOf(const std::string& fontPath) {
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const auto existing = [files](const std::string& name) {
        const std::string found = files->fullPathForFilename(name);
        return !found.empty() && files->isFileExist(found) ? found : std::string();
    };
    GameManager* manager = GameManager::peekInstance();
    const cocos2d::__String* project = manager ? manager->getProjectFilePath() : nullptr;
    // An absolute path is not looked for in the game folder. Otherwise folder and font path are
    // joined without a separator, so the folder's text has to end with one.
    if (project && project->length() > 0 && !files->isAbsolutePath(fontPath)) {
        const std::string game = GameManager::getGameFolderFromProjectFile(project->getCString());
        if (!game.empty()) {
            const std::string own = existing(game + fontPath);
            if (!own.empty()) return own;
        }
    }
    return existing(fontPath);
}

// The installed CJK font of the system and its faces (Japanese first, then Simplified Chinese).
constexpr const char* kSystemCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kSystemCjkFaceJapanese = 0;
constexpr int kSystemCjkFaceChinese = 2;

} // namespace

namespace menu {

// Finds a place for a window that is about to open, covering as little as possible of the windows
// already there. It sets size and position for the next window, so it must be called right before
// Begin with the same name.
void placeOpeningWindow(const char* name, const ImVec2& wanted) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float gap = 8.0f;
    const float top = ImGui::GetFrameHeight() + gap; // below the menu bar
    // No larger than the screen below the menu bar, so that its buttons can be reached (its content scrolls).
    const ImVec2 size(std::max(1.0f, std::min(wanted.x, screen.x)),
                      std::max(1.0f, std::min(wanted.y, screen.y - (top - gap))));
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* self = ImGui::FindWindowByName(name);
    // The window was there in the last frame and isn't appearing, so a new place would be ignored;
    // the search is skipped.
    if (self && self->WasActive) return;
    std::vector<ImRect> open;
    const ImGuiWindowFlags notPlaced = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip;
    for (ImGuiWindow* window : g.Windows) {
        if (window == self || !(window->Active || window->WasActive) || (window->Flags & notPlaced)) continue;
        // ImGui's own "Debug" window is begun each frame and shown only when something is drawn in it.
        if (window->IsFallbackWindow || std::strcmp(window->Name, "##MainMenuBar") == 0) continue;
        open.push_back(window->Rect());
    }
    // Candidates are the top left corner and, for each open window, the spots to its right, below
    // it, and below it at the left edge of the screen.
    std::vector<ImVec2> places = {ImVec2(gap, top)};
    for (const ImRect& r : open) {
        places.emplace_back(r.Max.x + gap, std::max(r.Min.y, top));
        places.emplace_back(std::max(r.Min.x, gap), r.Max.y + gap);
        places.emplace_back(gap, r.Max.y + gap);
    }
    // Sorted from top to bottom and then from left to right, so that among equally good places the
    // highest and leftmost comes first.
    std::stable_sort(places.begin(), places.end(),
                     [](const ImVec2& a, const ImVec2& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    ImVec2 best(gap, top);
    float leastCovered = -1.0f;
    for (ImVec2 place : places) {
        // kept inside the screen as far as it goes
        place.x = std::max(0.0f, std::min(place.x, screen.x - size.x));
        // The upper limit is the bottom edge of the menu bar. As an example of the clamping, on a
        // screen 1280 wide a window 400 wide wanted at x 1000 moves to 880.
        place.y = std::max(top - gap, std::min(place.y, screen.y - size.y));
        const ImRect rect(place, ImVec2(place.x + size.x, place.y + size.y));
        // The overlaps are added up per window, so an area under two windows counts twice.
        float covered = 0.0f;
        for (const ImRect& r : open) {
            ImRect overlap = rect;
            overlap.ClipWithFull(r);
            if (overlap.GetWidth() > 0.0f && overlap.GetHeight() > 0.0f) covered += overlap.GetArea();
        }
        // The negative start value lets the first candidate in. The strict comparison keeps the
        // earlier place on a tie, and a place that covers nothing ends the search below.
        if (leastCovered < 0.0f || covered < leastCovered) {
            leastCovered = covered;
            best = place;
        }
        if (covered == 0.0f) break;
    }
    ImGui::SetNextWindowPos(best, ImGuiCond_Appearing);
}

} // namespace menu

DebugManager::DebugManager() = default;

DebugManager::~DebugManager() = default;

DebugManager* DebugManager::getInstance() {
    if (!s_instance) {
        // The pointer is set before init runs, so code reached from init that asks for the manager
        // gets this one instead of making a second. The result of init is ignored: a menu without
        // its font is still kept.
        s_instance = new DebugManager();
        s_instance->init();
        DebugMenu::setCurrent(s_instance);
    }
    return s_instance;
}

DebugManager* DebugManager::getInstanceIfMade() {
    return s_instance;
}

namespace {

// Has no state of its own and forwards to the manager. Most calls create the manager on demand,
// but stopping a project uses getInstanceIfMade, so that it doesn't create a menu just to clear
// it.
class DebugGameMenu final : public GameMenu {
public:
    void make() override { DebugManager::getInstance(); }
    void purge() override { DebugManager::purge(); }
    void startProject() override { DebugManager::getInstance()->createDisplayData(); }
    void stopProject() override {
        if (DebugManager* menu = DebugManager::getInstanceIfMade()) {
            menu->setDisplayData(nullptr);
            menu->setScreenRenderTexture(nullptr);
        }
    }
    void showWindow(GameScene* gameLayer) override { DebugManager::getInstance()->showDebugWindow(gameLayer); }
};

} // namespace

GameMenu* DebugManager::gameMenu() {
    // Lives until the program ends and belongs to this function; callers must not delete it.
    static DebugGameMenu menu;
    return &menu;
}

void DebugManager::purge() {
    purgeNameTables();
    if (s_instance) {
        // Does nothing when resetAtSceneEnd has already cleared windowShown, though the callbacks
        // are still registered then. That is why the calls below unregister them whatever the flag
        // says.
        s_instance->hideDebugWindow();
        // A scene end leaves the registrations in place; nothing may call into the manager once it is gone.
        cocos2d::CCIMGUI::getInstance()->removeImGUI(DRAW_CALLBACK_NAME);
        Director::getInstance()->getScheduler()->unscheduleAllForTarget(s_instance);
        // The grid's lines also hang in the scene and in the primitive list. They are found
        // through the manager's own list, so this has to come before the release.
        s_instance->removeTileGrid();
        if (DebugMenu::getIfMade() == s_instance) DebugMenu::setCurrent(nullptr);
        s_instance->release();
    }
    s_instance = nullptr;
}

bool DebugManager::init() {
    // The console first: its lines must be kept even when the rest of the menu can't be made.
    setExecuteLogWindow(DebugExecuteLogWindow::create());
    // A failed font doesn't stop the setup; it only shows in the result.
    const bool fontBuilt = buildFontAtlas();

    float bgm = 1.0f, se = 1.0f, voice = 1.0f;
    if (AudioManager* audio = AudioManager::_audioManager) {
        bgm = audio->getBgmVolume();
        se = audio->getSeVolume();
        voice = audio->getVoiceVolume();
    }
    data::ProjectData* data = project();
    data::SoundSettingData* sound = data ? data->getSoundSetting() : nullptr;
    // The audio manager's volumes are factors and the menu works in percent: 0.8 becomes 80. The
    // project's initial volumes are taken as they are, with 100 where there is no setting.
    setSoundData(DebugSoundData::create(sound ? static_cast<float>(sound->getInitBgmVolume()) : 100.0f,
                                        sound ? static_cast<float>(sound->getInitSeVolume()) : 100.0f,
                                        sound ? static_cast<float>(sound->getInitVoiceVolume()) : 100.0f,
                                        bgm * 100.0f, se * 100.0f, voice * 100.0f));

    auto* controllers = cocos2d::__Array::create();
    for (int slot = 0; slot < InputDataRaw::MAX_GAMEPAD; ++slot) {
        if (DebugDeviceController* controller = DebugDeviceController::create(slot)) controllers->addObject(controller);
    }
    setDeviceControllerList(controllers);

    // The initial key mapping is kept as separate rows under the same keys, so that the project's
    // own rows aren't the ones held here. A row that can't be made is left out.
    auto* initRows = cocos2d::__Dictionary::create();
    data::InputMappingData* initMapping = data ? data->getInitInputMapping() : nullptr;
    if (initMapping && initMapping->getInputMappingList()) {
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(initMapping->getInputMappingList(), element) {
            auto* row = dynamic_cast<data::InputMapping*>(element->getObject());
            if (data::InputMapping* copy = data::InputMapping::create(row)) initRows->setObject(copy, element->getIntKey());
        }
    }
    setInitInputMappingList(initRows);
    setOpenInputMappingList(cocos2d::__Dictionary::create());
    setObjectInfoWindowList(cocos2d::__Array::create());
    // The name must match exactly, including its full-width digit; the index is -1 when the
    // project has no such scene. startScene sets the index of the scene that really runs.
    setSceneIndex(getSceneIndexByName("１面"));
    setTileGridList(cocos2d::__Array::create());
    setResourcesCommonWindow(DebugResourcesCommonWindow::create());
    if (data) setMenuVisible(data->getDisplayMenuBar());
    // Also false when the menu has fallen back to ImGui's own font, in which case it can still be
    // drawn.
    return fontBuilt && getSoundData();
}

// ---- the font

void DebugManager::setFontName(const std::string& name) {
    s_fontPath = "fonts/" + name + ".ttf";
}

const std::string& DebugManager::getFontPath() {
    return s_fontPath;
}

// Tries the game's copy and the engine's search first, then the system's CJK font. The face index
// is 0 except for the locale zh_CN with the system font, where it is 2. The result is empty when
// nothing is found; faceIndex may be null.
std::string DebugManager::resolveFontFile(const std::string& fontPath, const std::string& locale, int* faceIndex) {
    if (faceIndex) *faceIndex = 0;
    const std::string shipped = fontFileOf(fontPath);
    if (!shipped.empty()) return shipped;
    if (cocos2d::FileUtils::getInstance()->isFileExist(kSystemCjkFont)) {
        if (faceIndex) *faceIndex = locale == "zh_CN" ? kSystemCjkFaceChinese : kSystemCjkFaceJapanese;
        return kSystemCjkFont;
    }
    return "";
}

bool DebugManager::buildFontAtlas() {
    // The atlas belongs to the ImGui context, so without one there is nothing to build into.
    if (!ImGui::GetCurrentContext()) return false;
    const std::string locale = GameManager::peekInstance() ? GameManager::peekInstance()->getEditorLocale() : "";
    ImGuiIO& io = ImGui::GetIO();
    // The base set of the language, every key name and every character of the game's texts; the atlas
    // reads the ranges when it is built, so they outlive this call.
    static ImVector<ImWchar> s_ranges;
    {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(locale == "zh_CN" ? io.Fonts->GetGlyphRangesChineseFull()
                                            : reinterpret_cast<const ImWchar*>(kShiftJisGlyphRanges));
        addMenuCharacters(builder);
        // BuildRanges appends its list and ends it with 0. Without the clear, a second build would
        // read the old list and stop at its end mark.
        s_ranges.clear();
        builder.BuildRanges(&s_ranges);
    }
    ImFontConfig config;
    // One sample per pixel keeps the atlas texture small, which counts with the thousands of
    // characters of a Japanese or Chinese set.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    int face = 0;
    std::string file = resolveFontFile(s_fontPath, locale, &face);
    // A menu font the game doesn't have: the system's font takes its place below, with the same line as
    // for a font that can't be read.
    if (file == kSystemCjkFont && fontFileOf(s_fontPath).empty()) file.clear();
    // This reason stands when there is no file to try; addMenuFontFile replaces it when a file is
    // there but can't be used.
    std::string why = "it can't be found";
    ImFont* font = file.empty() ? nullptr : addMenuFontFile(file, face, config, s_ranges.Data, &why);
    const int systemFace = locale == "zh_CN" ? kSystemCjkFaceChinese : kSystemCjkFaceJapanese;
    const bool systemFont = cocos2d::FileUtils::getInstance()->isFileExist(kSystemCjkFont);
    if (font) {
        // What the game's font lacks (the arrow keys' names, characters outside its set) comes from the
        // system's CJK font, merged under it.
        if (systemFont && !sameFile(file, kSystemCjkFont)) {
            ImFontConfig merge = config;
            // In merge mode the glyphs go into the font added last, so the game's font has to be
            // in the atlas before this. For a character both have, the glyph of the first font
            // stays.
            merge.MergeMode = true;
            std::string mergeWhy;
            if (!addMenuFontFile(kSystemCjkFont, systemFace, merge, s_ranges.Data, &mergeWhy)) {
                GameManager::actionLog(true, "The system font %s can't be used (%s); the menu shows only %s.",
                                       kSystemCjkFont, mergeWhy.c_str(), file.c_str());
            }
        }
    } else {
        std::string systemWhy;
        if (systemFont && !sameFile(file, kSystemCjkFont))
            font = addMenuFontFile(kSystemCjkFont, systemFace, config, s_ranges.Data, &systemWhy);
        // Logged after the second attempt, because the line also names the font that is used in
        // the end.
        GameManager::actionLog(true, "The menu font %s can't be used (%s); the menu uses %s.",
                               s_fontPath.c_str(), why.c_str(), font ? kSystemCjkFont : "ImGui's own font");
        if (!font) io.Fonts->AddFontDefault();
    }
    if (!menu::buildMenuFontAtlas(io.Fonts)) {
        // Adding fonts can succeed and the build still fail. The atlas is then emptied and built
        // again with ImGui's font alone, and font is set to null so that the result tells of the
        // fallback.
        GameManager::actionLog(true, "The menu's font atlas can't be built; the menu uses ImGui's own font.");
        io.Fonts->Clear();
        io.Fonts->AddFontDefault();
        menu::buildMenuFontAtlas(io.Fonts);
        font = nullptr;
    }
    // Comes after all fallbacks, when the atlas has its final content.
    cocos2d::CCIMGUI::getInstance()->markFontAtlasChanged();
    return font != nullptr;
}

// ---- registration

void DebugManager::showDebugWindow(GameScene* layer) {
    // A second call without a hide in between first takes the old registrations down, so that the
    // menu isn't hooked in twice.
    if (windowShown) hideDebugWindow();
    cocos2d::CCIMGUI::getInstance()->addImGUI([] {
        if (s_instance) s_instance->draw();
    }, DRAW_CALLBACK_NAME);
    cocos2d::Scheduler* scheduler = Director::getInstance()->getScheduler();
    // An interval of 0 means a check in each frame. The layer isn't added right here because there
    // may be no running scene yet.
    scheduler->schedule([](float dt) {
        if (s_instance) s_instance->checkImGuiLayer(dt);
    }, this, 0.0f, false, CHECK_LAYER_KEY);
    scheduler->schedulePerFrame([](float dt) {
        if (s_instance) s_instance->update(dt);
    }, this, UPDATE_PRIORITY, false);
    setGameLayer(layer);
    windowShown = true;
    // A capture left from before must not trigger the closing redraw in updateScreenPreview.
    screenCaptured = false;
}

void DebugManager::hideDebugWindow() {
    if (!windowShown) return;
    if (cocos2d::Scene* running = Director::getInstance()->getRunningScene()) {
        if (cocos2d::Node* imguiLayer = running->getChildByName(LAYER_NAME)) imguiLayer->removeFromParentAndCleanup(false);
    }
    cocos2d::CCIMGUI::getInstance()->removeImGUI(DRAW_CALLBACK_NAME);
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    windowShown = false;
}

// Gives the running scene its ImGui layer. The check goes on while the scene already has one and
// ends after the first scene found without it has been served.
void DebugManager::checkImGuiLayer(float) {
    cocos2d::Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return;
    if (!running->getChildByName(LAYER_NAME)) {
        // The largest int as z-order puts the menu above the scene's other children.
        if (cocos2d::ImGuiLayer* layer = cocos2d::ImGuiLayer::create()) running->addChild(layer, 2147483647, LAYER_NAME);
        Director::getInstance()->getScheduler()->unschedule(CHECK_LAYER_KEY, this);
    }
}

// ---- the frame

bool DebugManager::isKeyTriggered(int keyCode) const {
    InputManager* input = InputManager::_inputManager;
    InputDataRaw* raw = input ? input->getInputDataRaw() : nullptr;
    InputKeyboardData* keyboard = raw ? raw->getKeyboard() : nullptr;
    // As long as the input manager, its raw data or the keyboard is missing, a key counts as not
    // pressed.
    return keyboard && keyboard->getInputData(keyCode)->getTrigger();
}

void DebugManager::update(float) {
    if (isKeyTriggered(KEY_F1)) setMenuVisible(!getMenuVisible());
    if (isKeyTriggered(KEY_ESCAPE)) {
        cocos2d::IMGUIGLViewImpl* view = imguiView();
        const bool wasFull = view ? view->isFullscreen() : false;
        setFullScreen(!wasFull);
        // The view is asked again rather than trusting the request, since the switch may not have
        // happened. The window's size and zoom are restored only when it really is a window.
        if (view && !view->isFullscreen()) checkWindowMagnification();
    }
    // createDisplayData leaves the texture null when it can't be made, and the preview is then
    // skipped.
    if (getScreenRenderTexture() && menu::currentScene()) updateScreenPreview();
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getDeviceControllerList(), item) { static_cast<DebugDeviceController*>(item)->checkConnection(); }
    // The grid follows its flag here. When createTileGrid can't make lines yet, for instance
    // without a scene, the list stays empty and the next frame tries again.
    if (getTileGridVisible() && getTileGridList()->count() == 0) createTileGrid();
    if (!getTileGridVisible() && getTileGridList()->count() != 0) removeTileGrid();
}

// Draws the game layer into a texture while the Game Screen window is open. In the first frame
// after it closes, the layer is visited once more on the normal path and the capture ends.
void DebugManager::updateScreenPreview() {
    Scene* scene = menu::currentScene();
    if (gameScreenOpen || screenCaptured) {
        for (int layerId : sceneLayerIds(scene)) applyLayerShaders(layerId, getDisplayData());
        applyLayerShaders(0, getDisplayData());
    }
    cocos2d::Node* layer = reinterpret_cast<cocos2d::Node*>(getGameLayer());
    if (!layer) return;
    cocos2d::Renderer* renderer = Director::getInstance()->getRenderer();
    if (gameScreenOpen) {
        // What is visited between begin and end goes into the texture instead of the screen, so
        // the two calls have to stay paired.
        getScreenRenderTexture()->beginWithClear(0, 0, 0, 0);
        cocos2d::Camera* camera = scene->getCamera() ? scene->getCamera()->getCamera() : nullptr;
        layer->visit(renderer, camera ? camera->getViewMatrix() : cocos2d::Mat4::IDENTITY, 0);
        getScreenRenderTexture()->end();
        screenCaptured = true;
    } else if (screenCaptured) {
        // Outside the texture the layer is placed by its parent's transform, not by the camera's
        // view matrix.
        cocos2d::Node* parent = layer->getParent();
        layer->visit(renderer, parent ? parent->getNodeToParentTransform() : cocos2d::Mat4::IDENTITY, 0);
        screenCaptured = false;
    }
}

std::vector<int> DebugManager::sceneLayerIds(Scene* scene) {
    std::vector<int> ids;
    if (!scene || !scene->getSceneLayerList()) return ids;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) { ids.push_back(static_cast<int>(element->getIntKey())); }
    return ids;
}

void DebugManager::runDeveloperScript() {
    cocos2d::ScriptEngineProtocol* engine = cocos2d::ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) {
        DebugExecuteLogWindow::addLog(getExecuteLogWindow(), "F4: there is no script host to run plugins/test.js");
        return;
    }
    const std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile("plugins/test.js");
    // Under the script time limit, as everything that enters the script engine.
    rimo::runGuardedScript("the developer script plugins/test.js (F4)", "", [&](cocos2d::ScriptingCore*, JSContext*) {
        engine->executeString("console.log('Rimo2?: ' + Rimo)");
        // An absent or empty file counts as success and nothing more is run; otherwise the
        // script's own result is passed on.
        return text.empty() || engine->executeString(text.c_str());
    });
}

void DebugManager::draw() {
    // Stands before the visibility test, so F4 works with the menu hidden. The frame number makes
    // the script run once even if draw is called again in the same frame while the key is still
    // triggered.
    if (isKeyTriggered(KEY_F4) && _lastF4Frame != Director::getInstance()->getTotalFrames()) {
        _lastF4Frame = Director::getInstance()->getTotalFrames();
        runDeveloperScript();
    }
    if (!getMenuVisible()) return;
    ImGuiStyle& style = ImGui::GetStyle();
    // The style is shared by everything ImGui draws. The menu's windows get a background of 80
    // percent, which is set back to full at the end, so no return may be added in between.
    style.Colors[ImGuiCol_WindowBg].w = 0.8f;
    // Popups can be closed only inside an ImGui frame, so resetAtSceneEnd leaves a request. With
    // the menu hidden, the request waits until it is shown again.
    if (closePopupRequest) {
        ImGui::ForcedClosePopup();
        closePopupRequest = false;
    }
    drawMainMenuBar();
    drawSoundWindow();
    drawOperationSettingsWindow();
    drawGameScreenWindow();
    drawGameDataPopup();
    if (getLogWindowVisible() && getExecuteLogWindow()) {
        bool open = true;
        getExecuteLogWindow()->draw(&open);
        if (!open) setLogWindowVisible(false);
    }
    drawFrameRateWindow();
    drawObjectInformationWindow();
    drawObjectInfoWindows();
    if (getResourcesCommonWindow()) getResourcesCommonWindow()->draw();
    style.Colors[ImGuiCol_WindowBg].w = 1.0f;
}

void DebugManager::drawMainMenuBar() {
    // EndMainMenuBar may be called only when the bar was begun, which is why this returns at once;
    // the same goes for the menus below.
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu(tr("Settings"))) {
        // MenuItem toggles this copy and not the flag itself, because opening and closing must go
        // through openSoundWindow to keep the volumes in step.
        bool sound = soundWindowOpen;
        if (ImGui::MenuItem(tr("Sound"), nullptr, &sound)) openSoundWindow(sound);
        if (ImGui::MenuItem(tr("Operation settings"))) openOperationSettings();
        bool screen = gameScreenOpen;
        if (ImGui::MenuItem(tr("Game Screen"), nullptr, &screen)) {
            if (screen) {
                openGameScreenWindow();
            } else {
                // Clearing the flag is enough: updateScreenPreview notices the change and does the
                // last redraw.
                gameScreenOpen = false;
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu(tr("Game Data"))) {
        ImGui::MenuItem(tr("Game Data"), nullptr, &gameDataOpen);
        ImGui::EndMenu();
    }
    // Stays in the menu bar until a later saveConfig succeeds.
    if (!_saveError.empty()) ImGui::TextColored(ImVec4(1, 0.3f, 0.3f, 1), "%s", _saveError.c_str());
    ImGui::EndMainMenuBar();
}

// Opening fills the edit values from the stored volumes. Closing applies the stored volumes again,
// so a volume that was tried out but not taken over is dropped.
void DebugManager::openSoundWindow(bool open) {
    soundWindowOpen = open;
    DebugSoundData* sound = getSoundData();
    if (!sound) return;
    if (open) {
        sound->setEditBgmVolume(sound->getBgmVolume());
        sound->setEditSeVolume(sound->getSeVolume());
        sound->setEditVoiceVolume(sound->getVoiceVolume());
    } else {
        applyVolumes(sound->getBgmVolume(), sound->getSeVolume(), sound->getVoiceVolume());
    }
}

void DebugManager::openOperationSettings() {
    operationSettingsOpen = true;
    inputDeviceIndex = 0;
    // The rows of an earlier opening go first; otherwise keys the project no longer has would stay
    // in the list.
    getOpenInputMappingList()->removeAllObjects();
    data::ProjectData* data = project();
    data::InputMappingData* mapping = data ? data->getInputMapping() : nullptr;
    if (!mapping || !mapping->getInputMappingList()) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(mapping->getInputMappingList(), element) {
        auto* row = dynamic_cast<data::InputMapping*>(element->getObject());
        if (data::InputMapping* copy = data::InputMapping::create(row))
            getOpenInputMappingList()->setObject(copy, element->getIntKey());
    }
}

void DebugManager::openGameScreenWindow() {
    gameScreenOpen = true;
    DebugDisplayData* display = getDisplayData();
    if (!display) return;
    // The window works on edit copies, so the values in effect stay as they are until the edits
    // are taken over.
    display->setEditFullScreen(display->getFullScreen());
    display->setEditMagnifyWindow(display->getMagnifyWindow());
    display->setEditWindowMagnification(display->getWindowMagnification());
    display->setEditLanguage(display->getLanguage());
    copyShaderList(display->getShaderList(), false);
}

// ---- the window

void DebugManager::setFullScreen(bool fullScreen) {
    cocos2d::IMGUIGLViewImpl* view = imguiView();
    data::ProjectData* data = project();
    if (!view || !data) return;
    // The project's size is passed for the window only; full screen passes 0 for both sides.
    view->setFullScreen(fullScreen, fullScreen ? 0 : data->getScreenWidth(), fullScreen ? 0 : data->getScreenHeight());
}

void DebugManager::checkWindowMagnification() {
    cocos2d::IMGUIGLViewImpl* view = imguiView();
    data::ProjectData* data = project();
    if (!view || !data) return;
    const cocos2d::Size screen = data->getScreenSize();
    const float zoom =
        boundedWindowZoom(view, screen, data->getMagnifyWindow(), data->getWindowMagnification());
    const cocos2d::Size design = view->getDesignResolutionSize();
    const cocos2d::Size frame = view->getFrameSize();
    // The frame is expected at its zoomed size: a 640 x 480 screen at zoom 2 has to measure 1280 x
    // 960. The window is set again only if something differs, so repeated calls leave a fitting
    // window untouched.
    if (design.width != screen.width || design.height != screen.height || frame.width != screen.width * zoom ||
        frame.height != screen.height * zoom) {
        setWindowMagnify(zoom, screen);
    }
}

// Brings the window in line with the project's settings. The mode is switched only when it differs
// and is then asked again, so a window that stayed a window still gets its size.
void DebugManager::applyProjectScreenSettings() {
    cocos2d::IMGUIGLViewImpl* view = imguiView();
    data::ProjectData* data = project();
    if (!view || !data) return;
    const bool fullScreen = data->getScreenSettings() != 0;
    if (view->isFullscreen() != fullScreen) setFullScreen(fullScreen);
    if (!view->isFullscreen()) checkWindowMagnification();
}

void DebugManager::setWindowMagnify(float zoom, const cocos2d::Size& size) {
    cocos2d::IMGUIGLViewImpl* view = imguiView();
    if (!view) return;
    // The zoom comes before the size, and the size is given without the zoom. The design
    // resolution equals the project's screen, so one unit is one pixel of the game at any zoom.
    view->setFrameZoomFactor(zoom);
    view->setFrameSize(size.width, size.height);
    view->setDesignResolutionSize(size.width, size.height, cocos2d::ResolutionPolicy::SHOW_ALL);
    Director::getInstance()->setContentScaleFactor(1.0f);
}

void DebugManager::applyWindowMagnify(bool magnify, int magnification) {
    cocos2d::IMGUIGLViewImpl* view = imguiView();
    data::ProjectData* data = project();
    if (!view || !data) return;
    const float zoom = boundedWindowZoom(view, data->getScreenSize(), magnify, magnification);
    // Unlike checkWindowMagnification this takes the wanted values as arguments and compares just
    // the zoom, not the frame or the design size.
    if (view->getFrameZoomFactor() != zoom) setWindowMagnify(zoom, data->getScreenSize());
}

// ---- scene start and end

void DebugManager::createDisplayData() {
    data::ProjectData* data = project();
    setDisplayData(DebugDisplayData::create(data));
    // Without a project or display data an older texture must go as well, or the preview would go
    // on with it.
    if (!data || !getDisplayData()) {
        setScreenRenderTexture(nullptr);
        return;
    }
    cocos2d::RenderTexture* texture = nullptr;
    // The preview is drawn at the screen's size: not when the context can't hold a texture that large.
    auto* view = dynamic_cast<cocos2d::GLViewImpl*>(Director::getInstance()->getOpenGLView());
    const int largest = std::max(data->getScreenWidth(), data->getScreenHeight());
    if (cocos2d::GL::isContextReady() && (!view || largest <= view->getMaxWindowSide())) {
        texture = cocos2d::RenderTexture::create(data->getScreenWidth(), data->getScreenHeight(),
                                                 cocos2d::Texture2D::PixelFormat::RGBA8888);
    }
    if (texture) {
        texture->setContentSize(data->getScreenSize());
        // Without smoothing, the pixels of the preview stay sharp when it is shown at another
        // size.
        if (texture->getSprite() && texture->getSprite()->getTexture()) texture->getSprite()->getTexture()->setAliasTexParameters();
    }
    setScreenRenderTexture(texture);
}

// Closes the menu's windows between scenes but leaves the callbacks registered. Since windowShown
// is cleared too, the next showDebugWindow registers again without hiding first.
void DebugManager::resetAtSceneEnd() {
    getObjectInfoWindowList()->removeAllObjects();
    // Has to be tested before the flags are cleared below, since they tell whether a popup was
    // open.
    if (gameDataOpen || keySettingsOpen) closePopupRequest = true;
    soundWindowOpen = false;
    operationSettingsOpen = false;
    keySettingsOpen = false;
    gameScreenOpen = false;
    gameDataOpen = false;
    windowShown = false;
    setVisitTileMaps(false);
    setSceneIndex(0);
    inputDeviceIndex = 0;
    keySettingsMode = 0;
    templateIndex = -1;
}

// ---- saving

bool DebugManager::saveConfig() {
    // Both ways to fail, no manager and a failed write, lead to the same message in the menu bar
    // and the console. Without a manager the path named is config.json.
    GameManager* manager = GameManager::peekInstance();
    if (manager && manager->saveConfig()) {
        _saveError.clear();
        return true;
    }
    const std::string path = manager ? manager->getSaveConfigPath() : std::string("config.json");
    _saveError = std::string(tr("Settings could not be saved")) + ": " + path;
    DebugExecuteLogWindow::addLog(getExecuteLogWindow(), "Can't write the settings file %s; the old file is kept.",
                                  path.c_str());
    return false;
}

// ---- scenes, tiles and objects

int DebugManager::getSceneIndexById(int sceneId) const {
    // The index is the position in the dictionary's order, not the id. Entries of another type are
    // counted too, the first match wins, and -1 means that there is none.
    data::ProjectData* data = project();
    if (!data || !data->getSceneList()) return -1;
    int index = 0;
    cocos2d::DictElement* element = nullptr;
    int found = -1;
    CCDICT_FOREACH(data->getSceneList(), element) {
        auto* scene = dynamic_cast<data::SceneData*>(element->getObject());
        if (found < 0 && scene && scene->getId() == sceneId) found = index;
        ++index;
    }
    return found;
}

int DebugManager::getSceneIndexByName(const std::string& name) const {
    data::ProjectData* data = project();
    if (!data || !data->getSceneList()) return -1;
    int index = 0;
    cocos2d::DictElement* element = nullptr;
    int found = -1;
    CCDICT_FOREACH(data->getSceneList(), element) {
        auto* scene = dynamic_cast<data::SceneData*>(element->getObject());
        if (found < 0 && scene && name == scene->getName()) found = index;
        ++index;
    }
    return found;
}

void DebugManager::visitSceneTileMaps() {
    Scene* scene = menu::currentScene();
    if (!scene || !scene->getSceneLayerList()) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        auto* layer = dynamic_cast<SceneLayer*>(element->getObject());
        if (!layer || !layer->getTileMapList()) continue;
        cocos2d::Ref* map = nullptr;
        CCARRAY_FOREACH(layer->getTileMapList(), map) { (void)map; }
    }
}

void DebugManager::createTileGrid() {
    removeTileGrid();
    Scene* scene = menu::currentScene();
    data::ProjectData* data = project();
    cocos2d::Node* layer = GameManager::peekInstance() ? GameManager::peekInstance()->getCurrentLayer() : nullptr;
    if (!scene || !data || !layer || !scene->getSceneData()) return;
    const cocos2d::Size tile = data->getTileSize();
    // Keeps the divisions below from running with a tile size of 0.
    if (tile.width <= 0 || tile.height <= 0) return;
    const cocos2d::Vec2 size = scene->getSceneSize();
    const cocos2d::Color4F blue(0, 0, 1, 0.7f);
    // Parts of a tile are cut off. Two screens of 640 with tiles of 32 give 40 columns, and the
    // loop below draws 41 lines because both outer edges get one.
    const int columns = static_cast<int>(scene->getSceneData()->getHorzScreenCount() * data->getScreenWidth() / tile.width);
    const int rows = static_cast<int>(scene->getSceneData()->getVertScreenCount() * data->getScreenHeight() / tile.height);
    auto addLine = [&](float x1, float y1, float x2, float y2, const cocos2d::Vec2& at) {
        PrimitiveNode* line = PrimitiveNode::createWithType(PrimitiveNode::kTypeLine);
        if (!line) return;
        line->setLine(x1, y1, x2, y2);
        line->setRGBA(blue.r, blue.g, blue.b, blue.a);
        line->setPosition(at);
        // A line is entered in three places: the primitive list, the scene layer and the grid
        // list. removeTileGrid has to undo all three.
        PrimitiveManager::getInstance()->getPrimList()->addObject(line);
        layer->addChild(line, 2000);
        getTileGridList()->addObject(line);
    };
    for (int i = 0; i <= columns; ++i) {
        const float x = tile.width * i;
        addLine(x, 0, x, size.y, cocos2d::Vec2(x, 0));
    }
    for (int j = 0; j <= rows; ++j) {
        // Rows are counted from the top edge, as y grows upwards: with a height of 480 and tiles
        // of 32, row 1 lies at 448.
        const float y = size.y - tile.height * j;
        addLine(0, y, size.x, y, cocos2d::Vec2(0, y));
    }
}

void DebugManager::removeTileGrid() {
    if (!getTileGridList()) return;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getTileGridList(), item) {
        auto* line = static_cast<PrimitiveNode*>(item);
        line->removeFromParentAndCleanup(true);
        PrimitiveManager::getInstance()->getPrimList()->removeObject(line);
    }
    // Emptied last, because this list still holds the lines while they are taken out of the layer
    // and the primitive list.
    getTileGridList()->removeAllObjects();
}

// An object has one window at most. A window closed earlier is still in the list and is just
// opened again where it was; position counts only for a new one.
void DebugManager::showObjectInfoWindow(Object* object, const cocos2d::Vec2& position) {
    if (DebugObjectInfoWindow* window = getObjectInfoWindow(object)) {
        window->setOpen(true);
        return;
    }
    if (DebugObjectInfoWindow* window = DebugObjectInfoWindow::create(object, position))
        getObjectInfoWindowList()->addObject(window);
}

void DebugManager::removeObjectInfoWindow(Object* object) {
    cocos2d::__Array* list = getObjectInfoWindowList();
    if (!list) return;
    // Runs backwards, since a removal moves the later entries down by one.
    for (int i = static_cast<int>(list->count()) - 1; i >= 0; --i) {
        auto* window = static_cast<DebugObjectInfoWindow*>(list->getObjectAtIndex(i));
        if (window->getObject() == object) list->removeObjectAtIndex(i);
    }
}

DebugObjectInfoWindow* DebugManager::getObjectInfoWindow(Object* object) const {
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectInfoWindowList(), item) {
        auto* window = static_cast<DebugObjectInfoWindow*>(item);
        if (window->getObject() == object) return window;
    }
    return nullptr;
}

void DebugManager::drawObjectInfoWindows() {
    cocos2d::__Array* list = getObjectInfoWindowList();
    if (!list) return;
    // A copy: a window's values may remove objects (and their windows) while it draws.
    std::vector<cocos2d::RefPtr<DebugObjectInfoWindow>> windows;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) { windows.emplace_back(static_cast<DebugObjectInfoWindow*>(item)); }
    for (auto& window : windows) window->draw();
}

void DebugManager::drawFrameRateWindow() {
    // Updated before the visibility test, so the value stays current for getSmoothedFrameTime
    // while the window is off. One slow frame of 0.116 after 0.016 gives 0.0144 + 0.0116 = 0.026,
    // so the rate falls to about 38 fps instead of 9.
    s_smoothedFrameTime = s_smoothedFrameTime * 0.9f + Director::getInstance()->getDeltaTime() * 0.1f;
    if (!getFrameRateVisible()) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Centred at the top: a display 1280 wide puts the 80 wide window at x 600.
    ImGui::SetNextWindowPos(ImVec2((display.x - 80) * 0.5f, 25));
    ImGui::SetNextWindowSize(ImVec2(80, 30));
    ImGui::SetNextWindowBgAlpha(0.5f);
    bool open = true;
    if (ImGui::Begin("Frame Rate", &open,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::SameLine(24);
        ImGui::Text("%.1f fps", s_smoothedFrameTime > 0 ? 1.0f / s_smoothedFrameTime : 0.0f);
    }
    ImGui::End();
    if (!open) setFrameRateVisible(false);
}

float DebugManager::getSmoothedFrameTime() {
    return s_smoothedFrameTime;
}

void DebugManager::drawObjectInformationWindow() {
    if (!getObjectInformationOpen()) return;
    ImGui::SetNextWindowSize(ImVec2(400, 400), ImGuiCond_Appearing);
    bool open = true;
    if (ImGui::Begin(tr("Object Information"), &open)) {
        if (Scene* scene = menu::currentScene()) {
            // The objects are held by reference while the list is drawn, so one that leaves the
            // scene meanwhile stays valid to the end of the loop.
            std::vector<cocos2d::RefPtr<Object>> objects;
            for (auto type : {SceneLayer::EnumType(0), SceneLayer::EnumType(1)}) {
                cocos2d::Ref* item = nullptr;
                CCARRAY_FOREACH(scene->getObjectAll(type), item) { objects.emplace_back(static_cast<Object*>(item)); }
            }
            ImGui::Text(tr("Object Count: %d"), static_cast<int>(objects.size()));
            ImGui::Separator();
            ImGui::BeginChild("##object list");
            for (size_t i = 0; i < objects.size(); ++i) {
                Object* object = objects[i].get();
                const std::string name = debugObjectName(object);
                cocos2d::Vec2 position = object->getDispPosition();
                data::ObjectData* type = object->getObjectData();
                // For an object that follows its connected physics, the position shown is that of
                // the physics node instead of the display position.
                if (object->getphysicsNode() && type && type->getPhysicsSettingFlag() && type->getPhysicsSetting() &&
                    type->getPhysicsSetting()->getFollowConnectedPhysics()) {
                    position = object->getphysicsNode()->getPosition();
                }
                // The index makes the id unique among objects of the same name.
                const std::string id = "##" + name + std::to_string(i);
                ImGui::BeginChild(id.c_str(), ImVec2(0, 110));
                ImGui::Text(tr("Name: %s"), name.c_str());
                if (ObjectAction* action = object->getCurrentObjectAction()) {
                    data::ObjectActionData* actionData = action->getObjectActionData();
                    ImGui::Text(tr("Action Name: %s"), actionData ? actionData->getName() : "");
                }
                ImGui::Text(tr("Position: (%4.2f, %4.2f)"), position.x, position.y);
                data::PlayVariableData* instance =
                    object->getPlayObjectData()
                        ? object->getPlayObjectData()->getVariableData(data::InstanceIDId)
                        : nullptr;
                ImGui::Text(tr("Instance ID: %d"), instance ? static_cast<int>(instance->getValue()) : 0);
                // A zero position lets ImGui place the new window. It appears in the same frame,
                // because draw calls drawObjectInfoWindows after this.
                if (ImGui::Button(tr("Details"))) showObjectInfoWindow(object, cocos2d::Vec2::ZERO);
                ImGui::Separator();
                ImGui::EndChild();
            }
            ImGui::EndChild();
        }
    }
    ImGui::End();
    if (!open) setObjectInformationOpen(false);
}

void DebugManager::addCommandLog(Object* object, const char* action, const char* command) {
    // The name is a temporary string that lives until the call has returned, long enough for its
    // text to be formatted.
    DebugExecuteLogWindow::addLog(getExecuteLogWindow(), "[%s->%s]:%s", debugObjectName(object).c_str(), action,
                                  command);
}

// Passes an open info window from one object to another at the same place, but only while the
// Object Information window is open.
void DebugManager::moveObjectInfoWindow(Object* from, Object* to) {
    DebugObjectInfoWindow* window = getObjectInformationOpen() ? getObjectInfoWindow(from) : nullptr;
    if (!window) return;
    // Comes before the removal, because the position is read from the old window.
    showObjectInfoWindow(to, window->getPosition());
    removeObjectInfoWindow(from);
}

void DebugManager::startScene(int sceneId) {
    // The index becomes -1 when the project has no scene with this id.
    setSceneIndex(getSceneIndexById(sceneId));
    createDisplayData();
    // The grid depends on the size of the scene, so the lines of the scene before are replaced
    // here and not left to update, which acts only on an empty list.
    if (getTileGridVisible()) createTileGrid();
    if (getVisitTileMaps()) visitSceneTileMaps();
}

void DebugManager::stopScene() {
    // With the texture gone, update skips the preview until createDisplayData makes a new one.
    setDisplayData(nullptr);
    setScreenRenderTexture(nullptr);
}

} // namespace rimo
