// What a scene change lets go of: after each change between the sample's title and stage, every node of the
// ended scene and every pass and shader of its layers' render-texture chains has been destroyed. (Owners
// that hold each other, a pass and its shader say, would keep a set of 640x360 textures alive per change.)
// Objects are watched through the engine's destruction notice for objects that have a script object, so
// the test holds none of them itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "app/GameManager.h"
#include "base/ScriptEngineManager.h"
#include "effects/RenderTextureCtrl.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PlayHarness.h"

namespace {

constexpr int kStage = 1;
constexpr int kTitle = 2;

class DestructionWatch : public cocos2d::ScriptEngineProtocol {
public:
    explicit DestructionWatch(std::unordered_set<cocos2d::Ref*>& destroyed) : _destroyed(destroyed) {}
    void removeScriptObjectByObject(cocos2d::Ref* object) override { _destroyed.insert(object); }
    bool executeString(const char*) override { return false; }
    bool executeScriptFile(const char*) override { return false; }

private:
    std::unordered_set<cocos2d::Ref*>& _destroyed;
};

// Marks every node under root, and the chains of the scene layers among them, to be watched.
void watch(cocos2d::Node* root, std::vector<cocos2d::Ref*>& watched) {
    auto mark = [&](cocos2d::Ref* ref) {
        ref->_scriptObjectLinked = true;
        watched.push_back(ref);
    };
    mark(root);
    if (auto* layer = dynamic_cast<rimo::SceneLayer*>(root)) {
        if (rimo::RenderTextureCtrl* chain = layer->getRenderTexture()) {
            mark(chain);
            for (cocos2d::Ref* pass : *chain->getRenderTextureList()) mark(pass);
            if (chain->getTileRenderTexture()) mark(chain->getTileRenderTexture());
            if (chain->getObjRenderTexture()) mark(chain->getObjRenderTexture());
            if (rimo::Shader* shader = chain->getObjRenderTexture() ? chain->getObjRenderTexture()->getShader() : nullptr)
                mark(shader);
            for (cocos2d::Ref* shader : *chain->getShaderList()) mark(shader);
        }
    }
    for (cocos2d::Node* child : root->getChildren()) watch(child, watched);
}

} // namespace

TEST(SceneChangeMemory, NothingOfAnEndedSceneOutlivesTheChange) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play.start(kTitle)) << play.error();
    ASSERT_EQ(cocos2d::ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
    std::unordered_set<cocos2d::Ref*> destroyed;
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(new DestructionWatch(destroyed));
    GameManager* manager = GameManager::getInstance();
    play.step(2);
    for (int change = 0; change < 20; ++change) {
        SCOPED_TRACE("change " + std::to_string(change));
        std::vector<cocos2d::Ref*> watched;
        watch(play.scene(), watched);
        ASSERT_GT(watched.size(), 10u);
        destroyed.clear();
        manager->endCurrentScene();
        ASSERT_TRUE(manager->createAndStartScene(change % 2 == 0 ? kStage : kTitle, false));
        play.step(2);
        std::vector<std::string> kept;
        for (cocos2d::Ref* ref : watched) {
            if (destroyed.count(ref)) continue;
            ref->_scriptObjectLinked = false;
            kept.emplace_back(typeid(*ref).name());
        }
        EXPECT_TRUE(kept.empty()) << kept.size() << " of " << watched.size() << " objects outlive their scene, "
                                  << "the first a " << (kept.empty() ? "" : kept[0]);
    }
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
}
