// The current frame's areas in the owner's layer space, for collision. Two matrices are cached and
// refreshed once after each change: image space to world space (transformNode's world transform) and
// world space to layer space (minus the layer node's position). Each area keeps its last quad with what it
// came from, and the world transform's chain keeps its products: what did not change is not worked out
// again, and what is worked out again comes out bit for bit as before.
#include "animation/Player.h"

#include <cmath>
#include <cstring>

#include "animation/AnimationTimeline.h"

namespace rimo {

namespace {

using TimelineType = data::TimelineInfoData::EnumTimelineType;

// Mat4::transformPoint's sums, in its order, where they can be inlined.
inline void transformPoint(const cocos2d::Mat4& t, float& x, float& y, float& z) {
    const float* m = t.m;
    const float px = x * m[0] + y * m[4] + z * m[8] + 1.0f * m[12];
    const float py = x * m[1] + y * m[5] + z * m[9] + 1.0f * m[13];
    const float pz = x * m[2] + y * m[6] + z * m[10] + 1.0f * m[14];
    x = px;
    y = py;
    z = pz;
}

cocos2d::Vec2 apply(const cocos2d::Mat4& layer, const cocos2d::Mat4& world, const cocos2d::Vec2& point) {
    float x = point.x, y = point.y, z = 0.0f;
    transformPoint(world, x, y, z);
    transformPoint(layer, x, y, z);
    return cocos2d::Vec2(x, y);
}

bool kindMatches(TimelineType wanted, TimelineType kind) {
    if (wanted == Player::kTimelineTypeAll) return true;
    if (wanted == Player::kTimelineTypeAllButConnection) return kind != TimelineType::Connection;
    return wanted == kind;
}

// The translation column of a * b, by the sums Mat4::multiply makes for it.
void multiplyTranslation(const cocos2d::Mat4& a, const cocos2d::Mat4& b, cocos2d::Mat4& out) {
    for (int r = 0; r < 4; ++r)
        out.m[12 + r] = a.m[r] * b.m[12] + a.m[4 + r] * b.m[13] + a.m[8 + r] * b.m[14] + a.m[12 + r] * b.m[15];
}

// Whether now differs from before in its translation only, by finite values of the same signs: over a
// product whose first three columns end in zeros (lastRowZero) the product's first three columns then
// come out bit for bit as before (each translation value meets a zero there, giving the same signed zero).
bool movedOnly(const cocos2d::Mat4& before, const cocos2d::Mat4& now) {
    if (std::memcmp(before.m, now.m, 12 * sizeof(float)) != 0 ||
        std::memcmp(&before.m[15], &now.m[15], sizeof(float)) != 0)
        return false;
    for (int i = 12; i < 15; ++i)
        if (!std::isfinite(before.m[i]) || !std::isfinite(now.m[i]) || std::signbit(before.m[i]) != std::signbit(now.m[i]))
            return false;
    return true;
}

bool lastRowZero(const cocos2d::Mat4& m) {
    return m.m[3] == 0.0f && m.m[7] == 0.0f && m.m[11] == 0.0f;
}

// Whether Mat4::getScale gives the same bits for now as for before: the two differ in their translation
// only, the last row is (0, 0, 0, 1), and the third column and the translations are finite and small
// enough that no minor of the determinant that reads a translation overflows. The lengths of the axes
// don't read the translation; in the determinant each minor that does either meets a zero (made of the
// last row's zeros) or comes out as the same value or a zero of either sign, which leaves the
// determinant's sign as it was.
bool scaleIgnoresTranslation(const cocos2d::Mat4& before, const cocos2d::Mat4& now) {
    if (std::memcmp(before.m, now.m, 12 * sizeof(float)) != 0 ||
        std::memcmp(&before.m[15], &now.m[15], sizeof(float)) != 0)
        return false;
    if (now.m[3] != 0.0f || now.m[7] != 0.0f || now.m[11] != 0.0f || now.m[15] != 1.0f) return false;
    constexpr float kLimit = 1e18f;
    auto small = [](float v) { return std::fabs(v) < kLimit; };
    return small(now.m[8]) && small(now.m[9]) && small(now.m[10]) && small(now.m[12]) && small(now.m[13]) &&
           small(now.m[14]) && small(before.m[12]) && small(before.m[13]) && small(before.m[14]);
}

bool hasAreas(const AnimationTimeline* timeline) {
    data::TimelineInfoData* info = timeline->getTimelineInfoData();
    cocos2d::__Array* areas = info ? info->getAreaList() : nullptr;
    return areas && areas->count() > 0;
}

} // namespace

void Player::refreshAreaMatrices(bool wall) {
    if (wall && !_changed && !_transformRecomputed) _changed = true;
    if (!_changed) return;
    // A wall asks for the transform from the stored position, whatever was drawn: the drawing marks the
    // transform dirty again when it has put the stored position back, and a level whose transform was
    // marked since it was last read here is read again (getNodeToParentTransform works it out from the
    // stored position).
    const cocos2d::Mat4 world = chainToWorld(getTransformNode());
    cocos2d::Vec3 layerPosition;
    // (A parent that goes away clears the children's parent without setParent.)
    if (_host && getParent())
        if (cocos2d::Node* layer = _host->getAreaLayerNode()) layerPosition = layer->getPosition3D();
    cocos2d::Mat4 layer;
    cocos2d::Mat4::createTranslation(-layerPosition.x, -layerPosition.y, -layerPosition.z, &layer);
    _changed = false;
    if (_areaMatrices != 0 && std::memcmp(world.m, _areaWorldMatrix.m, sizeof world.m) == 0 &&
        std::memcmp(layer.m, _areaLayerMatrix.m, sizeof layer.m) == 0)
        return;
    static std::uint64_t generations = 0;
    const bool scaleKept = _areaMatrices != 0 && _areaMatricesScaled == _areaMatrices &&
                           scaleIgnoresTranslation(_areaWorldMatrix, world);
    _areaWorldMatrix = world;
    _areaLayerMatrix = layer;
    _areaMatrices = ++generations;
    if (scaleKept) _areaMatricesScaled = _areaMatrices;
}

const cocos2d::Mat4& Player::chainToWorld(cocos2d::Node* node) {
    // The products of getNodeToWorldTransform, made in its order (each parent's transform times the product
    // below it), so the same transforms give the same bits; levels below the first changed one are kept.
    // A level whose node kept its transform stamp is not asked for its transform at all. When a level only
    // moved, the products from it up change in their translation column only: just that column is worked
    // out again, by the same sums.
    enum { kSame, kMoved, kChanged } below = kSame;
    size_t level = 0;
    // The levels from the bottom that kept their node and stamp are passed by a plain walk; the whole
    // chain kept gives the last product as it stands.
    cocos2d::Node* n = node;
    const size_t kept = _areaChain.size();
    for (const ChainLevel* at = _areaChain.data(); n && level < kept; ++at, ++level) {
        if (at->node != n || at->stamp != n->getTransformStamp()) break;
        n = n->getParent();
    }
    if (!n && level == kept && kept > 0) return _areaChain.back().product;
    for (; n; n = n->getParent(), ++level) {
        if (level == _areaChain.size()) {
            _areaChain.emplace_back();
            below = kChanged;
        }
        ChainLevel& at = _areaChain[level];
        const std::uint64_t stamp = n->getTransformStamp();
        const bool ownKept = below != kChanged && at.node == n && at.stamp == stamp;
        if (ownKept && below == kSame) continue;
        if (ownKept) {
            multiplyTranslation(at.local, _areaChain[level - 1].product, at.product);
            continue;
        }
        const cocos2d::Mat4& local = n->getNodeToParentTransform();
        const bool sameNode = below != kChanged && at.node == n;
        at.node = n;
        at.stamp = stamp;
        if (sameNode && std::memcmp(at.local.m, local.m, sizeof local.m) == 0) {
            if (below == kMoved) multiplyTranslation(at.local, _areaChain[level - 1].product, at.product);
            continue;
        }
        const cocos2d::Mat4* product = level == 0 ? nullptr : &_areaChain[level - 1].product;
        if (sameNode && below == kSame && movedOnly(at.local, local) && (!product || lastRowZero(*product))) {
            at.local = local;
            if (product) multiplyTranslation(local, *product, at.product);
            else at.product = local;
            below = kMoved;
            continue;
        }
        below = kChanged;
        at.local = local;
        if (!product) at.product = local;
        else cocos2d::Mat4::multiply(local, *product, &at.product);
    }
    _areaChain.resize(level);
    return _areaChain.back().product;
}

bool Player::convertToWorldSpaceTimelineVertex4(AnimationTimeline* timeline, Vertex4& vertices, EnumCollidedBit bits,
                                                int amount) {
    TimelineType kind = timeline->getTimelineInfoData()->getTimelineType();
    cocos2d::Rect rect = timeline->getRect();
    float w = rect.size.width;
    float h = rect.size.height;
    if (!hasAreas(timeline) || (w == 0.0f && h == 0.0f && kind != TimelineType::Connection)) return false;

    refreshAreaMatrices(kind == TimelineType::Wall);
    cocos2d::Vec2 originOffset = _basePlayer ? _basePlayer->getOriginOffset() : cocos2d::Vec2::ZERO;
    const float height = getContentSize().height;
    // The quad of the last conversion stands while everything it came from does.
    AnimationTimeline::LayerQuad& cached = timeline->getLayerQuad();
    if (cached.matrices == _areaMatrices && cached.kind == static_cast<int>(kind) &&
        cached.bits == static_cast<int>(bits) && cached.amount == amount &&
        std::memcmp(&cached.rect, &rect, sizeof rect) == 0 &&
        std::memcmp(&cached.originOffset, &originOffset, sizeof originOffset) == 0 &&
        std::memcmp(&cached.height, &height, sizeof height) == 0) {
        vertices = cached.quad;
        return true;
    }

    float a = static_cast<float>(amount);
    float up = (bits & kCollidedBitUp) ? a : 0.0f;
    float left = (bits & kCollidedBitLeft) ? -a : 0.0f;
    float right = (bits & kCollidedBitRight) ? a : 0.0f;
    float down = (bits & kCollidedBitDown) ? -a : 0.0f;
    cocos2d::Vec2 topLeft(left, up);
    cocos2d::Vec2 topRight(right, up);
    cocos2d::Vec2 bottomRight(right, down);
    cocos2d::Vec2 bottomLeft(left, down);

    // The area's top-left corner, y up.
    cocos2d::Vec2 p(rect.origin.x + originOffset.x, height - (rect.origin.y + originOffset.y));
    switch (kind) {
    case TimelineType::Wall: {
        // Walls stay upright in layer space and grow in layer units.
        cocos2d::Vec2 c = apply(_areaLayerMatrix, _areaWorldMatrix, p + cocos2d::Vec2(w / 2, -h / 2));
        if (_areaMatricesScaled != _areaMatrices) {
            _areaWorldMatrix.getScale(&_areaScale);
            _areaMatricesScaled = _areaMatrices;
        }
        float halfW = w * _areaScale.x / 2;
        float halfH = h * _areaScale.y / 2;
        vertices[0] = c + cocos2d::Vec2(-halfW, -halfH) + bottomLeft;
        vertices[1] = c + cocos2d::Vec2(halfW, -halfH) + bottomRight;
        vertices[2] = c + cocos2d::Vec2(halfW, halfH) + topRight;
        vertices[3] = c + cocos2d::Vec2(-halfW, halfH) + topLeft;
        break;
    }
    case TimelineType::Hit:
    case TimelineType::Attack:
        // These turn and flip with the frame and grow in image units.
        vertices[0] = apply(_areaLayerMatrix, _areaWorldMatrix, p + topLeft);
        vertices[1] = apply(_areaLayerMatrix, _areaWorldMatrix, p + cocos2d::Vec2(w, 0) + topRight);
        vertices[2] = apply(_areaLayerMatrix, _areaWorldMatrix, p + cocos2d::Vec2(w, -h) + bottomRight);
        vertices[3] = apply(_areaLayerMatrix, _areaWorldMatrix, p + cocos2d::Vec2(0, -h) + bottomLeft);
        break;
    default: {
        cocos2d::Vec2 point = apply(_areaLayerMatrix, _areaWorldMatrix, p);
        for (int i = 0; i < 4; ++i)
            vertices[i] = point;
        break;
    }
    }
    cached.matrices = _areaMatrices;
    cached.kind = static_cast<int>(kind);
    cached.rect = rect;
    cached.bits = static_cast<int>(bits);
    cached.amount = amount;
    cached.originOffset = originOffset;
    cached.height = height;
    cached.quad = vertices;
    return true;
}

bool Player::convertToLayerSpaceTimelineVertex4(int timelineId, Vertex4& vertices, EnumCollidedBit bits, int amount) {
    AnimationDirection* direction = getCurrentDirection();
    AnimationTimeline* timeline = direction ? direction->getAnimationTimeline(timelineId) : nullptr;
    if (!timeline || !hasAreas(timeline)) return false;
    convertToWorldSpaceTimelineVertex4(timeline, vertices, bits, amount);
    return true;
}

bool Player::convertToLayerSpaceTimelineRect(int timelineId, cocos2d::Rect& rect) {
    Vertex4 vertices;
    vertices.Zero();
    bool found = convertToLayerSpaceTimelineVertex4(timelineId, vertices);
    rect = vertices.getRect();
    return found;
}

void Player::convertToLayerSpaceTimelineVertex4List(EnumTimelineType kind, std::vector<Vertex4>& out,
                                                    EnumCollidedBit bits, int amount) {
    AnimationDirection* direction = getCurrentDirection();
    cocos2d::__Dictionary* timelines = direction ? direction->getAnimationTimelineList() : nullptr;
    if (!timelines) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(timelines, element) {
        auto* timeline = static_cast<AnimationTimeline*>(element->getObject());
        if (!kindMatches(kind, timeline->getTimelineInfoData()->getTimelineType())) continue;
        Vertex4 vertices;
        vertices.Zero();
        if (convertToWorldSpaceTimelineVertex4(timeline, vertices, bits, amount)) out.push_back(vertices);
    }
}

void Player::convertToLayerSpaceAreaLists(std::vector<Vertex4>* walls, std::vector<Vertex4>& hits,
                                          std::vector<Vertex4>& attacks) {
    AnimationDirection* direction = getCurrentDirection();
    cocos2d::__Dictionary* timelines = direction ? direction->getAnimationTimelineList() : nullptr;
    if (!timelines) return;
    // Unless something marked the node changed or its transform was worked out since the last reading, a
    // wall reads the transform again (refreshAreaMatrices), and the lists of each kind, made walls first,
    // read the hits and attacks with that reading: then the walls are taken first.
    if (walls && !_changed && !_transformRecomputed) {
        convertToLayerSpaceTimelineVertex4List(TimelineType::Wall, *walls);
        walls = nullptr;
    }
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(timelines, element) {
        auto* timeline = static_cast<AnimationTimeline*>(element->getObject());
        std::vector<Vertex4>* out = nullptr;
        switch (timeline->getTimelineInfoData()->getTimelineType()) {
        case TimelineType::Wall: out = walls; break;
        case TimelineType::Hit: out = &hits; break;
        case TimelineType::Attack: out = &attacks; break;
        default: break;
        }
        if (!out) continue;
        Vertex4 vertices;
        vertices.Zero();
        if (convertToWorldSpaceTimelineVertex4(timeline, vertices, kCollidedBitNone, 0)) out->push_back(vertices);
    }
}

void Player::convertToLayerSpaceTimelineRectList(EnumTimelineType kind, std::vector<cocos2d::Rect>& out) {
    std::vector<Vertex4> quads;
    convertToLayerSpaceTimelineVertex4List(kind, quads);
    for (const Vertex4& quad : quads)
        out.push_back(quad.getRect());
}

bool Player::getTimelineBackside(int timelineId) const {
    AnimationDirection* direction = getCurrentDirection();
    AnimationTimeline* timeline = timelineId >= 0 && direction ? direction->getAnimationTimeline(timelineId) : nullptr;
    return timeline && timeline->getBackSide();
}

bool Player::getTimelineRect(int timelineId, cocos2d::Rect& rect) const {
    AnimationDirection* direction = getCurrentDirection();
    AnimationTimeline* timeline = timelineId >= 0 && direction ? direction->getAnimationTimeline(timelineId) : nullptr;
    if (!timeline || !hasAreas(timeline)) return false;
    rect = timeline->getRect();
    return true;
}

} // namespace rimo
