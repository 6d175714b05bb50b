// The second look of an object in a horizontally looping scene: while the object crosses the scene's left or
// right edge, this node, a child of the object, shows a copy of the object's animation one scene width away,
// at the frame the object shows. The object places, shows and hides it (Object::loopHorizontal).
#pragma once

#include "2d/Node.h"
#include "animation/Player.h"
#include "data/Record.h"

namespace rimo {

class Object;

class ObjectSceneLoop : public cocos2d::Node {
public:
    static ObjectSceneLoop* create(Object* object);
    ~ObjectSceneLoop() override = default;
    // False for a null object; otherwise adds itself to the object.
    virtual bool init(Object* object);
    // Takes the object's current motion and frame; dt is not used.
    void update(float dt) override;

    // The copy, also a child of this node; null when the type's animation does not exist.
    RIMO_PROPERTY(Player*, player, Player)

private:
    Object* _object = nullptr;
};

}  // namespace rimo
