/*
 * Builds GL shader programs from source text and writes their uniforms. Sources are kept, so
 * compiling, linking and looking up the built-in uniforms can wait until ensureBuilt runs with a
 * context; the lookups and use() all go through it. A failure marks the program broken, which
 * stops further attempts until it is initialised again. Uniform writes pass through a cache of the
 * last bytes per location, and they act on the program current in GL, so use() comes before them.
 */
#include "renderer/GLProgram.h"

#include <chrono>
#include <cstring>
#include <random>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/GL.h"
#include "renderer/GLStateCache.h"
#include "base/Director.h"

NS_CC_BEGIN

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";

// The names from here to CC_Texture3 are spelled out again in kBuiltinNames and in shaderHeader,
// so a change to one has to be made in all three places.
const char* GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* GLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* GLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* GLProgram::UNIFORM_NAME_NORMAL_MATRIX = "CC_NormalMatrix";
const char* GLProgram::UNIFORM_NAME_TIME = "CC_Time";
const char* GLProgram::UNIFORM_NAME_SIN_TIME = "CC_SinTime";
const char* GLProgram::UNIFORM_NAME_COS_TIME = "CC_CosTime";
const char* GLProgram::UNIFORM_NAME_RANDOM01 = "CC_Random01";
const char* GLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
const char* GLProgram::UNIFORM_NAME_SAMPLER1 = "CC_Texture1";
const char* GLProgram::UNIFORM_NAME_SAMPLER2 = "CC_Texture2";
const char* GLProgram::UNIFORM_NAME_SAMPLER3 = "CC_Texture3";
// Not declared by shaderHeader and not looked up with the built-ins: a shader that uses it
// declares it itself, and its location comes from getUniformLocation.
const char* GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

const char* GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";

namespace {
// Indexed by the UNIFORM_ enum, so the order must match it exactly; ensureBuilt passes each entry
// to glGetUniformLocation and stores the result under the same index.
const char* const kBuiltinNames[GLProgram::UNIFORM_MAX] = {
    "CC_PMatrix", "CC_MVMatrix", "CC_MVPMatrix", "CC_NormalMatrix", "CC_Time",     "CC_SinTime",
    "CC_CosTime", "CC_Random01", "CC_Texture0",  "CC_Texture1",     "CC_Texture2", "CC_Texture3",
};

// The clock starts at the first call, not at program start, so the first shader that asks for the
// time sees a value close to 0.
float secondsSinceStart() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// GL uses -1 for a uniform that does not exist, while 0 is a valid location, so the table can't
// simply start zeroed.
GLProgram::GLProgram() {
    for (GLint& l : _builtInUniforms)
        l = -1;
}

GLProgram::~GLProgram() {
    // Without a context no GL call may be made, so the names are just dropped.
    if (GL::isContextReady()) {
        if (_vertShader) glDeleteShader(_vertShader);
        if (_fragShader) glDeleteShader(_fragShader);
        GL::deleteProgram(_program);
    }
}

// Null is returned only when initialising fails. A link failure still gives an object, with
// isBroken() true, and without a context the object comes back with nothing built yet.
GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray) {
    auto* p = new GLProgram();
    if (p->initWithByteArrays(vShaderByteArray, fShaderByteArray)) {
        p->link();
        p->updateUniforms();
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

// Desktop GLSL 1.10 lacks the precision qualifiers, so outside ES they are defined away and the
// same shader text compiles on both. Declared uniforms that a shader does not use cost nothing:
// they don't become active and their location is -1.
std::string GLProgram::shaderHeader() {
    return "#ifndef GL_ES\n#define lowp\n#define mediump\n#define highp\n#endif\n"
           "uniform mat4 CC_PMatrix;\n"
           "uniform mat4 CC_MVMatrix;\n"
           "uniform mat4 CC_MVPMatrix;\n"
           "uniform mat3 CC_NormalMatrix;\n"
           "uniform vec4 CC_Time;\n"
           "uniform vec4 CC_SinTime;\n"
           "uniform vec4 CC_CosTime;\n"
           "uniform vec4 CC_Random01;\n"
           "uniform sampler2D CC_Texture0;\n"
           "uniform sampler2D CC_Texture1;\n"
           "uniform sampler2D CC_Texture2;\n"
           "uniform sampler2D CC_Texture3;\n"
           "//CC INCLUDES END\n\n";
}

std::string GLProgram::composeSource(const std::string& source) {
    // A "#version" line must stay first: the declarations go right after it.
    size_t pos = source.find_first_not_of(" \t\r\n");
    if (pos != std::string::npos && source.compare(pos, 8, "#version") == 0) {
        size_t eol = source.find('\n', pos);
        // The added newline keeps the header from running on in the version line.
        if (eol == std::string::npos) return source + "\n" + shaderHeader();
        // For "#version 110" followed by a newline, eol is 12: the first 13 characters stay in
        // front, then come the header and the rest.
        return source.substr(0, eol + 1) + shaderHeader() + source.substr(eol + 1);
    }
    return shaderHeader() + source;
}

// Returns false in every case so that callers can fail and return in one statement. The broken
// mark keeps ensureBuilt from compiling the same bad source, and logging it, at each use; only
// initWithByteArrays clears it.
bool GLProgram::fail(const std::string& message) {
    _lastError = message;
    _broken = true;
    log("GLProgram: %s", message.c_str());
    return false;
}

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray) {
    // This check comes before the old objects are dropped, so a null source leaves them in place,
    // though the program now counts as broken.
    if (!vShaderByteArray || !fShaderByteArray) return fail("missing shader source");
    if (GL::isContextReady()) {
        // A program initialised again drops what it had built.
        if (_vertShader) glDeleteShader(_vertShader);
        if (_fragShader) glDeleteShader(_fragShader);
        GL::deleteProgram(_program);
    }
    // The names were deleted above or are worthless without a context; clearing them here makes
    // sure that they are not deleted again or taken for a built program. Cached uniform values go
    // too, since a new GL program starts from its defaults.
    reset();
    _vertSource = vShaderByteArray;
    _fragSource = fShaderByteArray;
    _broken = false;
    _lastError.clear();
    // Headless this counts as success: the sources wait for ensureBuilt, and a compile error shows
    // up only then.
    if (!GL::isContextReady()) return true;
    if (!compileShader(&_vertShader, GL_VERTEX_SHADER, _vertSource)) return false;
    if (!compileShader(&_fragShader, GL_FRAGMENT_SHADER, _fragSource)) return false;
    _program = glCreateProgram();
    glAttachShader(_program, _vertShader);
    glAttachShader(_program, _fragShader);
    return true;
}

// An empty file counts as unreadable. When both files fail, the message names the vertex shader.
bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename) {
    std::string v = FileUtils::getInstance()->getStringFromFile(vShaderFilename);
    std::string f = FileUtils::getInstance()->getStringFromFile(fShaderFilename);
    if (v.empty() || f.empty())
        return fail("cannot read shader " + (v.empty() ? vShaderFilename : fShaderFilename));
    return initWithByteArrays(v.c_str(), f.c_str());
}

// Leaves a compiled shader in *shader, or 0 after a failure, so the destructor has nothing to
// delete for it.
bool GLProgram::compileShader(GLuint* shader, GLenum type, const std::string& source) {
    std::string full = composeSource(source);
    const GLchar* text = full.c_str();
    *shader = glCreateShader(type);
    glShaderSource(*shader, 1, &text, nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status) return true;
    GLint length = 0;
    glGetShaderiv(*shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so that &info[0] is a valid place to write even when the driver reports
    // no log. Using c_str() below then cuts the text at its terminator.
    std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(*shader, length, nullptr, &info[0]);
    glDeleteShader(*shader);
    *shader = 0;
    return fail(std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + info.c_str());
}

void GLProgram::bindPredefinedVertexAttribs() {
    bindAttribLocation(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
    bindAttribLocation(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD);
}

// Keeps one entry per attribute name; a second call replaces the index. GL applies bindings at
// link time, so once the program is linked the new index is only recorded and takes effect when
// the program is built again after reset().
void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) {
    for (auto& b : _attribBindings) {
        if (b.first == attributeName) {
            b.second = index;
            if (_program && !_linked) glBindAttribLocation(_program, index, attributeName.c_str());
            return;
        }
    }
    _attribBindings.emplace_back(attributeName, index);
    if (_program && !_linked) glBindAttribLocation(_program, index, attributeName.c_str());
}

GLint GLProgram::getAttribLocation(const std::string& attributeName) {
    if (!ensureBuilt()) return -1;
    return glGetAttribLocation(_program, attributeName.c_str());
}

// Headless this returns true without linking, and a broken program gives false. Otherwise the
// result is that of doLink.
bool GLProgram::link() {
    _linkRequested = true;
    if (!GL::isContextReady() || _broken) return !_broken;
    return doLink();
}

// Does nothing for a program already linked. Otherwise it applies the recorded bindings, links,
// and collects the active uniforms; on failure the GL program is deleted.
bool GLProgram::doLink() {
    if (_linked) return true;
    if (!_program) return false;
    // The standard attributes keep their locations even when a shader does not name them all.
    bool hasPosition = false;
    for (auto& b : _attribBindings)
        hasPosition |= (b.first == ATTRIBUTE_NAME_POSITION);
    // A binding for a_position stands for the whole standard set: a caller who made one is taken
    // to have chosen the locations, and nothing is added.
    if (!hasPosition) bindPredefinedVertexAttribs();
    // Sent again from the list because bindings made before the GL program existed, or before a
    // reset, have not reached this one.
    for (auto& b : _attribBindings)
        glBindAttribLocation(_program, b.second, b.first.c_str());
    glLinkProgram(_program);
    // Attached shaders are only flagged here; GL frees them when the program goes. Zeroing the
    // names keeps the destructor from deleting them a second time.
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
    GLint status = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (!status) {
        GLint length = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &length);
        std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(_program, length, nullptr, &info[0]);
        GL::deleteProgram(_program);
        _program = 0;
        return fail(std::string("link: ") + info.c_str());
    }
    _linked = true;
    _uniforms.clear();
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        GLchar name[256];
        GLsizei len = 0;
        Uniform u;
        glGetActiveUniform(_program, static_cast<GLuint>(i), sizeof(name), &len, &u.size, &u.type, name);
        std::string n(name, static_cast<size_t>(len));
        // Arrays are reported as "name[0]": keep the plain name too.
        size_t bracket = n.find('[');
        // "weights[0]" is stored under the key "weights", while the location below is asked for
        // with the name as GL reported it.
        if (bracket != std::string::npos) n.resize(bracket);
        u.name = n;
        u.location = glGetUniformLocation(_program, name);
        _uniforms[n] = u;
    }
    // Locations can differ from one link to the next, so ensureBuilt has to look the built-ins up
    // again.
    _builtinsKnown = false;
    return true;
}

// Brings the program to a usable state in three steps, each skipped when already done: compile,
// link, look up the built-ins. False means that there is no context, no source or a failed build,
// and callers then return -1, null or nothing.
bool GLProgram::ensureBuilt() {
    if (_broken || !GL::isContextReady()) return false;
    if (!_program) {
        if (_vertSource.empty() || _fragSource.empty()) return false;
        if (!compileShader(&_vertShader, GL_VERTEX_SHADER, _vertSource)) return false;
        if (!compileShader(&_fragShader, GL_FRAGMENT_SHADER, _fragSource)) return false;
        _program = glCreateProgram();
        glAttachShader(_program, _vertShader);
        glAttachShader(_program, _fragShader);
    }
    if (!_linked) {
        // A program whose owner never asked for the link still needs one to draw.
        if (!doLink()) return false;
    }
    if (!_builtinsKnown) {
        for (int i = 0; i < UNIFORM_MAX; ++i)
            _builtInUniforms[i] = glGetUniformLocation(_program, kBuiltinNames[i]);
        _builtinsKnown = true;
        // glUniform writes to the current program, so this one must be current before the samplers
        // are set. As a result, the first successful build changes the current program even when
        // it was started by a mere lookup such as getAttribLocation.
        GL::useProgram(_program);
        // Ties CC_Texture0 to CC_Texture3 to texture units 0 to 3. This is done once, as uniform
        // values stay with the program object.
        for (int i = 0; i < 4; ++i) {
            if (_builtInUniforms[UNIFORM_SAMPLER0 + i] != -1) {
                setUniformLocationWith1i(_builtInUniforms[UNIFORM_SAMPLER0 + i], i);
            }
        }
    }
    return true;
}

// The lookup itself happens in ensureBuilt, which use() calls; headless this does nothing to GL.
void GLProgram::updateUniforms() {
    if (!_linkRequested) _linkRequested = true;
    use();
}

void GLProgram::use() {
    if (!ensureBuilt()) return;
    GL::useProgram(_program);
}

GLint GLProgram::getUniformLocation(const std::string& attributeName) {
    if (!ensureBuilt()) return -1;
    return glGetUniformLocation(_program, attributeName.c_str());
}

// The pointer leads into _uniforms, so it is good only until reset() or a new initialisation
// clears the map.
const Uniform* GLProgram::getUniform(const std::string& name) {
    if (!ensureBuilt()) return nullptr;
    auto it = _uniforms.find(name);
    return it == _uniforms.end() ? nullptr : &it->second;
}

// If the program can't be built, the map returned is empty.
const std::unordered_map<std::string, Uniform>& GLProgram::getUniforms() {
    ensureBuilt();
    return _uniforms;
}

// Tells the setters whether a value must be sent, and records it as sent if so. Setting 0.5 twice
// at one location gives true, then false. A location of -1 gives false, so writing to a uniform
// the shader lacks does nothing. A value written with glUniform directly is unknown here, and a
// later setter call could then be wrongly skipped.
bool GLProgram::cacheValue(GLint location, const void* data, size_t bytes) {
    if (location < 0 || !GL::isContextReady() || !_program) return false;
    auto& slot = _valueCache[location];
    if (slot.size() == bytes && std::memcmp(slot.data(), data, bytes) == 0) return false;
    slot.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (cacheValue(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2) {
    // Gathered in an array so that the cache can compare the values as one run of bytes; the other
    // setters with several scalars do the same.
    GLint v[2] = {i1, i2};
    if (cacheValue(location, v, sizeof(v))) glUniform2i(location, i1, i2);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (cacheValue(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    GLfloat v[2] = {f1, f2};
    if (cacheValue(location, v, sizeof(v))) glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    GLfloat v[3] = {f1, f2, f3};
    if (cacheValue(location, v, sizeof(v))) glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    GLfloat v[4] = {f1, f2, f3, f4};
    if (cacheValue(location, v, sizeof(v))) glUniform4f(location, f1, f2, f3, f4);
}

// In the array setters n counts elements, not floats: 3 vectors of 2 floats make 6 floats, or 24
// bytes, to compare. The pointer is tested first because cacheValue reads through it.
void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int n) {
    if (floats && cacheValue(location, floats, sizeof(GLfloat) * n)) glUniform1fv(location, n, floats);
}

void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int n) {
    if (floats && cacheValue(location, floats, sizeof(GLfloat) * 2 * n)) glUniform2fv(location, n, floats);
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int n) {
    if (floats && cacheValue(location, floats, sizeof(GLfloat) * 3 * n)) glUniform3fv(location, n, floats);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int n) {
    if (floats && cacheValue(location, floats, sizeof(GLfloat) * 4 * n)) glUniform4fv(location, n, floats);
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* m, unsigned int n) {
    // GL_FALSE means that the matrices are handed over as they are, in column order.
    if (m && cacheValue(location, m, sizeof(GLfloat) * 9 * n)) glUniformMatrix3fv(location, n, GL_FALSE, m);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* m, unsigned int n) {
    if (m && cacheValue(location, m, sizeof(GLfloat) * 16 * n)) glUniformMatrix4fv(location, n, GL_FALSE, m);
}

// Takes the model-view from the top of the director's stack, for callers that have no transform of
// their own.
void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
}

// Writes only the built-ins that the shader really uses. It builds the program if needed but does
// not make an already built one current, so use() has to come first.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    if (!ensureBuilt()) return;
    const Mat4& projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (_builtInUniforms[UNIFORM_P_MATRIX] != -1) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    }
    if (_builtInUniforms[UNIFORM_MV_MATRIX] != -1) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    }
    if (_builtInUniforms[UNIFORM_MVP_MATRIX] != -1) {
        // The model-view stands on the right because it is applied to a vertex first. The product
        // is worked out only for shaders that ask for it.
        Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], mvp.m, 1);
    }
    if (_builtInUniforms[UNIFORM_NORMAL_MATRIX] != -1) {
        // The inverse transpose of the model-view's upper 3x3.
        Mat4 inv = modelView.getInversed();
        // Elements 0, 4 and 8 are the first row of the inverse and become the first column here,
        // which does the transposing. A model-view that scales x by 2 gives 0.5 as the first
        // value.
        GLfloat n[9] = {inv.m[0], inv.m[4], inv.m[8], inv.m[1], inv.m[5],
                        inv.m[9], inv.m[2], inv.m[6], inv.m[10]};
        setUniformLocationWithMatrix3fv(_builtInUniforms[UNIFORM_NORMAL_MATRIX], n, 1);
    }
    if (_builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
        _builtInUniforms[UNIFORM_COS_TIME] != -1) {
        // Read once so that all three vectors describe the same moment. At t = 8 CC_Time is (0.8,
        // 8, 16, 32) and CC_SinTime holds the sines of 1, 2, 4 and 8. Whichever of the three the
        // shader lacks has location -1 and is dropped by cacheValue.
        float t = secondsSinceStart();
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], t / 10.0f, t, t * 2, t * 4);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], std::sin(t / 8.0f), std::sin(t / 4.0f),
                                 std::sin(t / 2.0f), std::sin(t));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], std::cos(t / 8.0f), std::cos(t / 4.0f),
                                 std::cos(t / 2.0f), std::cos(t));
    }
    if (_builtInUniforms[UNIFORM_RANDOM01] != -1) {
        // One generator shared by all programs, with a fixed seed, so each run draws the same
        // sequence. The values lie from 0 up to but not including 1, and every call draws four new
        // ones.
        static std::minstd_rand rng(12345);
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], d(rng), d(rng), d(rng), d(rng));
    }
}

// Only forgets the GL names and deletes nothing; with a live context the caller deletes them
// first, as initWithByteArrays does. Sources and attribute bindings stay, which is what lets
// ensureBuilt rebuild the program. The broken mark stays as well.
void GLProgram::reset() {
    _program = 0;
    _vertShader = _fragShader = 0;
    _linked = false;
    _builtinsKnown = false;
    _uniforms.clear();
    _valueCache.clear();
    for (GLint& l : _builtInUniforms)
        l = -1;
}

NS_CC_END
