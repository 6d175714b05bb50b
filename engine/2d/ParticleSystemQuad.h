// A particle system drawn as textured quads: every live particle is one quad of the whole texture, sized
// by the particle's size, turned by its spin and tinted by its colour, and all of them go to the renderer
// as one quad command, so a system costs one draw call (batched further with its neighbours when they
// share texture, program and blend function).
#pragma once

#include <vector>

#include "2d/ParticleSystem.h"
#include "renderer/QuadCommand.h"

NS_CC_BEGIN

class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    bool initWithTotalParticles(int numberOfParticles) override;
    void setTotalParticles(int totalParticles) override;
    void setTexture(Texture2D* texture) override;
    // Rebuilds the quads from the live particles (their positions, sizes, spins and colours).
    void updateParticleQuads() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    const V3F_C4B_T2F_Quad* getQuads() const { return _quads.data(); }

    ~ParticleSystemQuad() override;

protected:
    explicit ParticleSystemQuad(unsigned int seed = 5489u);

    void updateTexCoords();

    std::vector<V3F_C4B_T2F_Quad> _quads;
    Tex2F _texLeftTop;
    Tex2F _texRightBottom = Tex2F(1.0f, 1.0f);
    QuadCommand _quadCommand;
};

NS_CC_END
