// A mixin of the layers that take input: registers the engine's keyboard, mouse and controller listeners,
// whose callbacks write into the input manager's raw input.
#pragma once

namespace cocos2d {
class EventDispatcher;
class Node;
} // namespace cocos2d

class InputEventListener {
public:
    virtual ~InputEventListener() = default;

    // The three listeners, live while node runs, then controller discovery.
    void registerInputListener(cocos2d::EventDispatcher* dispatcher, cocos2d::Node* node);

protected:
    void registerGamepadListener(cocos2d::EventDispatcher* dispatcher, cocos2d::Node* node);
    void registerMouseListener(cocos2d::EventDispatcher* dispatcher, cocos2d::Node* node);
    void registerKeyboardListener(cocos2d::EventDispatcher* dispatcher, cocos2d::Node* node);
};
