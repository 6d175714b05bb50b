/*
 * Folds boxes one at a time into a running pair of corners, then derives the centre from them.
 * Both entry points start with a flag that says no box has been seen yet, so whatever the caller
 * left in the corner references is not read.
 */
#include "collision/AreaBounds.h"

#include <cfloat>
#include <cmath>

#include "2d/Node.h"
#include "base/Array.h"

namespace rimo {

using cocos2d::Vec2;

namespace {

// Adds the box at p of size s (whole pixels, far corner one inside) to the bounds.
void addBox(bool& any, const Vec2& p, const Vec2& s, Vec2& first, Vec2& far) {
    const Vec2 a(std::trunc(p.x), std::trunc(p.y));
    // A box at 10.5 of size 4 runs from 10 to 13: 4 + 10.5 - 1 = 13.5, truncated.
    const Vec2 b(std::trunc(s.x + p.x - 1.0f), std::trunc(s.y + p.y - 1.0f));
    if (!any) {
        first = a;
        far = b;
        any = true;
        return;
    }
    // Every area counts, not only the last one.
    first = Vec2(std::fmin(first.x, a.x), std::fmin(first.y, a.y));
    far = Vec2(std::fmax(far.x, b.x), std::fmax(far.y, b.y));
}

void finish(bool any, Vec2& center, Vec2& first, Vec2& far) {
    if (!any) {
        first = Vec2(-FLT_MAX, -FLT_MAX);
        far = Vec2(FLT_MAX, FLT_MAX);
        center = Vec2::ZERO;
        return;
    }
    center = Vec2(std::floor((first.x + far.x) * 0.5f), std::floor((first.y + far.y) * 0.5f));
}

} // namespace

void calcAreaNodeBounds(cocos2d::__Array* nodes, Vec2& center, Vec2& first, Vec2& far) {
    bool any = false;
    for (ssize_t i = 0; nodes && i < nodes->count(); ++i) {
        auto* node = dynamic_cast<cocos2d::Node*>(nodes->getObjectAtIndex(i));
        // An entry that is not a Node ends the walk just as a null does; later entries do not
        // count.
        if (!node) break;
        const cocos2d::Size size = node->getContentSize();
        addBox(any, node->getPosition(), Vec2(size.width, size.height), first, far);
    }
    finish(any, center, first, far);
}

void calcWallVertexBounds(const std::vector<Vertex4>& quads, Vec2& center, Vec2& first, Vec2& far) {
    bool any = false;
    for (const Vertex4& quad : quads)
        addBox(any, quad[0], quad[2] - quad[0], first, far);
    finish(any, center, first, far);
}

} // namespace rimo
