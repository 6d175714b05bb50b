// Debug drawings of the current frame's areas: one drawing per area, children of the Player, in its own
// space (a point q of image space is drawn at T(q): transformNode to world, then world to the Player).
// Walls are green, hit areas blue (red while wallAreaAttackFlag is set), attack areas red, connection
// points yellow circles. Drawings are reused between plays and hidden after each play.
#include <array>

#include "animation/Player.h"
#include "effects/PrimitiveManager.h"

namespace rimo {

namespace {

using TimelineType = data::TimelineInfoData::EnumTimelineType;

// The four kinds that have a display list. Their enumerator values must stay within 0 to 3,
// because eachAreaTimeline and createDisplayTimeline use them as indices into a four-entry count
// array.
constexpr TimelineType kKinds[] = {TimelineType::Wall, TimelineType::Hit, TimelineType::Attack,
                                   TimelineType::Connection};

// The timeline's info must not be null here; a null area list counts as having no areas.
bool hasAreas(AnimationTimeline* timeline) {
    cocos2d::__Array* areas = timeline->getTimelineInfoData()->getAreaList();
    return areas && areas->count() > 0;
}

// Calls visit(timeline, kind, n) for each timeline of the direction that has areas, in list order, n
// counting the timelines of that kind; returns the counts per kind.
template <typename Visit> std::array<int, 4> eachAreaTimeline(AnimationDirection* direction, Visit&& visit) {
    // Starts at zero for each kind, so a null direction or timeline list reports no areas and
    // createDisplayTimeline then empties all four lists.
    std::array<int, 4> used{};
    cocos2d::__Dictionary* timelines = direction ? direction->getAnimationTimelineList() : nullptr;
    if (!timelines) return used;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(timelines, element) {
        auto* timeline = static_cast<AnimationTimeline*>(element->getObject());
        int kind = static_cast<int>(timeline->getTimelineInfoData()->getTimelineType());
        // The range test keeps used[kind] within the array. A timeline without areas takes no
        // number, so the numbers of a kind run without gaps and serve as positions in its drawing
        // list.
        if (kind < 0 || kind > 3 || !hasAreas(timeline)) continue;
        // The visitor gets the count from before the increment: the first hit timeline is 0, the
        // second 1, and used holds 2 afterwards.
        visit(timeline, static_cast<TimelineType>(kind), used[kind]++);
    }
    return used;
}

// Maps image space to the Player's space. Callers flip y with height and add originOffset before
// the call; the operator applies the matrix alone.
struct DrawingSpace {
    cocos2d::Mat4 toPlayer;
    cocos2d::Vec2 originOffset;
    float height;

    cocos2d::Vec2 operator()(const cocos2d::Vec2& q) const {
        cocos2d::Vec3 p(q.x, q.y, 0.0f);
        toPlayer.transformPoint(&p);
        return cocos2d::Vec2(p.x, p.y);
    }
};

const cocos2d::Color4F kClear(0.0f, 0.0f, 0.0f, 0.0f);
const cocos2d::Color4F kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const cocos2d::Color4F kBlue(0.0f, 0.0f, 1.0f, 1.0f);
const cocos2d::Color4F kRed(1.0f, 0.0f, 0.0f, 1.0f);
const cocos2d::Color4F kYellow(1.0f, 1.0f, 0.0f, 1.0f);

// A new drawing of the kind, in the primitive manager's list.
PrimitiveNode* createDrawing(TimelineType kind) {
    PrimitiveManager* manager = PrimitiveManager::getInstance();
    if (kind == TimelineType::Connection) return manager->createCircle(0.0f, 0.0f, 3.0f, kYellow);
    // Placeholder corners, all at zero. The real shape comes from drawArea once the drawing is
    // visible and updateDisplayTimeline runs.
    cocos2d::Vec2 none[4];
    const cocos2d::Color4F& line = kind == TimelineType::Wall ? kGreen : kind == TimelineType::Hit ? kBlue : kRed;
    return manager->createPolygon(0.0f, 0.0f, none, 4, line, kClear);
}

// The rect's y runs down from the top of the image while the drawing's y runs up, hence height -
// y. With height 100 and rect (10, 20, 30, 40), before the origin offset, the top edge is at 80,
// the bottom edge at 40 and the centre at (25, 60).
void drawArea(PrimitiveNode* drawing, TimelineType kind, const cocos2d::Rect& rect, const DrawingSpace& space,
              const cocos2d::Vec2& wallScale, bool hitIsRed) {
    float x = rect.origin.x;
    float y = rect.origin.y;
    float w = rect.size.width;
    float h = rect.size.height;
    const cocos2d::Vec2& o = space.originOffset;
    switch (kind) {
    case TimelineType::Wall: {
        // Only the centre goes through the matrix. The half sizes are added afterwards, so the
        // wall stays upright when the frame is turned, and its size has to come from wallScale:
        // width 30 at scale 2 gives 30 to each side.
        cocos2d::Vec2 c = space(cocos2d::Vec2(x + w / 2, space.height - y - h / 2) + o);
        float halfW = w * wallScale.x / 2;
        float halfH = h * wallScale.y / 2;
        cocos2d::Vec2 quad[4] = {c + cocos2d::Vec2(-halfW, -halfH), c + cocos2d::Vec2(halfW, -halfH),
                                 c + cocos2d::Vec2(halfW, halfH), c + cocos2d::Vec2(-halfW, halfH)};
        drawing->setPolygon(0.0f, 0.0f, quad, 4);
        break;
    }
    case TimelineType::Hit:
    case TimelineType::Attack: {
        // The bottom-left corner. All four corners are mapped one by one, so the quad turns, flips
        // and scales with the frame.
        cocos2d::Vec2 b = cocos2d::Vec2(x, space.height - y - h) + o;
        cocos2d::Vec2 quad[4] = {space(b + cocos2d::Vec2(0, h)), space(b + cocos2d::Vec2(w, h)),
                                 space(b + cocos2d::Vec2(w, 0)), space(b)};
        drawing->setPolygon(0.0f, 0.0f, quad, 4);
        // The colour is set at each redraw because a kept drawing may have been coloured under the
        // other state of the flag.
        if (kind == TimelineType::Hit) {
            const cocos2d::Color4F& line = hitIsRed ? kRed : kBlue;
            drawing->setRGBA(line.r, line.g, line.b, line.a);
        }
        break;
    }
    default: {
        // A connection uses only the rect's origin; the circle's radius stays 3 whatever the
        // scale.
        cocos2d::Vec2 point = space(cocos2d::Vec2(x, space.height - y) + o);
        drawing->setCircle(point.x, point.y, 3.0f);
        break;
    }
    }
}

} // namespace

cocos2d::__Array* Player::getTimelineList(EnumTimelineType kind) const {
    switch (kind) {
    case TimelineType::Wall:
        return getTimelineWallList();
    case TimelineType::Hit:
        return getTimelineHitList();
    case TimelineType::Attack:
        return getTimelineAttackList();
    case TimelineType::Connection:
        return getTimelineConnectList();
    default:
        // Other kinds have no list of their own, so callers that accept an arbitrary kind must
        // test for null.
        return nullptr;
    }
}

// Brings each list to the length the current direction needs: missing drawings are added, surplus
// ones are dropped from the end, and the rest are reused. Three hit drawings for a direction with
// one hit timeline lose the last two.
void Player::createDisplayTimeline() {
    std::array<int, 4> used =
        eachAreaTimeline(getCurrentDirection(), [this](AnimationTimeline*, TimelineType kind, int index) {
            cocos2d::__Array* list = getTimelineList(kind);
            // A drawing already at this position is reused. If a creation fails the list stays
            // shorter than the count, which the index test in updateDisplayTimeline allows for.
            if (index < list->count()) return;
            if (PrimitiveNode* drawing = createDrawing(kind)) {
                list->addObject(drawing);
                addChild(drawing);
            }
        });
    for (TimelineType kind : kKinds) {
        cocos2d::__Array* list = getTimelineList(kind);
        while (list->count() > used[static_cast<int>(kind)]) {
            // The drawing is detached while it is still in the list, since the pointer is read
            // from there.
            PrimitiveManager::getInstance()->removeFromParent(static_cast<PrimitiveNode*>(list->getLastObject()));
            list->removeObjectAtIndex(list->count() - 1);
        }
    }
    updateDisplayTimeline();
}

void Player::updateDisplayTimeline() {
    AnimationDirection* direction = getCurrentDirection();
    // With no drawing visible, the matrices below would be worked out for nothing.
    if (!direction || !anyDrawingShown()) return;
    DrawingSpace space;
    space.toPlayer = getWorldToNodeTransform() * getTransformNode()->getNodeToWorldTransform();
    space.originOffset = _basePlayer ? _basePlayer->getOriginOffset() : cocos2d::Vec2::ZERO;
    space.height = getContentSize().height;
    cocos2d::Vec2 innerScale = _basePlayer ? _basePlayer->getInnerScale() : cocos2d::Vec2(1.0f, 1.0f);
    // Walls take only their centre through toPlayer, so the scale of their sides is put together
    // here from the inner scale and the player's scale.
    cocos2d::Vec2 wallScale(innerScale.x * getPlayerScale().x, innerScale.y * getPlayerScale().y);
    eachAreaTimeline(direction, [&](AnimationTimeline* timeline, TimelineType kind, int index) {
        cocos2d::__Array* list = getTimelineList(kind);
        if (index >= list->count()) return;
        auto* drawing = static_cast<PrimitiveNode*>(list->getObjectAtIndex(index));
        // Hidden drawings are brought up to date when they are shown.
        if (drawing->isVisible())
            drawArea(drawing, kind, timeline->getRect(), space, wallScale, getWallAreaAttackFlag());
    });
}

// Tests each drawing's own visible flag, not whether its parents are shown.
bool Player::anyDrawingShown() const {
    for (TimelineType kind : kKinds) {
        cocos2d::__Array* list = getTimelineList(kind);
        for (ssize_t i = 0; list && i < list->count(); ++i)
            if (static_cast<cocos2d::Node*>(list->getObjectAtIndex(i))->isVisible()) return true;
    }
    return false;
}

// The list is emptied only after the loop, so the indices hold while drawings are detached. The
// list object itself remains for the next createDisplayTimeline.
void Player::removeDisplayTimeline(EnumTimelineType kind) {
    cocos2d::__Array* list = getTimelineList(kind);
    if (!list) return;
    for (ssize_t i = 0; i < list->count(); ++i)
        PrimitiveManager::getInstance()->removeFromParent(static_cast<PrimitiveNode*>(list->getObjectAtIndex(i)));
    list->removeAllObjects();
}

void Player::removeDisplayTimelineAll() {
    for (TimelineType kind : kKinds)
        removeDisplayTimeline(kind);
}

void Player::setVisibleTimeline(EnumTimelineType kind, bool visible) {
    cocos2d::__Array* list = getTimelineList(kind);
    if (!list) return;
    for (ssize_t i = 0; i < list->count(); ++i)
        static_cast<cocos2d::Node*>(list->getObjectAtIndex(i))->setVisible(visible);
    // This must follow setVisible, because updateDisplayTimeline passes over hidden drawings and
    // these may still have the shape of an earlier frame.
    if (visible) updateDisplayTimeline();
}

void Player::setVisibelTimelineAll(bool visible) {
    for (TimelineType kind : kKinds)
        setVisibleTimeline(kind, visible);
}

} // namespace rimo
