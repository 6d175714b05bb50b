// The node that shows a SpriteStudio animation in the scene graph: a sprite that owns the animation's
// player, steps it in update (following the node's world transform and displayed opacity) and draws it
// from a custom render command at the node's place in the render queue.
#pragma once

#include <memory>

#include "2d/Sprite.h"
#include "renderer/CustomCommand.h"

namespace ss {

class AnimePlayer;

class SSPlayerControl : public cocos2d::Sprite {
public:
    static SSPlayerControl* create();

    bool init() override;
    // The player, made on first use with the shared resource manager and this node as its host.
    AnimePlayer* getAnimePlayer();

    // Moving the node updates the parts at once (through the virtual update with 0 seconds).
    void setPosition(float x, float y) override;
    void setPosition(const cocos2d::Vec2& position) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    void update(float dt) override;

protected:
    SSPlayerControl();
    ~SSPlayerControl() override;

    virtual void onDraw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags);

    std::unique_ptr<AnimePlayer> _player;
    cocos2d::CustomCommand _customCommand;
    cocos2d::Vec2 _lastPosition;
};

} // namespace ss
