// A chain of render-texture passes through which one source is drawn with a stack of filter effects: an
// animation node's sprite, the scene background or a scene layer. Pass 0 captures the source; every
// further pass captures the previous pass's display sprite, drawn through that sprite's shader; only the
// last pass's display sprite shows on screen. Each added effect appends a pass carrying its shader, so
// pass 0 never carries one of the chain's shaders and every shader is applied exactly once per frame.
//
// Everything but the drawing works without a GL context: passes and shaders are made, added and removed,
// and update() steps the shaders' clocks and fades; the GL work is done at the first draw in a context.
// Pass sizes are whole pixels (fractions are cut off).
#pragma once

#include <cstdint>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "base/Array.h"
#include "data/Record.h"
#include "effects/RenderTexture.h"
#include "effects/Shader.h"
#include "math/Mat4.h"

namespace cocos2d {
class Camera;
}

namespace rimo {

class RenderTextureCtrl : public cocos2d::Node {
public:
    enum EnumType : int32_t {
        kTypeNode = 0,
        kTypeSceneBackground = 1,
        kTypeSceneLayer = 2,
    };

    // A chain over one node; its first pass joins the node's parent at zOrder.
    static RenderTextureCtrl* create(cocos2d::Node* base, const cocos2d::Size& size, int zOrder);
    // A chain over a scene layer, with its tile and object textures; the owner places the first pass.
    static RenderTextureCtrl* createForSceneLayer(cocos2d::Node* sceneLayer, const cocos2d::Size& size,
                                                  int zOrder);
    // A chain over the scene background; the owner places the first pass.
    static RenderTextureCtrl* createForSceneBackground(cocos2d::Node* background, const cocos2d::Size& size,
                                                       int zOrder);

    ~RenderTextureCtrl() override;

    virtual bool init(cocos2d::Node* base, const cocos2d::Size& size, int zOrder);
    virtual bool initForSceneLayer(cocos2d::Node* sceneLayer, const cocos2d::Size& size, int zOrder);
    virtual bool initForSceneBackground(cocos2d::Node* background, const cocos2d::Size& size, int zOrder);

    // Appends a pass of the size (hidden display sprite).
    RenderTexture* addRenderTexture(const cocos2d::Size& size);
    RenderTexture* getFirstRenderTexture() const;
    RenderTexture* getLastRenderTexture() const;

    // Appends a pass carrying a new shader of the kind whose intensity moves from 0 to value over the
    // seconds. Null when the shader can't be made.
    Shader* addShader(Shader::ShaderKind kind, float value, float seconds);
    // The first added shader of the kind, or null.
    Shader* getShader(Shader::ShaderKind kind) const;
    bool isShader(Shader::ShaderKind kind) const { return getShader(kind) != nullptr; }
    // Takes the shader's pass out of the chain and off its parent.
    void removeShader(Shader* shader);
    void removeShader(Shader::ShaderKind kind);
    // Takes every pass off its parent and drops every shader with its pass; only the first pass stays in
    // the chain, so a chain placed again draws its source unfiltered.
    void removeShaderAll();

    // The clear colour of every pass.
    void setClearColor(const cocos2d::Color4F& color);
    const cocos2d::Color4F& getClearColor() const { return _clearColor; }

    void pauseShader();
    void resumeShader();

    // The frame's capture of a node, the background or a menu layer: view is the parent transform of the
    // source (null: the current model-view), camera the one whose rotation the display sprites take
    // (null: the running scene's default camera). Each pass draws with a pixel-exact projection over its
    // texture, so the source lands where view puts it in pass pixels (a node's chain passes a translation
    // that brings the node inside its pass). Every display sprite is then placed at the translation and
    // scale of the inverse of view, in the pass's parent: the shown pass covers the place the source was
    // captured from. Afterwards the source and every display sprite but the last are hidden.
    virtual void update(float dt, cocos2d::Mat4* view, cocos2d::Camera* camera);
    using cocos2d::Node::update;
    // The frame's capture of a scene layer (RenderTextureCtrlLayer.cpp): its tile maps, then the
    // transparency masks and silhouettes (pass 1) of behindObjects, the objects of the visible layers
    // behind it, go into the tile texture; objects (sorted by local z order) with their after-images,
    // physics parts and companions, then the masks and silhouettes of behindObjects (pass 2), into the
    // object texture; pass 0 combines both with the layer itself (only while the layer's is-visible flag
    // is set) and the filter passes follow. Every node drawn is hidden again, so the scene's own drawing
    // shows only the last pass. tilesOnly leaves the object texture empty and draws no silhouettes.
    //
    // A chain that draws straight (see drawsStraight) skips the tile and object textures: the tiles, the
    // objects with what belongs to them and the layer are drawn in that order right into pass 0, cleared
    // first; or, when host is a chain whose first pass this frame's drawing may go on into (see
    // getOpenHost) and nothing drawn lies between that chain's shown pass and this chain's first pass,
    // into host's first pass, after what it holds, and none of this chain's passes shows. Straight drawing
    // is taken only while the layer is shown and no object behind has a silhouette or a transparency mask.
    virtual void update(float dt, cocos2d::Mat4* view, cocos2d::__Array* behindObjects, cocos2d::__Array* objects,
                        cocos2d::__Array* tileMaps, bool tilesOnly, RenderTextureCtrl* host = nullptr);

    // Whether the chain's passes leave its picture as drawn: a background or scene layer chain whose every
    // filter pass carries a darkness mask at 0 that is not moving, whose first and last display sprites are
    // plain (full opacity, white, premultiplied blending, no children) over a transparent clear colour,
    // with pass sharing and straight drawing on.
    bool drawsStraight() const;
    // After this frame's update: the chain into whose first pass this chain's source was drawn, or null
    // when it went through its own passes (only good for that frame: the host may go after it).
    RenderTextureCtrl* getStraightHost() const { return _straightHost; }
    // After this frame's update: the chain whose first pass, shown unchanged by its last pass, holds this
    // chain's picture (this chain itself or its host), so that a following chain may draw on into it; null
    // when a filter changes the picture or the shown pass holds a copy.
    RenderTextureCtrl* getOpenHost() const;
    // Whether layer chains without an active effect draw straight. On unless a test turns it off to
    // compare both ways.
    static void setStraightDrawing(bool enabled);

    // Whether a pass whose capture would only copy the previous pass unchanged (the first filter pass, as
    // pass 0 carries no shader) shows the previous pass's texture instead of capturing it: the same pixels
    // for one full-size draw less. On unless a test turns it off to compare both ways.
    static void setPassSharing(bool enabled);

    // Where new passes join: the layer for the background and scene layers, the base node's parent else.
    cocos2d::Node* getPassParent() const;

    RIMO_PROPERTY(cocos2d::__Array*, renderTextureList, RenderTextureList)
    RIMO_PROPERTY(cocos2d::__Array*, shaderList, ShaderList)
    RIMO_PROPERTY(cocos2d::Node*, baseNode, BaseNode)
    RIMO_PROPERTY(cocos2d::Size, renderTextureSize, RenderTextureSize)
    RIMO_PROPERTY(EnumType, type, Type)
    RIMO_PROPERTY(cocos2d::Layer*, layer, Layer)
    RIMO_PROPERTY(RenderTexture*, tileRenderTexture, TileRenderTexture)
    RIMO_PROPERTY(RenderTexture*, objRenderTexture, ObjRenderTexture)

protected:
    RenderTextureCtrl() = default;
    bool initCommon(cocos2d::Node* base, const cocos2d::Size& size, EnumType type);
    RenderTexture* makeSideTexture() const;
    void detachPass(RenderTexture* pass);
    // The translation, rotation and scale every display sprite takes, and the matrix sources are drawn
    // with (see the node form of update).
    struct Placement {
        cocos2d::Mat4 view;
        cocos2d::Vec3 translation{0, 0, 0};
        cocos2d::Vec3 rotation{0, 0, 0};
        cocos2d::Vec3 scale{1, 1, 1};
    };
    static Placement makePlacement(cocos2d::Mat4* view, cocos2d::Camera* camera);
    static void place(cocos2d::Node* node, const Placement& placement);
    // The capture step of a filter pass from the previous pass's display sprite, drawn with view.
    static void updateFilterPass(RenderTexture* pass, RenderTexture* previous, float dt, const cocos2d::Mat4& view);

    // Whether nothing drawn in the pass parent lies between host's shown pass and this chain's first pass.
    bool adjoins(const RenderTextureCtrl* host) const;

    cocos2d::Color4F _clearColor = cocos2d::Color4F(0, 0, 0, 0);
    RenderTextureCtrl* _straightHost = nullptr;
    // The object texture holds nothing (as made, or cleared with nothing to draw since): the layer form
    // neither clears it again nor lays it into pass 0.
    bool _objTextureEmpty = true;
};

} // namespace rimo
