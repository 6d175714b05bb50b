// The script classes of the engine's nodes, registered by the host at every start, that give
// the script objects of nodes their node functions, so that scripts can work on a node handed to them (a
// scene layer) as on the engine's own:
//   setVisible(visible)   isVisible() -> boolean
//   setPosition(x, y) or setPosition({x, y})   getPosition() -> {x, y}
//   setScale(s) or setScale(sx, sy)   getScale() -> the x factor
//   setScaleX(sx)   getScaleX()   setScaleY(sy)   getScaleY()
//   setRotation(degrees, clockwise)   getRotation()
//   setOpacity(0 to 255)   getOpacity()
//   setLocalZOrder(z)   getLocalZOrder()   getChildrenCount()
//   setContentSize(width, height) or setContentSize({width, height})   getContentSize() -> {width, height}
// A setter takes numbers only where the node can hold them: NaN, infinities, numbers beyond a float (or, for
// the order and the opacity, beyond their range) and values of other kinds throw an error and leave the
// node as it was.
// Classes: "Node" for cocos2d::Node, and "Layer" (inheriting Node's functions) for cocos2d::Layer (a host
// may make it the fallback class: ScriptingCore::setFallbackProxyType). A function called on an object that stands
// for no node (one unlinked when its node went) throws an error.
#pragma once

struct JSContext;
class JSObject;
namespace JS {
template <typename T> class Handle;
} // namespace JS

namespace cocos2d {

void registerNodeBindings(JSContext* cx, JS::Handle<JSObject*> global);

} // namespace cocos2d
