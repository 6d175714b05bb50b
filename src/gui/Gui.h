// The base of every on-screen item an object shows in front of the game: its parameter displays and the
// windows of the text commands. An item is an engine node bound to the object that made it (not retained:
// the GUI manager removes an object's items when the object goes). Items never delete themselves: an item
// sets its deleted flag and the GUI manager removes it at its next update. While an item is open it can ask
// for object stop (objects stand still and take no decisions) or game stop (the scene runs with a frame
// time of 0); the manager gathers both for the frame that follows.
#pragma once

#include "2d/Node.h"
#include "math/Vec2.h"

namespace rimo {

class Object;

class Gui : public cocos2d::Node {
public:
    // Takes the item out of the node graph.
    virtual void remove() = 0;
    // Whether the item belongs to the object: the same object id, layer id and scene layer.
    virtual bool checkRemove(Object* object);
    virtual bool getObjectStop() { return false; }
    virtual bool getGameStop() { return false; }
    void update(float dt) override = 0;

    Object* getTargetObject() const { return _targetObject; }
    bool isDelete() const { return _delete; }
    // A scene position (y down) of the target object's scene in engine coordinates (y up). Objects of the
    // menu scene use the menu scene's own height.
    cocos2d::Vec2 getPositionTransform(cocos2d::Vec2 position) const;

protected:
    Gui() = default;
    ~Gui() override { _targetObject = nullptr; }
    void setTargetObject(Object* object) { _targetObject = object; }
    void setDelete() { _delete = true; }

    // A text id at or below this names no text resource.
    const int _noTextId = -1;

private:
    Object* _targetObject = nullptr;
    bool _delete = false;
};

} // namespace rimo
