/*
 * Checks the link between engine objects and their script objects: one script object per engine
 * object, a class picked by the C++ dynamic type, and an unlinked script object once the engine
 * object is destroyed. Test classes are registered with native functions; expose() puts an
 * object's script object into a global, and a native called from a script follows the link back
 * through thisWidget(). The link does not keep the engine object alive, so the tests release what
 * they make. It needs the host installed as script engine, because news of destructions arrives
 * that way.
 */
#include <gtest/gtest.h>

#include "base/Ref.h"
#include "engine/script/ScriptFixture.h"

using cocos2d::Ref;
using cocos2d::ScriptEngineManager;
using cocos2d::ScriptingCore;
using cocos2d::ScriptValue;

namespace {

class Widget : public Ref {
public:
    int hits = 0;
};
class Panel : public Widget {};
class Gadget : public Widget {}; // never registered

// Engine objects used by the natives below are found through the script object's link.
Widget* thisWidget(JSContext* cx, const JS::CallArgs& args) {
    if (!args.thisv().isObject()) return nullptr;
    JS::RootedObject self(cx, &args.thisv().toObject());
    // Null both when the link is gone and when the linked object is no Widget, so callers must
    // test the result.
    return dynamic_cast<Widget*>(ScriptingCore::getInstance()->getProxiedObject(self));
}

bool widgetHit(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Widget* widget = thisWidget(cx, args);
    if (!widget) return cocos2d::script::throwError(cx, "the engine object is gone");
    // The count lives in the engine object, so hits made through two script names add up.
    args.rval().setInt32(++widget->hits);
    return true;
}

bool widgetKind(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(1);
    return true;
}

bool panelKind(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(2);
    return true;
}

const JSFunctionSpec kWidgetFunctions[] = {JS_FN("hit", widgetHit, 0, 0), JS_FN("kind", widgetKind, 0, 0),
                                           JS_FS_END};
// Only kind is redefined; hit must come from the parent class.
const JSFunctionSpec kPanelFunctions[] = {JS_FN("kind", panelKind, 0, 0), JS_FS_END};

class ScriptProxyTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // Panel names Widget as its parent, so Widget is registered before it.
        ASSERT_TRUE((core->registerProxyClass<Widget>("Widget", kWidgetFunctions)));
        ASSERT_TRUE((core->registerProxyClass<Panel, Widget>("Panel", kPanelFunctions)));
    }

    // Makes (or finds) the object's script object and stores it in the global variable of that name.
    void expose(Ref* object, const char* name) {
        JS::RootedObject proxy(cx);
        ASSERT_TRUE(core->getOrCreateProxy(object, &proxy));
        JS::RootedObject global(cx, core->getGlobalObject());
        ASSERT_TRUE(cocos2d::script::defineProperty(cx, global, name, proxy));
    }
};

TEST_F(ScriptProxyTest, OneStableScriptObjectPerEngineObject) {
    Widget* widget = new Widget();
    expose(widget, "a");
    expose(widget, "b");
    EXPECT_EQ(eval("a === b"), ScriptValue::boolean(true));
    EXPECT_EQ(eval("a.hit(); b.hit()"), ScriptValue::integer(2));
    EXPECT_EQ(widget->hits, 2);

    // Not referenced from scripts any more, it is still the same object after collections.
    eval("a.mark = 'kept'; delete a; delete b;");
    // The mark was set on the script object alone, so finding it on c proves that the same object
    // was kept and no new one made.
    core->garbageCollect();
    expose(widget, "c");
    EXPECT_EQ(eval("c.mark"), ScriptValue::string("kept"));
    EXPECT_TRUE(core->hasProxy(widget));
    widget->release();
}

TEST_F(ScriptProxyTest, ClassFollowsTheDynamicTypeWithFallback) {
    Widget* widget = new Widget();
    Panel* panel = new Panel();
    Gadget* gadget = new Gadget();
    expose(widget, "w");
    expose(panel, "p");
    expose(gadget, "g"); // no class of its own, no fallback yet
    // A type without a registered class still gets a script object, but with none of the native
    // functions.
    EXPECT_EQ(eval("[w.kind(), p.kind(), typeof g.kind].join()"), ScriptValue::string("1,2,undefined"));
    EXPECT_EQ(eval("p.hit()"), ScriptValue::integer(1)); // inherited from Widget's class
    // The chain of p runs through Panel's prototype to the one w has, so Widget's functions are
    // shared, not copied.
    EXPECT_EQ(eval("var proto = Object.getPrototypeOf;"
                   "[proto(proto(p)) === proto(w), proto(proto(w)) === Object.prototype,"
                   " proto(proto(g)) === Object.prototype].join()"),
              ScriptValue::string("true,true,true"));

    ASSERT_TRUE(core->setFallbackProxyType<Widget>());
    EXPECT_FALSE(core->setFallbackProxyType("unregistered"));
    // A second Gadget is used, since the first already had its script object before the fallback
    // was set.
    Gadget* later = new Gadget();
    expose(later, "later");
    EXPECT_EQ(eval("later.kind()"), ScriptValue::integer(1));
    EXPECT_FALSE((core->registerProxyClass<Widget>("Widget", kWidgetFunctions))) << "registered once only";

    for (Ref* r : std::initializer_list<Ref*>{widget, panel, gadget, later})
        r->release();
}

TEST_F(ScriptProxyTest, DestroyedEngineObjectLeavesAnUnlinkedScriptObject) {
    Widget* widget = new Widget();
    expose(widget, "old");
    // Rooted, so that the script object outlives the engine object and can still be asked for its
    // link.
    JS::RootedObject proxy(cx);
    ASSERT_TRUE(core->getOrCreateProxy(widget, &proxy));
    eval("old.mark = 1;");
    widget->release();

    EXPECT_EQ(core->getProxiedObject(proxy), nullptr);
    EXPECT_EQ(eval("try { old.hit(); 'called' } catch (e) { e.message }"),
              ScriptValue::string("the engine object is gone"));

    // A new object, even one at the same address, gets a fresh script object.
    Widget* fresh = new Widget();
    expose(fresh, "fresh");
    EXPECT_EQ(eval("[fresh === old, fresh.mark === undefined, fresh.hit()].join()"),
              ScriptValue::string("false,true,1"));
    fresh->release();
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptProxyTest, CleanupUnlinksEveryEngineObject) {
    Widget* widget = new Widget();
    expose(widget, "w");
    ASSERT_TRUE(widget->_scriptObjectLinked);
    // Cleaning up clears the flag in the engine object too, while the object itself lives on.
    core->cleanup();
    EXPECT_FALSE(widget->_scriptObjectLinked);
    EXPECT_FALSE(core->hasProxy(widget));

    ASSERT_TRUE(core->start());
    {
        // The block ends this root before removeScriptEngine() destroys the context it belongs to.
        JS::RootedObject proxy(core->getGlobalContext());
        EXPECT_TRUE(core->getOrCreateProxy(widget, &proxy)) << "a new script object after a restart";
    }
    // Destroyed after the host itself is gone: nothing left to tell.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    EXPECT_FALSE(widget->_scriptObjectLinked);
    widget->release();
}

TEST(ScriptProxyInstall, NeedsTheHostInstalledAsScriptEngine) {
    // Without the manager relaying destructions, a dead object's address could meet its old script object.
    ScriptingCore* core = ScriptingCore::getInstance();
    ASSERT_TRUE(core->start());
    Widget* widget = new Widget();
    {
        JS::RootedObject proxy(core->getGlobalContext());
        EXPECT_FALSE(core->getOrCreateProxy(widget, &proxy));
    }
    EXPECT_FALSE(widget->_scriptObjectLinked);
    widget->release();
    // Deleted by hand, since no manager was given the host to remove.
    delete core;
}

} // namespace
