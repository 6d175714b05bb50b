/*
 * Keeps the built-in shader sources in a table and the programs made from them in a map by name.
 * The first getInstance call creates the cache and fills the map, and later lookups only read it.
 * Each map entry holds one reference to its program, given up when the entry is replaced or the
 * cache is destroyed. After the GL context is remade, the same program objects are built again, so
 * pointers to them held elsewhere stay valid.
 */
#include "renderer/GLProgramCache.h"

#include <cstring>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

NS_CC_BEGIN

namespace {
// The position goes through the projection alone, so vertices must already carry the model-view
// transform when they are submitted. CC_PMatrix, CC_MVPMatrix and CC_Texture0 are used in these
// sources without a declaration, so the code that compiles them has to supply one.
const char* const kPositionTextureColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// The test reads the texture's own alpha before the vertex color is applied, so a faded vertex
// color does not change the cut-out shape. With a threshold of 0.5, a texel of alpha 0.6 under a
// vertex alpha of 0.5 is still drawn, at alpha 0.3.
const char* const kAlphaTestFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;
void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    // Pixels at or below the threshold are not drawn (nor written to the stencil).
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// Writes the same varying as the per-vertex color shaders, so it can be paired with their fragment
// shader.
const char* const kPositionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Shapes of the draw node: the texture coordinate is the position inside a round end or dot (-1..1);
// outside the unit circle nothing is drawn.
const char* const kPositionLengthTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    v_color = a_color;
    v_texcoord = a_texCoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// At (0.5, 0.5) the length is about 0.71, step gets 0.29 and gives 1, so the color is kept. At the
// corner (1, 1) the length is about 1.41, step gets -0.41 and gives 0, so all four components
// become zero.
const char* const kPositionLengthTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_color;
varying vec2 v_texcoord;
void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

struct Builtin {
    // Points at the name constant instead of copying it, so the name is read when the table is
    // used and the table does not depend on the order in which static objects are initialized.
    const char* const* name;
    const char* vert;
    const char* frag;
};

const Builtin kBuiltins[] = {
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, kPositionTextureColorVert, kPositionTextureColorFrag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, kPositionTextureColorNoMvpVert,
     kPositionTextureColorFrag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, kPositionTextureColorVert, kAlphaTestFrag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, kPositionTextureColorNoMvpVert,
     kAlphaTestFrag},
    {&GLProgram::SHADER_NAME_POSITION_COLOR, kPositionColorVert, kPositionColorFrag},
    {&GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, kPositionColorNoMvpVert, kPositionColorFrag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE, kPositionTextureVert, kPositionTextureFrag},
    {&GLProgram::SHADER_NAME_POSITION_U_COLOR, kPositionUColorVert, kPositionColorFrag},
    {&GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, kPositionLengthTextureColorVert,
     kPositionLengthTextureColorFrag},
};

GLProgramCache* s_instance = nullptr;
} // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!s_instance) {
        s_instance = new GLProgramCache();
        s_instance->loadDefaultGLPrograms();
    }
    return s_instance;
}

void GLProgramCache::destroyInstance() {
    // Shared states hold references to their programs, so they are dropped before the cache gives
    // up its own.
    GLProgramState::removeAllSharedStates();
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

GLProgramCache::~GLProgramCache() {
    for (auto& kv : _programs)
        kv.second->release();
}

bool GLProgramCache::getBuiltinSources(const std::string& key, std::string* vertex, std::string* fragment) {
    for (const Builtin& b : kBuiltins) {
        if (key == *b.name) {
            // Either output may be null when the caller wants only the other one; both are left
            // untouched for an unknown name.
            if (vertex) *vertex = b.vert;
            if (fragment) *fragment = b.frag;
            return true;
        }
    }
    return false;
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (const Builtin& b : kBuiltins) {
        auto it = _programs.find(*b.name);
        // An existing object is rebuilt in place, while a new one enters the map with the
        // reference it was created with.
        GLProgram* p = it != _programs.end() ? it->second : new GLProgram();
        p->initWithByteArrays(b.vert, b.frag);
        // Attribute locations take effect only at link time, so they must be bound before link,
        // and uniform locations can be looked up only after it.
        p->bindPredefinedVertexAttribs();
        p->link();
        p->updateUniforms();
        if (it == _programs.end()) _programs[*b.name] = p;
    }
}

void GLProgramCache::reloadDefaultGLPrograms() {
    for (auto& kv : _programs)
        kv.second->reset();
    loadDefaultGLPrograms();
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // Retained before the old entry is released, so adding a program again under its present key
    // cannot destroy it on the way.
    program->retain();
    auto it = _programs.find(key);
    if (it != _programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        _programs[key] = program;
    }
}

NS_CC_END
