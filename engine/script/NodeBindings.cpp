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
    if (core && args.thisv().isObject()) {
        JS::RootedObject self(cx, &args.thisv().toObject());
        node = dynamic_cast<Node*>(core->getProxiedObject(self));
    }
    if (!node) script::throwError(cx, "Node.%s called on an object that stands for no node", name);
    return node;
}

bool setVisible(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "setVisible");
    if (!node) return false;
    node->setVisible(JS::ToBoolean(args.get(0)));
    args.rval().setUndefined();
    return true;
}

bool isVisible(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "isVisible");
    if (!node) return false;
    args.rval().setBoolean(node->isVisible());
    return true;
}

bool getPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "getPosition");
    if (!node) return false;
    JS::RootedObject point(cx, JS_NewPlainObject(cx));
    if (!point || !script::defineProperty(cx, point, "x", static_cast<double>(node->getPosition().x)) ||
        !script::defineProperty(cx, point, "y", static_cast<double>(node->getPosition().y)))
        return false;
    args.rval().setObject(*point);
    return true;
}

// setPosition(x, y) or setPosition({x, y}); numbers only.
bool setPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = thisNode(cx, args, "setPosition");
    if (!node) return false;
    double x = 0.0, y = 0.0;
    bool ok = false;
    if (args.length() >= 2) {
        ok = script::valueToDouble(args[0], &x) && script::valueToDouble(args[1], &y);
    } else if (args.length() == 1 && args[0].isObject()) {
        JS::RootedObject point(cx, &args[0].toObject());
        JS::RootedValue vx(cx), vy(cx);
        if (!script::getProperty(cx, point, "x", &vx) || !script::getProperty(cx, point, "y", &vy)) return false;
        ok = script::valueToDouble(vx, &x) && script::valueToDouble(vy, &y);
    }
    // A node's position is held in floats: what they can't hold would be infinite there.
    const double most = static_cast<double>(std::numeric_limits<float>::max());
    if (!ok || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > most || std::fabs(y) > most)
        return script::throwError(cx, "setPosition takes two finite numbers or a point {x, y}");
    node->setPosition(static_cast<float>(x), static_cast<float>(y));
    args.rval().setUndefined();
    return true;
}

const JSFunctionSpec kNodeFunctions[] = {
    JS_FN("setVisible", setVisible, 1, 0),
    JS_FN("isVisible", isVisible, 0, 0),
    JS_FN("setPosition", setPosition, 2, 0),
    JS_FN("getPosition", getPosition, 0, 0),
    JS_FS_END,
};

} // namespace

void registerNodeBindings(JSContext* /*cx*/, JS::Handle<JSObject*> /*global*/) {
    ScriptingCore* core = ScriptingCore::peekInstance();
    if (!core) return;
    core->registerProxyClass<Node>("Node", kNodeFunctions);
    core->registerProxyClass<Layer, Node>("Layer", nullptr);
}

NS_CC_END
