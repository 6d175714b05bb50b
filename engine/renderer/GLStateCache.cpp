/*
 * Remembers the last GL state set through these functions and calls GL only when a requested value
 * differs. One static record holds that state together with the context's readiness and
 * generation. Functions that touch GL do nothing until setContextReady(true), which also forgets
 * what was cached for the previous context.
 */
#include "renderer/GLStateCache.h"

#include "platform/GL.h"

NS_CC_BEGIN

namespace GL {

namespace {
const int kMaxTextureUnits = 16;

struct StateCache {
    bool contextReady = false;
    unsigned generation = 0;
    // The value -1 means unknown. Zero cannot serve for that, because 0 is a real request that
    // unbinds a program or texture.
    GLuint program = static_cast<GLuint>(-1);
    GLuint textures[kMaxTextureUnits];
    GLuint activeUnit = static_cast<GLuint>(-1);
    GLenum blendSrc = static_cast<GLenum>(-1);
    GLenum blendDst = static_cast<GLenum>(-1);
    uint32_t attribFlags = 0;
    bool attribsKnown = false;

    StateCache() { reset(); }
    void reset() {
        program = static_cast<GLuint>(-1);
        for (GLuint& t : textures)
            t = static_cast<GLuint>(-1);
        activeUnit = static_cast<GLuint>(-1);
        blendSrc = blendDst = static_cast<GLenum>(-1);
        // attribFlags needs no reset, since it is not consulted while attribsKnown is false.
        attribsKnown = false;
    }
};

StateCache& cache() {
    static StateCache s;
    return s;
}

void setBlending(GLenum sfactor, GLenum dfactor) {
    // (ONE, ZERO) computes source * 1 + destination * 0, which is a plain overwrite, so blending
    // can be off.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}
} // namespace

bool isContextReady() {
    return cache().contextReady;
}

void setContextReady(bool ready) {
    if (ready) ++cache().generation;
    cache().contextReady = ready;
    cache().reset();
}

unsigned contextGeneration() {
    return cache().generation;
}

void invalidateStateCache() {
    cache().reset();
}

void useProgram(GLuint program) {
    if (!isContextReady()) return;
    if (program != cache().program) {
        cache().program = program;
        glUseProgram(program);
    }
}

void deleteProgram(GLuint program) {
    if (!isContextReady() || program == 0) return;
    // GL may hand a deleted name out again. If it stayed cached, useProgram would skip the call
    // for a new program with the same number.
    if (program == cache().program) cache().program = static_cast<GLuint>(-1);
    glDeleteProgram(program);
}

void bindTexture2D(GLuint textureId) {
    bindTexture2DN(0, textureId);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId) {
    if (!isContextReady() || textureUnit >= static_cast<GLuint>(kMaxTextureUnits)) return;
    StateCache& s = cache();
    // The unit is made active even when the texture is bound there already: callers go on with
    // glTex* calls, which act on the active unit.
    if (s.activeUnit != textureUnit) {
        s.activeUnit = textureUnit;
        glActiveTexture(GL_TEXTURE0 + textureUnit);
    }
    if (s.textures[textureUnit] != textureId) {
        s.textures[textureUnit] = textureId;
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void deleteTexture(GLuint textureId) {
    if (!isContextReady() || textureId == 0) return;
    for (GLuint& t : cache().textures) {
        // Forgotten on every unit for the same reason: a new texture may get this name and must
        // really be bound.
        if (t == textureId) t = static_cast<GLuint>(-1);
    }
    glDeleteTextures(1, &textureId);
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
    if (!isContextReady()) return;
    StateCache& s = cache();
    if (sfactor != s.blendSrc || dfactor != s.blendDst) {
        s.blendSrc = sfactor;
        s.blendDst = dfactor;
        setBlending(sfactor, dfactor);
    }
}

void blendResetToCache() {
    if (!isContextReady()) return;
    glBlendEquation(GL_FUNC_ADD);
    // Goes past the comparison in blendFunc, so the cached function is issued again even if raw GL
    // calls changed it.
    if (cache().blendSrc != static_cast<GLenum>(-1)) setBlending(cache().blendSrc, cache().blendDst);
}

void enableVertexAttribs(uint32_t flags) {
    if (!isContextReady()) return;
    StateCache& s = cache();
    for (int i = 0; i < 3; ++i) {
        uint32_t bit = 1u << i;
        bool on = (flags & bit) != 0;
        // After a reset all three attributes are set explicitly. Later only differences are sent:
        // going from flags 7 to 5 just disables attribute 1.
        if (!s.attribsKnown || on != ((s.attribFlags & bit) != 0)) {
            if (on) {
                glEnableVertexAttribArray(i);
            } else {
                glDisableVertexAttribArray(i);
            }
        }
    }
    s.attribFlags = flags;
    s.attribsKnown = true;
}

} // namespace GL

NS_CC_END
