// The list of GUI items of the running game. The scene's frame calls update once (after the camera, the
// layers' late update and layer looping): items are walked from the last added to the first, a deleted item
// is removed, every other is updated and adds its object-stop and game-stop requests to the flags the rest
// of the game reads until the next update. Objects add their parameter displays when made and drop their
// items when removed; the text commands add their windows; the scene's end clears the list.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "scene/TextWindows.h"

namespace rimo {
class GameTexts;
class Object;
class Scene;
namespace data {
class ObjectCommandMessageShowData;
class ObjectCommandScrollMessageShowData;
} // namespace data
} // namespace rimo

// The running game reaches it as its text windows (rimo::TextWindows): it registers when made and leaves
// when purged.
class GuiManager : public cocos2d::Ref, public rimo::TextWindows {
public:
    static GuiManager* getInstance();
    // The manager if it exists; never makes one.
    static GuiManager* peekInstance() { return s_instance; }
    static void purge();
    // The text windows and the fonts as the game manager makes and purges them; start-up registers it.
    static rimo::GameTexts* gameTexts();
    // Whether a GUI item stops the objects (false while there is no manager).
    static bool isObjectStopped() { return s_instance && s_instance->getObjectStop(); }

    ~GuiManager() override;

    // Gui entries, in the order they were added.
    RIMO_PROPERTY(cocos2d::__Array*, guiList, GuiList)
    // Gathered by the latest update; other subsystems (shown images and movies) may set them as well.
    RIMO_PROPERTY(bool, objectStop, ObjectStop)
    RIMO_PROPERTY(bool, gameStop, GameStop)

public:
    void update(float dt);
    // One display per entry of the object type's display list that is not hidden.
    void addObjectParameterGui(rimo::Object* object);
    void addActionCommandMessageGui(rimo::Object* object, rimo::data::ObjectCommandMessageShowData* data);
    void addActionCommandMessageGui(rimo::Object* object, rimo::Object* lockedObject,
                                    rimo::data::ObjectCommandMessageShowData* data);
    void addActionCommandScrollMessageGui(rimo::Object* object,
                                          rimo::data::ObjectCommandScrollMessageShowData* data);
    void addActionCommandScrollMessageGui(rimo::Object* object, rimo::Object* lockedObject,
                                          rimo::data::ObjectCommandScrollMessageShowData* data);
    // The items of the object leave the list, each taken out of the node graph. Null: every item leaves
    // the list and none is taken out.
    void removeGui(rimo::Object* object);
    // Items of objects of the scene (scene and menu layers) are taken out of the node graph; then the list
    // is emptied.
    void clearGui(rimo::Scene* scene);

private:
    GuiManager();
    void addGui(cocos2d::Ref* item);

    static GuiManager* s_instance;
};
