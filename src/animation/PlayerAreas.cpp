// The current frame's areas in the owner's layer space, for collision. Two matrices are cached and
// refreshed once after each change: image space to world space (transformNode's world transform) and
// world space to layer space (minus the layer node's position). Each area keeps its last quad with what it
// came from, and the world transform's chain keeps its products: what did not change is not worked out
// again, and what is worked out again comes out bit for bit as before.
#include "animation/Player.h"

#include <cstring>

#include "animation/AnimationTimeline.h"

namespace rimo {

namespace {

using TimelineType = data::TimelineInfoData::EnumTimelineType;

cocos2d::Vec2 apply(const cocos2d::Mat4& layer, const cocos2d::Mat4& world, const cocos2d::Vec2& point) {
    cocos2d::Vec3 p(point.x, point.y, 0.0f);
    world.transformPoint(&p);
    layer.transformPoint(&p);
    return cocos2d::Vec2(p.x, p.y);
}

bool kindMatches(TimelineType wanted, TimelineType kind) {
    if (wanted == Player::kTimelineTypeAll) return true;
    if (wanted == Player::kTimelineTypeAllButConnection) return kind != TimelineType::Connection;
    return wanted == kind;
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
    // A wall asks for the transform from the stored position, whatever was drawn.
    if (wall) markTransformDirty();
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
    _areaWorldMatrix = world;
    _areaLayerMatrix = layer;
    _areaMatrices = ++generations;
}

const cocos2d::Mat4& Player::chainToWorld(cocos2d::Node* node) {
    // The products of getNodeToWorldTransform, made in its order (each parent's transform times the product
    // below it), so the same transforms give the same bits; levels below the first changed one are kept.
    size_t level = 0;
    bool same = true;
    for (cocos2d::Node* n = node; n; n = n->getParent(), ++level) {
        const cocos2d::Mat4& local = n->getNodeToParentTransform();
        if (level == _areaChain.size()) {
            _areaChain.emplace_back();
            same = false;
        }
        ChainLevel& at = _areaChain[level];
        if (same && at.node == n && std::memcmp(at.local.m, local.m, sizeof local.m) == 0) continue;
        same = false;
        at.node = n;
        at.local = local;
        if (level == 0) at.product = local;
        else cocos2d::Mat4::multiply(local, _areaChain[level - 1].product, &at.product);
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
