/*
 * Converts between the byte and float colour types, compares across them and defines the named
 * colours and blend functions. Going from float to byte passes through toByte and loses precision.
 * Comparisons with a Color4F go the other way, turning bytes into floats and testing for exact
 * equality.
 */
#include "base/Types.h"

NS_CC_BEGIN

namespace {
GLubyte toByte(float v) {
    // Also maps NaN to 0: converting an out-of-range float to an integer is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // Truncates: 0.5 gives 127.5 and so 127.
    return static_cast<GLubyte>(v * 255.0f);
}
} // namespace

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}
Color3B::Color3B(const Color4F& color) : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)) {}

bool Color3B::operator==(const Color4B& right) const {
    // A Color3B stands for an opaque colour, so an alpha other than 255 makes them unequal.
    return r == right.r && g == right.g && b == right.b && right.a == 255;
}
bool Color3B::operator==(const Color4F& right) const {
    return right.a == 1.0f && Color4F(*this) == right;
}

Color4B::Color4B(const Color4F& color)
    : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)), a(toByte(color.a)) {}

bool Color4B::operator==(const Color4F& right) const {
    // Widens the bytes rather than cutting the floats, so a float between two byte steps equals no
    // Color4B.
    return Color4F(*this) == right;
}

// The arguments are constants and the constructors constexpr, so these colours are set before
// dynamic initialisers run and other static objects may use them.
const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
// Converts to the same bytes as Color4B::ORANGE, yet doesn't compare equal to it: 0.5 against 127
// / 255.
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

const BlendFunc BlendFunc::DISABLE = {CC_GL_ONE, CC_GL_ZERO};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {CC_GL_ONE, CC_GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {CC_GL_SRC_ALPHA, CC_GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE = {CC_GL_SRC_ALPHA, CC_GL_ONE};

NS_CC_END
