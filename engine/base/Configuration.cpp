/*
 * Records what the current GL context reports and answers questions from that record. The
 * singleton is made on first use with empty values; gatherGPUInfo() fills them in, and the later
 * queries read the stored copies without calling GL. After destroyInstance() the next
 * getInstance() starts empty again, so the information must be gathered anew.
 */
#include "base/Configuration.h"

#include <new>
#include <sstream>

#include <GL/gl.h>

NS_CC_BEGIN

namespace {

std::string glText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // GL returns null when the query fails, and a std::string must not be built from null.
    return text ? std::string(text) : std::string();
}

} // namespace

Configuration* Configuration::s_sharedConfiguration = nullptr;

Configuration* Configuration::getInstance() {
    if (!s_sharedConfiguration) s_sharedConfiguration = new (std::nothrow) Configuration();
    return s_sharedConfiguration;
}

void Configuration::destroyInstance() {
    delete s_sharedConfiguration;
    s_sharedConfiguration = nullptr;
}

void Configuration::gatherGPUInfo() {
    _vendor = glText(GL_VENDOR);
    _renderer = glText(GL_RENDERER);
    _version = glText(GL_VERSION);
    _extensions = glText(GL_EXTENSIONS);
    // a core profile refuses that query: clear its error so later checks don't see it
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // A failed query leaves its variable untouched, so value is zeroed before each one; a failure
    // then reads as 0 instead of the previous limit.
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    _maxTextureSize = value;
    value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &value);
    _maxTextureUnits = value;
    // every context from version 2.0 on samples any texture size
    const size_t digit = _version.find_first_of("0123456789");
    // The first digit in the text is taken as the major version, which also skips a prefix:
    // "OpenGL ES 2.0" gives '2' and true, "1.4" gives '1' and false.
    _supportsNPOT = digit != std::string::npos && _version[digit] >= '2';
    _gathered = true;
}

// An empty extension list, as before gathering, matches nothing.
bool Configuration::checkForGLExtension(const std::string& name) const {
    if (name.empty()) return false;
    // whole words only: "GL_EXT_foo" must not match "GL_EXT_foobar"
    std::istringstream words(_extensions);
    std::string word;
    while (words >> word)
        if (word == name) return true;
    return false;
}

// Works before gathering too; gl.info_known then says false, which marks the zeros below it as
// unknown rather than measured.
std::string Configuration::getInfo() const {
    std::ostringstream out;
    out << "engine.version: " << RIMO_VERSION << "\n";
    out << "gl.info_known: " << (_gathered ? "true" : "false") << "\n";
    out << "gl.vendor: " << _vendor << "\n";
    out << "gl.renderer: " << _renderer << "\n";
    out << "gl.version: " << _version << "\n";
    out << "gl.max_texture_size: " << _maxTextureSize << "\n";
    out << "gl.max_texture_units: " << _maxTextureUnits << "\n";
    out << "gl.supports_NPOT: " << (_supportsNPOT ? "true" : "false") << "\n";
    out << "gl.extensions_known: " << (_extensions.empty() ? "false" : "true") << "\n";
    return out.str();
}

NS_CC_END
