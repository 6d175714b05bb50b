// Shapes drawn with straight (unpremultiplied) colours: dots, segments, lines, rectangles, circles,
// ellipses and polygons. Filled shapes are triangles; lines are GL lines of the node's line width.
// The default blend function is ALPHA_PREMULTIPLIED.
#pragma once

#include <vector>

#include "2d/Node.h"
#include "base/Types.h"
#include "renderer/CustomCommand.h"

NS_CC_BEGIN

class DrawNode : public Node {
public:
    static const int DEFAULT_LINE_WIDTH = 2;

    static DrawNode* create(GLfloat defaultLineWidth = DEFAULT_LINE_WIDTH);
    bool init() override;

    void drawPoint(const Vec2& point, const float pointSize, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, const float pointSize,
                    const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, const Color4F& color);
    // An ellipse outline with radii rx, ry turned by angle (radians), scaled by scaleX, scaleY.
    void drawEllipse(const Vec2& center, float rx, float ry, float angle, float scaleX, float scaleY,
                     unsigned int segments, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         const Color4F& color);
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A thick segment with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A filled polygon (drawn as a fan from the first point) with an outline borderWidth wide.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);

    // Forgets every shape.
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    void setLineWidth(GLfloat lineWidth) { _lineWidth = lineWidth; }
    GLfloat getLineWidth() const { return _lineWidth; }

    // What has been drawn so far (for tests and bounds).
    const std::vector<V2F_C4B_T2F>& getTriangleVertices() const { return _triangles; }
    const std::vector<V2F_C4B_T2F>& getLineVertices() const { return _lines; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    DrawNode() = default;
    ~DrawNode() override;

    void onDraw(const Mat4& transform);
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color,
                     const Tex2F& ta = Tex2F(), const Tex2F& tb = Tex2F(), const Tex2F& tc = Tex2F());
    void addLine(const Vec2& a, const Vec2& b, const Color4B& color);
    void addOutline(const std::vector<Vec2>& points, bool closed, const Color4F& color);

    std::vector<V2F_C4B_T2F> _triangles;
    std::vector<V2F_C4B_T2F> _lines;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    GLfloat _lineWidth = DEFAULT_LINE_WIDTH;
    CustomCommand _customCommand;
};

NS_CC_END
