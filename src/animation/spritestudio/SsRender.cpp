/*
 * Draws an animation player's parts with direct GL calls. AnimePlayer::draw walks the draw order,
 * lets nested players and effects draw themselves and passes the other parts to drawPartQuad,
 * which transforms the corners on the CPU, then sets stencil, texture, blending and program and
 * issues the draw. A shared DrawCache remembers what the last part set, so unchanged state is
 * skipped. Code outside this pass changes GL state too, so the top player forgets the cache at
 * both ends of its pass. setupShaders has to run before parts that need the special programs are
 * drawn.
 */
#include "animation/spritestudio/SsRender.h"

#include <cmath>

#include "2d/Node.h"
#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SsEffectRender.h"
#include "animation/spritestudio/SsPlatform.h"
#include "platform/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace ss {

namespace {

// These values index the program table, the rate table and kFragmentShaders alike, so a new kind
// needs its shader at the same position. kProgramCount stays last because it is the size of all
// three.
enum ProgramKind { kMask, kMixWhole, kMixCorners, kMultiply, kAdd, kSubtract, kProgramCount };

// Applies the projection alone, because the vertices handed over already include the part's and
// the player's matrices.
const char* const kVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Wraps a shader body that sees t, the texel, and c, the interpolated vertex colour. A body that
// doesn't use u_rate normally ends up without a location for it.
#define SS_FRAGMENT(body)                                                                                    \
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"                                                       \
    "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform float u_rate;\n"                               \
    "void main()\n{\n    vec4 t = texture2D(CC_Texture0, v_texCoord);\n    vec4 c = v_color;\n" body "}\n"

// The mask body drops texels whose alpha is not above u_rate. The whole-part mix uses u_rate as
// the share of the part colour: at 0.25 a pixel is a quarter part colour and three quarters texel.
// The corner mix takes its share from the vertex alpha instead, so each corner can have its own,
// and writes the texel's alpha alone.
const char* const kFragmentShaders[kProgramCount] = {
    SS_FRAGMENT("    if (t.a <= u_rate) discard;\n    gl_FragColor = c * t;\n"),
    SS_FRAGMENT("    gl_FragColor = vec4(c.rgb * u_rate + t.rgb * (1.0 - u_rate), t.a * c.a);\n"),
    SS_FRAGMENT("    gl_FragColor = vec4(c.rgb * c.a + t.rgb * (1.0 - c.a), t.a);\n"),
    SS_FRAGMENT("    gl_FragColor = c * t;\n"),
    SS_FRAGMENT("    gl_FragColor = vec4(t.rgb + c.rgb, t.a * c.a);\n"),
    SS_FRAGMENT("    gl_FragColor = vec4(t.rgb - c.rgb, t.a * c.a);\n"),
};
#undef SS_FRAGMENT

// The cached state of the last part drawn (-1: unknown).
struct DrawCache {
    int texture = -1;
    int partType = -1;
    int blendType = -1;
    int partsColor = -1;
    int colorBlendType = -1;
    int colorTarget = -1;
    int maskInfluence = -1;
    void forget() { *this = DrawCache(); }
};

struct RenderState {
    cocos2d::GLProgram* programs[kProgramCount] = {};
    // Locations of u_rate, where -1 stands both for not looked up yet and for absent from the
    // program. useProgram asks again in either case and sets the uniform only for a location of 0
    // or more.
    GLint rates[kProgramCount] = {};
    cocos2d::GLProgram* defaultProgram = nullptr;
    DrawCache cache;
    // Whether the stencil test was on when the top player began, so that it can be turned on again
    // at the end.
    bool stencilWasOn = false;
};

RenderState& renderState() {
    static RenderState state;
    return state;
}

// Makes a program current with the projection alone; u_rate when it has one.
void useProgram(cocos2d::GLProgram* program, int kind, float rate) {
    if (!program) return;
    // Uniform calls act on the current program, so this has to come first. A kind of -1 stands for
    // a program outside the table, which gets no rate.
    program->use();
    program->setUniformsForBuiltins(cocos2d::Mat4::IDENTITY);
    program->setUniformLocationWith1i(program->getUniformLocation("CC_Texture0"), 0);
    if (kind >= 0 && renderState().rates[kind] == -1) renderState().rates[kind] = program->getUniformLocation("u_rate");
    if (kind >= 0 && renderState().rates[kind] >= 0) program->setUniformLocationWith1f(renderState().rates[kind], rate);
}

void setupPartColorProgram(int blendType, int target, float rate) {
    RenderState& r = renderState();
    switch (blendType) {
    // A colour for the whole part mixes by the single rate; other targets mix by the alpha of each
    // corner.
    case 0:
        if (target == kColorTargetWhole)
            useProgram(r.programs[kMixWhole], kMixWhole, rate);
        else
            useProgram(r.programs[kMixCorners], kMixCorners, rate);
        break;
    case 1: useProgram(r.programs[kMultiply], kMultiply, 0); break;
    case 2: useProgram(r.programs[kAdd], kAdd, 0); break;
    case 3: useProgram(r.programs[kSubtract], kSubtract, 0); break;
    default: break;
    }
}

void useDefaultProgram(const CustomSprite& part) {
    // The host's program wins; the one kept by setupShaders serves parts without a host or whose
    // host has none.
    cocos2d::GLProgram* program = part.host ? part.host->getGLProgram() : nullptr;
    if (!program) program = renderState().defaultProgram;
    useProgram(program, -1, 0);
}

void applyBlend(int type) {
    // Type 3 switches the equation to subtraction, so it is reset here for the types that follow
    // and count on addition.
    glBlendEquation(GL_FUNC_ADD);
    switch (type) {
    case 1: glBlendFunc(GL_ZERO, GL_SRC_COLOR); break;
    case 2: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case 3:
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        // Colour becomes destination minus source times source alpha. Alpha has its own factors so
        // that the source takes nothing from it: a destination alpha of 1 gives 1 * 1 - 0 and
        // stays 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_DST_ALPHA);
        break;
    case 4: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    // Types 5 to 7 weigh the source by the inverse of the destination. For source and destination
    // both 0.5, type 5 gives 0.25 + 0.5 = 0.75, type 6 gives 0.25 + 0.25 = 0.5 and type 7 gives
    // 0.25.
    case 5: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
    case 6: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
    case 7: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO); break;
    default: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
    ++drawStats().blendChanges;
}

void setPointers(const void* positions, GLsizei positionStride, const void* texCoords, GLsizei texStride,
                 const void* colors, GLsizei colorStride) {
    // With no buffer bound, GL takes the pointers as addresses in client memory. The arrays must
    // therefore stay alive until the draw call has returned. A stride of 0 means tightly packed
    // values, and colour bytes are normalised from 0..255 to 0..1.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    cocos2d::GL::enableVertexAttribs(cocos2d::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    glVertexAttribPointer(cocos2d::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, positionStride, positions);
    glVertexAttribPointer(cocos2d::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, texStride, texCoords);
    glVertexAttribPointer(cocos2d::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, colorStride, colors);
}

void drawMeshPart(CustomSprite& part, const PartFrameState& s, const Matrix& root) {
    if (s.flags & kFlagPartsColor)
        setupPartColorProgram(s.colorBlendType, s.colorTarget, s.rates[0]);
    else
        useDefaultProgram(part);
    const int n = part.meshVertexCount;
    const cocos2d::Color4B c = s.quad.tl.colors;
    // The whole mesh takes the colour of the quad's top left corner. Alpha is scaled in integers:
    // 200 with an opacity of 128 gives 25600 / 255, cut to 100.
    const uint8_t alpha = static_cast<uint8_t>(c.a * part.accOpacity / 255);
    std::vector<float> positions(static_cast<size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        float* p = &part.meshPositions[static_cast<size_t>(i) * 3];
        // With meshBind set the points take the player's root matrix alone; otherwise the part's
        // own matrix is applied as well.
        const Matrix m = part.meshBind ? root : s.matrix * root;
        float x, y, z;
        m.transform(p[0], p[1], p[2], x, y, z);
        p[0] = x, p[1] = y, p[2] = 0;
        positions[static_cast<size_t>(i) * 3] = x;
        positions[static_cast<size_t>(i) * 3 + 1] = y;
        positions[static_cast<size_t>(i) * 3 + 2] = 0;
        uint8_t* color = &part.meshColors[static_cast<size_t>(i) * 4];
        color[0] = c.r, color[1] = c.g, color[2] = c.b, color[3] = alpha;
    }
    setPointers(positions.data(), 0, part.meshUvs.data(), 0, part.meshColors.data(), 0);
    // Indices are 16 bits wide, so a mesh can't address a vertex beyond number 65535.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.meshIndices.size()), GL_UNSIGNED_SHORT,
                   part.meshIndices.data());
    ++drawStats().draws;
}

} // namespace

DrawStats& drawStats() {
    static DrawStats stats;
    return stats;
}

void setupShaders(cocos2d::Node* host) {
    RenderState& r = renderState();
    // The first host that has a program supplies the fallback for good; later hosts don't replace
    // it. It is retained because it must outlive that host.
    if (!r.defaultProgram && host && host->getGLProgram()) {
        r.defaultProgram = host->getGLProgram();
        r.defaultProgram->retain();
    }
    // The first entry stands for the whole table, since the loop below fills all of it in one go.
    // Repeated calls therefore cost nothing.
    if (r.programs[0]) return;
    for (int i = 0; i < kProgramCount; ++i) {
        auto* program = new cocos2d::GLProgram();
        program->initWithByteArrays(kVertexShader, kFragmentShaders[i]);
        // Attribute locations take effect at linking, so they have to be bound before link().
        program->bindPredefinedVertexAttribs();
        program->link();
        r.programs[i] = program;
        r.rates[i] = -1;
    }
}

void CustomSprite::applyMaskStencil() {
    DrawCache& cache = renderState().cache;
    const int type = record.type;
    const int influence = maskInfluence ? 1 : 0;
    // The cache still describes the part drawn before this one, because drawPartQuad updates it
    // only after drawing. The same type and influence mean that the stencil state already fits.
    if (cache.partType == type && cache.maskInfluence == influence) return;
    if (type == kPartMask) {
        glEnable(GL_STENCIL_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_ALWAYS, 1, ~0u);
        // Masks write no colour, only the stencil. A plain mask sets covered pixels to 1, while
        // one that is itself under mask influence adds 1 to what is there.
        glStencilOp(GL_KEEP, GL_KEEP, influence ? GL_INCR : GL_REPLACE);
    } else if (influence) {
        glEnable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Only the lowest stencil bit is compared, so the part shows where the value is even. A
        // pixel at 1 is hidden; a second, influenced mask over it raises it to 2, and the part
        // shows there again.
        glStencilFunc(GL_NOTEQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
    }
}

void drawPartQuad(CustomSprite& part, const PartFrameState* given) {
    if (!cocos2d::GL::isContextReady() || !part.owner) return;
    // A caller may pass a state of its own to draw the part with; type, owner and mask influence
    // still come from the part.
    const PartFrameState& s = given ? *given : part.state;
    if (!s.visible) return;
    cocos2d::Texture2D* texture = getTexture(s.textureSlot);
    if (!texture) return;
    RenderState& r = renderState();
    DrawCache& cache = r.cache;
    AnimePlayer& owner = *part.owner;
    if (owner.maskEnabled) part.applyMaskStencil();

    const Matrix& root = owner.rootState().matrix;
    const Matrix m = s.matrix * root;
    cocos2d::V3F_C4B_T2F_Quad q = s.quad;
    // A local opacity replaces the accumulated one rather than multiplying it.
    const float opacity = ((s.flags & kFlagLocalOpacity) ? s.localOpacity : part.accOpacity) / 255.0f;
    for (cocos2d::V3F_C4B_T2F* corner : {&q.tl, &q.bl, &q.tr, &q.br}) {
        float x, y, z;
        // The pivot is a fraction of the size and is taken off before the matrix, so that rotation
        // and scaling turn about it. With a pivot of 0.5 and a width of 100, a corner at x = 50
        // moves to 0.
        m.transform(corner->vertices.x - s.pivotX * s.sizeX, corner->vertices.y - s.pivotY * s.sizeY, 0, x, y, z);
        corner->vertices = cocos2d::Vec3(x, y, 0);
        // Scales the corner's own alpha: 200 with an opacity of 51 gives 200 * 0.2 = 40. The clamp
        // keeps the result within a byte.
        corner->colors.a = static_cast<uint8_t>(std::clamp(truncate(corner->colors.a * opacity), 0, 255));
    }

    const int name = static_cast<int>(texture->getName());
    if (cache.texture != name) {
        cocos2d::GL::bindTexture2D(static_cast<GLuint>(name));
        ++drawStats().textureBinds;
    }
    if (cache.blendType != s.alphaBlendType) applyBlend(s.alphaBlendType);

    const int type = part.record.type;
    const bool partsColor = (s.flags & kFlagPartsColor) != 0;
    if (type == kPartMesh) {
        drawMeshPart(part, s, root);
    } else {
        if (type == kPartMask)
            useProgram(r.programs[kMask], kMask, static_cast<float>(255 - s.maskThreshold) / 255.0f);
        else if (partsColor)
            setupPartColorProgram(s.colorBlendType, s.colorTarget, s.rates[0]);
        else
            useDefaultProgram(part);

        const GLsizei stride = sizeof(cocos2d::V3F_C4B_T2F);
        // An undeformed quad without part colours can go out as it lies in memory: top left,
        // bottom left, top right, bottom right is already the order of a triangle strip.
        if (!(s.flags & (kFlagVertexTransform | kFlagPartsColor))) {
            const char* base = reinterpret_cast<const char*>(&q);
            setPointers(base + offsetof(cocos2d::V3F_C4B_T2F, vertices), stride,
                        base + offsetof(cocos2d::V3F_C4B_T2F, texCoords), stride,
                        base + offsetof(cocos2d::V3F_C4B_T2F, colors), stride);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        } else {
            // A fan about the centre, so that a deformed or corner-coloured quad shades evenly.
            cocos2d::V3F_C4B_T2F v[5] = {q.tl, q.tr, q.bl, q.br, {}};
            const float tx = (q.tl.vertices.x + q.tr.vertices.x) / 2, ty = (q.tl.vertices.y + q.tr.vertices.y) / 2;
            const float bx = (q.bl.vertices.x + q.br.vertices.x) / 2, by = (q.bl.vertices.y + q.br.vertices.y) / 2;
            const float lx = (q.tl.vertices.x + q.bl.vertices.x) / 2, ly = (q.tl.vertices.y + q.bl.vertices.y) / 2;
            const float rx = (q.tr.vertices.x + q.br.vertices.x) / 2, ry = (q.tr.vertices.y + q.br.vertices.y) / 2;
            const float cross = (bx - tx) * (ry - ly) - (by - ty) * (rx - lx);
            cocos2d::V3F_C4B_T2F& centre = v[4];
            if (cross != 0) {
                // The lines between the midpoints of opposite edges meet at the mean of the four
                // corners. For x values of 0 and 100 at the top and 0 and 60 at the bottom, the
                // midpoints are 50 and 30 and the centre is 40.
                centre.vertices = cocos2d::Vec3((tx + bx) / 2, (ty + by) / 2, 0);
            }
            centre.texCoords = cocos2d::Tex2F((q.tl.texCoords.u + q.tr.texCoords.u + q.bl.texCoords.u + q.br.texCoords.u) * 0.25f,
                                              (q.tl.texCoords.v + q.tr.texCoords.v + q.bl.texCoords.v + q.br.texCoords.v) * 0.25f);
            auto average = [&](uint8_t cocos2d::Color4B::*channel) {
                // The four bytes are summed as int, so the sum can't wrap; the average is cut, not
                // rounded: 255, 255, 0 and 0 give 127.
                return static_cast<uint8_t>((q.tl.colors.*channel + q.tr.colors.*channel + q.bl.colors.*channel +
                                             q.br.colors.*channel) * 0.25f);
            };
            centre.colors = cocos2d::Color4B(average(&cocos2d::Color4B::r), average(&cocos2d::Color4B::g),
                                             average(&cocos2d::Color4B::b), average(&cocos2d::Color4B::a));
            // Centre first, then once round the rim: bottom right, top right, top left, bottom
            // left. Bottom right comes again at the end to close the fourth triangle.
            const cocos2d::V3F_C4B_T2F fan[6] = {v[4], v[3], v[1], v[0], v[2], v[3]};
            const char* base = reinterpret_cast<const char*>(fan);
            setPointers(base + offsetof(cocos2d::V3F_C4B_T2F, vertices), stride,
                        base + offsetof(cocos2d::V3F_C4B_T2F, texCoords), stride,
                        base + offsetof(cocos2d::V3F_C4B_T2F, colors), stride);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 6);
        }
        ++drawStats().draws;
    }
    // These draws bypass the engine's renderer, so its batch count is raised by hand.
    cocos2d::Renderer::getInstance()->addDrawnBatches(1);

    // Has to follow the draw, since the stencil, texture and blend checks above compare against
    // the previous part.
    cache.texture = name;
    cache.partType = type;
    cache.blendType = s.alphaBlendType;
    cache.partsColor = partsColor ? 1 : 0;
    cache.colorBlendType = s.colorBlendType;
    cache.colorTarget = s.colorTarget;
    cache.maskInfluence = part.maskInfluence ? 1 : 0;
}

// ---- the player's draw pass

void AnimePlayer::draw() {
    if (!_entry || !cocos2d::GL::isContextReady()) return;
    RenderState& r = renderState();
    // Only the player with this flag set prepares and restores the GL state. A nested player draws
    // within that state and passes over its own mask parts below.
    const bool top = maskParentSetting;
    if (top) {
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        r.stencilWasOn = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
        glBlendEquation(GL_FUNC_ADD);
        cocos2d::GL::enableVertexAttribs(cocos2d::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        r.cache.forget();
        if (maskEnabled) {
            glClear(GL_STENCIL_BUFFER_BIT);
            glDisable(GL_STENCIL_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        // Masks go into the stencil before any other part, so parts that come ahead of the first
        // mask in the draw order are subject to all of them.
        for (CustomSprite* mask : _maskParts) {
            if (mask->state.visible) drawPartQuad(*mask);
        }
    }
    for (size_t k = 0; k < _drawOrder.size(); ++k) {
        CustomSprite& part = *_parts[static_cast<size_t>(_drawOrder[k])];
        if (!part.state.visible) continue;
        if (part.instancePlayer) {
            part.instancePlayer->draw();
        } else if (part.effect) {
            part.effect->draw();
        } else if (part.record.type == kPartMask) {
            if (!top || !maskEnabled) continue;
            // A mask stops acting once its place in the draw order is reached: the stencil is
            // cleared and only the masks after it in _maskParts are drawn again. With masks A and
            // B in the same order in both lists, parts before A are under both, parts between them
            // under B alone, and parts after B under neither.
            glClear(GL_STENCIL_BUFFER_BIT);
            bool after = false;
            for (CustomSprite* mask : _maskParts) {
                if (after && mask->state.visible) drawPartQuad(*mask);
                if (mask == &part) after = true;
            }
        } else if (part.state.textureSlot != -1) {
            drawPartQuad(part);
        }
    }
    if (top) {
        if (maskEnabled) {
            glDisable(GL_STENCIL_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            r.cache.partType = -1;
            r.cache.maskInfluence = -1;
        }
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The engine keeps its own record of the blend function and skips calls that match it. The
        // raw call sets GL itself, and this one brings the record into line with it.
        cocos2d::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (r.stencilWasOn) glEnable(GL_STENCIL_TEST);
        r.cache.forget();
    }
}

} // namespace ss
