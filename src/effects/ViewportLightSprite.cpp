/*
 * Paints a light's fan into an RGBA buffer, turns it into the sprite's texture and builds a
 * matching polygon for hit tests. init runs this chain once: createTexture makes the pixels, with
 * soft rim and sides where the setting asks for them, then come texture, polygon and tint, and a
 * failed step makes init return false. update later moves sprite and polygon to the same point and
 * shows the tint that updateDarkShader has set. checkSwitch governs both visibility and
 * intersects, so a light that is switched off hits no wall.
 */
#include "effects/ViewportLightSprite.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/GameManager.h"
#include "data/DataLog.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "geometry/Vertex4.h"
#include "object/Object.h"
#include "renderer/Texture2D.h"
#include "scene/Scene.h"

using namespace cocos2d;

namespace rimo {

namespace {

// The largest side of a light's picture, in pixels: larger settings are left out, not allocated.
constexpr int kMaxTextureSide = 4096;
// Passed to createFan for the picture and for the hit polygon alike, so that the two outlines
// agree.
constexpr unsigned kFanPoints = 128;

struct Rgba {
    unsigned char r = 0, g = 0, b = 0, a = 0;
};

unsigned char toByte(int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); }

// An RGBA picture with rows from the top; cells outside read as transparent.
class Pixels {
public:
    Pixels(int width, int height) : _w(width), _h(height), _data(static_cast<size_t>(width) * height * 4, 0) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < _w && y < _h; }
    // No bounds check, unlike alpha(): callers must stay inside. In a picture 10 wide, (3, 2)
    // starts at byte (2 * 10 + 3) * 4 = 92.
    unsigned char* at(int x, int y) { return &_data[(static_cast<size_t>(y) * _w + x) * 4]; }
    int alpha(int x, int y) const { return inside(x, y) ? _data[(static_cast<size_t>(y) * _w + x) * 4 + 3] : 0; }
    void set(int x, int y, const Rgba& c) {
        unsigned char* p = at(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // The sum of the alphas over the square of half-size n around (x, y), cells outside counting 0.
    int alphaSum(int x, int y, int n) const {
        int sum = 0;
        for (int dy = -n; dy <= n; ++dy)
            for (int dx = -n; dx <= n; ++dx) sum += alpha(x + dx, y + dy);
        return sum;
    }
    int width() const { return _w; }
    int height() const { return _h; }
    std::vector<unsigned char>& data() { return _data; }

private:
    int _w, _h;
    std::vector<unsigned char> _data;
};

// Calls fn(x, y) for the pixels of the picture within the rect.
template <typename Fn> void forPixelsIn(const Pixels& image, const Rect& rect, Fn&& fn) {
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.getMinX())));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.getMinY())));
    const int x1 = std::min(image.width() - 1, static_cast<int>(std::ceil(rect.getMaxX())));
    const int y1 = std::min(image.height() - 1, static_cast<int>(std::ceil(rect.getMaxY())));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) fn(x, y);
}

bool inFan(const PolygonShape* fan, int x, int y) {
    const Vec2 p(static_cast<float>(x), static_cast<float>(y));
    return fan->getRect().containsPoint(p) && PolygonShape::intersectsFanPoint(fan, p);
}

// Clamping t keeps the nearest point on the segment: for a (0, 0), b (10, 0) and p (13, 4), t is
// 1.3, cut to 1, and the distance is 5. A segment without length gives the distance to a.
float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float length2 = ab.lengthSquared();
    const float t = length2 > 0.0f ? std::clamp((p - a).dot(ab) / length2, 0.0f, 1.0f) : 0.0f;
    return p.distance(a + ab * t);
}

// The soft band along one straight edge of the fan, from a (the centre) to b; turn is the side the band
// lies on (-1 or +1 quarter turns).
void softenSide(Pixels& source, Pixels& out, const Vec2& a, const Vec2& b, int turn, int w, const Rgba& fill) {
    // Without this an edge of no length would have no direction to build the band from.
    if (a == b) return;
    const Vec2 d = (b - a).getNormalized();
    const Vec2 q = turn < 0 ? Vec2(d.y, -d.x) : Vec2(-d.y, d.x);
    const float fw = static_cast<float>(w);
    // The band is w wide and starts w behind the centre, so it also covers the corner at the fan's
    // tip.
    const Vec2 corners[4] = {a - d * fw, b, b + q * fw, a + q * fw - d * fw};
    RefPtr<PolygonShape> band(PolygonShape::create(Vec2::ZERO, corners, 4));
    if (!band) return;
    auto inBand = [&](int x, int y) {
        return PolygonShape::intersectsPoint(band.get(), Vec2(static_cast<float>(x), static_cast<float>(y)));
    };
    // The whole band is filled in source before any average is taken; in a single pass the
    // averages would miss band pixels not yet reached.
    forPixelsIn(source, band->getRect(), [&](int x, int y) {
        if (inBand(x, y)) source.set(x, y, fill);
    });
    forPixelsIn(source, band->getRect(), [&](int x, int y) {
        if (!inBand(x, y)) return;
        const int e = static_cast<int>(distanceToSegment(Vec2(static_cast<float>(x), static_cast<float>(y)), a, b));
        // The averaging square grows with the distance from the edge, up to w. On the edge it is
        // the pixel itself, so the band joins the fan at full alpha; 3 pixels away it is 7 x 7,
        // and more transparent cells come in.
        const int k = std::min(w, e);
        const int side = 2 * k + 1;
        Rgba c = fill;
        c.a = toByte(source.alphaSum(x, y, k) / (side * side));
        out.set(x, y, c);
    });
}

} // namespace

// Returns an empty buffer, with width and height 0, for a setting that makes no picture; the sizes
// are set just before the successful return.
std::vector<unsigned char> ViewportLightSprite::createTexture(const data::ObjectViewportLightSettingData* setting,
                                                              int& width, int& height) {
    width = height = 0;
    const int radius = setting->getRadius();
    const float sx = setting->getScaleX() * 0.01f;
    const float sy = setting->getScaleY() * 0.01f;
    const int angle = setting->getAngleRange();
    if (radius <= 0 || angle <= 0) return {};
    const double w0 = radius * 2.0 * sx, h0 = radius * 2.0 * sy;
    // Checked as doubles before the cast to int. Radius 10 at scale 4% gives 0.8 pixels and is
    // refused.
    if (!(w0 >= 1.0 && h0 >= 1.0 && w0 <= kMaxTextureSide && h0 <= kMaxTextureSide)) return {};
    int w = static_cast<int>(w0), h = static_cast<int>(h0);
    int margin = 0;
    if (setting->getDefocusCircumferenceFlag()) {
        // A negative setting widens the picture: -20 with radius 50 gives a margin of 10, a
        // positive one gives no rim. The product is taken in long long so that it can't overflow,
        // and the clamp keeps the cast in range.
        margin = -(static_cast<int>(std::clamp<long long>(
            static_cast<long long>(setting->getDefocusCircumference()) * radius / 100, -kMaxTextureSide,
            kMaxTextureSide)));
    }
    if (margin > 0) {
        w += 2 * margin;
        h += 2 * margin;
        // The margin may push a size that passed above over the limit: 4000 with a margin of 50
        // becomes 4100.
        if (w > kMaxTextureSide || h > kMaxTextureSide) return {};
    }
    Pixels image(w, h);
    const Vec2 centre(w * 0.5f, h * 0.5f);
    // Image rows grow downwards: the direction is mirrored against the sprite's.
    const float direction = static_cast<float>(setting->getRotation()) - 90.0f;
    RefPtr<PolygonShape> outer(PolygonShape::createFan(centre, static_cast<float>(radius + std::max(margin, 0)),
                                                       direction, static_cast<float>(angle), sx, sy, kFanPoints));
    if (!outer) return {};
    // Without colouring, or with alpha 0, the picture stays transparent but is not empty, so the
    // sprite is still made and its polygon can serve hit tests.
    Rgba fill;
    if (setting->getColoring() && setting->getA() > 0)
        fill = {toByte(setting->getR()), toByte(setting->getG()), toByte(setting->getB()), toByte(setting->getA())};
    if (fill.a > 0) {
        forPixelsIn(image, outer->getRect(), [&](int x, int y) {
            if (inFan(outer.get(), x, y)) image.set(x, y, fill);
        });
    }
    const bool rim = setting->getDefocusCircumferenceFlag() && margin > 0;
    if (rim || setting->getDefocusSideFlag()) {
        // Averages read image and results go to out; otherwise softened pixels would feed into
        // their neighbours' averages. The rim comes before the sides because softenSide paints its
        // bands into image.
        Pixels out = image;
        if (rim) {
            RefPtr<PolygonShape> inner(PolygonShape::createFan(centre, static_cast<float>(radius), direction,
                                                               static_cast<float>(angle), sx, sy, kFanPoints));
            forPixelsIn(image, outer->getRect(), [&](int x, int y) {
                if (!inFan(outer.get(), x, y) || (inner && inFan(inner.get(), x, y))) return;
                // The pixel's distance beyond the radius sets the square: at 54.6 from the centre
                // with radius 50, n is 4 and 81 alphas are averaged. Just the alpha byte changes,
                // so the colour stays that of the fill.
                const int n = static_cast<int>(centre.distance(Vec2(static_cast<float>(x), static_cast<float>(y))) -
                                               static_cast<float>(radius));
                if (n < 1) return;
                const int side = 2 * n + 1;
                out.at(x, y)[3] = toByte(image.alphaSum(x, y, n) / (side * side));
            });
        }
        const int sideWidth = setting->getDefocusSide() * radius / 100;
        // A full circle has no straight sides. The calls below rely on vertex 0 being the centre
        // and on vertex 1 and the last one being the ends of the arc.
        if (setting->getDefocusSideFlag() && angle < 360 && sideWidth >= 1) {
            const Vec2* v = outer->getVertices();
            softenSide(image, out, v[0], v[1], -1, sideWidth, fill);
            softenSide(image, out, v[0], v[outer->getCount() - 1], +1, sideWidth, fill);
        }
        image = out;
    }
    width = w;
    height = h;
    return std::move(image.data());
}

ViewportLightSprite* ViewportLightSprite::create(Object* object, data::ObjectViewportLightSettingData* setting) {
    return data::finishCreate(new (std::nothrow) ViewportLightSprite(),
                              [&](ViewportLightSprite* s) { return s->init(object, setting); });
}

ViewportLightSprite::~ViewportLightSprite() = default;

bool ViewportLightSprite::init(Object* object, data::ObjectViewportLightSettingData* setting) {
    if (!object || !setting) return false;
    int w = 0, h = 0;
    _pixels = createTexture(setting, w, h);
    if (_pixels.empty()) {
        data::logLine("Object type %u: viewport light %u (radius %d, scale %d%% x %d%%, opening %d) makes no "
                      "picture; it is left out",
                      object->getObjectData() ? object->getObjectData()->getId() : 0u, setting->getId(),
                      setting->getRadius(), setting->getScaleX(), setting->getScaleY(), setting->getAngleRange());
        return false;
    }
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return false;
    const bool made = texture->initWithData(_pixels.data(), _pixels.size(), Texture2D::PixelFormat::RGBA8888, w, h,
                                            Size(static_cast<float>(w), static_cast<float>(h)));
    if (!made || !initWithTexture(texture)) {
        texture->release();
        return false;
    }
    // The sprite holds its own reference by now, so the texture outlives this release and can
    // still be used below.
    texture->release();
    texture->setAliasTexParameters();
    _object = object;
    const float sx = setting->getScaleX() * 0.01f;
    const float sy = setting->getScaleY() * 0.01f;
    // Truncated like the picture's size, but without the margin: a soft rim widens the picture,
    // not the area that hits. The direction has the opposite sign to the picture's because y grows
    // upwards here: a rotation of 30 is -60 there and 60 here.
    const int fw = static_cast<int>(setting->getRadius() * 2 * sx), fh = static_cast<int>(setting->getRadius() * 2 * sy);
    setLightShape(PolygonShape::createFan(Vec2(fw * 0.5f, fh * 0.5f), static_cast<float>(setting->getRadius()),
                                          90.0f - static_cast<float>(setting->getRotation()),
                                          static_cast<float>(setting->getAngleRange()), sx, sy, kFanPoints));
    if (!getLightShape()) return false;
    setObjectViewportLightSettingData(setting);
    GLubyte grey = 255;
    if (setting->getIntensityFlag()) grey = toByte(setting->getIntensityOffset() * 255 / 100);
    setIntensityColor(TimerColor::create(Color3B(grey, grey, grey)));
    return getIntensityColor() != nullptr;
}

void ViewportLightSprite::update(float dt) {
    Object* object = _object.get();
    data::ObjectViewportLightSettingData* setting = getObjectViewportLightSettingData();
    if (!object || !setting) return;
    Scene* scene = object->getScene();
    Vec2 p;
    Vertex4 area;
    switch (static_cast<int>(setting->getPositionType())) {
    case 0: p = Scene::getPositionCocos2dFromScene(object->getCenterPosition(), scene); break;
    case 1: p = Scene::getPositionCocos2dFromScene(object->getFootPosition(), scene); break;
    // Uses a corner of the connected timeline area as it comes, without the scene conversion of
    // the other cases. With no connection id or no area found, it falls back to the object's
    // position.
    case 2:
        if (setting->getConnectionId() > 0 && object->getTimeline(3, setting->getConnectionId(), area)) {
            p = area[1];
            break;
        }
        [[fallthrough]];
    default: p = Scene::getPositionCocos2dFromScene(object->getPosition(), scene); break;
    }
    p.x += static_cast<float>(setting->getAdjustX());
    // Subtracted because y points up in the layer: a positive adjustment lowers the light.
    p.y -= static_cast<float>(setting->getAdjustY());
    setPosition(p);
    getLightShape()->setPosition(p);
    setVisible(checkSwitch());
    TimerColor* tint = getIntensityColor();
    tint->update(dt);
    if (setting->getIntensityFlag()) setColor(tint->getValue());
}

// The setting picks either an object switch or a common one. Id -1 means permanently on; missing
// play data or an unknown switch counts as off.
bool ViewportLightSprite::checkSwitch() const {
    data::ObjectViewportLightSettingData* setting = getObjectViewportLightSettingData();
    if (!setting) return false;
    data::PlaySwitchData* value = nullptr;
    if (setting->getObjectSwitch()) {
        if (setting->getObjectSwitchId() == -1) return true;
        data::PlayObjectData* play = _object ? _object->getPlayObjectData() : nullptr;
        value = play ? play->getSwitchData(setting->getObjectSwitchId()) : nullptr;
    } else {
        if (setting->getSystemSwitchId() == -1) return true;
        data::PlayData* play = GameManager::getInstance()->getPlayData();
        value = play ? play->getCommonSwitchData(setting->getSystemSwitchId()) : nullptr;
    }
    return value && value->getValue();
}

void ViewportLightSprite::updateDarkShader(float darkness) {
    data::ObjectViewportLightSettingData* setting = getObjectViewportLightSettingData();
    if (!setting || !setting->getIntensityFlag()) return;
    float g = static_cast<float>(setting->getIntensityOffset()) * 255.0f / 100.0f;
    // Blends from white at darkness 0 to the setting's grey at 1: offset 40 is 102, and at
    // darkness 0.5 it gives 51 + 127.5, cut to 178. The sprite takes the colour at its next
    // update.
    if (g != 255.0f) g = g * darkness + (1.0f - darkness) * 255.0f;
    const GLubyte grey = toByte(static_cast<int>(g));
    getIntensityColor()->setValue(Color3B(grey, grey, grey), 0.0f);
}

bool ViewportLightSprite::intersects(Object* object) {
    if (!object || !checkSwitch()) return false;
    std::vector<Vertex4> walls;
    object->getTimelineList(0, walls);
    for (const Vertex4& wall : walls) {
        // Each wall is tested as the unturned rectangle from getRect; the first overlap ends the
        // search, and an object without walls gives false.
        RefPtr<PolygonShape> box(PolygonShape::createRectangle(wall.getRect(), 0.0f));
        if (box && PolygonShape::intersectsFunPolygonShape(getLightShape(), box.get())) return true;
    }
    return false;
}

} // namespace rimo
