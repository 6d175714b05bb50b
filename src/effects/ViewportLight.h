// The viewport lights of a scene. ViewportLight holds one ViewportLightSceneLayer per scene layer; each
// keeps the light objects (ViewportLightObject: the light sprites of one object, by setting id) of its
// layer's objects and a render texture, the layer's light mask, into which it draws the switched-on
// lights every frame. The mask goes to the layer's darkness filter (a dark-mask filter effect), which
// leaves the lit pixels at full brightness. The scene makes its ViewportLight with itself, fills it when it
// is attached to the game's base layer, empties it when detached, and steps it after the particle, effect
// and bullet managers.
//
// The mask is drawn with the transform of the layer's capture (the camera's scroll as the scene last
// placed it), so it lies over the layer's pixels.
#pragma once

#include "2d/Layer.h"
#include "base/Dictionary.h"
#include "base/RefPtr.h"
#include "data/Record.h"
#include "effects/RenderTexture.h"
#include "effects/ViewportLightSprite.h"
#include "math/Mat4.h"

namespace rimo {

class Object;
class Scene;
class SceneLayer;

class ViewportLightObject : public cocos2d::Ref {
public:
    // One sprite per setting of the dictionary (settings that make no picture are left out), each a child
    // of the layer.
    static ViewportLightObject* create(Object* object, cocos2d::__Dictionary* settings, SceneLayer* layer);
    ~ViewportLightObject() override;
    virtual bool init(Object* object, cocos2d::__Dictionary* settings, SceneLayer* layer);

    // ViewportLightSprite by setting id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, viewportLightSpriteList, ViewportLightSpriteList)

public:
    Object* getObject() const { return _object.get(); }
    void update(float dt);
    void updateDarkShader(float darkness);
    // Draws the sprites (those switched on) with the parent transform.
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform);
    ViewportLightSprite* getViewportLightSprite(int settingId) const;
    // Every sprite leaves the layer.
    void removeSprite(SceneLayer* layer);

protected:
    ViewportLightObject() = default;

private:
    cocos2d::RefPtr<Object> _object;
};

class ViewportLightSceneLayer : public cocos2d::Ref {
public:
    static ViewportLightSceneLayer* create(SceneLayer* layer);
    ~ViewportLightSceneLayer() override;
    virtual bool init(SceneLayer* layer);

    RIMO_PROPERTY(cocos2d::__Array*, viewportLightObjectList, ViewportLightObjectList)
    // The light mask: null when the visible size has no pixels.
    RIMO_PROPERTY(RenderTexture*, renderTexture, RenderTexture)

public:
    SceneLayer* getSceneLayer() const { return _sceneLayer.get(); }
    // The darkness, the lights' steps and the mask.
    void update(float dt);
    // The layer's chain joins the base layer; the layer (and its sub layer) gets a dark-mask filter at
    // intensity 0 unless it has one, which takes the mask.
    void createShader(cocos2d::Layer* layer);
    void removeShader();
    // A light object for the object when its type carries lights (none otherwise).
    void addObject(Object* object);
    void removeObject(Object* object);
    ViewportLightObject* getViewportLightObject(Object* object) const;
    // The intensity of the layer's dark-mask filter; 0 without one.
    float getDarkness() const;

protected:
    ViewportLightSceneLayer() = default;

private:
    cocos2d::RefPtr<SceneLayer> _sceneLayer;
};

class ViewportLight : public cocos2d::Ref {
public:
    static ViewportLight* create(Scene* scene);
    ~ViewportLight() override;
    virtual bool init(Scene* scene);

    // ViewportLightSceneLayer by layer id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, viewportLightSceneLayerList, ViewportLightSceneLayerList)

public:
    Scene* getScene() const { return _scene; }
    // A light layer for every scene layer.
    void createViewportLight();
    void removeViewportLight();
    void update(float dt);
    ViewportLightSceneLayer* getViewportLightSceneLayer(int layerId) const;
    void createShader(cocos2d::Layer* layer);
    void removeShader();

    // Where every object made while the scene runs gets its lights: the light layer of its layer in the
    // current scene, when its type carries lights.
    static void addObject(Object* object);
    // The light sprite of the object's setting, or null.
    static ViewportLightSprite* findSprite(Object* object, int settingId);

protected:
    ViewportLight() = default;

private:
    Scene* _scene = nullptr;
};

} // namespace rimo
