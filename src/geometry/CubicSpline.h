// A natural cubic spline (second derivative 0 at both ends) through a handful of points added in
// ascending x. Made as a local value, filled, evaluated and dropped.
#pragma once

#include <vector>

namespace rimo {

class CubicSpline {
public:
    // Appends the point (x, y). Points must come in strictly ascending x; nothing sorts them.
    void addPoint(int x, float y);
    // No point: 0. One point: its y. Two: the straight line through them, also outside them. More: the
    // spline, the end pieces extended outside the points.
    float evaluate(float x) const;
    // Drops every point; the spline is then empty.
    void clear();

    int getCount() const { return _count; }
    // Point slots allocated: 16 at first, then half as many again each time the next point would fill
    // the last free slot.
    int getCapacity() const { return _capacity; }

private:
    struct Point {
        float x;
        float y;
    };

    void solve() const;

    int _count = 0;
    int _capacity = 0;
    std::vector<Point> _points;
    // One sixth of the second derivative at each point, solved on the first evaluation after a change.
    mutable std::vector<float> _derivatives;
    mutable bool _solved = false;
};

} // namespace rimo

using rimo::CubicSpline;
