// What the running game asks of the text windows and parameter displays: objects add their displays when
// made and drop their windows when removed, the text commands add their windows, the scene's end clears
// them, the scene's frame updates them once and reads whether they stop the objects or the whole game.
// The text windows (src/gui) implement it and register when they are made; with none registered, nothing
// is shown and nothing stops, so the running game goes on without them.
#pragma once

namespace rimo {

class Object;
class Scene;
namespace data {
class ObjectCommandMessageShowData;
class ObjectCommandScrollMessageShowData;
} // namespace data

class TextWindows {
public:
    virtual ~TextWindows() = default;

    // Gathered by the latest update: a window stops the objects, or the whole game.
    virtual bool getObjectStop() const = 0;
    virtual bool getGameStop() const = 0;
    virtual void update(float dt) = 0;
    virtual void addObjectParameterGui(Object* object) = 0;
    virtual void addActionCommandMessageGui(Object* object, Object* lockedObject,
                                            data::ObjectCommandMessageShowData* data) = 0;
    virtual void addActionCommandScrollMessageGui(Object* object, Object* lockedObject,
                                                  data::ObjectCommandScrollMessageShowData* data) = 0;
    // The windows of the object leave; null: every window leaves the list, none is taken out of the scene.
    virtual void removeGui(Object* object) = 0;
    // The windows of the scene's objects are taken out; then the list is emptied.
    virtual void clearGui(Scene* scene) = 0;

    // The registered text windows (not owned); null for none.
    static TextWindows* getCurrent() { return s_current; }
    static void setCurrent(TextWindows* windows) { s_current = windows; }
    static bool objectsStopped() { return s_current && s_current->getObjectStop(); }
    static bool gameStopped() { return s_current && s_current->getGameStop(); }

private:
    static inline TextWindows* s_current = nullptr;
};

} // namespace rimo
