/*
 * Collects simple shapes as coloured vertices and draws them in at most two batches. The public
 * draw methods reduce each shape to triangles or line pairs through addTriangle and addLine, which
 * append to two lists. draw queues one command, and onDraw later sends the lists to GL straight
 * from memory. Shapes stay from frame to frame until clear is called, and filled triangles are
 * drawn before the lines, whatever the order in which they were added.
 */
#include "2d/DrawNode.h"

#include <cmath>

#include "platform/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

namespace {
// Shapes made of more segments than this are drawn with this many.
const unsigned int kMaxSegments = 4096;

// A quarter turn counterclockwise: (1, 0) becomes (0, 1).
Vec2 perpendicular(const Vec2& v) {
    return Vec2(-v.y, v.x);
}

Vec2 normalized(const Vec2& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero vector stays zero instead of dividing by zero; drawSegment relies on this to detect
    // equal end points.
    return len > 0 ? Vec2(v.x / len, v.y / len) : Vec2::ZERO;
}
} // namespace

DrawNode* DrawNode::create(GLfloat defaultLineWidth) {
    auto* node = new DrawNode();
    node->_lineWidth = defaultLineWidth;
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

DrawNode::~DrawNode() = default;

bool DrawNode::init() {
    if (!Node::init()) return false;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));
    return true;
}

void DrawNode::clear() {
    _triangles.clear();
    _lines.clear();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color, const Tex2F& ta,
                           const Tex2F& tb, const Tex2F& tc) {
    _triangles.push_back({a, color, ta});
    _triangles.push_back({b, color, tb});
    _triangles.push_back({c, color, tc});
}

void DrawNode::addLine(const Vec2& a, const Vec2& b, const Color4B& color) {
    _lines.push_back({a, color, Tex2F()});
    _lines.push_back({b, color, Tex2F()});
}

// Joins consecutive points, so four points give three lines, or four when closed. Two points are
// never closed, as that would draw the same line twice.
void DrawNode::addOutline(const std::vector<Vec2>& points, bool closed, const Color4F& color) {
    Color4B c(color);
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        addLine(points[i], points[i + 1], c);
    if (closed && points.size() > 2) addLine(points.back(), points.front(), c);
}

void DrawNode::drawPoint(const Vec2& point, const float pointSize, const Color4F& color) {
    // A square pointSize wide: the same on every GL, whatever its point-size limits.
    float h = pointSize / 2;
    Color4B c(color);
    // Two triangles sharing the diagonal from bottom left to top right. A size of 4 at (10, 10)
    // covers 8 to 12 on both axes.
    addTriangle(Vec2(point.x - h, point.y - h), Vec2(point.x + h, point.y - h),
                Vec2(point.x + h, point.y + h), c);
    addTriangle(Vec2(point.x - h, point.y - h), Vec2(point.x + h, point.y + h),
                Vec2(point.x - h, point.y + h), c);
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, const float pointSize,
                          const Color4F& color) {
    if (!position) return;
    for (unsigned int i = 0; i < numberOfPoints; ++i)
        drawPoint(position[i], pointSize, color);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addLine(origin, destination, Color4B(color));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The two given points are opposite corners, and the other two mix their coordinates. The
    // order runs around the edge, so the outline does not cross itself.
    addOutline({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, true,
               color);
}

void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon,
                        const Color4F& color) {
    if (!poli || numberOfPoints < 2) return;
    addOutline(std::vector<Vec2>(poli, poli + numberOfPoints), closePolygon, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color) {
    drawEllipse(center, radius, radius, angle, scaleX, scaleY, segments, color);
    if (drawLineToCenter && segments > 0) {
        // This is the ellipse's point for t = 0, so the spoke meets the outline exactly where it
        // starts. The angle is in radians.
        Vec2 start(center.x + radius * scaleX * std::cos(angle),
                   center.y + radius * scaleY * std::sin(angle));
        addLine(start, center, Color4B(color));
    }
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawEllipse(const Vec2& center, float rx, float ry, float angle, float scaleX, float scaleY,
                           unsigned int segments, const Color4F& color) {
    if (segments == 0) return;
    segments = std::min(segments, kMaxSegments);
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    const float ca = std::cos(angle), sa = std::sin(angle);
    std::vector<Vec2> points;
    points.reserve(segments + 1);
    // Runs one step past the last segment to come back to the start, which is why the outline is
    // passed as open. With 4 segments there are 5 points a quarter turn apart and 4 lines.
    for (unsigned int i = 0; i <= segments; ++i) {
        float t = step * static_cast<float>(i);
        float x = rx * std::cos(t), y = ry * std::sin(t);
        // Turn the ellipse by the angle, then scale it.
        points.emplace_back(center.x + (x * ca - y * sa) * scaleX, center.y + (x * sa + y * ca) * scaleY);
    }
    addOutline(points, false, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               float scaleX, float scaleY, const Color4F& color) {
    if (segments < 3) return;
    segments = std::min(segments, kMaxSegments);
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    std::vector<Vec2> points;
    points.reserve(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        // Adding the angle to t turns the circle before the scale is applied, the same order as in
        // drawEllipse. Here the last point does not repeat the first, since the filled shape
        // closes itself.
        float t = angle + step * static_cast<float>(i);
        points.emplace_back(center.x + radius * std::cos(t) * scaleX,
                            center.y + radius * std::sin(t) * scaleY);
    }
    drawSolidPoly(points.data(), segments, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    // A square whose texture coordinates run -1..1: the shader keeps the inside of the unit circle.
    Color4B c(color);
    Vec2 bl(pos.x - radius, pos.y - radius), br(pos.x + radius, pos.y - radius);
    Vec2 tl(pos.x - radius, pos.y + radius), tr(pos.x + radius, pos.y + radius);
    // A corner such as (1, 1) is about 1.41 from the centre and is cut away, while the middle of
    // each side is at distance 1 and touches the circle.
    addTriangle(bl, br, tr, c, Tex2F(-1, -1), Tex2F(1, -1), Tex2F(1, 1));
    addTriangle(bl, tr, tl, c, Tex2F(-1, -1), Tex2F(1, 1), Tex2F(-1, 1));
}

// Draws a thick line with round ends from six triangles: two for the body and two for each cap.
// From (0, 0) to (10, 0) with radius 2, the body spans y from -2 to 2 and the caps stretch the
// shape from x = -2 to x = 12.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Color4B c(color);
    Vec2 dir = normalized(Vec2(to.x - from.x, to.y - from.y));
    // Without a direction there is no width vector to build, and a line of zero length with round
    // caps is just a disc.
    if (dir.isZero()) {
        drawDot(from, radius, color);
        return;
    }
    Vec2 n = perpendicular(dir);
    // nw reaches from the axis to one side, and tw reaches beyond an end along the line; both are
    // as long as the radius.
    Vec2 nw(n.x * radius, n.y * radius), tw(dir.x * radius, dir.y * radius);
    // Body: texture coordinate y runs across (0 on the axis), so the whole width is kept.
    Vec2 a1(from.x + nw.x, from.y + nw.y), a2(from.x - nw.x, from.y - nw.y);
    Vec2 b1(to.x + nw.x, to.y + nw.y), b2(to.x - nw.x, to.y - nw.y);
    addTriangle(a1, a2, b1, c, Tex2F(0, 1), Tex2F(0, -1), Tex2F(0, 1));
    addTriangle(a2, b2, b1, c, Tex2F(0, -1), Tex2F(0, -1), Tex2F(0, 1));
    // Round caps: half squares beyond each end, cut to half discs by the shader.
    Vec2 a1o(a1.x - tw.x, a1.y - tw.y), a2o(a2.x - tw.x, a2.y - tw.y);
    // Texture x runs from 0 at the body to -1 at the outer edge here, and to 1 at the other end,
    // so each cap is half of the unit circle and joins the body without a step.
    addTriangle(a1o, a2o, a1, c, Tex2F(-1, 1), Tex2F(-1, -1), Tex2F(0, 1));
    addTriangle(a2o, a2, a1, c, Tex2F(-1, -1), Tex2F(0, -1), Tex2F(0, 1));
    Vec2 b1o(b1.x + tw.x, b1.y + tw.y), b2o(b2.x + tw.x, b2.y + tw.y);
    addTriangle(b1, b2, b1o, c, Tex2F(0, 1), Tex2F(0, -1), Tex2F(1, 1));
    addTriangle(b2, b2o, b1o, c, Tex2F(0, -1), Tex2F(1, -1), Tex2F(1, 1));
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!verts || count < 2) return;
    // The fill goes in before the border so that the border covers its edge. Two points have no
    // area and get a border only.
    if (count >= 3 && fillColor.a > 0) drawSolidPoly(verts, static_cast<unsigned int>(count), fillColor);
    if (borderWidth > 0 && borderColor.a > 0) {
        for (int i = 0; i < count; ++i) {
            const Vec2& a = verts[i];
            // The modulo joins the last point to the first to close the border.
            const Vec2& b = verts[(i + 1) % count];
            // With two points the second pass would draw the same segment backwards, doubling the
            // colour of a translucent border.
            if (count == 2 && i == 1) break;
            // The width is passed as a radius, so a value of 2 gives a border 4 wide, centred on
            // the edge.
            drawSegment(a, b, borderWidth, borderColor);
        }
    }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 v[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(v, 4, color);
}

// Fans out from the first point: a polygon of n points becomes n - 2 triangles, so 5 points give
// (0,1,2), (0,2,3) and (0,3,4). This fills a convex outline exactly; a concave one can be covered
// outside its edge.
void DrawNode::drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color) {
    if (!poli || numberOfPoints < 3) return;
    Color4B c(color);
    for (unsigned int i = 1; i + 1 < numberOfPoints; ++i)
        addTriangle(poli[0], poli[i], poli[i + 1], c);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, Color4B(color));
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_triangles.empty() && _lines.empty()) return;
    _customCommand.init(_globalZOrder, transform, flags);
    // The transform is copied because the command runs after this call has returned. The vertices
    // are not copied, so onDraw uses the lists as they are when the command runs.
    _customCommand.func = [this, transform] { onDraw(transform); };
    renderer->addCommand(&_customCommand);
}

void DrawNode::onDraw(const Mat4& transform) {
    GLProgramState* state = _glProgramState;
    if (!state) return;
    state->apply(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // With no buffer bound, GL takes the attribute pointers below as memory addresses. With one
    // bound it would read them as offsets into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(V2F_C4B_T2F);
    auto drawArrays = [&](const std::vector<V2F_C4B_T2F>& v, GLenum mode) {
        if (v.empty()) return;
        const char* base = reinterpret_cast<const char*>(v.data());
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V2F_C4B_T2F, vertices));
        // The colour bytes are normalized, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V2F_C4B_T2F, colors));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V2F_C4B_T2F, texCoords));
        glDrawArrays(mode, 0, static_cast<GLsizei>(v.size()));
        Renderer::getInstance()->addDrawnBatches(1);
        Renderer::getInstance()->addDrawnVertices(static_cast<ssize_t>(v.size()));
    };
    drawArrays(_triangles, GL_TRIANGLES);
    if (!_lines.empty()) {
        // The line width affects only the GL_LINES batch; drawSegment builds its thickness into
        // its triangles.
        glLineWidth(_lineWidth);
        drawArrays(_lines, GL_LINES);
    }
}

NS_CC_END
