// Colours, blend functions, vertex records and text alignment shared by nodes and the renderer.
#pragma once

#include "math/Geometry.h"
#include "math/Vec3.h"

// The GL scalar types, declared exactly as the GL headers declare them so that both may be included.
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef unsigned char GLubyte;
typedef float GLfloat;

NS_CC_BEGIN

struct Color4B;
// Declared ahead because Color3B names both in constructors and comparisons whose bodies sit in
// Types.cpp, where the types are complete.
struct Color4F;

// An opaque byte colour that starts as black.
struct Color3B {
    GLubyte r = 0, g = 0, b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(GLubyte rr, GLubyte gg, GLubyte bb) : r(rr), g(gg), b(bb) {}
    // Both of these drop alpha, and explicit keeps that loss from happening in an implicit
    // conversion.
    explicit Color3B(const Color4B& color);
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b; }
    bool operator==(const Color4B& right) const;
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool equals(const Color3B& other) const { return *this == other; }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// A byte colour with alpha. The default is fully transparent black, whereas one made from a
// Color3B is opaque unless told otherwise.
struct Color4B {
    GLubyte r = 0, g = 0, b = 0, a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(GLubyte rr, GLubyte gg, GLubyte bb, GLubyte aa) : r(rr), g(gg), b(bb), a(aa) {}
    explicit constexpr Color4B(const Color3B& color, GLubyte aa = 255)
        : r(color.r), g(color.g), b(color.b), a(aa) {}
    // Components scaled by 255 and truncated; values outside 0..1 are clamped first.
    explicit Color4B(const Color4F& color);

    void set(GLubyte rr, GLubyte gg, GLubyte bb, GLubyte aa) {
        r = rr;
        g = gg;
        b = bb;
        a = aa;
    }

    bool operator==(const Color4B& right) const {
        return r == right.r && g == right.g && b == right.b && a == right.a;
    }
    // Half-transparent red, (255, 0, 0, 128), differs from Color3B::RED, since the plain colour
    // counts as opaque.
    bool operator==(const Color3B& right) const {
        return r == right.r && g == right.g && b == right.b && a == 255;
    }
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// A float colour whose nominal range is 0 to 1. Nothing here clamps, so values outside it survive
// until a conversion to bytes.
struct Color4F {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Alpha is a fraction here, not a byte: full opacity is 1.0, and a colour component of 51
    // becomes 0.2.
    explicit constexpr Color4F(const Color3B& color, float aa = 1.0f)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(aa) {}
    explicit constexpr Color4F(const Color4B& color)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f) {}

    void set(float rr, float gg, float bb, float aa) {
        r = rr;
        g = gg;
        b = bb;
        a = aa;
    }

    // Compares without a tolerance, so values computed along different paths may differ; a NaN
    // component equals nothing, itself included.
    bool operator==(const Color4F& right) const {
        return r == right.r && g == right.g && b == right.b && a == right.a;
    }
    // Holds only when alpha is exactly 1, the default that the conversion fills in.
    bool operator==(const Color3B& right) const { return *this == Color4F(right); }
    bool operator==(const Color4B& right) const { return *this == Color4F(right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// Blend factors, as the GL enumerants.
enum : GLenum {
    // An unscoped enum with GLenum underneath converts to GLenum by itself, so these go straight
    // into a BlendFunc without a cast.
    CC_GL_ZERO = 0,
    CC_GL_ONE = 1,
    CC_GL_SRC_COLOR = 0x0300,
    CC_GL_ONE_MINUS_SRC_COLOR = 0x0301,
    CC_GL_SRC_ALPHA = 0x0302,
    CC_GL_ONE_MINUS_SRC_ALPHA = 0x0303,
    CC_GL_DST_ALPHA = 0x0304,
    CC_GL_ONE_MINUS_DST_ALPHA = 0x0305,
    CC_GL_DST_COLOR = 0x0306,
    CC_GL_ONE_MINUS_DST_COLOR = 0x0307,
};

// src scales the colour being drawn and dst the one already in the target. There are no defaults:
// a local BlendFunc declared without an initialiser holds indeterminate values.
struct BlendFunc {
    GLenum src;
    GLenum dst;

    // Overwrites the destination: (ONE, ZERO).
    static const BlendFunc DISABLE;
    // Colours already multiplied by alpha: (ONE, ONE_MINUS_SRC_ALPHA).
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // Straight alpha: (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // Adds light: (SRC_ALPHA, ONE).
    static const BlendFunc ADDITIVE;

    bool operator==(const BlendFunc& a) const { return src == a.src && dst == a.dst; }
    bool operator!=(const BlendFunc& a) const { return !(*this == a); }
    // Orders by src, then by dst, which agrees with operator== and lets a BlendFunc be a key in an
    // ordered container. ALPHA_PREMULTIPLIED (1, 0x0303) comes before ADDITIVE (0x0302, 1).
    bool operator<(const BlendFunc& a) const { return src < a.src || (src == a.src && dst < a.dst); }
};

struct Tex2F {
    GLfloat u = 0.0f;
    GLfloat v = 0.0f;

    constexpr Tex2F() = default;
    constexpr Tex2F(float uu, float vv) : u(uu), v(vv) {}
};

// A 2D vertex with a colour and a texture coordinate.
struct V2F_C4B_T2F {
    // Member order fixes the byte offsets in memory. Code that passes such records on as raw
    // vertex data has to follow any change here.
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Three complete vertices with nothing shared, so neighbouring triangles repeat their common
// corners.
struct V2F_C4B_T2F_Triangle {
    V2F_C4B_T2F a;
    V2F_C4B_T2F b;
    V2F_C4B_T2F c;
};

// A 3D vertex with a colour and a texture coordinate.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// The four corners of a sprite quad: top-left, bottom-left, top-right, bottom-right.
struct V3F_C4B_T2F_Quad {
    // In this order the corners form a triangle strip: tl, bl, tr and then bl, tr, br cover the
    // quad.
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

// Scoped, so CENTER can appear here and in TextHAlignment without a clash, and neither converts to
// int by itself.
enum class TextVAlignment { TOP, CENTER, BOTTOM };

enum class TextHAlignment { LEFT, CENTER, RIGHT };

NS_CC_END
