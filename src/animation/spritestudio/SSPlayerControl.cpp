/*
 * Keeps a lazily made SpriteStudio player in step with a cocos2d node: update passes it the node's
 * world matrix and displayed opacity before advancing it, and draw queues a command whose callback
 * paints the parts later.
 */
#include "animation/spritestudio/SSPlayerControl.h"

#include "animation/spritestudio/AnimePlayer.h"
#include "renderer/GLProgram.h"
#include "renderer/Renderer.h"

namespace ss {

SSPlayerControl::SSPlayerControl() = default;
SSPlayerControl::~SSPlayerControl() = default;

SSPlayerControl* SSPlayerControl::create() {
    auto* node = new (std::nothrow) SSPlayerControl();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool SSPlayerControl::init() { return cocos2d::Sprite::init(); }

AnimePlayer* SSPlayerControl::getAnimePlayer() {
    if (!_player) _player = std::make_unique<AnimePlayer>(ResourceManager::getInstance(), this);
    return _player.get();
}

void SSPlayerControl::setPosition(float x, float y) {
    cocos2d::Sprite::setPosition(x, y);
    const cocos2d::Vec2 position(x, y);
    // The base position has to be set first, because update reads the world transform made from
    // it; an unchanged position skips the extra pass.
    if (position != _lastPosition) update(0);
    _lastPosition = position;
}

void SSPlayerControl::setPosition(const cocos2d::Vec2& position) { setPosition(position.x, position.y); }

void SSPlayerControl::update(float dt) {
    AnimePlayer* player = getAnimePlayer();
    player->setParentMatrix(getNodeToWorldTransform());
    player->setRootOpacity(getDisplayedOpacity());
    player->update(dt);
}

void SSPlayerControl::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) {
    _customCommand.init(getGlobalZOrder(), transform, flags);
    // The callback runs when the renderer works through its queue, after draw has returned, so it
    // holds copies of the arguments.
    _customCommand.func = [this, renderer, transform, flags] { onDraw(renderer, transform, flags); };
    renderer->addCommand(&_customCommand);
}

void SSPlayerControl::onDraw(cocos2d::Renderer*, const cocos2d::Mat4&, uint32_t) {
    AnimePlayer* player = getAnimePlayer();
    // Set again because an ancestor may have moved since the last update.
    player->setParentMatrix(getNodeToWorldTransform());
    if (cocos2d::GLProgram* program = getGLProgram()) program->use();
    player->draw();
}

} // namespace ss
