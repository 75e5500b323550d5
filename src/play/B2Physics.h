#pragma once
// The thin layer between the map and Box2D: the pixel scale, the ray-cast
// callbacks of the wall tests, shape builders that check their input before
// Box2D sees it (the library aborts on bad polygons and chains), and a
// recording debug drawer.

#include <cstdint>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "eng/Math.h"

/// 32 pixels to a metre.
constexpr float kPixelsPerMetre = 32.0f;
constexpr float kMetresPerPixel = 0.03125f;
/// Radians to the node rotation's degrees.
constexpr float kRadToDeg = 57.29578f;

inline b2Vec2 toMetres(const eng::Vec2& p) {
    return b2Vec2(p.x * kMetresPerPixel, p.y * kMetresPerPixel);
}
inline eng::Vec2 toPixels(const b2Vec2& p) {
    return eng::Vec2(p.x * kPixelsPerMetre, p.y * kPixelsPerMetre);
}

/// The unit a body carries as its user data, or none (map geometry).
class GameUnitB2DBodyNode;
inline GameUnitB2DBodyNode* bodyUnit(b2Body* body) {
    return body ? reinterpret_cast<GameUnitB2DBodyNode*>(body->GetUserData().pointer) : nullptr;
}
inline void setBodyUnit(b2BodyDef& def, GameUnitB2DBodyNode* unit) {
    def.userData.pointer = reinterpret_cast<uintptr_t>(unit);
}

/// Stops at the first fixture the world reports (not necessarily the nearest).
class RayCastAnyCallback : public b2RayCastCallback {
  public:
    ~RayCastAnyCallback() override = default;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override;

    unsigned char hit = 0;
    b2Vec2 point{0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};
    float fraction = -1.0f;
    b2Fixture* fixture = nullptr;
};

/// Like RayCastAnyCallback, but passes through the fixtures of unit bodies
/// (return -1), so a unit standing before a wall cannot hide the wall.
class RayCastWallCallback : public RayCastAnyCallback {
  public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override;
};

/// Casts a ray in `world` (world.RayCast) and counts the cast: every ray the
/// game casts goes through here, and rayCasts() tells how many have been cast
/// so far (the frame benchmark casts as many in its floor as a frame made).
void castRay(const b2World& world, b2RayCastCallback* callback, const b2Vec2& a, const b2Vec2& b);
std::uint64_t rayCasts();

/// Whether a ray between two points (metres) meets a fixture of a body
/// without user data. Zero-length rays meet nothing.
bool rayHitsWall(const b2World& world, const b2Vec2& a, const b2Vec2& b);

/// Welds points closer than Box2D's linear slop, as b2PolygonShape::Set
/// does, and checks what Set would assert on: 3 to 8 points after welding,
/// a hull of 3 or more points and a positive area. False leaves `shape` alone.
bool makeConvexPolygon(const std::vector<b2Vec2>& points, b2PolygonShape& shape);

/// Two-sided edges along a polyline; segments shorter than 0.005 m are
/// dropped (their neighbours join across them). Fewer than two points give none.
std::vector<b2EdgeShape> makePolylineEdges(const std::vector<b2Vec2>& points);

/// Finite and within a sane range for the world (|v| < 1e6 m).
bool isSaneMetres(const b2Vec2& v);
