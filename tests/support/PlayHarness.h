// Runs a game with no window and no audio device, for scenario tests and benchmarks: loads a project
// folder, runs start-up without the logo, starts the flow's start scene or a chosen scene, feeds keys and
// pad buttons on chosen frames through the same input feed the window uses, steps frames of exactly 1/60 s,
// and finds objects and reads their state. See README.md beside this file.
//
// One harness at a time: it drives the process-wide director and game manager, and tears both down when it
// is destroyed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "math/Vec2.h"
#include "platform/JoystickLayout.h"

namespace rimo {
class Object;
class Scene;
} // namespace rimo

namespace cocos2d {
class Image;
}

namespace rimo::test {

class PlayHarness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Frames from the one in which an action began to the one in which its link that waits `seconds` holds: the
    // action's time runs from the frame after it began, in steps of kFrame.
    static int framesToWait(double seconds) {
        float time = 0.0f;
        int frames = 0;
        while (static_cast<double>(time) < seconds) {
            time += kFrame;
            ++frames;
        }
        return frames + 1;
    }
    static constexpr int kStartFrames = 600;

    // workFolder receives the action log and the save folder; it is made when missing and removed by the
    // destructor when the harness made it. Empty: a folder under the system's temporary folder.
    explicit PlayHarness(const std::string& workFolder = "");
    ~PlayHarness();
    PlayHarness(const PlayHarness&) = delete;
    PlayHarness& operator=(const PlayHarness&) = delete;

    // Before load(): the game starts as the player starts it, scripts included: the program's name and
    // version are set (unless set already) and the script host starts as start-up starts it (script/ScriptingCore.h, its calls
    // under the script time limit); the game's scripts and plugins then run at every project start.
    void startScripts() { _scripts = true; }

    // Loads the project in a folder (or the path of its "data/project.json") and starts input and silent
    // sound; the random generator is seeded with seed. False, with the reason in error(), on failure.
    bool load(const std::string& project, unsigned int seed = 1);
    // Builds the game canvas and steps frames (at most kStartFrames) until a scene is running, as the game
    // gets there: a chosen scene through a scene request served at the start of frame 1 (the play state is
    // reset, the scene made and stepped once by the project start, then stepped again by the game layer in
    // that frame: frame() is 1); a negative id through the links out of the flow's start screen (the link
    // fires in frame 1, the swap makes and settles the scene, at no time, in frame 2: frame() is 2, and the
    // next step() runs the scene's first frame). Input set for frame 1 and on is fed. False when no scene
    // runs.
    bool start(int sceneId = -1);
    const std::string& error() const { return _error; }

    // ---- input: events are fed before the given frame runs (frames numbered as frame() counts them)
    // GLFW key codes (GLFW_KEY_*).
    void pressKey(int frame, int glfwKey);
    void releaseKey(int frame, int glfwKey);
    // A pad in joystick slot pad (0-15) that GLFW reports as a gamepad named "Xbox 360 Controller" unless
    // plugPad said otherwise; button in the GLFW_GAMEPAD_BUTTON_* order for a pad GLFW maps as a gamepad,
    // else the index among the joystick's raw buttons (hats last).
    void pressButton(int frame, int pad, int button);
    void releaseButton(int frame, int pad, int button);
    // An axis of a pad, GLFW_GAMEPAD_AXIS_* for a mapped gamepad (y down, triggers -1 at rest), else the
    // index among the raw axes; the value is what GLFW reports (-1 to 1).
    void moveAxis(int frame, int pad, int axis, float value);
    // The pad in slot pad is this device (name, gamepad mapping and name, raw buttons and axes as at rest,
    // triggers of a gamepad at -1), plugged in at rest before the given frame. Set before any other event of
    // that pad; without it a pad is the "Xbox 360 Controller" above, plugged in by its first event.
    void plugPad(int frame, int pad, const cocos2d::JoystickSnapshot& device);
    // The pad in slot pad is pulled out before the given frame, whatever it holds. A plugPad of the slot after
    // it (called once the unplug has been fed) plugs in a device again.
    void unplugPad(int frame, int pad);

    // ---- frames
    // Steps frames of exactly 1/60 s.
    void step(int frames = 1);
    // Frames stepped since the harness was made, by the harness's own count (the game layer's count
    // restarts when the canvas is replaced).
    int frame() const { return _frame; }
    // On (the default): before each frame, the loader threads finish what they were asked for (textures
    // queued by the preloading, sounds by the music changes), so what they load arrives in the same frame
    // in every run. Off: they run against the wall clock, as in the player (tests of a slow load).
    void setWaitForLoads(bool wait) { _waitForLoads = wait; }
    rimo::Scene* scene() const;

    // ---- objects, in scene order (scene layers back to front, then menu layers)
    std::vector<rimo::Object*> objects() const;
    // The nth object of a type, or null.
    rimo::Object* findObject(int objectTypeId, int nth = 0) const;
    // By the placed part's name, else the object type's name.
    rimo::Object* findObject(const std::string& name) const;
    rimo::Object* findObjectByInstance(int instanceId) const;

    // ---- state
    // Scene coordinates (y down).
    static cocos2d::Vec2 position(rimo::Object* object);
    // The id of the object's current action; -1 without one.
    static int currentAction(rimo::Object* object);
    static bool objectSwitch(rimo::Object* object, int id);
    static double objectVariable(rimo::Object* object, int id);
    static bool commonSwitch(int id);
    static double commonVariable(int id);

    // ---- drawing (gl label only): a hidden window of the project's screen size is opened by
    // openWindow(), before start(); every step then draws the running scene, and screenshot() reads the
    // window as the last step left it. A zoom above 1 magnifies the window as the player's magnification does.
    bool openWindow(float zoom = 1.0f);
    // The caller releases the image; null without a window.
    cocos2d::Image* screenshot();

private:
    struct PadState {
        cocos2d::JoystickSnapshot snapshot;
        bool chosen = false; // by plugPad
    };
    void feedInput(int frame);

    std::string _workFolder;
    bool _ownsWorkFolder = false;
    std::string _error;
    std::string _projectFile;
    std::vector<std::string> _savedSearchPaths;
    // Events by frame: (kind, a, b, value): key press/release (glfw key), button press/release (pad, button),
    // axis move (pad, axis, value).
    struct Event {
        int kind;
        int a;
        int b;
        float value = 0.0f;
    };
    std::multimap<int, Event> _events;
    std::map<int, PadState> _pads;
    bool _window = false;
    bool _waitForLoads = true;
    bool _scripts = false;
    int _frame = 0;
};

} // namespace rimo::test
