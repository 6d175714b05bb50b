// A GL shader program written in the engine's GLSL dialect: GLSL 1.10 / ES 1.00 without "#version",
// attributes a_position / a_color / a_texCoord, the CC_ built-in uniforms declared for the shader.
// Compiling waits for a GL context: a program made headless is compiled at its first use.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "math/Mat4.h"

NS_CC_BEGIN

struct Uniform {
    GLint location = -1;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

class GLProgram : public Ref {
public:
    enum {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
        VERTEX_ATTRIB_MAX = 3,
    };

    enum {
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* SHADER_NAME_POSITION_COLOR;
    static const char* SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE;
    static const char* SHADER_NAME_POSITION_U_COLOR;
    static const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;

    static const char* UNIFORM_NAME_P_MATRIX;
    static const char* UNIFORM_NAME_MV_MATRIX;
    static const char* UNIFORM_NAME_MVP_MATRIX;
    static const char* UNIFORM_NAME_NORMAL_MATRIX;
    static const char* UNIFORM_NAME_TIME;
    static const char* UNIFORM_NAME_SIN_TIME;
    static const char* UNIFORM_NAME_COS_TIME;
    static const char* UNIFORM_NAME_RANDOM01;
    static const char* UNIFORM_NAME_SAMPLER0;
    static const char* UNIFORM_NAME_SAMPLER1;
    static const char* UNIFORM_NAME_SAMPLER2;
    static const char* UNIFORM_NAME_SAMPLER3;
    static const char* UNIFORM_NAME_ALPHA_TEST_VALUE;

    static const char* ATTRIBUTE_NAME_POSITION;
    static const char* ATTRIBUTE_NAME_COLOR;
    static const char* ATTRIBUTE_NAME_TEX_COORD;

    GLProgram();
    ~GLProgram() override;

    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);

    // Keeps the sources; compiles at once when a context is current. False when either source is missing
    // or (with a context) fails to compile; the compiler's message is logged and kept.
    bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    bool initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename);
    // Binds the three standard attributes to their locations.
    void bindPredefinedVertexAttribs();
    void bindAttribLocation(const std::string& attributeName, GLuint index);
    GLint getAttribLocation(const std::string& attributeName);
    GLint getUniformLocation(const std::string& attributeName);
    GLint getUniformLocationForName(const char* name) { return getUniformLocation(name); }
    // Links (or, headless, marks the program to be linked at its first use).
    bool link();
    // Looks up the built-in uniforms and makes the program current.
    void updateUniforms();
    // Makes the program current (compiling and linking it first if that was deferred).
    void use();

    // Uniform writes for the current program; repeated values are not sent again.
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);

    // Writes the built-ins: projection from the projection stack, the model-view given (or the stack's).
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // Active uniforms after linking, by name.
    const Uniform* getUniform(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUniforms();
    GLint getBuiltinUniformLocation(int which) const { return _builtInUniforms[which]; }

    GLuint getProgram() const { return _program; }
    // Whether compiling or linking failed; such a program draws nothing.
    bool isBroken() const { return _broken; }
    const std::string& getLastError() const { return _lastError; }
    const std::string& getVertexSource() const { return _vertSource; }
    const std::string& getFragmentSource() const { return _fragSource; }

    // Drops the GL objects (after the context went away) so the next use builds them again.
    void reset();

    // The text put in front of every shader: the built-in uniform declarations.
    static std::string shaderHeader();
    // Inserts the header after a leading "#version" line, if any.
    static std::string composeSource(const std::string& source);

private:
    bool ensureBuilt();
    bool compileShader(GLuint* shader, GLenum type, const std::string& source);
    bool doLink();
    bool cacheValue(GLint location, const void* data, size_t bytes);
    bool fail(const std::string& message);

    GLuint _program = 0;
    GLuint _vertShader = 0;
    GLuint _fragShader = 0;
    std::string _vertSource;
    std::string _fragSource;
    std::vector<std::pair<std::string, GLuint>> _attribBindings;
    bool _linkRequested = false;
    bool _linked = false;
    bool _broken = false;
    bool _builtinsKnown = false;
    GLint _builtInUniforms[UNIFORM_MAX];
    std::unordered_map<std::string, Uniform> _uniforms;
    std::unordered_map<GLint, std::vector<unsigned char>> _valueCache;
    std::string _lastError;
};

NS_CC_END
