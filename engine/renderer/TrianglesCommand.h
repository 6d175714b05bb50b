// Indexed triangles with one texture, program state and blend function. Consecutive commands that agree
// on all three are drawn together in one call; their vertices are moved into eye space on the CPU, so the
// program only applies the projection (CC_PMatrix).
#pragma once

#include "base/Types.h"
#include "renderer/RenderCommand.h"

NS_CC_BEGIN

class GLProgramState;
class Texture2D;

class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        unsigned short* indices = nullptr;
        int vertCount = 0;
        int indexCount = 0;
    };

    TrianglesCommand() { _type = Type::TRIANGLES_COMMAND; }

    // The texture's GL name is looked up when the command executes (it may not be uploaded yet).
    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, BlendFunc blendType,
              const Triangles& triangles, const Mat4& mv, uint32_t flags);
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
              const Triangles& triangles, const Mat4& mv, uint32_t flags);

    const Triangles& getTriangles() const { return _triangles; }
    const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    int getVertexCount() const { return _triangles.vertCount; }
    int getIndexCount() const { return _triangles.indexCount; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    Texture2D* getTexture() const { return _texture; }
    // The GL texture name (uploading the texture when needed).
    GLuint resolveTextureName() const;

    // Binds texture, program (with built-ins for an identity model-view: vertices are in eye space),
    // uniforms and blend function.
    void useMaterial() const;

protected:
    Texture2D* _texture = nullptr;
    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    Triangles _triangles;
};

NS_CC_END
