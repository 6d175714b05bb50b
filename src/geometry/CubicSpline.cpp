/*
 * Fits a smooth curve through points and reads off its height at a given x. Adding a point only
 * marks the curve unsolved; the first evaluation with three or more points solves one curvature
 * value per point, and later calls reuse them until the points change. One and two points never
 * reach the solver.
 */
#include "geometry/CubicSpline.h"

#include <cstddef>

namespace rimo {

namespace {

// Points with equal x are never added by the player; should one come, its piece is flat instead of
// infinite.
float divide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

} // namespace

void CubicSpline::addPoint(int x, float y) {
    if (_capacity == 0 || _count + 1 >= _capacity) {
        _capacity = _capacity == 0 ? 16 : _capacity * 3 / 2;
        _points.reserve(static_cast<std::size_t>(_capacity));
    }
    _points.push_back({static_cast<float>(x), y});
    ++_count;
    _solved = false;
}

void CubicSpline::clear() {
    _points = std::vector<Point>();
    _derivatives = std::vector<float>();
    _count = 0;
    _capacity = 0;
    _solved = false;
}

// Needs at least three points, since it reads _points[2]; evaluate() answers smaller counts
// itself. The first and last entries of m stay 0, which makes the ends natural.
void CubicSpline::solve() const {
    const int n = _count;
    std::vector<float> m(static_cast<std::size_t>(n), 0.0f);
    std::vector<float> h(static_cast<std::size_t>(n - 1)), s(static_cast<std::size_t>(n - 1));
    for (int i = 0; i < n - 1; ++i) {
        h[i] = _points[i + 1].x - _points[i].x;
        s[i] = divide(_points[i + 1].y - _points[i].y, h[i]);
    }
    // Tridiagonal system for the inner points, by forward elimination and back substitution.
    std::vector<float> d(static_cast<std::size_t>(n), 0.0f), r(static_cast<std::size_t>(n), 0.0f);
    d[1] = 2.0f * (_points[2].x - _points[0].x);
    r[1] = s[1] - s[0];
    for (int k = 2; k <= n - 2; ++k) {
        const float f = divide(h[k - 1], d[k - 1]);
        d[k] = 2.0f * (_points[k + 1].x - _points[k - 1].x) - f * h[k - 1];
        r[k] = (s[k] - s[k - 1]) - f * r[k - 1];
    }
    for (int k = n - 2; k >= 1; --k)
        m[k] = divide(r[k] - h[k] * m[k + 1], d[k]);
    _derivatives.swap(m);
    _solved = true;
}

float CubicSpline::evaluate(float x) const {
    if (_count == 0) return 0.0f;
    const Point* p = _points.data();
    if (_count == 1) return p[0].y;
    if (_count == 2) return p[0].y + divide((p[1].y - p[0].y) * (x - p[0].x), p[1].x - p[0].x);

    if (!_solved) solve();
    int lo = 0, hi = _count - 1;
    // Finds the first point whose x is not below the given x, or else the last point. With points
    // at 0, 10 and 20, x = 12 ends at lo = 2, so piece 1 is used; x = 25 gets the same piece,
    // extended.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (x > p[mid].x)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int b = lo == 0 ? 0 : lo - 1;
    const float t = x - p[b].x;
    const float h = p[b + 1].x - p[b].x;
    const float c = _derivatives[b];
    const float d = _derivatives[b + 1];
    // At t = h the curvature terms cancel and the sum is p[b + 1].y, so neighbouring pieces meet.
    return p[b].y + t * (divide(p[b + 1].y - p[b].y, h) - (2.0f * c + d) * h +
                         t * (3.0f * c + divide((d - c) * t, h)));
}

} // namespace rimo
