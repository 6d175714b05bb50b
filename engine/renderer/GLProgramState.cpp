/*
 * Pairs a program with uniform values that are stored by name and sent to GL when the state is
 * applied. The setters find or make an entry through slot and touch no GL state, so they work
 * without a context. apply first makes the program current and then writes the stored values,
 * looking up each location by name at that moment. States come either from create, one for each
 * call, or from a shared map with one state per program, where a value set by one user is seen by
 * the others.
 */
#include "renderer/GLProgramState.h"

#include <map>

#include "platform/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

namespace {
std::map<GLProgram*, GLProgramState*>& sharedStates() {
    static std::map<GLProgram*, GLProgramState*> states;
    return states;
}
} // namespace

// The returned state is autoreleased, so a caller that keeps it must retain it. A null program
// gives null.
GLProgramState* GLProgramState::create(GLProgram* glprogram) {
    auto* state = new GLProgramState();
    if (state->init(glprogram)) {
        state->autorelease();
        return state;
    }
    delete state;
    return nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* glprogram) {
    if (!glprogram) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(glprogram);
    if (it != states.end()) return it->second;
    auto* state = new GLProgramState();
    if (!state->init(glprogram)) {
        delete state;
        return nullptr;
    }
    // The map keeps the reference from new, so callers get a borrowed pointer that they must
    // retain if it has to outlive removeAllSharedStates.
    states[glprogram] = state;
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& glProgramName) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(glProgramName));
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& glProgramName, Texture2D*) {
    return getOrCreateWithGLProgramName(glProgramName);
}

void GLProgramState::removeAllSharedStates() {
    // The map is emptied before any state is released, so code that runs during a release and asks
    // for a shared state works on a fresh map and not on the one being walked. The clear is needed
    // because a moved-from map has no guaranteed content.
    auto states = std::move(sharedStates());
    sharedStates().clear();
    for (auto& kv : states)
        kv.second->release();
}

GLProgramState::~GLProgramState() {
    for (auto& v : _values)
        CC_SAFE_RELEASE(v.texture);
    CC_SAFE_RELEASE(_glprogram);
}

bool GLProgramState::init(GLProgram* glprogram) {
    if (!glprogram) return false;
    glprogram->retain();
    _glprogram = glprogram;
    return true;
}

// Stored uniform values survive the change and are matched by name against the new program at the
// next apply. Null and the present program are ignored.
void GLProgramState::setGLProgram(GLProgram* glprogram) {
    if (!glprogram || glprogram == _glprogram) return;
    glprogram->retain();
    CC_SAFE_RELEASE(_glprogram);
    _glprogram = glprogram;
}

// Finds the entry for a name or appends one, so a name has at most one entry and its latest kind
// wins. An entry that changes kind keeps its texture unit. The reference is good only until the
// next call, since appending may move the vector's storage.
GLProgramState::UniformValue& GLProgramState::slot(const std::string& name, Kind kind) {
    for (auto& v : _values) {
        if (v.name == name) {
            v.kind = kind;
            return v;
        }
    }
    _values.emplace_back();
    _values.back().name = name;
    _values.back().kind = kind;
    return _values.back();
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    slot(name, Kind::Int).intValue = value;
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    slot(name, Kind::Float).floats.assign(1, value);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    slot(name, Kind::Vec2).floats = {value.x, value.y};
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    slot(name, Kind::Vec3).floats = {value.x, value.y, value.z};
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    slot(name, Kind::Vec4).floats = {value.x, value.y, value.z, value.w};
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    slot(name, Kind::Mat4).floats.assign(value.m, value.m + 16);
}

void GLProgramState::setUniformFloatv(const std::string& name, ssize_t size, const float* pointer) {
    // Rejected input leaves an earlier value as it was and creates no entry.
    if (!pointer || size <= 0) return;
    slot(name, Kind::FloatV).floats.assign(pointer, pointer + size);
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    UniformValue& v = slot(name, Kind::Texture);
    // Retain comes before release so that setting the same texture again cannot free it in
    // between.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(v.texture);
    v.texture = texture;
    // Unit 0 marks an entry that has no unit yet. The first texture uniform gets 1 and the second
    // 2; setting the first again keeps 1.
    if (v.unit == 0) v.unit = _nextTextureUnit++;
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureId) {
    UniformValue& v = slot(name, Kind::TextureId);
    // The entry may have held a texture object before, whose reference is no longer needed once a
    // raw id takes over.
    CC_SAFE_RELEASE_NULL(v.texture);
    v.textureId = textureId;
    if (v.unit == 0) v.unit = _nextTextureUnit++;
}

void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    if (!_glprogram) return;
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyUniforms() {
    if (!_glprogram || !GL::isContextReady() || _values.empty()) return;
    for (auto& v : _values) {
        const Uniform* u = _glprogram->getUniform(v.name);
        // A name that the program does not have is skipped, but its value stays stored for a later
        // program.
        if (!u) continue;
        GLint loc = u->location;
        switch (v.kind) {
        case Kind::Int:
            _glprogram->setUniformLocationWith1i(loc, v.intValue);
            break;
        case Kind::Float:
            _glprogram->setUniformLocationWith1f(loc, v.floats[0]);
            break;
        case Kind::FloatV:
            _glprogram->setUniformLocationWith1fv(loc, v.floats.data(),
                                                  static_cast<unsigned>(v.floats.size()));
            break;
        case Kind::Vec2:
            _glprogram->setUniformLocationWith2fv(loc, v.floats.data(), 1);
            break;
        case Kind::Vec3:
            _glprogram->setUniformLocationWith3fv(loc, v.floats.data(), 1);
            break;
        case Kind::Vec4:
            _glprogram->setUniformLocationWith4fv(loc, v.floats.data(), 1);
            break;
        case Kind::Mat4:
            _glprogram->setUniformLocationWithMatrix4fv(loc, v.floats.data(), 1);
            break;
        case Kind::Texture:
        case Kind::TextureId: {
            // The GL name of a texture object is read at each apply, so a name that changed since
            // the setter ran is picked up. A null texture binds 0.
            GLuint name = v.kind == Kind::Texture ? (v.texture ? v.texture->getName() : 0) : v.textureId;
            GL::bindTexture2DN(v.unit, name);
            // The sampler uniform takes the unit number, not the texture name: a texture on unit 2
            // is bound to GL_TEXTURE2 and the uniform is set to 2.
            _glprogram->setUniformLocationWith1i(loc, static_cast<GLint>(v.unit));
            break;
        }
        }
    }
}

std::vector<float> GLProgramState::getUniformFloats(const std::string& name) const {
    for (const auto& v : _values) {
        if (v.name != name) continue;
        // These kinds do not keep their value in floats, which may still hold numbers from an
        // earlier kind, so the result is empty.
        if (v.kind == Kind::Int || v.kind == Kind::Texture || v.kind == Kind::TextureId) break;
        return v.floats;
    }
    return {};
}

Texture2D* GLProgramState::getUniformTexture(const std::string& name) const {
    for (const auto& v : _values) {
        if (v.name == name) return v.kind == Kind::Texture ? v.texture : nullptr;
    }
    return nullptr;
}

uint32_t GLProgramState::getUniformsHash() const {
    // Identity is enough for batching: only commands that share this very state are merged, so any
    // uniform difference lives in a different state.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4);
}

NS_CC_END
