// A cache of the GL state the engine changes often (current program, bound textures, blend function,
// enabled vertex attributes), so that redundant GL calls are skipped. Code that issues raw GL calls
// resets the cache with invalidateStateCache() or re-binds through these functions afterwards.
#pragma once

#include <cstdint>

#include "base/Types.h"

NS_CC_BEGIN

enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        (VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD),
};

namespace GL {

// Whether a GL context is current and its entry points are loaded. Everything that talks to GL checks
// this first, so that nodes and textures work headless.
bool isContextReady();
// Called by the view once its context is current and GLEW is loaded (or with false when it goes away).
void setContextReady(bool ready);
// Counts the contexts made ready: GL names made under another number belong to a context that is gone.
unsigned contextGeneration();

// Forgets everything cached: the next call of each function below reaches GL.
void invalidateStateCache();

void useProgram(GLuint program);
void deleteProgram(GLuint program);
void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void deleteTexture(GLuint textureId);
// Enables blending unless the function is (ONE, ZERO), and sets it.
void blendFunc(GLenum sfactor, GLenum dfactor);
void blendResetToCache();
// Enables the attributes whose flags are set and disables the other two.
void enableVertexAttribs(uint32_t flags);

} // namespace GL

NS_CC_END
