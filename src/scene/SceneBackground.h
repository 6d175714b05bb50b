// What lies behind every layer of a scene: a plate of the scene's background colour over the whole scene
// and, when the scene sets one, its background image, placed centred, stretched, tiled or scaled to cover,
// animated when it is a GIF and scrolling endlessly when the scene gives it a speed (then four sprites in
// a 2 x 2 block). It is drawn through a render-texture chain of its own, so filter effects can be put on it,
// and it carries overlay pictures (SceneSprite) faded in over it and out again.
//
// Positions are engine coordinates (y up) in the background's space; times are seconds.
#pragma once

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "base/RefPtr.h"
#include "animation/GifAnimation.h"
#include "base/Array.h"
#include "data/Record.h"
#include "data/project/SceneData.h"
#include "effects/RenderTextureCtrl.h"
#include "effects/Shader.h"
#include "timing/EventTimer.h"

namespace cocos2d {
class Layer;
class Texture2D;
}

namespace rimo {

class Scene;

// A background sprite that keeps its position to fractions of a pixel and draws at whole pixels.
class SceneBackgroundSprite : public cocos2d::Sprite {
public:
    // Null when the engine refuses the texture.
    static SceneBackgroundSprite* createWithTexture(cocos2d::Texture2D* texture);

    // Stores the position and hands the node the position truncated towards zero.
    void setPosition(const cocos2d::Vec2& position) override;
    void setPosition(float x, float y) override;
    const cocos2d::Vec2& getPosition() const override { return _realPosition; }
    virtual const cocos2d::Vec2& getRealPosition() const { return _realPosition; }
    virtual void setRealPosition(const cocos2d::Vec2& position) { _realPosition = position; }

protected:
    SceneBackgroundSprite() = default;
    cocos2d::Vec2 _realPosition;
};

// An overlay picture faded linearly from its opacity to a target.
class SceneSprite : public cocos2d::Sprite {
public:
    // An integer opacity moving linearly from its start to its target.
    class OpacityTimer : public EventTimer {
    public:
        static OpacityTimer* create();
        bool init() override;
        void setValue(int target, float seconds);
        int getValue() const { return _value; }
        int getTarget() const { return _target; }

    protected:
        OpacityTimer() = default;
        int _value = 0;
        int _target = 0;
        int _start = 0;
        int _previous = 0;
    };

    // Null when the picture of the project image can't be loaded.
    static SceneSprite* create(int imageId, int opacity, float seconds);

    virtual bool init(int imageId, int opacity, float seconds);
    void update(float dt) override;
    // Whether the fade has ended at opacity 0.
    bool isFadedOut() const;

    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(OpacityTimer*, opacityTimer, OpacityTimer)

protected:
    SceneSprite() = default;
};

class SceneBackground : public cocos2d::Node {
public:
    // How the image is placed.
    enum EnumPlacement : int {
        kPlacementCenter = 0,
        kPlacementStretch = 1,
        kPlacementTile = 2,
        kPlacementCover = 3,
    };
    // The colour plate's name among the children.
    static constexpr const char* kColorPlateName = "bgcolor";

    // Null when init fails.
    static SceneBackground* create(Scene* scene);
    ~SceneBackground() override;

    // The tile shader of a tiled image.
    RIMO_PROPERTY(Shader*, shader, Shader)
    // False for a null scene or a GIF background that can't be opened.
    virtual bool init(Scene* scene);
    RIMO_PROPERTY(data::SceneData*, sceneData, SceneData)
    // SceneBackgroundSprite: one, or four when the image scrolls.
    RIMO_PROPERTY(cocos2d::__Array*, spriteBackgroundList, SpriteBackgroundList)
    // SceneSprite, the overlays.
    RIMO_PROPERTY(cocos2d::__Array*, sceneSpriteList, SceneSpriteList)
    RIMO_PROPERTY(cocos2d::Size, sceneSize, SceneSize)
    // The area one background sprite covers.
    RIMO_PROPERTY(cocos2d::Size, sceneBackgroundSize, SceneBackgroundSize)
    RIMO_PROPERTY(RenderTextureCtrl*, renderTexture, RenderTexture)
    // Shaders whose fade-out ended; the next update takes them off the chain.
    RIMO_PROPERTY(cocos2d::__Array*, removeShaderList, RemoveShaderList)
    RIMO_PROPERTY(GifAnimation*, gifAnimation, GifAnimation)

public:
    // One background sprite with the scene's placement applied.
    cocos2d::Sprite* createSpriteBackground(cocos2d::Texture2D* texture);
    // Pending shader removals, the GIF frame, the scroll, then the sprites and overlays.
    void update(float dt) override;
    // Puts the project's screen effects and the scene's start-up filter effects on the chain.
    void createShader(cocos2d::Layer* layer);
    void setShader(Shader::ShaderKind kind, float value, float seconds);
    // Never one of the project's screen-effect passes.
    Shader* getShader(Shader::ShaderKind kind) const;
    // Fades the shader out; once at 0 the next update but one takes it off the chain.
    void removeShader(Shader::ShaderKind kind, float seconds);
    void removeRenderTexture();
    void updateRenderer(float dt, cocos2d::Mat4* viewMatrix);
    void createSceneSprite(int imageId, int opacity, cocos2d::Vec2 position, float seconds);
    void removeSceneSprite(float seconds);

    // The smallest multiple of n that is at least s (n itself when n >= s); s for n <= 0.
    static float smallestMultiple(float s, float n);
    // The smallest power of two not below n (1 for n <= 1).
    static int powerOfTwo(int n);
    // The project's screen effects that are on lead every chain of a scene, laid at once at their strength.
    static void addScreenEffectShaders(RenderTextureCtrl* chain);
    // The number of those leading passes. Counted from the effects actually laid, not from the project's
    // flags: a flag beyond the three effects or without a strength lays no pass.
    static int getScreenEffectPassCount();

protected:
    SceneBackground() = default;
    // Null when the picture can't be read; imageSize is its size in pixels.
    cocos2d::Texture2D* loadTexture(const std::string& filename, EnumPlacement placement, cocos2d::Size* imageSize);
    // A texture of the GIF's current frame; null without one.
    static cocos2d::Texture2D* gifTexture(GifAnimation* gif);
    void scroll();

    Scene* _scene = nullptr;
    // The power-of-two copy of a tiled image.
    std::vector<unsigned char> _imageBuffer;
    // Shaders fading out towards removal.
    cocos2d::RefPtr<cocos2d::__Array> _fadingShaders;
};

} // namespace rimo
