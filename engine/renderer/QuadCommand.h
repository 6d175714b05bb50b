// Quads (four vertices each, in V3F_C4B_T2F_Quad order) drawn as triangles.
#pragma once

#include "renderer/TrianglesCommand.h"

NS_CC_BEGIN

class QuadCommand : public TrianglesCommand {
public:
    QuadCommand();

    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
              const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv,
              uint32_t flags);
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags);

    ssize_t getQuadCount() const { return _quadCount; }

    // Indices for n quads (0 1 2, 3 2 1 per quad; n up to Renderer::VBO_SIZE / 4), one buffer shared by
    // every quad command that never moves.
    static unsigned short* quadIndices(ssize_t quadCount);

protected:
    ssize_t _quadCount = 0;
};

NS_CC_END
