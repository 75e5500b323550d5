// Static bodies from collision shapes: the shape kinds, the kept and
// prepared lists, shapes Box2D would refuse, and fences that hold from both
// sides.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>

#include "core/CommonUtil.h"
#include "eng/tmx/TMXTiledMap.h"
#include "play/B2Physics.h"
#include "play/TileMapCombineNode.h"
#include "play/TiledObjectBodyCreator.h"
#include "play/TmxText.h"
#include "support/EngineHarness.h"

using namespace maptest;

namespace {

// The angle steps by a full turn over n, so neighbours are evenly spaced and no point lies inside
// the hull. A space goes before each pair except the first, giving the "x,y x,y" form of a points
// attribute.
std::string pointsAttr(int n, float radius = 40.0f) {
    // n points on a circle: convex, every point a hull vertex.
    std::string s;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * i / n;
        s += (i ? " " : "") + std::to_string(radius * std::cos(a)) + "," +
             std::to_string(radius * std::sin(a));
    }
    return s;
}

// Builds a zigzag with x growing by 10 and y switching between 0 and 10. Neighbours are about 14
// units apart, far from the short segments that get dropped, so n points should give n - 1 edges:
// 40 points make the 39 fixtures expected below.
std::string linePoints(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? " " : "") + std::to_string(i * 10) + "," + std::to_string((i % 2) * 10);
    return s;
}

// Totals after one build: bodies and fixtures are counted in the Box2D world, kept and prepared
// are the sizes of the map node's two lists.
struct Built {
    int bodies = 0;
    int fixtures = 0;
    size_t kept = 0;
    size_t prepared = 0;
};

class StaticBodiesTest : public ::testing::Test {
  protected:
    // Each call replaces the map, its world and the TMX document, so counts never add up across
    // calls, and a body pointer from an earlier build must not be used after the next one.
    Built build(const std::string& objects, const std::string& orientation = "isometric") {
        map = eng::RefPtr<TileMapCombineNode>(TileMapCombineNode::create());
        // Gravity is zero, so a dynamic body added by a test moves only by the velocity it is
        // given and by contacts.
        map->world = new b2World(b2Vec2(0, 0));
        tmx = eng::RefPtr<eng::tmx::TMXTiledMap>(
            eng::tmx::TMXTiledMap::createWithXML(isoTmx(8, group("collision_line", objects), orientation)));
        EXPECT_TRUE(tmx);
        TiledObjectBodyCreator creator;
        creator.initMap(tmx.get(), map->world);
        // The group name has to match the one passed to group() above, as the objects under test
        // sit in that group.
        creator.createMapObjectBody(map.get(), "collision_line", eng::Vec2(0, 0));
        Built b;
        for (b2Body* body = map->world->GetBodyList(); body; body = body->GetNext()) {
            ++b.bodies;
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++b.fixtures;
        }
        b.kept = map->keptShapeList.size();
        b.prepared = map->preparedBodyList.size();
        return b;
    }
    // Members are destroyed in reverse order, so declaring the harness first keeps it alive until
    // the map and the TMX document have been released.
    EngineHarness harness;
    eng::RefPtr<TileMapCombineNode> map;
    eng::RefPtr<eng::tmx::TMXTiledMap> tmx;
};

}  // namespace

// With a char_id, the astar property picks the list: false keeps the shape without a body, true
// builds the body and records it as prepared. Without a char_id, astar false yields nothing at
// all. Eight polygon points is the last accepted size, matching Box2D's default vertex limit, and
// nine gives no body.
TEST_F(StaticBodiesTest, ShapeKindsAndTheirLists) {
    const std::string poly8 = "<polygon points=\"" + pointsAttr(8) + "\"/>";
    struct Case {
        const char* what;
        std::string object;
        int bodies, fixtures;
        size_t kept, prepared;
    } cases[] = {
        {"polygon of 8", "<object x=\"64\" y=\"64\">" + poly8 + "</object>", 1, 1, 0, 0},
        {"polygon of 9", "<object x=\"64\" y=\"64\"><polygon points=\"" + pointsAttr(9) + "\"/></object>", 0,
         0, 0, 0},
        {"polyline of 40", "<object x=\"10\" y=\"10\"><polyline points=\"" + linePoints(40) + "\"/></object>",
         1, 39, 0, 0},
        {"rectangle", "<object type=\"Rect\" x=\"32\" y=\"32\" width=\"64\" height=\"32\"/>", 1, 1, 0, 0},
        {"circle with points", "<object type=\"Circle\" x=\"64\" y=\"64\">" + poly8 + "</object>", 0, 0, 0,
         0},
        {"kept for a unit",
         "<object x=\"64\" y=\"64\"><properties><property name=\"astar\" value=\"false\"/><property "
         "name=\"char_id\" value=\"gate_a\"/></properties>" +
             poly8 + "</object>",
         0, 0, 1, 0},
        {"astar true, prepared",
         "<object x=\"64\" y=\"64\"><properties><property name=\"astar\" value=\"true\"/><property "
         "name=\"char_id\" value=\"gate_a\"/></properties>" +
             poly8 + "</object>",
         1, 1, 0, 1},
        {"astar false without a name",
         "<object x=\"64\" y=\"64\"><properties><property name=\"astar\" value=\"false\"/></properties>" +
             poly8 + "</object>",
         0, 0, 0, 0},
        {"empty char_id counts as none",
         "<object x=\"64\" y=\"64\"><properties><property name=\"char_id\" value=\"\"/></properties>" +
             poly8 + "</object>",
         1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const Built b = build(c.object);
        EXPECT_EQ(b.bodies, c.bodies) << c.what;
        EXPECT_EQ(b.fixtures, c.fixtures) << c.what;
        EXPECT_EQ(b.kept, c.kept) << c.what;
        EXPECT_EQ(b.prepared, c.prepared) << c.what;
    }
    // Bodies carry no user data and the map-geometry filter.
    build("<object x=\"64\" y=\"64\">" + poly8 + "</object>");
    // The build just above made a fresh world with a single object, so the head of the list is
    // that object's body.
    b2Body* body = map->world->GetBodyList();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetUserData().pointer, 0u);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    const b2Filter filter = body->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 0x0001);
    EXPECT_EQ(filter.maskBits, 0x0003);
    // Box2D lets fixtures sharing a positive group index collide whatever their category and mask
    // bits say; the ball in the fence test uses the same index.
    EXPECT_EQ(filter.groupIndex, 1);
    // Other orientations build nothing.
    EXPECT_EQ(build("<object x=\"64\" y=\"64\">" + poly8 + "</object>", "orthogonal").bodies, 0);
}

TEST_F(StaticBodiesTest, RectanglesBecomeDiamondsAtTheirIsometricPlace) {
    build("<object type=\"Rect\" x=\"32\" y=\"64\" width=\"64\" height=\"32\"/>");
    b2Body* body = map->world->GetBodyList();
    ASSERT_TRUE(body);
    const auto* shape = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    ASSERT_EQ(shape->m_count, 4);
    // Reader coordinates: y counts up from the bottom (8 x 32 - 64 - 32 = 160).
    const float ox = 32, oy = 160, w = 64, h = 32;
    const eng::Vec2 corners[4] = {{ox, oy}, {ox, oy + h}, {ox + w, oy + h}, {ox + w, oy}};
    for (const eng::Vec2& c : corners) {
        // Dividing by 32 turns the corner into tile units before the isometric transforms, and the
        // result is scaled back afterwards. The first corner (32, 160) enters as (1, 5), the
        // opposite one (96, 192) as (3, 6).
        const eng::Vec2 iso = isoTileMapScaleTransform(isoTileMapRotateTransform(c * (1.0f / 32.0f))) * 32.0f;
        const b2Vec2 expected = toMetres(iso + eng::Vec2(0, 128));  // + half the map height
        bool found = false;
        // Box2D may reorder vertices when it computes a polygon's hull, so each corner is searched
        // for among all of them. GetWorldPoint adds the body's transform, which keeps the check
        // independent of where the body's origin lies.
        for (int i = 0; i < shape->m_count; ++i) {
            const b2Vec2 v = body->GetWorldPoint(shape->m_vertices[i]);
            if (b2Distance(v, expected) < 1e-4f) found = true;
        }
        EXPECT_TRUE(found) << c.x << "," << c.y;
    }
}

// Covers too few points, no area, points that merge, and non-finite or huge coordinates. The last
// check has segments 20, 0.05 and 20 long, so two of the three become fixtures.
TEST_F(StaticBodiesTest, ShapesBox2DWouldRefuseAreSkipped) {
    const char* cases[] = {
        "<object x=\"64\" y=\"64\"><polygon points=\"0,0 10,10\"/></object>",
        "<object x=\"64\" y=\"64\"><polygon points=\"0,0 10,10 20,20\"/></object>",           // collinear
        "<object x=\"64\" y=\"64\"><polygon points=\"0,0 0.001,0 0,0.001 10,0\"/></object>",  // welds to two
        "<object x=\"64\" y=\"64\"><polygon points=\"0,0 nan,0 10,10\"/></object>",
        "<object x=\"64\" y=\"64\"><polygon points=\"\"/></object>",
        "<object type=\"Rect\" x=\"64\" y=\"64\" width=\"0\" height=\"32\"/>",
        "<object type=\"Rect\" x=\"64\" y=\"64\" width=\"32\" height=\"0\"/>",
        "<object x=\"64\" y=\"64\"><polyline points=\"5,5\"/></object>",
        "<object x=\"64\" y=\"64\"><polyline points=\"5,5 5.01,5 5,5.01\"/></object>",  // all under 0.005 m
        "<object x=\"1e30\" y=\"64\"><polygon points=\"0,0 10,0 0,10\"/></object>",
    };
    for (const char* object : cases) {
        const Built b = build(object);
        // Counting bodies rather than fixtures also catches an empty body left behind after its
        // shape was refused.
        EXPECT_EQ(b.bodies, 0) << object;
    }
    // A short segment inside a polyline is dropped and its neighbours join.
    EXPECT_EQ(
        build("<object x=\"64\" y=\"64\"><polyline points=\"0,0 20,0 20.05,0 40,0\"/></object>").fixtures, 2);
}

// Edges in Box2D can be one-sided and let bodies through from behind, so the same push is made
// from both sides of one fence segment.
TEST_F(StaticBodiesTest, AFenceHoldsACircleFromEitherSide) {
    build("<object x=\"64\" y=\"128\"><polyline points=\"0,0 64,0 128,0\"/></object>");
    b2Body* fence = map->world->GetBodyList();
    ASSERT_TRUE(fence);
    const auto* edge = static_cast<const b2EdgeShape*>(fence->GetFixtureList()->GetShape());
    const b2Vec2 a = fence->GetWorldPoint(edge->m_vertex1), b = fence->GetWorldPoint(edge->m_vertex2);
    const b2Vec2 mid = 0.5f * (a + b);
    // The edge direction turned by 90 degrees; at unit length it makes the dot product below a
    // distance in metres.
    b2Vec2 normal(-(b - a).y, (b - a).x);
    normal.Normalize();
    for (float side : {1.0f, -1.0f}) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = true;
        // The ball starts 1 m from the fence with radius 0.3, leaving a 0.7 m gap. At 8 m/s it
        // covers about 0.13 m a step, so it touches after some six of the 180 steps and presses
        // for the rest.
        def.position = mid + (side * 1.0f) * normal;
        b2Body* ball = map->world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1.0f;
        fd.filter.groupIndex = 1;
        ball->CreateFixture(&fd);
        for (int frame = 0; frame < 180; ++frame) {
            // Set again before every step because the contact takes the speed away; a single push
            // would test only the first impact.
            ball->SetLinearVelocity((-side * 8.0f) * normal);
            map->world->Step(1.0f / 60.0f, 8, 3);
        }
        // The signed distance from the fence, multiplied by side, stays positive only while the
        // centre is on the side it started from.
        EXPECT_GT(side * b2Dot(ball->GetPosition() - mid, normal), 0.0f) << "side " << side;
        // Removed so that the second ball meets the fence alone.
        map->world->DestroyBody(ball);
    }
}
