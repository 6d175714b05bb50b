// Rimo.portals and Rimo.sceneInstances in the running sample game: portals with their two ends as the
// project has them, a portal missing an end, and the current scene's layers as the engine's script objects.
#include <gtest/gtest.h>

#include "data/project/ProjectData.h"
#include "data/project/TransitionPortalData.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "script/ScriptNatives.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

// Starts the sample game, runs script expressions in it and holds the answers against the engine's
// own objects. Most checks are rows of a script call and its expected value, run in order, so a
// row can use what an earlier one assigned. Script globals such as "p", "s" and "layer" outlive
// the eval that declares them and carry state from one block of rows to the next. Tests also
// change project data or start another scene midway, so checks on the first state have to come
// before that.
class RimoPortalsTest : public ScriptPlayFixture {
protected:
    // The base set-up runs first, then the game starts, so each test body finds a running scene
    // and can call eval at once. The scene begun here is the one with id 1, as the sceneId rows
    // show.
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        start();
    }
};

TEST_F(RimoPortalsTest, PortalsAndTheirEnds) {
    const ScriptValue typeError = ScriptValue::string("TypeError");
    // Declared in an eval of its own so that "p" is a global: the get(2.8) row assigns it and the
    // rows after it read its ends.
    eval("var p;");
    // An id with a fraction is truncated, so 2.8 finds portal 2. "movable" is a number and not a
    // boolean: end b joins as 0, yet "=== false" gives false, and end a is 1 but not "=== true".
    // Scripts should test it for truth, not for identity.
    expectCases({
        {"Rimo.portals.getIdList().join()", ScriptValue::string("1,2")},
        {"Rimo.portals.getIdByName('Door to Stage 2')", ScriptValue::integer(2)},
        {"Rimo.portals.getIdByName('door to stage 2')", ScriptValue::integer(-1)},
        {"Rimo.portals.getIdByName()", typeError},
        {"Rimo.portals.get(9)", ScriptValue::null()},
        {"Rimo.portals.get('2')", typeError},
        {"(p = Rimo.portals.get(2.8), [p.id, p.name, p.portalId, Object.keys(p).join('/')].join())",
         ScriptValue::string("2,Door to Stage 2,2,id/name/a/b/portalId")},
        {"[p.a.sceneId, p.a.x, p.a.y, p.a.width, p.a.height, p.a.movable, p.a.portalId].join()",
         ScriptValue::string("1,1184,256,32,64,1,2")},
        {"[p.b.sceneId, p.b.x, p.b.movable, p.b.movable === false, p.a.movable === true].join()",
         ScriptValue::string("3,96,0,false,false")},
        {"Rimo.portals.portal === p", ScriptValue::boolean(true)},
    });

    // A portal that lost an end answers null instead of reading past its list.
    GameManager::getInstance()->getProjectData()->getTransitionPortalData(1)->getAreaSettingList()->removeLastObject();
    // The two portals are cut in different lists, portal 1 in its areas and portal 2 in its
    // movable flags, so a shortage in either list has to give null. Portal 2 was read whole above,
    // which shows that get consults the project data again on each call.
    GameManager::getInstance()->getProjectData()->getTransitionPortalData(2)->getMovableList()->removeLastObject();
    // The id list still counts both portals, so a listed id is no promise that get answers an
    // object.
    expectCases({
        {"Rimo.portals.get(1)", ScriptValue::null()},
        {"Rimo.portals.get(2)", ScriptValue::null()},
        {"Rimo.portals.getIdList().length", ScriptValue::integer(2)},
    });
}

TEST_F(RimoPortalsTest, TheCurrentSceneAndItsLayers) {
    rimo::Scene* scene = play.scene();
    // Stays -1 if the scene has no menu layer, which the ASSERT_GT below turns into a failure.
    // With several menu layers, the last one visited is used.
    int menuLayer = -1;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getMenuLayerList(), element) {
        menuLayer = static_cast<rimo::SceneLayer*>(element->getObject())->getLayerId();
    }
    const ScriptValue typeError = ScriptValue::string("TypeError");
    eval("var s;");
    // Layer indexes start at 0 and this scene has two, so 2 and -1 both answer null. Asking twice
    // for an index gives the identical script object, so scripts may compare layers with "===".
    // Unlike the portal's get, the index refuses a fraction: 1.5 is a TypeError and not layer 1.
    expectCases({
        {"(s = Rimo.sceneInstances.getCurrent(), [s.sceneId, Object.keys(s).join()].join())",
         ScriptValue::string("1,sceneId")},
        {"s.getLayerByIndex(0) !== null && s.getLayerByIndex(0) === s.getLayerByIndex(0)", ScriptValue::boolean(true)},
        {"s.getLayerByIndex(0) === s.getLayerByIndex(1)", ScriptValue::boolean(false)},
        {"s.getLayerByIndex(2)", ScriptValue::null()},
        {"s.getLayerByIndex(-1)", ScriptValue::null()},
        {"s.getLayerByIndex(1.5)", typeError},
        {"s.getLayerByIndex()", typeError},
        {"s.getMenuLayerById(12345)", ScriptValue::null()},
        {"s.getMenuLayerById('1')", typeError},
    });
    ASSERT_GT(menuLayer, 0);
    EXPECT_EQ(attempt("s.getMenuLayerById(" + std::to_string(menuLayer) + ") !== null"), ScriptValue::boolean(true));
    // the layer objects stand for the scene's own layers
    JS::RootedValue value(core->getGlobalContext());
    // The result lands in a rooted value, which keeps the script object alive and its pointer
    // current if the garbage collector runs. The isObject check has to precede toObject, which is
    // valid on objects only.
    ASSERT_TRUE(core->evalString("s.getLayerByIndex(1)", &value));
    ASSERT_TRUE(value.isObject());
    JS::RootedObject object(core->getGlobalContext(), &value.toObject());
    // Script index 1 is the scene's layer 2: the script counts from 0, getSceneLayer from 1.
    EXPECT_EQ(core->getProxiedObject(object), scene->getSceneLayer(2));

    // an old child answers for the scene that is current now
    ASSERT_TRUE(play.start(3)) << play.error();
    // "s" keeps the sceneId 1 it was made with, but its layer lookup follows the running scene:
    // index 1 was a layer before and is null now. Only a new getCurrent gives the id 3.
    EXPECT_EQ(attempt("s.sceneId"), ScriptValue::integer(1));
    EXPECT_EQ(attempt("s.getLayerByIndex(1)"), ScriptValue::null());
    EXPECT_EQ(attempt("Rimo.sceneInstances.getCurrent().sceneId"), ScriptValue::integer(3));
}

TEST_F(RimoPortalsTest, LayersHaveTheEnginesNodeFunctions) {
    rimo::Scene* scene = play.scene();
    rimo::SceneLayer* front = scene->getSceneLayer(1);
    ASSERT_NE(front, nullptr);
    // Kept because the rows below hide the layer; it is put back before the next scene starts.
    const bool shown = front->isVisible();
    int menuLayer = -1;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getMenuLayerList(), element) {
        menuLayer = static_cast<rimo::SceneLayer*>(element->getObject())->getLayerId();
    }
    eval("var s = Rimo.sceneInstances.getCurrent(), layer = s.getLayerByIndex(0), menu = s.getMenuLayerById(" +
         std::to_string(menuLayer) + ");");
    // The refused calls sit between the move to 3,4 and the row that reads 3,4 again, so a partly
    // applied position would show. 1e39 is a finite double but above the largest float, about
    // 3.4e38.
    expectCases({
        {"[typeof layer.setVisible, typeof layer.isVisible, typeof layer.setPosition, typeof layer.getPosition,"
         " typeof menu.setVisible].join()",
         ScriptValue::string("function,function,function,function,function")},
        {"(layer.setVisible(true), layer.isVisible())", ScriptValue::boolean(true)},
        {"(layer.setVisible(false), layer.isVisible())", ScriptValue::boolean(false)},
        {"(layer.setPosition(10, -20.5), [layer.getPosition().x, layer.getPosition().y].join())",
         ScriptValue::string("10,-20.5")},
        {"(layer.setPosition({x: 3, y: 4}), [layer.getPosition().x, layer.getPosition().y].join())",
         ScriptValue::string("3,4")},
        {"(function(){ try { layer.setPosition('a'); return 'taken'; } catch (e) { return 'refused'; } })()",
         ScriptValue::string("refused")},
        {"(function(){ try { layer.setPosition(NaN, 1); return 'taken'; } catch (e) { return 'refused'; } })()",
         ScriptValue::string("refused")},
        // beyond what the node's float position holds: it would be infinite there
        {"(function(){ try { layer.setPosition(1e39, 1); return 'taken'; } catch (e) { return 'refused'; } })()",
         ScriptValue::string("refused")},
        {"(function(){ try { layer.setPosition({x: 0, y: -1e300}); return 'taken'; } catch (e) { return 'refused'; } })()",
         ScriptValue::string("refused")},
        {"[layer.getPosition().x, layer.getPosition().y].join()", ScriptValue::string("3,4")},
    });
    // they work on the scene's own layer
    EXPECT_FALSE(front->isVisible());
    EXPECT_EQ(front->getPosition(), cocos2d::Vec2(3, 4));

    // scale, rotation, opacity, order, children and size, under the engine's names
    eval("function refuses(set) { try { set(); return 'taken'; } catch (e) { return 'refused'; } }");
    // getScale answers the x scale when the two differ: after setScale(1.5, 0.5) it gives 1.5.
    // Opacity drops its fraction, 128.7 becoming 128. String() makes the comparison independent of
    // whether a number comes back as an integer or a double.
    expectCases({
        {"typeof menu.setScale + typeof menu.getContentSize", ScriptValue::string("functionfunction")},
        {"(layer.setScale(2), [layer.getScale(), layer.getScaleX(), layer.getScaleY()].join())",
         ScriptValue::string("2,2,2")},
        {"(layer.setScale(1.5, 0.5), [layer.getScale(), layer.getScaleX(), layer.getScaleY()].join())",
         ScriptValue::string("1.5,1.5,0.5")},
        {"(layer.setScaleX(3), layer.setScaleY(-1), [layer.getScaleX(), layer.getScaleY()].join())",
         ScriptValue::string("3,-1")},
        {"(layer.setRotation(45), String(layer.getRotation()))", ScriptValue::string("45")},
        {"(layer.setOpacity(128.7), String(layer.getOpacity()))", ScriptValue::string("128")},
        {"(layer.setLocalZOrder(-7), String(layer.getLocalZOrder()))", ScriptValue::string("-7")},
        {"(layer.setContentSize(100, 50.5), [layer.getContentSize().width, layer.getContentSize().height].join())",
         ScriptValue::string("100,50.5")},
        {"(layer.setContentSize({width: 3, height: 4}), [layer.getContentSize().width, "
         "layer.getContentSize().height].join())",
         ScriptValue::string("3,4")},
        {"String(layer.getChildrenCount())", ScriptValue::string(std::to_string(front->getChildrenCount()))},
    });
    // hostile values are refused and change nothing
    const std::string hostile = "[NaN, Infinity, -Infinity, 1e39, -1e300, 'a', '2', {}, [], undefined]";
    // Ten values give ten refusals for each setter. The text '2' is among them, so a numeric
    // string is not converted.
    for (const char* set : {"setScale", "setScaleX", "setScaleY", "setRotation", "setOpacity", "setLocalZOrder"}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(attempt(hostile + ".map(v => refuses(() => layer." + set + "(v))).join()"),
                  ScriptValue::string("refused,refused,refused,refused,refused,refused,refused,refused,refused,"
                                      "refused"));
    }
    // These values are finite numbers, or objects, outside what the property takes: opacity ends
    // at 255, the order at the 32-bit limits 2147483647 and -2147483648, and a size may not be
    // negative. In setScale(2, NaN) the first argument is good, so x must still not become 2.
    expectCases({
        {"[256, -1, 1e10].map(v => refuses(() => layer.setOpacity(v))).join()",
         ScriptValue::string("refused,refused,refused")},
        {"[2147483648, -2147483649].map(v => refuses(() => layer.setLocalZOrder(v))).join()",
         ScriptValue::string("refused,refused")},
        {"[[NaN, 1], [1, 1e39], [-1, 2], [2, -0.5]].map(v => refuses(() => layer.setContentSize(v[0], v[1])))"
         ".join()",
         ScriptValue::string("refused,refused,refused,refused")},
        {"[{width: 'a', height: 1}, {width: 1}, 5, null].map(v => refuses(() => layer.setContentSize(v))).join()",
         ScriptValue::string("refused,refused,refused,refused")},
        {"refuses(() => layer.setScale(2, NaN))", ScriptValue::string("refused")},
    });
    // Read from the node itself, these are the last accepted values, x scale 3 included, so none
    // of the refused calls left a trace.
    EXPECT_EQ(front->getScaleX(), 3.0f);
    EXPECT_EQ(front->getScaleY(), -1.0f);
    EXPECT_EQ(front->getRotation(), 45.0f);
    EXPECT_EQ(front->getOpacity(), 128);
    EXPECT_EQ(front->getLocalZOrder(), -7);
    EXPECT_EQ(front->getContentSize(), cocos2d::Size(3, 4));
    // a layer's scale reaches the layer drawn with it
    ASSERT_TRUE(front->getSubSceneLayer());
    EXPECT_EQ(attempt("(layer.setScale(0.25), String(layer.getScale()))"), ScriptValue::string("0.25"));
    // 0.25, 1.5 and -2 are exact in a float, so plain equality holds here and in the script's
    // text.
    EXPECT_EQ(front->getSubSceneLayer()->getScaleY(), 0.25f);
    EXPECT_EQ(attempt("(layer.setScaleX(1.5), layer.setScaleY(-2), [layer.getScaleX(), layer.getScaleY()].join())"),
              ScriptValue::string("1.5,-2"));
    EXPECT_EQ(front->getSubSceneLayer()->getScaleX(), 1.5f);
    EXPECT_EQ(front->getSubSceneLayer()->getScaleY(), -2.0f);
    // The other direction: the engine changes the node and the script reads it, so the script
    // object holds no copy of the flag.
    front->setVisible(true);
    EXPECT_EQ(attempt("layer.isVisible()"), ScriptValue::boolean(true));
    front->setVisible(shown);

    // a layer that is gone stands for nothing: its functions refuse, the game goes on
    ASSERT_TRUE(play.start(3)) << play.error();
    // "layer" still names the script object, but its node went with the replaced scene, so the
    // call throws and the catch answers. "front" points to that same node and must not be used
    // after the start.
    EXPECT_EQ(attempt("(function(){ try { layer.isVisible(); return 'answered'; } catch (e) { return 'refused'; } })()"),
              ScriptValue::string("refused"));
}

} // namespace
