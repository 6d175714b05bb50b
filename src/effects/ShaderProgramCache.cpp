/*
 * Holds the GLSL text of the filter effects and builds one GL program per kind when it is first
 * asked for. A program joins the shared vertex stage with a fragment stage picked by kind number,
 * either the built-in text or an override. All state sits in one static table indexed by kind,
 * which owns a reference to each program it made and remembers whether a failure was logged. A
 * request fills a slot; purging or overriding empties it, so the next request builds again.
 * Callers check a program with isBroken, because getProgram hands it out whether or not it could
 * be built.
 */
#include "effects/ShaderProgramCache.h"

#include <array>

#include "data/DataLog.h"
#include "renderer/GLStateCache.h"

namespace rimo {

namespace {

// Has to equal the number of kinds in Shader::ShaderKind, since the kind's number is used directly
// as an index into the tables below.
constexpr int kKinds = 18;

// Vertices arrive already moved into eye space by the renderer's batching: only the projection is left.
const char* const kVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Pasted in front of each fragment stage by string-literal joining, so the precision has to be a
// literal too. The precision statement is kept to GL ES, and the two varyings have to match those
// the vertex stage writes.
#define RIMO_FRAGMENT_HEAD(precision)                                                                    \
    "#ifdef GL_ES\nprecision " precision " float;\n#endif\n"                                             \
    "varying lowp vec4 v_fragmentColor;\nvarying mediump vec2 v_texCoord;\n"

// Scan lines moving over time.
const char* const kCRTMonitor = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform float Time;
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    float y = v_texCoord.y;
    float d = abs(sin(y * 100.0 - Time * 5.0)) * 0.08 + abs(sin(y * 300.0 - Time * 10.0)) * 0.05;
    vec3 c = t.rgb - vec3(d);
    gl_FragColor = vec4(mix(t.rgb, c, Intensity), t.a) * v_fragmentColor;
}
)";

// Weighted box blur; the loops are bounded for GLSL ES (at most 64 samples per axis).
const char* const kBlur = RIMO_FRAGMENT_HEAD("mediump") R"(
uniform float blurRadius;
uniform float sampleNum;
uniform vec2 resolution;
uniform float Intensity;
void main() {
    float r = blurRadius * Intensity;
    float n = sampleNum * Intensity;
    vec4 col = texture2D(CC_Texture0, v_texCoord);
    if (r > 0.0 && n > 1.0) {
        float stepSize = r / n;
        vec4 sum = vec4(0.0);
        float total = 0.0;
        float x = -r;
        for (int i = 0; i < 64; ++i) {
            if (x >= r) break;
            float y = -r;
            for (int j = 0; j < 64; ++j) {
                if (y >= r) break;
                float w = (r - abs(x)) * (r - abs(y));
                sum += texture2D(CC_Texture0, v_texCoord + vec2(x / resolution.x, y / resolution.y)) * w;
                total += w;
                y += stepSize;
            }
            x += stepSize;
        }
        if (total > 0.0) col = sum / total;
    }
    gl_FragColor = col * v_fragmentColor;
}
)";

// Grey noise changing over time; strong noise makes transparent parts opaque.
const char* const kNoisy = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform float Time;
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec2 p = v_texCoord * sin(Time);
    float g = fract(sin(p.x * 12.9898 + p.y * 78.233) * 43758.5453);
    gl_FragColor = vec4(mix(t.rgb, vec3(g), Intensity), t.a * (1.0 - Intensity) + Intensity) * v_fragmentColor;
}
)";

// Snaps each coordinate to the nearest multiple of level texels, so a whole block reads one texel.
// With a width of 100 and a level of 10, x = 0.234 gives int(2.34 + 0.5) = 2 and so 0.2, while x =
// 0.26 gives int(3.1) = 3 and so 0.3. A level of 1 or less leaves the picture as it is, which also
// keeps an intensity of 0 from dividing by zero.
const char* const kMosaic = RIMO_FRAGMENT_HEAD("mediump") R"(
uniform float u_mosaicLevel;
uniform vec2 u_texSize;
uniform float Intensity;
void main() {
    float level = u_mosaicLevel * Intensity;
    vec2 uv = v_texCoord;
    if (level > 1.0) {
        uv.x = float(int(uv.x / level * u_texSize.x + 0.5)) * level / u_texSize.x;
        uv.y = float(int(uv.y / level * u_texSize.y + 0.5)) * level / u_texSize.y;
    }
    gl_FragColor = texture2D(CC_Texture0, uv) * v_fragmentColor;
}
)";

// The three weights add up to 1, so white stays white and black stays black. The vertex colour
// goes in before the weighting, so a tint on the node turns grey along with the picture.
const char* const kColorGray = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec4 c = t * v_fragmentColor;
    float y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    gl_FragColor = vec4(mix(c.rgb, vec3(y), Intensity), c.a);
}
)";

// The same brightness as in the grey effect, with green and blue scaled down: a white pixel at
// full intensity becomes about (1, 0.69, 0.40). Alpha is left out of the mix, so the shape does
// not change.
const char* const kColorSepia = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec4 c = t * v_fragmentColor;
    float y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    gl_FragColor = vec4(mix(c.rgb, vec3(y, y * 0.691588785, y * 0.401869), Intensity), c.a);
}
)";

// The vertex colour is applied twice.
const char* const kColorNega = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec4 c = t * v_fragmentColor;
    vec3 n = mix(c.rgb, (vec3(1.0) - c.rgb) * c.a, Intensity);
    gl_FragColor = vec4(n, c.a) * v_fragmentColor;
}
)";

// The nearest of four greens to the gamma-raised colour; ties go to the earlier entry.
const char* const kColorGameBoy = RIMO_FRAGMENT_HEAD("mediump") R"(
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec3 k = pow(t.rgb, vec3(1.5));
    vec3 p1 = vec3(0.612, 0.725, 0.086);
    vec3 p2 = vec3(0.549, 0.667, 0.078);
    vec3 p3 = vec3(0.188, 0.392, 0.188);
    vec3 p4 = vec3(0.063, 0.247, 0.063);
    vec3 chosen = p1;
    float best = distance(k, p1);
    float d = distance(k, p2);
    if (d < best) { best = d; chosen = p2; }
    d = distance(k, p3);
    if (d < best) { best = d; chosen = p3; }
    d = distance(k, p4);
    if (d < best) { best = d; chosen = p4; }
    gl_FragColor = vec4(mix(t.rgb, chosen, Intensity), t.a) * v_fragmentColor;
}
)";

// Only the colour moves towards black. Alpha stays, so at full intensity the picture becomes a
// black shape with its own soft edges.
const char* const kColorDark = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    gl_FragColor = vec4(mix(t.rgb, vec3(0.0), Intensity), t.a) * v_fragmentColor;
}
)";

// Darkens except where the mask (sampled at the same coordinate) is not transparent.
const char* const kColorDarkMask = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform float Intensity;
uniform sampler2D maskTexture;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec3 d = mix(t.rgb, vec3(0.0), Intensity);
    if (texture2D(maskTexture, v_texCoord).a > 0.0) d = t.rgb;
    gl_FragColor = vec4(d, t.a) * v_fragmentColor;
}
)";

// Reads red from s to the left and blue from s to the right, while green and alpha come from the
// pixel itself. Shift is in pixels and is divided by the width to become a texture coordinate: a
// Shift of 5 at a width of 1000 and full intensity gives s = 0.005. At intensity 0 all three reads
// meet at the same point.
const char* const kColorChromaticAberration = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform vec2 Resolution;
uniform float Shift;
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    float s = (1.0 / Resolution.x) * Shift * Intensity;
    float r = texture2D(CC_Texture0, v_texCoord - vec2(s, 0.0)).r;
    float b = texture2D(CC_Texture0, v_texCoord + vec2(s, 0.0)).b;
    gl_FragColor = vec4(r, t.g, b, t.a) * v_fragmentColor;
}
)";

// SolidColor has no alpha, so the intensity alone decides how much of the texture's colour is
// left; at 1 just the texture's alpha and the vertex colour still shape the result.
const char* const kColorSolidColor = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform vec3 SolidColor;
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    gl_FragColor = vec4(mix(t.rgb, SolidColor, Intensity), t.a) * v_fragmentColor;
}
)";

// Each channel moves towards the colour by its alpha times the intensity; vertex colour twice.
const char* const kColorRgba = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform vec4 RgbaColor;
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec4 c = t * v_fragmentColor;
    float k = RgbaColor.a * Intensity;
    vec3 o = c.rgb;
    if (o.r < RgbaColor.r) o.r = o.r + (RgbaColor.r - o.r) * k; else if (o.r > RgbaColor.r) o.r = o.r - (o.r - RgbaColor.r) * k;
    if (o.g < RgbaColor.g) o.g = o.g + (RgbaColor.g - o.g) * k; else if (o.g > RgbaColor.g) o.g = o.g - (o.g - RgbaColor.g) * k;
    if (o.b < RgbaColor.b) o.b = o.b + (RgbaColor.b - o.b) * k; else if (o.b > RgbaColor.b) o.b = o.b - (o.b - RgbaColor.b) * k;
    gl_FragColor = vec4(o, c.a) * v_fragmentColor;
}
)";

const char* const kParticleAfterimage = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform vec4 RgbaColor;
uniform float Alpha;
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a * Alpha <= 0.0) discard;
    vec4 c = t * v_fragmentColor;
    vec4 k = mix(c, RgbaColor, RgbaColor.a);
    gl_FragColor = k * c.a * Alpha;
}
)";

// The texture's alpha is a yes-or-no test here: a pixel at 0.1 gets the same full RgbaColor as one
// at 1, so soft edges become hard.
const char* const kColorShilhouetteimage = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform vec4 RgbaColor;
uniform float Alpha;
uniform float Intensity;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    gl_FragColor = RgbaColor;
}
)";

// Repeats the tile of unit = Resolution / TexSize: every coordinate is taken modulo the unit.
const char* const kTextureRepeat = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform vec2 TexSize;
uniform vec2 Resolution;
void main() {
    vec2 unit = Resolution / TexSize;
    vec2 uv = mod(v_texCoord, unit);
    gl_FragColor = texture2D(CC_Texture0, uv) * v_fragmentColor;
}
)";

// The mask is read at the picture's own texture coordinate, so it is stretched over the same 0 to
// 1 range whatever its size in pixels. Its alpha only decides whether a pixel is drawn; a
// half-transparent mask does not fade the picture.
const char* const kAlphaMask = RIMO_FRAGMENT_HEAD("lowp") R"(
uniform sampler2D maskTexture;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0 || texture2D(maskTexture, v_texCoord).a <= 0.0) discard;
    gl_FragColor = t * v_fragmentColor;
}
)";

// Draws the texture times the vertex colour and needs no uniform of its own. Discarded pixels
// write nothing at all, neither colour nor depth nor stencil.
const char* const kDefault = RIMO_FRAGMENT_HEAD("lowp") R"(
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    gl_FragColor = t * v_fragmentColor;
}
)";

#undef RIMO_FRAGMENT_HEAD

// The position in this list is the kind's number, so the order has to follow Shader::ShaderKind:
// kMosaic is at 3 because Mosaic is 3. A new kind needs its text at the matching place and a
// higher kKinds; a missing last entry would still compile and leave a null pointer.
const char* const kFragments[kKinds] = {
    kCRTMonitor,   kBlur,      kNoisy,         kMosaic,        kColorGray,
    kColorSepia,   kColorNega, kColorGameBoy,  kColorDark,     kColorDarkMask,
    kColorChromaticAberration, kColorSolidColor, kColorRgba,   kParticleAfterimage,
    kColorShilhouetteimage,    kTextureRepeat, kAlphaMask,     kDefault,
};

// One slot of the table, for one kind.
struct Entry {
    // Holds the reference that came from new. It is a plain pointer, so whoever empties the slot
    // has to release it first.
    cocos2d::GLProgram* program = nullptr;
    // Empty means that the built-in fragment stage is used.
    std::string override;
    // Kept per kind rather than per program; it is cleared whenever the slot's program is dropped,
    // so a rebuilt program that fails is logged afresh.
    bool reported = false;
};

// A static inside a function is made at the first call, so the table is ready even for code that
// runs before main.
std::array<Entry, kKinds>& entries() {
    static std::array<Entry, kKinds> all;
    return all;
}

// Has to be asked before any access to the table, because indexing the array does no range check.
bool validKind(int kind) {
    return kind >= 0 && kind < kKinds;
}

} // namespace

const char* ShaderProgramCache::vertexSource() {
    return kVertex;
}

// For an overridden kind the pointer leads into the table's own string, so it is good only until
// the override of that kind is set again.
const char* ShaderProgramCache::fragmentSource(int kind) {
    if (!validKind(kind)) return nullptr;
    const Entry& e = entries()[kind];
    return e.override.empty() ? kFragments[kind] : e.override.c_str();
}

// The caller gets a borrowed pointer and has to retain it to keep it beyond a purge or an
// override.
cocos2d::GLProgram* ShaderProgramCache::getProgram(int kind) {
    if (!validKind(kind)) return nullptr;
    Entry& e = entries()[kind];
    if (!e.program) {
        auto* program = new cocos2d::GLProgram();
        program->initWithByteArrays(kVertex, fragmentSource(kind));
        // Attribute locations take effect when a program is linked, so they have to be bound
        // before link(); uniform locations exist only after it, so they are looked up last.
        program->bindPredefinedVertexAttribs();
        program->link();
        program->updateUniforms();
        // The program is stored without a look at the outcome, so a failed one is handed out again
        // on later requests instead of being compiled each time.
        e.program = program;
    }
    return e.program;
}

// The program is passed in, as it may be an older one than the slot now holds; the kind only picks
// the reported flag and the number in the log.
bool ShaderProgramCache::isBroken(cocos2d::GLProgram* program, int kind) {
    // False here means that nothing could be judged, not that the program works.
    if (!program || !validKind(kind) || !cocos2d::GL::isContextReady()) return false;
    Entry& e = entries()[kind];
    program->getUniforms(); // builds the program when it waited for a context
    if (!program->isBroken()) return false;
    // The check can be made before every draw, so without the flag a broken kind would fill the
    // log.
    if (!e.reported) {
        e.reported = true;
        data::logLine("filter effect %d: its program can't be built, drawing without it: %s", kind,
                         program->getLastError().c_str());
    }
    return true;
}

// Releases the table's own references only: a program that someone else has retained lives on.
// Overrides stay, so programs made afterwards are still built from them.
void ShaderProgramCache::purge() {
    for (Entry& e : entries()) {
        CC_SAFE_RELEASE_NULL(e.program);
        e.reported = false;
    }
}

void ShaderProgramCache::setFragmentSourceOverride(int kind, const std::string& source) {
    if (!validKind(kind)) return;
    Entry& e = entries()[kind];
    e.override = source;
    // The slot has to be emptied, or getProgram would go on returning the program built from the
    // former text.
    CC_SAFE_RELEASE_NULL(e.program);
    e.reported = false;
}

} // namespace rimo
