/*
 * Runs two kinds of effect on a player: a chain of shader filters and a list of image overlays
 * that fade. The chain is built when setShader first needs it. Removal is delayed in both cases:
 * removeShader fades the intensity to zero and attaches a step that queues the shader, and
 * removeFinishedShaders later takes queued shaders out of the chain. Likewise,
 * removeExecActionSprite only starts the fades, and removeFadedOverlay drops an overlay once it is
 * invisible and its timer is at rest. removeFilterChain skips the fades and takes the whole chain
 * down at once.
 */
#include <cmath>
#include <typeinfo>

#include "animation/Player.h"
#include "animation/PlayerSprite.h"
#include "animation/SSPlayer.h"
#include "effects/RenderTextureCtrl.h"
#include "timing/Function.h"

namespace rimo {

namespace {

// The step attached to the end of a shader's fade-out: it queues the shader for removal.
struct RemovalStep {
    // Both pointers are plain and keep nothing alive, so the list and the shader must outlast the
    // step.
    cocos2d::__Array* queue;
    Shader* shader;
    void operator()() const {
        // A shader is queued once, however often the step runs.
        if (!queue->containsObject(shader)) queue->addObject(shader);
    }
};

// Drops a pending removal from the shader's fade and from the queue.
void detachRemoval(Shader* shader, cocos2d::__Array* queue) {
    queue->removeObject(shader);
    ShaderValue* value = shader->getValue();
    cocos2d::__Array* steps = value ? value->getEndFuncList() : nullptr;
    // Walks backwards so that a removal does not shift the steps still to be visited; without a
    // list it starts at -1 and does nothing.
    for (ssize_t i = steps ? steps->count() - 1 : -1; i >= 0; --i) {
        auto* holder = dynamic_cast<Function<std::function<void()>>*>(steps->getObjectAtIndex(i));
        // The step is known by the type stored in the std::function. Wrapped in a lambda, a
        // RemovalStep would no longer be found here.
        if (holder && holder->getFunc().target_type() == typeid(RemovalStep)) steps->removeObjectAtIndex(i);
    }
}

} // namespace

// ---------------------------------------------------------------- filter chain

RenderTextureCtrl* Player::getRenderTexture() const {
    return static_cast<RenderTextureCtrl*>(_renderTexture.get());
}

void Player::setRenderTexture(RenderTextureCtrl* renderTexture) {
    _renderTexture.set(renderTexture);
}

Shader* Player::setShader(int kind, float value, float seconds) {
    cocos2d::Node* node = getNodePlayer();
    if (!node || kind < 0 || kind >= Shader::kKindCount) return nullptr;
    RenderTextureCtrl* chain = getRenderTexture();
    if (!chain) {
        chain = RenderTextureCtrl::create(node, getRenderTextureSize(), 0);
        if (!chain) return nullptr;
        addChild(chain);
        setRenderTexture(chain);
    }
    auto shaderKind = static_cast<Shader::ShaderKind>(kind);
    Shader* shader = chain->getShader(shaderKind);
    if (!shader) shader = chain->addShader(shaderKind, value, 0.0f);
    if (!shader) return nullptr;
    // The shader may still be fading out from removeShader. If its step stayed attached, the end
    // of the new fade would queue it and removeFinishedShaders would take away a filter that was
    // just asked for.
    detachRemoval(shader, getRemoveShaderList());
    shader->setIntensity(value, seconds);
    if (shader->getIgnored()) shader->setIgnored(false);
    return shader;
}

// Does not touch the chain itself; the shader stays in it until its step has run and
// removeFinishedShaders is called.
void Player::removeShader(int kind, float seconds) {
    Shader* shader = getShader(kind);
    if (!shader) return;
    shader->setIntensity(0.0f, seconds);
    // Attached once: the timer keeps one step of a kind.
    if (ShaderValue* value = shader->getValue()) value->setEndFunc(RemovalStep{getRemoveShaderList(), shader});
}

void Player::removeAllShader() {
    for (int kind = 0; kind < Shader::kKindCount; ++kind)
        removeShader(kind, 0.0f);
}

Shader* Player::getShader(int kind) const {
    RenderTextureCtrl* chain = getRenderTexture();
    if (!chain || kind < 0 || kind >= Shader::kKindCount) return nullptr;
    return chain->getShader(static_cast<Shader::ShaderKind>(kind));
}

void Player::removeFilterChain() {
    if (RenderTextureCtrl* chain = getRenderTexture()) {
        chain->removeShaderAll();
        if (RenderTexture* first = chain->getFirstRenderTexture()) first->removeFromParent();
        chain->removeFromParent();
        // Cleared after the last use of the chain, so that the next setShader builds a new one.
        setRenderTexture(nullptr);
    }
    // Entries still queued refer to shaders of the chain just taken down.
    if (cocos2d::__Array* queue = getRemoveShaderList()) queue->removeAllObjects();
}

void Player::removeFinishedShaders() {
    cocos2d::__Array* queue = getRemoveShaderList();
    RenderTextureCtrl* chain = getRenderTexture();
    // A removal step may queue another shader: repeat while the queue has any.
    for (int rounds = 0; queue->count() > 0 && rounds < Shader::kKindCount; ++rounds) {
        cocos2d::__Array* finished = cocos2d::__Array::createWithArray(queue);
        // Emptied before the removals, so a shader queued during them is left for the next round
        // instead of being wiped. The number of rounds is capped at the number of kinds.
        queue->removeAllObjects();
        for (ssize_t i = 0; chain && i < finished->count(); ++i)
            chain->removeShader(static_cast<Shader*>(finished->getObjectAtIndex(i))->getKind());
    }
    // Drops whatever the cap left over, so the queue is empty on return.
    queue->removeAllObjects();
}

void Player::updateFilterChain(float dt) {
    RenderTextureCtrl* chain = getRenderTexture();
    if (!chain || !_basePlayer) return;
    float x = 0.0f, y = 0.0f;
    if (auto* ssPlayer = dynamic_cast<SSPlayer*>(getNodePlayer())) {
        // The SpriteStudio drawing is placed by its own rectangle (x, y, w, h).
        const cocos2d::Rect r = ssPlayer->getAnimationRect();
        x = r.size.width - r.origin.x;
        y = 2.0f * r.size.height - r.origin.y;
    } else {
        cocos2d::Size c = chain->getContentSize();
        cocos2d::Size p = getContentSize();
        cocos2d::Vec2 anchor = _basePlayer->getPlayerAnchorPoint();
        // Centres the player's content in the chain's and adds the anchor, cut to whole units.
        // Widths 201 and 100 with anchor 0.5 give 50.5 + 50 = 100.5, so x is 100.
        x = std::trunc((c.width - p.width) * 0.5f + anchor.x * p.width);
        y = std::trunc((c.height - p.height) * 0.5f + anchor.y * p.height);
    }
    cocos2d::Mat4 view;
    cocos2d::Mat4::createTranslation(x, y, 0.0f, &view);
    chain->update(dt, &view, nullptr);
}

// ---------------------------------------------------------------- image overlays

void Player::setExecActionSprite(int imageId, int opacity, float seconds) {
    cocos2d::__Array* overlays = getExecActionSpriteList();
    // One overlay per image. An overlay that is still fading out also counts, so the same image is
    // refused until removeFadedOverlay has dropped it.
    for (ssize_t i = 0; i < overlays->count(); ++i)
        if (static_cast<PlayerSprite*>(overlays->getObjectAtIndex(i))->getImageId() == imageId) return;
    PlayerSprite* overlay = PlayerSprite::create(imageId, opacity, seconds);
    if (!overlay) return;
    overlays->addObject(overlay);
    getOriginNode()->addChild(overlay);
}

void Player::removeExecActionSprite(float seconds) {
    cocos2d::__Array* overlays = getExecActionSpriteList();
    for (ssize_t i = 0; i < overlays->count(); ++i)
        static_cast<PlayerSprite*>(overlays->getObjectAtIndex(i))->fadeOut(seconds);
}

// Removes at most one overlay per call and returns at once, as the removal shifts the later
// entries; several finished overlays need several calls.
void Player::removeFadedOverlay() {
    cocos2d::__Array* overlays = getExecActionSpriteList();
    for (ssize_t i = 0; i < overlays->count(); ++i) {
        auto* overlay = static_cast<PlayerSprite*>(overlays->getObjectAtIndex(i));
        PlayerSprite::OpacityTimer* timer = overlay->getOpacityTimer();
        EventTimer::EnumState state = timer ? timer->getState() : EventTimer::kStateIdle;
        // Opacity alone is not enough: an overlay that has just begun to fade in is at 0 too. A
        // missing timer counts as idle.
        bool still = state == EventTimer::kStateIdle || state == EventTimer::kStateEnd;
        if (still && overlay->getOpacity() == 0) {
            overlay->removeFromParent();
            overlays->removeObjectAtIndex(i);
            return;
        }
    }
}

} // namespace rimo
