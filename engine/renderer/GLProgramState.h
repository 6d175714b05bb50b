// A program together with the uniform values to use with it. Values are kept by name and written when
// the state is applied, so they may be set before the program is compiled (headless, or before linking).
#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "math/Math.h"

NS_CC_BEGIN

class GLProgram;
class Texture2D;

class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* glprogram);
    // The one shared state of a program (made on first request).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* glprogram);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName, Texture2D* texture);
    // Drops the shared states (their programs go with them when nothing else holds them).
    static void removeAllSharedStates();

    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _glprogram; }
    void setGLProgram(GLProgram* glprogram);

    // Makes the program current and writes the built-ins and every uniform value set here.
    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyUniforms();

    void setUniformInt(const std::string& uniformName, int value);
    void setUniformFloat(const std::string& uniformName, float value);
    void setUniformVec2(const std::string& uniformName, const Vec2& value);
    void setUniformVec3(const std::string& uniformName, const Vec3& value);
    void setUniformVec4(const std::string& uniformName, const Vec4& value);
    void setUniformMat4(const std::string& uniformName, const Mat4& value);
    void setUniformFloatv(const std::string& uniformName, ssize_t size, const float* pointer);
    // Binds the texture to a texture unit of its own (units from 1 on; 0 is the node's texture).
    void setUniformTexture(const std::string& uniformName, Texture2D* texture);
    void setUniformTexture(const std::string& uniformName, GLuint textureId);

    // The values held for a uniform: the floats of a float, vector or matrix uniform (empty for none or
    // another kind), and the texture of a texture uniform (null for none).
    std::vector<float> getUniformFloats(const std::string& uniformName) const;
    Texture2D* getUniformTexture(const std::string& uniformName) const;

    // Stable number for batching: states with equal uniform values share it.
    uint32_t getUniformsHash() const;
    ssize_t getUniformCount() const { return static_cast<ssize_t>(_values.size()); }

protected:
    GLProgramState() = default;
    bool init(GLProgram* glprogram);

    enum class Kind { Int, Float, FloatV, Vec2, Vec3, Vec4, Mat4, Texture, TextureId };
    struct UniformValue {
        std::string name;
        Kind kind = Kind::Float;
        std::vector<float> floats;
        int intValue = 0;
        Texture2D* texture = nullptr;
        GLuint textureId = 0;
        GLuint unit = 0;
    };
    UniformValue& slot(const std::string& name, Kind kind);

    GLProgram* _glprogram = nullptr;
    std::vector<UniformValue> _values;
    GLuint _nextTextureUnit = 1;
};

NS_CC_END
