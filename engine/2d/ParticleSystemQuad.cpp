/*
 * Turns live particles into textured quads held in a CPU-side array and hands that array to the
 * renderer as one command. The base class keeps the particles and their count;
 * updateParticleQuads() rewrites the first _particleCount entries of _quads, and draw() passes on
 * that same memory. Texture coordinates are worked out separately, at set-up and on a change of
 * texture, so new ones reach the quads only at the next rebuild.
 */
#include "2d/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

namespace {

constexpr float kDegreesToRadians = 0.01745329252f;

// A channel from 0 to 1 as a byte, rounded to the nearest.
GLubyte toByte(float v) {
    // Clamping comes first because casting a float outside the byte's range is undefined. Adding
    // 0.5 makes the truncating cast round: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to
    // 255.
    return static_cast<GLubyte>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

ParticleSystemQuad::ParticleSystemQuad(unsigned int seed) : ParticleSystem(seed) {}

ParticleSystemQuad::~ParticleSystemQuad() = default;

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* system = new ParticleSystemQuad();
    if (system->init()) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* system = new ParticleSystemQuad();
    if (system->initWithTotalParticles(numberOfParticles)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    _quads.assign(static_cast<size_t>(numberOfParticles), V3F_C4B_T2F_Quad());
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    updateTexCoords();
    return true;
}

void ParticleSystemQuad::setTotalParticles(int totalParticles) {
    ParticleSystem::setTotalParticles(totalParticles);
    // The array only grows; after a cut the spare slots stay unused, since the rebuild and the
    // draw go by _particleCount. Growing may move the storage, so a pointer from getQuads() does
    // not outlive it.
    if (_quads.size() < static_cast<size_t>(_totalParticles)) _quads.resize(static_cast<size_t>(_totalParticles));
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    ParticleSystem::setTexture(texture);
    updateTexCoords();
}

void ParticleSystemQuad::updateTexCoords() {
    // Without usable pixel sizes the division below has no meaning, so the former coordinates
    // stay.
    if (!_texture || _texture->getPixelsWide() <= 0 || _texture->getPixelsHigh() <= 0) return;
    const Size& size = _texture->getContentSize();
    _texLeftTop = Tex2F(0.0f, 0.0f);
    // Content 100 pixels wide in a texture 128 wide ends at u = 0.78125, which keeps the padding
    // out of the quad.
    _texRightBottom = Tex2F(size.width / static_cast<float>(_texture->getPixelsWide()),
                            size.height / static_cast<float>(_texture->getPixelsHigh()));
}

void ParticleSystemQuad::updateParticleQuads() {
    for (int i = 0; i < _particleCount; ++i) {
        const LiveParticle& p = _particles[static_cast<size_t>(i)];
        V3F_C4B_T2F_Quad& quad = _quads[static_cast<size_t>(i)];
        const Vec2 at = drawPosition(p);
        const float half = p.size * 0.5f;

        Color4B color(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a));
        if (_opacityModifyRGB) {
            // The product is computed as int, so it cannot overflow a byte: red 200 at alpha 128
            // gives 25600 / 255 = 100.
            color.r = static_cast<GLubyte>(color.r * color.a / 255);
            color.g = static_cast<GLubyte>(color.g * color.a / 255);
            color.b = static_cast<GLubyte>(color.b * color.a / 255);
        }
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
        quad.tl.texCoords = _texLeftTop;
        quad.bl.texCoords = Tex2F(_texLeftTop.u, _texRightBottom.v);
        quad.tr.texCoords = Tex2F(_texRightBottom.u, _texLeftTop.v);
        quad.br.texCoords = _texRightBottom;

        if (p.rotation != 0.0f) {
            // Spin is clockwise in degrees.
            const float r = -p.rotation * kDegreesToRadians;
            const float c = std::cos(r), s = std::sin(r);
            // At a rotation of 90, c is 0 and s is -1, so the top left corner (-half, half) lands
            // on (half, half), a clockwise quarter turn.
            auto corner = [&](float x, float y) { return Vec3(at.x + x * c - y * s, at.y + x * s + y * c, 0.0f); };
            quad.bl.vertices = corner(-half, -half);
            quad.br.vertices = corner(half, -half);
            quad.tl.vertices = corner(-half, half);
            quad.tr.vertices = corner(half, half);
        } else {
            quad.bl.vertices = Vec3(at.x - half, at.y - half, 0.0f);
            quad.br.vertices = Vec3(at.x + half, at.y - half, 0.0f);
            quad.tl.vertices = Vec3(at.x - half, at.y + half, 0.0f);
            quad.tr.vertices = Vec3(at.x + half, at.y + half, 0.0f);
        }
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_particleCount <= 0 || !_texture || !_glProgramState) return;
    // Each quad takes four vertices, so the count is capped at a quarter of VBO_SIZE, and live
    // particles past it are not drawn. The renderer gets the command's address, hence a member
    // rather than a local.
    _quadCommand.init(_globalZOrder, _texture, _glProgramState, _blendFunc, _quads.data(),
                      std::min<ssize_t>(_particleCount, Renderer::VBO_SIZE / 4), transform,
                      flags);
    renderer->addCommand(&_quadCommand);
}

NS_CC_END
