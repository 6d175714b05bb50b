// What the running game asks of the settings and debug menu: its cheats (invincibility, free movement),
// which areas of the objects it shows, its execute log, the information windows it keeps on objects, and
// what it does when a scene starts and ends. The menu (src/menu) implements it and registers when it is made;
// it is made on first use through the maker that start-up registers, once the project is loaded. With no
// maker registered the running game goes on without a menu: no cheat, no area shown, no log.
#pragma once

namespace rimo {

class Object;

class DebugMenu {
public:
    virtual ~DebugMenu() = default;

    virtual bool getInvincible() const = 0;
    virtual bool getFreeMovement() const = 0;
    virtual bool getShowWallArea() const = 0;
    virtual bool getShowHitArea() const = 0;
    virtual bool getShowAttackArea() const = 0;
    virtual bool getShowConnectionArea() const = 0;
    // A line of the execute log: the object ran a command (its name) of its current action (its name).
    virtual void addCommandLog(Object* object, const char* action, const char* command) = 0;
    // An open information window of the object moves to its replacement, at the same place.
    virtual void moveObjectInfoWindow(Object* from, Object* to) = 0;
    virtual void removeObjectInfoWindow(Object* object) = 0;
    // A starting scene that applies the project's screen settings: full screen or window, magnification.
    virtual void applyScreenSettings() = 0;
    // The scene of that id starts, or the running one stops; then the scene end's reset.
    virtual void startScene(int sceneId) = 0;
    virtual void stopScene() = 0;
    virtual void resetAtSceneEnd() = 0;

    // The menu, made on first use through the registered maker; null without one.
    static DebugMenu* get() { return s_current ? s_current : s_maker ? s_maker() : nullptr; }
    // The menu if it is made; never makes one.
    static DebugMenu* getIfMade() { return s_current; }
    // The menu registers itself when made and leaves when purged.
    static void setCurrent(DebugMenu* menu) { s_current = menu; }
    static void setMaker(DebugMenu* (*maker)()) { s_maker = maker; }

private:
    static inline DebugMenu* s_current = nullptr;
    static inline DebugMenu* (*s_maker)() = nullptr;
};

} // namespace rimo
