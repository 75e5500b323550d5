/*
 * Wraps Box2D ray casts and shape building, turning away unusable input before the library sees
 * it. Rays pass through castRay, which adds to one counter shared by all worlds, while the
 * callbacks record a hit and tell Box2D whether to go on. The shape builders drop points lying too
 * close together and report failure by false or an empty list.
 */
#include "play/B2Physics.h"

#include <cmath>

float RayCastAnyCallback::ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) {
    fixture = f;
    point = p;
    normal = n;
    fraction = fr;
    hit = 1;
    // Zero ends the cast at the first fixture reported. Box2D reports in no fixed order, so this
    // answers whether something was hit, not what is nearest.
    return 0.0f;
}

float RayCastWallCallback::ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) {
    // Returning -1 makes Box2D skip this fixture and carry on, so bodies with a unit do not block
    // the ray.
    if (bodyUnit(f->GetBody()) != nullptr) return -1.0f;
    return RayCastAnyCallback::ReportFixture(f, p, n, fr);
}

namespace {
std::uint64_t castCount = 0;
}  // namespace

void castRay(const b2World& world, b2RayCastCallback* callback, const b2Vec2& a, const b2Vec2& b) {
    ++castCount;
    world.RayCast(callback, a, b);
}

std::uint64_t rayCasts() {
    return castCount;
}

bool isSaneMetres(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) < 1e6f && std::fabs(v.y) < 1e6f;
}

bool rayHitsWall(const b2World& world, const b2Vec2& a, const b2Vec2& b) {
    if (!isSaneMetres(a) || !isSaneMetres(b)) return false;
    if ((b - a).LengthSquared() <= 0.0f) return false;  // Box2D asserts on empty rays
    RayCastWallCallback callback;
    castRay(world, &callback, a, b);
    return callback.hit != 0;
}

bool makeConvexPolygon(const std::vector<b2Vec2>& points, b2PolygonShape& shape) {
    // Counted before welding, so a list over the limit is refused even if duplicates would have
    // brought it under.
    if (points.size() < 3 || points.size() > b2_maxPolygonVertices) return false;
    // The same weld and hull as b2PolygonShape::Set, run first so that Set
    // never meets input it asserts on.
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    for (const b2Vec2& v : points) {
        if (!isSaneMetres(v)) return false;
        bool unique = true;
        for (int j = 0; j < n; ++j) {
            if (b2DistanceSquared(v, ps[j]) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) {
                unique = false;
                break;
            }
        }
        if (unique) ps[n++] = v;
    }
    if (n < 3) return false;
    // The rightmost point, the lowest one on a tie, is certain to be a hull corner, so the wrap
    // can start and end there.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        // Stops a wrap that fails to come back to its start before it writes past the array.
        if (m >= b2_maxPolygonVertices) return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            // A negative cross product puts j to the right of the candidate edge, so j replaces it
            // and the hull runs counter-clockwise. From (1, 0) with candidate (0, 0), the point
            // (1, 1) gives -1 and wins.
            if (c < 0.0f) ie = j;
            // Among points on one line the farthest wins, which drops those in the middle of an
            // edge.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return false;
    // Set also asserts on a zero (or tiny) area and on edges of zero length.
    b2Vec2 hullPts[b2_maxPolygonVertices];
    for (int i = 0; i < m; ++i) hullPts[i] = ps[hull[i]];
    float area = 0.0f;
    for (int i = 0; i < m; ++i) {
        const b2Vec2& a = hullPts[i];
        const b2Vec2& b = hullPts[(i + 1) % m];
        if ((b - a).LengthSquared() <= b2_epsilon * b2_epsilon) return false;
        // Sums twice the area as a fan from the first corner: a unit square gives 2, halved below
        // to 1.
        area += b2Cross(a - hullPts[0], b - hullPts[0]);
    }
    if (area * 0.5f <= b2_epsilon) return false;
    shape.Set(hullPts, m);
    return true;
}

std::vector<b2EdgeShape> makePolylineEdges(const std::vector<b2Vec2>& points) {
    std::vector<b2EdgeShape> edges;
    if (points.size() < 2) return edges;
    constexpr float kMin = 0.005f;
    b2Vec2 from = points[0];
    if (!isSaneMetres(from)) return {};
    for (size_t i = 1; i < points.size(); ++i) {
        const b2Vec2& to = points[i];
        // One bad point discards the edges gathered so far, so callers never get part of a line.
        if (!isSaneMetres(to)) return {};
        // `from` stays put on a skip, so tiny steps add up: points at 0, 0.003 and 0.006 give one
        // edge from 0 to 0.006.
        if (b2DistanceSquared(from, to) < kMin * kMin) continue;
        b2EdgeShape edge;
        edge.SetTwoSided(from, to);
        edges.push_back(edge);
        from = to;
    }
    return edges;
}
