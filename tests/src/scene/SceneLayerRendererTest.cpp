// The scene layer's render-texture chain, headless: what a frame's capture leaves shown and hidden, the
// capture order of objects, and the physics parts an object carries into it.
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "SceneFixture.h"
#include "base/RefPtr.h"
#include "collision/PhysicsBase.h"
#include "data/JsonReader.h"
#include "data/project/PhysicsPartData.h"
#include "effects/RenderTextureCtrl.h"
#include "scene/SceneLayer.h"

using cocos2d::Node;
using rimo::SceneLayer;

namespace {

bool hidden(Node* node) {
    return node && !node->isVisible();
}

} // namespace

TEST_F(SceneFixture, ACapturedLayerShowsOnlyTheLastPassOfItsChain) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    SceneLayer* layer = scene->getSceneLayer(1);
    rimo::RenderTextureCtrl* chain = layer->getRenderTexture();
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->getLayer(), nullptr);
    play->step(1);

    // Everything the capture drew is hidden again: the layer, its tile maps, its objects' animation nodes
    // and the tile and object textures; the first pass shows, the layer's flag stays set.
    EXPECT_TRUE(hidden(layer));
    EXPECT_TRUE(layer->getIsVisible());
    for (cocos2d::Ref* map : *layer->getTileMapList())
        EXPECT_TRUE(hidden(static_cast<Node*>(map)));
    ASSERT_GT(layer->getObjectList()->count(), 0);
    for (cocos2d::Ref* item : *layer->getObjectList()) {
        auto* object = static_cast<rimo::Object*>(item);
        SCOPED_TRACE(object->getObjectData()->getName());
        // The sign is its label alone: it has no animation node.
        if (object->getObjectData()->getAnimationId() < 0) {
            EXPECT_EQ(object->getPlayer(), nullptr);
            continue;
        }
        ASSERT_NE(object->getPlayer(), nullptr);
        EXPECT_TRUE(hidden(object->getPlayer()));
        EXPECT_TRUE(object->isVisible());
    }
    EXPECT_TRUE(hidden(chain->getTileRenderTexture()));
    EXPECT_TRUE(hidden(chain->getObjRenderTexture()));
    // The lights' dark-mask pass (at intensity 0) follows the first pass and changes nothing: the layer is
    // drawn straight into the background's first pass, which shows it, and none of its own passes shows.
    // Drawn through its passes, the first feeds the dark-mask pass, which shows.
    ASSERT_NE(chain->getShader(rimo::Shader::ColorDarkMask), nullptr);
    rimo::RenderTextureCtrl* background = scene->getSceneBackground()->getRenderTexture();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(chain->getStraightHost(), background);
    EXPECT_TRUE(hidden(chain->getFirstRenderTexture()->getSprite()));
    EXPECT_TRUE(hidden(chain->getLastRenderTexture()->getSprite()));
    EXPECT_FALSE(hidden(background->getLastRenderTexture()->getSprite()));
    rimo::RenderTextureCtrl::setStraightDrawing(false);
    play->step(1);
    rimo::RenderTextureCtrl::setStraightDrawing(true);
    EXPECT_EQ(chain->getStraightHost(), nullptr);
    EXPECT_TRUE(hidden(chain->getFirstRenderTexture()->getSprite()));
    EXPECT_FALSE(hidden(chain->getLastRenderTexture()->getSprite()));
    // The sub layer holds nothing: its passes are hidden, not drawn. Once it holds a node it is captured.
    SceneLayer* sub = layer->getSubSceneLayer();
    ASSERT_NE(sub, nullptr);
    cocos2d::Sprite* subPass = sub->getRenderTexture()->getLastRenderTexture()->getSprite();
    EXPECT_TRUE(hidden(subPass));
    sub->addChild(Node::create());
    play->step(1);
    EXPECT_TRUE(hidden(sub));
    EXPECT_FALSE(hidden(subPass));

    // A filter pass takes over: the first pass feeds it and is hidden, the filter pass shows.
    ASSERT_NE(chain->addShader(rimo::Shader::ColorGray, 1.0f, 0.0f), nullptr);
    play->step(1);
    EXPECT_TRUE(hidden(chain->getFirstRenderTexture()->getSprite()));
    EXPECT_FALSE(hidden(chain->getLastRenderTexture()->getSprite()));

    // While the scene waits, the layer's filter time stands still; it runs on afterwards.
    rimo::Shader* grey = chain->getShader(rimo::Shader::ColorGray);
    scene->setWaitDuration300(-1);
    play->step(2);
    EXPECT_FALSE(grey->isRunning());
    const float time = grey->getTime();
    play->step(1);
    EXPECT_EQ(grey->getTime(), time);
    scene->setWaitDuration300(0);
    play->step(2);
    EXPECT_TRUE(grey->isRunning());
    EXPECT_GT(grey->getTime(), time);
}

// Without a GL context nothing is drawn: the capture hides what it would have drawn, and leaves the objects'
// transforms alone (showing a node marks its transform, which would send every object's areas to be worked
// out again the next frame).
TEST_F(SceneFixture, AHeadlessCaptureHidesTheAnimationNodesAndMarksNoTransform) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    play->step(2);
    SceneLayer* layer = scene->getSceneLayer(1);
    std::vector<std::pair<Node*, std::uint64_t>> stamps;
    for (cocos2d::Ref* item : *layer->getObjectList()) {
        auto* object = static_cast<rimo::Object*>(item);
        if (!object->getPlayer()) continue;
        stamps.emplace_back(object, object->getTransformStamp());
        stamps.emplace_back(object->getPlayer(), object->getPlayer()->getTransformStamp());
    }
    ASSERT_FALSE(stamps.empty());
    scene->updateSceneRenderTextureList(1.0f / 60.0f, false);
    for (const auto& [node, stamp] : stamps) {
        EXPECT_EQ(node->getTransformStamp(), stamp);
        if (dynamic_cast<rimo::Object*>(node)) EXPECT_TRUE(node->isVisible());
        else EXPECT_TRUE(hidden(node));
    }
}

TEST(SceneLayerRenderer, ObjectsAreCapturedByLocalZOrderEqualOnesInTheirOrder) {
    const int orders[] = {3, 1, 2, 1, 0};
    cocos2d::RefPtr<cocos2d::__Array> list(cocos2d::__Array::create());
    for (int z : orders) {
        Node* node = Node::create();
        node->setLocalZOrder(z);
        list->addObject(node);
    }
    Node* firstOne = static_cast<Node*>(list->getObjectAtIndex(1));
    Node* secondOne = static_cast<Node*>(list->getObjectAtIndex(3));
    SceneLayer::sortObjectByLocalZOrder(list.get());
    const int sorted[] = {0, 1, 1, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<Node*>(list->getObjectAtIndex(i))->getLocalZOrder(), sorted[i]) << i;
    EXPECT_EQ(list->getObjectAtIndex(1), firstOne);
    EXPECT_EQ(list->getObjectAtIndex(2), secondOne);
    SceneLayer::sortObjectByLocalZOrder(nullptr);
}

TEST_F(SceneFixture, AnObjectsPhysicsPartsAreDrawnBehindOrInFrontOfItByPriority) {
    rimo::Scene* scene = startFixture("physics-stage");
    ASSERT_NE(scene, nullptr);
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    rimo::data::ObjectData* type = player->getObjectData();
    type->setPhysicsSettingFlag(true);
    type->setPriorityInPhysics(2);
    // Parts keyed 0 to 3 with priorities 3, 1, 2, 1: below 2 behind the object, the rest in front, each
    // list by priority with equal ones in the order made.
    const int priorities[] = {3, 1, 2, 1};
    std::list<rimo::data::JsonDocument> docs;
    auto* parts = cocos2d::__Dictionary::create();
    for (int key = 0; key < 4; ++key) {
        const std::string text =
            R"({"id": )" + std::to_string(key + 1) +
            R"(, "partType": 1, "layerIndex": 0, "name": "p", "priority": )" +
            std::to_string(priorities[key]) +
            R"(, "type": 0, "disk": {"coloring": false, "a": 255, "r": 0, "g": 0, "b": 0, "imageId": -1,
            "placementType": 0, "placementX": 0, "placementY": 0, "scaling": 1, "invisible": true, "x": 0,
            "y": 0, "width": 10, "height": 10, "rotation": 0, "density": 1, "mass": 1, "friction": 0.5,
            "repulsion": 0.2, "nonCollisionGroup": []}})";
        ASSERT_TRUE(rimo::data::JsonReader::parse(text, docs.emplace_back()));
        rimo::data::PhysicsPartData* part = rimo::data::PhysicsPartData::create(docs.back());
        ASSERT_NE(part, nullptr);
        parts->setObject(part, key);
    }
    type->setPhysicsPartList(parts);
    SceneLayer* layer = scene->getSceneLayer(player->getLayerId());
    layer->createPhysicsObjectWithObject(player);

    auto idsOf = [](cocos2d::__Array* list) {
        std::vector<int> ids;
        for (cocos2d::Ref* item : *list) {
            auto* part = static_cast<rimo::PhysicsBase*>(item);
            EXPECT_FALSE(part->isVisible());
            ids.push_back(part->getScenePartsId());
        }
        return ids;
    };
    EXPECT_EQ(idsOf(player->getDrawBackPhysicsPartsList()), (std::vector<int>{2, 4}));
    EXPECT_EQ(idsOf(player->getDrawFrontPhysicsPartsList()), (std::vector<int>{3, 1}));
    play->step(1);
    // Drawn with the object and hidden again.
    EXPECT_EQ(idsOf(player->getDrawFrontPhysicsPartsList()).size(), 2u);

    player->removeAllPhysicsParts();
    EXPECT_EQ(player->getDrawBackPhysicsPartsList()->count(), 0);
    EXPECT_EQ(player->getDrawFrontPhysicsPartsList()->count(), 0);
}
