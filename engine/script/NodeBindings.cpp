/*
 * Lets scripts read and change scene nodes through functions on a "Node" class, which "Layer"
 * inherits. Each native unpacks the call, finds the C++ node behind this with thisNode, converts
 * its arguments and only then touches the node, so a refused call changes nothing. Results go back
 * through args.rval(); a false return tells SpiderMonkey that the call failed with an exception.
 * registerNodeBindings hands the function table to ScriptingCore, which must exist by then.
 */
#include "script/NodeBindings.h"

#include <cmath>
#include <limits>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "script/ScriptNatives.h"
#include "script/ScriptingCore.h"

NS_CC_BEGIN

namespace {

// The node `this` stands for; a TypeError when none.
Node* thisNode(JSContext* cx, const JS::CallArgs& args, const char* name) {
    ScriptingCore* core = ScriptingCore::peekInstance();
    Node* node = nullptr;
    // Script code can call these functions with any this, even a number, so the type is checked
    // before toObject().
    if (core && args.thisv().isObject()) {
        JS::RootedObject self(cx, &args.thisv().toObject());
        // The cast also turns away a proxied object of another class, for instance when a Node
        // function is borrowed with call().
        node = dynamic_cast<Node*>(core->getProxiedObject(self));
    }
    if (!node) script::throwError(cx, "Node.%s called on an object that stands for no node", name);
    return node;
}

// A number a node's float field holds: finite and no larger than a float's largest (beyond that it would
// be infinite there). Booleans and null count as numbers, as everywhere in the bindings.
bool toFloat(JS::HandleValue value, float* out) {
    double number = 0.0;
    const double most = static_cast<double>(std::numeric_limits<float>::max());
    // The size is compared as a double, before the cast: 1e39 is finite as a double but beyond a
    // float's largest, about 3.4e38. On failure *out is left as it was.
    if (!script::valueToDouble(value, &number) || !std::isfinite(number) || std::fabs(number) > most) return false;
    *out = static_cast<float>(number);
    return true;
}

// A whole number between lowest and highest, fractions dropped.
bool toBoundedInt(JS::HandleValue value, double lowest, double highest, int* out) {
    double number = 0.0;
    if (!script::valueToDouble(value, &number) || !std::isfinite(number)) return false;
    // Fractions go before the range test, so with bounds 0 and 255 both 255.9 and -0.5 pass, as
    // 255 and 0, while 256 and -1 are refused.
    number = std::trunc(number);
    // Tested while still a double, because casting a value outside the range of int is undefined
    // behaviour.
    if (number < lowest || number > highest) return false;
    *out = static_cast<int>(number);
    return true;
}

// Two floats from (a, b) or from one object's members a and b.
bool toFloatPair(JSContext* cx, const JS::CallArgs& args, const char* a, const char* b, float* first,
                 float* second) {
    // Arguments after the second are ignored. *first may already be written when the second value
    // is refused, so callers use the pair only on true.
    if (args.length() >= 2) return toFloat(args[0], first) && toFloat(args[1], second);
    if (args.length() != 1 || !args[0].isObject()) return false;
    JS::RootedObject pair(cx, &args[0].toObject());
    // Rooted because reading a property can run a script getter and so the garbage collector,
    // which may move or free what isn't rooted.
    JS::RootedValue va(cx), vb(cx);
    return script::getProperty(cx, pair, a, &va) && script::getProperty(cx, pair, b, &vb) && toFloat(va, first) &&
           toFloat(vb, second);
}

// {a: first, b: second} as the result.
bool returnPair(JSContext* cx, const JS::CallArgs& args, const char* a, float first, const char* b, float second) {
    // The object stays rooted while its members are defined, as that can allocate and start a
    // collection. Null means it could not be created.
    JS::RootedObject pair(cx, JS_NewPlainObject(cx));
    if (!pair || !script::defineProperty(cx, pair, a, static_cast<double>(first)) ||
        !script::defineProperty(cx, pair, b, static_cast<double>(second)))
        return false;
    args.rval().setObject(*pair);
    return true;
}

// One node's value as a number; Get reads it from the node.
template <typename Get> bool getNumber(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, Get get) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, name);
    if (!node) return false;
    // Widening to double is exact, so a script sees the float's true value: 0.1f arrives as
    // 0.10000000149011612. A byte such as the opacity becomes a plain number in the same way.
    args.rval().setNumber(static_cast<double>(get(node)));
    return true;
}

// One float handed to Set; anything but a number a float holds is refused with a TypeError.
template <typename Set> bool setFloat(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, Set set) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, name);
    if (!node) return false;
    float value = 0.0f;
    // args.get(0) gives undefined when the argument is missing, where args[0] would read past the
    // end.
    if (!toFloat(args.get(0), &value)) return script::throwError(cx, "%s takes a finite number", name);
    set(node, value);
    args.rval().setUndefined();
    return true;
}

bool setVisible(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "setVisible");
    if (!node) return false;
    // Follows JavaScript truthiness and refuses nothing: a missing argument hides the node, while
    // the string "false" shows it.
    node->setVisible(JS::ToBoolean(args.get(0)));
    args.rval().setUndefined();
    return true;
}

bool isVisible(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "isVisible");
    if (!node) return false;
    // Doesn't go through getNumber, which would give the script 0 or 1 instead of a boolean.
    args.rval().setBoolean(node->isVisible());
    return true;
}

bool getPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "getPosition");
    if (!node) return false;
    // Each call builds a new object, so changing its x or y in a script doesn't move the node; the
    // point has to be passed to setPosition.
    return returnPair(cx, args, "x", node->getPosition().x, "y", node->getPosition().y);
}

// setPosition(x, y) or setPosition({x, y}).
bool setPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "setPosition");
    if (!node) return false;
    float x = 0.0f, y = 0.0f;
    // Both coordinates must convert before the node is touched, so it never moves along one axis
    // only.
    if (!toFloatPair(cx, args, "x", "y", &x, &y))
        return script::throwError(cx, "setPosition takes two finite numbers or a point {x, y}");
    node->setPosition(x, y);
    args.rval().setUndefined();
    return true;
}

// setScale(s) or setScale(sx, sy). These and setScaleX/Y all go through the two-factor form, which a layer
// overrides to scale the layers drawn with it alike.
bool setScale(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "setScale");
    if (!node) return false;
    float x = 0.0f, y = 0.0f;
    // The argument count decides the form: setScale(2) scales by 2 and 2, whereas setScale(2,
    // undefined) counts as two arguments, so the second is tested rather than copied from the
    // first.
    const bool ok = args.length() >= 2 ? toFloat(args[0], &x) && toFloat(args[1], &y) : toFloat(args.get(0), &x);
    if (!ok) return script::throwError(cx, "setScale takes one or two finite numbers");
    if (args.length() < 2) y = x;
    node->setScale(x, y);
    args.rval().setUndefined();
    return true;
}

bool getScale(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getNumber(cx, argc, vp, "getScale", [](Node* n) { return n->getScale(); });
}

bool setScaleX(JSContext* cx, unsigned argc, JS::Value* vp) {
    // The other factor is read back and passed along unchanged: a node scaled 2 by 3 becomes 5 by
    // 3 after setScaleX(5).
    return setFloat(cx, argc, vp, "setScaleX", [](Node* n, float v) { n->setScale(v, n->getScaleY()); });
}

bool getScaleX(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getNumber(cx, argc, vp, "getScaleX", [](Node* n) { return n->getScaleX(); });
}

bool setScaleY(JSContext* cx, unsigned argc, JS::Value* vp) {
    // The mirror of setScaleX: here the x factor is read back and kept.
    return setFloat(cx, argc, vp, "setScaleY", [](Node* n, float v) { n->setScale(n->getScaleX(), v); });
}

bool getScaleY(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getNumber(cx, argc, vp, "getScaleY", [](Node* n) { return n->getScaleY(); });
}

bool setRotation(JSContext* cx, unsigned argc, JS::Value* vp) {
    // The angle isn't wrapped here: 450 is handed to the node as 450, not 90.
    return setFloat(cx, argc, vp, "setRotation", [](Node* n, float v) { n->setRotation(v); });
}

bool getRotation(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getNumber(cx, argc, vp, "getRotation", [](Node* n) { return n->getRotation(); });
}

// 0 (clear) to 255 (opaque); fractions dropped.
bool setOpacity(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "setOpacity");
    if (!node) return false;
    int opacity = 0;
    if (!toBoundedInt(args.get(0), 0.0, 255.0, &opacity))
        return script::throwError(cx, "setOpacity takes a number from 0 to 255");
    // The range check above is what makes this cast exact; without it 300 would wrap to 44.
    node->setOpacity(static_cast<GLubyte>(opacity));
    args.rval().setUndefined();
    return true;
}

bool getOpacity(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getNumber(cx, argc, vp, "getOpacity", [](Node* n) { return n->getOpacity(); });
}

// A whole number within the range of an int; fractions dropped.
bool setLocalZOrder(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "setLocalZOrder");
    if (!node) return false;
    int order = 0;
    // A double holds both int limits exactly, so the edge is sharp: 2147483647.9 is cut to
    // 2147483647 and accepted, 2147483648 is refused.
    if (!toBoundedInt(args.get(0), static_cast<double>(std::numeric_limits<int>::min()),
                      static_cast<double>(std::numeric_limits<int>::max()), &order))
        return script::throwError(cx, "setLocalZOrder takes a whole number within the range of an int");
    node->setLocalZOrder(order);
    args.rval().setUndefined();
    return true;
}

bool getLocalZOrder(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getNumber(cx, argc, vp, "getLocalZOrder", [](Node* n) { return n->getLocalZOrder(); });
}

bool getChildrenCount(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getNumber(cx, argc, vp, "getChildrenCount", [](Node* n) { return n->getChildrenCount(); });
}

// setContentSize(width, height) or setContentSize({width, height}); an extent is never negative.
bool setContentSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "setContentSize");
    if (!node) return false;
    float width = 0.0f, height = 0.0f;
    // The signs are looked at only after both values have converted. Zero is accepted for either
    // extent, but one negative value refuses the whole call.
    if (!toFloatPair(cx, args, "width", "height", &width, &height) || width < 0.0f || height < 0.0f)
        return script::throwError(cx, "setContentSize takes two finite numbers of at least 0, or a size "
                                      "{width, height}");
    node->setContentSize(Size(width, height));
    args.rval().setUndefined();
    return true;
}

bool getContentSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "getContentSize");
    if (!node) return false;
    const Size& size = node->getContentSize();
    // Width and height are passed by value, so returnPair no longer depends on the reference into
    // the node while it allocates.
    return returnPair(cx, args, "width", size.width, "height", size.height);
}

// The number after each function is only the length property scripts see, not an enforced count:
// setPosition says 2 yet also takes a single point. JS_FS_END must stay last, since it marks the
// end of the table.
const JSFunctionSpec kNodeFunctions[] = {
    JS_FN("setVisible", setVisible, 1, 0),
    JS_FN("isVisible", isVisible, 0, 0),
    JS_FN("setPosition", setPosition, 2, 0),
    JS_FN("getPosition", getPosition, 0, 0),
    JS_FN("setScale", setScale, 2, 0),
    JS_FN("getScale", getScale, 0, 0),
    JS_FN("setScaleX", setScaleX, 1, 0),
    JS_FN("getScaleX", getScaleX, 0, 0),
    JS_FN("setScaleY", setScaleY, 1, 0),
    JS_FN("getScaleY", getScaleY, 0, 0),
    JS_FN("setRotation", setRotation, 1, 0),
    JS_FN("getRotation", getRotation, 0, 0),
    JS_FN("setOpacity", setOpacity, 1, 0),
    JS_FN("getOpacity", getOpacity, 0, 0),
    JS_FN("setLocalZOrder", setLocalZOrder, 1, 0),
    JS_FN("getLocalZOrder", getLocalZOrder, 0, 0),
    JS_FN("getChildrenCount", getChildrenCount, 0, 0),
    JS_FN("setContentSize", setContentSize, 2, 0),
    JS_FN("getContentSize", getContentSize, 0, 0),
    JS_FS_END,
};

} // namespace

void registerNodeBindings(JSContext* /*cx*/, JS::Handle<JSObject*> /*global*/) {
    ScriptingCore* core = ScriptingCore::peekInstance();
    // Without a ScriptingCore nothing is registered and no error is raised, so the core has to be
    // created first.
    if (!core) return;
    // Node goes first because Layer names it as its parent.
    core->registerProxyClass<Node>("Node", kNodeFunctions);
    // Layer brings no functions of its own. Node's work on it because a Layer is a Node, so the
    // cast in thisNode succeeds.
    core->registerProxyClass<Layer, Node>("Layer", nullptr);
}

NS_CC_END
