// A filter effect: one GL program (a vertex stage shared by every effect and one fragment stage per kind)
// given to a node, usually the sprite that shows one pass of a render-texture chain, with an intensity that
// moves to a target over seconds and a clock that can be paused.
//
// Programs are compiled once per kind and shared; every shader keeps its own program state, which holds
// its uniform values, so two shaders of one kind never disturb each other. Everything here works without
// a GL context: the program is compiled at its first draw. A kind whose program fails to compile is
// reported once in the log and the node is drawn with the engine's plain sprite program instead.
//
// Intensities are 0 to 1; times are seconds; colours given as bytes reach the uniforms as 0 to 1.
#pragma once

#include <cstdint>

#include "2d/Node.h"
#include "base/Dictionary.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "data/Record.h"
#include "effects/ShaderValue.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

namespace rimo {

class Shader : public cocos2d::Ref {
public:
    enum ShaderKind : int32_t {
        CRTMonitor = 0,
        Blur = 1,
        Noisy = 2,
        Mosaic = 3,
        ColorGray = 4,
        ColorSepia = 5,
        ColorNega = 6,
        ColorGameBoy = 7,
        ColorDark = 8,
        ColorDarkMask = 9,
        ColorChromaticAberration = 10,
        ColorSolidColor = 11,
        ColorRgba = 12,
        ParticleAfterimage = 13,
        ColorShilhouetteimage = 14,
        TextureRepeat = 15,
        AlphaMask = 16,
        Default = 17,
    };
    static constexpr int kKindCount = 18;

    // A shader of the kind with no target node; its intensity is 0 and ignored. Null for a kind outside
    // 0 to 17. A size with a zero side stands for the engine's visible size.
    static Shader* create(const cocos2d::Size& size, ShaderKind kind);
    // The same, then given to the node and its descendants down to depth (negative: all of them).
    static Shader* createShaderKind(cocos2d::Node* node, const cocos2d::Size& size, ShaderKind kind, int depth);
    // A program state of the after-image kind with its defaults, for particle groups (no shader object).
    static cocos2d::GLProgramState* createShaderParticleAfterimage();

    ~Shader() override;

    virtual bool init(const cocos2d::Size& size, ShaderKind kind);
    virtual bool initShaderKind(cocos2d::Node* node, const cocos2d::Size& size, ShaderKind kind, int depth);
    // The per-frame step: pause and resume requests, the clock, the intensity move, the "Time" uniform.
    virtual void update(float dt);

    // The node the shader draws, not owned: it is usually the node that owns the shader (a pass and its
    // sprite), and holding it would keep both alive for ever. Its owner clears it when the node goes first.
    virtual cocos2d::Node* getTargetNode() const { return _targetNode; }
    virtual void setTargetNode(cocos2d::Node* node) { _targetNode = node; }
    RIMO_PROPERTY(cocos2d::GLProgramState*, programState, ProgramState)
    RIMO_PROPERTY(cocos2d::GLProgram*, glProgram, GLProgram)
    RIMO_PROPERTY(cocos2d::__Dictionary*, valueList, ValueList)
public:
    virtual ShaderKind getKind() const { return _kind; }
    RIMO_PROPERTY(ShaderValue*, value, Value)
public:
    virtual cocos2d::Size getShaderSize() const { return _shaderSize; }
    virtual void setShaderSize(const cocos2d::Size& size) { _shaderSize = size; }

    // Sets the target node and gives the program state to it and its descendants down to depth.
    void setShaderProgram(cocos2d::Node* node, int depth);

    // Starts a move of the intensity to value over the seconds; returns the current intensity.
    float setIntensity(float value, float seconds);
    // The current intensity, 0 while ignored.
    float getIntensity() const;
    // Sets the ignored flag of the intensity (rewriting the uniform when it changes); returns the old flag.
    bool setIgnored(bool ignored);
    bool getIgnored() const;

    // Colour of the solid-colour kind.
    void setShaderSolidColor(const cocos2d::Color3B& color);
    // Colour of the fill-colour, after-image and silhouette kinds.
    void setShaderRgbaColor(const cocos2d::Color4B& color);
    // For the fill-colour kind the stored colour times the intensity; (255, 255, 255, 255) for the others.
    cocos2d::Color4B getShaderRgbaColor() const;
    // Global alpha of the after-image and silhouette kinds.
    void setShaderAlpha(float alpha);
    // Tile size and drawn size (pixels) of the texture-repeat kind.
    void setShaderTextureRepeat(const cocos2d::Size& texSize, const cocos2d::Size& resolution);
    // Mask of the darkness-mask and alpha-mask kinds; null changes nothing.
    void setMaskTexture(cocos2d::Texture2D* texture);
    cocos2d::Texture2D* getMaskTexture() const { return _maskTexture.get(); }

    // Requests that the next update stops or restarts the clock; the later request wins.
    void pause();
    void resume();
    bool isRunning() const { return _running; }
    // Seconds the clock has run (the "Time" uniform of the scan-line and noise kinds).
    float getTime() const { return _time; }

    // Writes the intensity uniform while a move is under way.
    void updateIntensity();
    // Hands out the program of the program state (null and false without one).
    bool updateUniforms(cocos2d::GLProgram*& program);

    // When the kind's program failed to build in the current GL context: gives the target node (and its
    // descendants) the engine's plain sprite program and returns true. Without a context it checks nothing.
    // The render-texture passes call it before they draw.
    bool fallBackIfBroken();

protected:
    Shader();

    void writeKindDefaults();
    void writeIntensity();

    cocos2d::Node* _targetNode = nullptr;
    ShaderKind _kind = Default;
    cocos2d::Size _shaderSize;
    int _depth = -1;
    float _time = 0.0f;
    cocos2d::Color4B _rgbaColor = cocos2d::Color4B(255, 255, 255, 255);
    data::PropertyValue<cocos2d::Texture2D*> _maskTexture;
    bool _pauseRequested = false;
    bool _resumeRequested = false;
    bool _running = true;
    bool _fellBack = false;
};

} // namespace rimo
