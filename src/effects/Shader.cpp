/*
 * Holds one filter effect: a GL program state for the chosen kind and an intensity value that can
 * move over time. Creation takes the program from the shared cache, writes the kind's starting
 * uniforms and can hang the state on a node tree. After that the colour, alpha, repeat and mask
 * setters write straight to the state, each ignoring kinds it does not serve, while update() steps
 * the clock and the intensity and passes them on as uniforms. A shader whose program turns out
 * broken can hand its nodes a standard program instead.
 */
#include "effects/Shader.h"

#include <new>

#include "base/Director.h"
#include "effects/ShaderProgramCache.h"

namespace rimo {

namespace {

void setProgramStateRecursive(cocos2d::Node* node, cocos2d::GLProgramState* state, int depth, int maxDepth) {
    // A negative maxDepth walks the whole tree, 0 takes the node alone and 1 adds its direct
    // children. Every node reached gets the same state object, so one uniform write shows on all
    // of them; children added later are not covered until the walk runs again.
    if (!node || !state || (maxDepth >= 0 && depth > maxDepth)) return;
    node->setGLProgramState(state);
    for (cocos2d::Node* child : node->getChildren())
        setProgramStateRecursive(child, state, depth + 1, maxDepth);
}

cocos2d::Vec2 asVec2(const cocos2d::Size& size) {
    return cocos2d::Vec2(size.width, size.height);
}

cocos2d::Vec4 asVec4(const cocos2d::Color4B& c) {
    return cocos2d::Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

} // namespace

Shader* Shader::create(const cocos2d::Size& size, ShaderKind kind) {
    return data::finishCreate(new (std::nothrow) Shader(), [&](Shader* s) { return s->init(size, kind); });
}

Shader* Shader::createShaderKind(cocos2d::Node* node, const cocos2d::Size& size, ShaderKind kind, int depth) {
    return data::finishCreate(new (std::nothrow) Shader(),
                              [&](Shader* s) { return s->initShaderKind(node, size, kind, depth); });
}

// Gives a bare state with no Shader around it, so nothing here steps a clock or fade for it. It
// starts with the values writeKindDefaults gives this kind.
cocos2d::GLProgramState* Shader::createShaderParticleAfterimage() {
    cocos2d::GLProgram* program = ShaderProgramCache::getProgram(ParticleAfterimage);
    cocos2d::GLProgramState* state = program ? cocos2d::GLProgramState::create(program) : nullptr;
    if (!state) return nullptr;
    state->setUniformVec4("RgbaColor", cocos2d::Vec4(1, 1, 1, 0));
    state->setUniformFloat("Alpha", 1.0f);
    return state;
}

Shader::Shader() = default;
Shader::~Shader() = default;

bool Shader::init(const cocos2d::Size& size, ShaderKind kind) {
    if (kind < 0 || kind >= kKindCount) return false;
    // The value has to exist before writeKindDefaults, which reads the intensity from it; state,
    // kind and size are likewise set before that call.
    ShaderValue* value = ShaderValue::create(0.0f, true);
    if (!value) return false;
    setValue(value);
    cocos2d::GLProgram* program = ShaderProgramCache::getProgram(kind);
    // A state made with create belongs to this shader alone, so two shaders of one kind share the
    // program but keep separate uniforms.
    cocos2d::GLProgramState* state = program ? cocos2d::GLProgramState::create(program) : nullptr;
    if (!state) return false;
    setGLProgram(program);
    setProgramState(state);
    _kind = kind;
    _shaderSize = size;
    writeKindDefaults();
    return true;
}

bool Shader::initShaderKind(cocos2d::Node* node, const cocos2d::Size& size, ShaderKind kind, int depth) {
    if (!init(size, kind)) return false;
    setShaderProgram(node, depth);
    return true;
}

void Shader::writeKindDefaults() {
    cocos2d::GLProgramState* state = getProgramState();
    cocos2d::Size size = _shaderSize;
    // One zero side replaces both: a size of 0 by 480 becomes the full visible size. _shaderSize
    // itself keeps what was passed in.
    if (size.width == 0 || size.height == 0) size = cocos2d::Director::getInstance()->getVisibleSize();
    const float intensity = getIntensity();
    switch (_kind) {
    case CRTMonitor:
    case Noisy:
        state->setUniformFloat("Time", 0.0f);
        break;
    case Blur:
        state->setUniformFloat("blurRadius", 5.0f);
        state->setUniformFloat("sampleNum", 5.0f);
        state->setUniformVec2("resolution", asVec2(size));
        break;
    case Mosaic:
        state->setUniformFloat("u_mosaicLevel", 10.0f);
        state->setUniformVec2("u_texSize", asVec2(size));
        break;
    case ColorChromaticAberration:
        state->setUniformVec2("Resolution", asVec2(size));
        state->setUniformFloat("Shift", 5.0f);
        break;
    case ColorSolidColor:
        state->setUniformVec3("SolidColor", cocos2d::Vec3(1, 0, 0));
        break;
    case ColorRgba:
        state->setUniformVec4("RgbaColor", cocos2d::Vec4(1, 1, 1, 1));
        break;
    case ParticleAfterimage:
    case ColorShilhouetteimage:
        state->setUniformVec4("RgbaColor", cocos2d::Vec4(1, 1, 1, 0));
        state->setUniformFloat("Alpha", 1.0f);
        break;
    case TextureRepeat:
        state->setUniformVec2("TexSize", asVec2(size));
        state->setUniformVec2("Resolution", asVec2(size));
        break;
    default:
        break;
    }
    // The kinds listed first start without an Intensity uniform; every other kind gets the current
    // one.
    switch (_kind) {
    case ParticleAfterimage:
    case ColorShilhouetteimage:
    case TextureRepeat:
    case AlphaMask:
    case Default:
        break;
    default:
        state->setUniformFloat("Intensity", intensity);
        break;
    }
}

void Shader::setShaderProgram(cocos2d::Node* node, int depth) {
    setTargetNode(node);
    // The depth is kept so that fallBackIfBroken can walk the same nodes again, and clearing the
    // flag makes it check the program anew for this tree.
    _depth = depth;
    _fellBack = false;
    setProgramStateRecursive(node, getProgramState(), 0, depth);
}

// Only the value changes here; the uniform follows in update(), so a paused shader keeps its old
// picture until it runs again.
float Shader::setIntensity(float value, float seconds) {
    return getValue()->setValue(value, seconds);
}

float Shader::getIntensity() const {
    return getValue() ? getValue()->getValue() : 0.0f;
}

// Returns the earlier setting, so a caller can put it back afterwards.
bool Shader::setIgnored(bool ignored) {
    bool previous = getIgnored();
    if (previous != ignored) {
        getValue()->setIgnored(ignored);
        updateIntensity();
    }
    return previous;
}

bool Shader::getIgnored() const {
    return getValue() ? getValue()->getIgnored() : false;
}

void Shader::setShaderSolidColor(const cocos2d::Color3B& color) {
    if (_kind != ColorSolidColor || !getProgramState()) return;
    getProgramState()->setUniformVec3("SolidColor",
                                      cocos2d::Vec3(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f));
}

void Shader::setShaderRgbaColor(const cocos2d::Color4B& color) {
    if (_kind != ColorRgba && _kind != ParticleAfterimage && _kind != ColorShilhouetteimage) return;
    _rgbaColor = color;
    if (getProgramState()) getProgramState()->setUniformVec4("RgbaColor", asVec4(color));
}

cocos2d::Color4B Shader::getShaderRgbaColor() const {
    if (_kind != ColorRgba) return cocos2d::Color4B(255, 255, 255, 255);
    const float k = getIntensity();
    // Alpha is scaled along with the colour, and fractions are cut off: 255 at intensity 0.5 gives
    // 127.
    auto scale = [k](GLubyte c) { return static_cast<GLubyte>(static_cast<int>(c * k)); };
    return cocos2d::Color4B(scale(_rgbaColor.r), scale(_rgbaColor.g), scale(_rgbaColor.b), scale(_rgbaColor.a));
}

void Shader::setShaderAlpha(float alpha) {
    if ((_kind != ParticleAfterimage && _kind != ColorShilhouetteimage) || !getProgramState()) return;
    getProgramState()->setUniformFloat("Alpha", alpha);
}

void Shader::setShaderTextureRepeat(const cocos2d::Size& texSize, const cocos2d::Size& resolution) {
    if (_kind != TextureRepeat || !getProgramState()) return;
    getProgramState()->setUniformVec2("TexSize", asVec2(texSize));
    getProgramState()->setUniformVec2("Resolution", asVec2(resolution));
}

void Shader::setMaskTexture(cocos2d::Texture2D* texture) {
    // A null texture leaves the mask set before in place.
    if ((_kind != ColorDarkMask && _kind != AlphaMask) || !texture || !getProgramState()) return;
    _maskTexture.set(texture);
    getProgramState()->setUniformTexture("maskTexture", texture);
    // Written directly because updateIntensity skips a value that is not processing, and the mask
    // must also get an intensity that is at rest.
    if (_kind == ColorDarkMask) getProgramState()->setUniformFloat("Intensity", getIntensity());
}

// Pause and resume only leave a request for the next update(). Each clears the other's, so the
// last call before that update wins.
void Shader::pause() {
    _pauseRequested = true;
    _resumeRequested = false;
}

void Shader::resume() {
    _resumeRequested = true;
    _pauseRequested = false;
}

void Shader::update(float dt) {
    if (_pauseRequested) {
        _pauseRequested = false;
        _running = false;
    }
    if (_resumeRequested) {
        _resumeRequested = false;
        _running = true;
    }
    // While paused neither the clock nor the fade moves, so both go on where they stopped: paused
    // at 2.0 seconds, the clock resumes from 2.0 however long the pause was. The update that takes
    // up a resume already counts its own dt.
    if (!_running) return;
    _time += dt;
    if (getValue()) getValue()->update(dt);
    updateIntensity();
    // The clock is written on every running update, even when the intensity is at rest.
    if ((_kind == CRTMonitor || _kind == Noisy) && getProgramState())
        getProgramState()->setUniformFloat("Time", _time);
}

void Shader::updateIntensity() {
    if (!getValue() || !getValue()->isProcessing() || !getProgramState()) return;
    writeIntensity();
}

void Shader::writeIntensity() {
    getProgramState()->setUniformFloat("Intensity", getIntensity());
}

// The caller's pointer is overwritten in either case, with null when there is no state.
bool Shader::updateUniforms(cocos2d::GLProgram*& program) {
    program = getProgramState() ? getProgramState()->getGLProgram() : nullptr;
    return program != nullptr;
}

// Once the fallback is taken, the answer stays true without asking the cache again until
// setShaderProgram is called. The nodes get the standard state, but getProgramState() still
// returns the shader's own, so later uniform writes no longer reach what those nodes draw with.
bool Shader::fallBackIfBroken() {
    if (_fellBack) return true;
    if (!ShaderProgramCache::isBroken(getGLProgram(), _kind)) return false;
    _fellBack = true;
    setProgramStateRecursive(getTargetNode(),
                             cocos2d::GLProgramState::getOrCreateWithGLProgramName(
                                 cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP),
                             0, _depth);
    return true;
}

} // namespace rimo
