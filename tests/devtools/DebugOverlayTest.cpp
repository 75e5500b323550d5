// The physics overlay: the drawer's batches for a small world (points per
// metre, 16-vertex circles, translucent fills, the axis line), nothing while
// hidden, and the order of teardown against the map's world.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>

#include "core/GameProgress.h"
#include "devtools/B2DebugDrawLayer.h"
#include "devtools/GLESDebugDraw.h"
#include "events/GameMsgEvent.h"
#include "play/MapTestSupport.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

namespace {

using Mode = GLESDebugDraw::Mode;

/// A world with one static box (2 x 1 m at (1, 1)), one edge from (0, 0) to
/// (3, 0) and one dynamic circle of 0.5 m at (4, 2).
struct SmallWorld {
    b2World world{b2Vec2(0.0f, 0.0f)};
    // The order of creation matters: the drawing test below finds each shape by its batch index,
    // and Box2D walks its bodies from the newest to the oldest. The world is never stepped, so the
    // shapes stay where they are placed.
    SmallWorld() {
        b2BodyDef boxDef;
        boxDef.position.Set(1.0f, 1.0f);
        b2PolygonShape box;
        // SetAsBox takes half sizes, so this box reaches from (0, 0.5) to (2, 1.5).
        box.SetAsBox(1.0f, 0.5f);
        // Box2D copies the body definition and clones the shape, so these locals may end with the
        // constructor.
        world.CreateBody(&boxDef)->CreateFixture(&box, 0.0f);

        b2BodyDef edgeDef;
        b2EdgeShape edge;
        // The body stays at the origin, so the edge's points are world points too. A two-sided
        // edge also has its end points drawn, which adds two batches.
        edge.SetTwoSided(b2Vec2(0.0f, 0.0f), b2Vec2(3.0f, 0.0f));
        world.CreateBody(&edgeDef)->CreateFixture(&edge, 0.0f);

        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        ballDef.position.Set(4.0f, 2.0f);
        b2CircleShape ball;
        ball.m_radius = 0.5f;
        world.CreateBody(&ballDef)->CreateFixture(&ball, 1.0f);
    }
};

// A batch is only a range, first and count, in the vertex list that all batches share. The range
// is copied out, so the result stays valid when later draws make that list grow.
std::vector<b2Vec2> verticesOf(const GLESDebugDraw& draw, const GLESDebugDraw::Batch& batch) {
    return std::vector<b2Vec2>(
        draw.vertices().begin() + static_cast<std::ptrdiff_t>(batch.first),
        draw.vertices().begin() + static_cast<std::ptrdiff_t>(batch.first + batch.count));
}

// Compares in points, after the scaling, with room for the rounding of the sines and the ratio.
bool near(const b2Vec2& a, const b2Vec2& b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

}  // namespace

TEST(GLESDebugDrawTest, AWorldBecomesScaledFillsOutlinesCirclesAndTheAxis) {
    SmallWorld small;
    GLESDebugDraw draw(32.0f);
    // The world has no joints, so the joint flag adds no batch here.
    draw.SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    small.world.SetDebugDraw(&draw);
    small.world.DebugDraw();
    // The world keeps only a pointer to the drawer, and the drawer, declared after it, is
    // destroyed first. Taking it out leaves no dangling pointer behind.
    small.world.SetDebugDraw(nullptr);

    // Bodies come newest first: the circle (fill, outline, axis), the
    // two-sided edge (segment and its two end points), the box (fill, outline).
    const auto& batches = draw.batches();
    // Three batches for the circle, three for the edge and two for the box. The indices below
    // follow that order.
    ASSERT_EQ(batches.size(), 8u);
    EXPECT_EQ(batches[0].mode, Mode::TRIANGLE_FAN);
    EXPECT_EQ(batches[0].count, 16u);
    EXPECT_EQ(batches[1].mode, Mode::LINE_LOOP);
    EXPECT_EQ(batches[1].count, 16u);
    // The circle's first vertex lies on its right, radius times the ratio from the centre.
    EXPECT_TRUE(near(draw.vertices()[batches[1].first], b2Vec2(4.5f * 32.0f, 2.0f * 32.0f)));
    EXPECT_EQ(batches[2].mode, Mode::LINES);
    const auto axis = verticesOf(draw, batches[2]);
    ASSERT_EQ(axis.size(), 2u);
    // The centre (4, 2) times 32 is (128, 64). The axis runs one radius to the right, to (4.5, 2),
    // which is (144, 64).
    EXPECT_TRUE(near(axis[0], b2Vec2(128.0f, 64.0f)));
    EXPECT_TRUE(near(axis[1], b2Vec2(144.0f, 64.0f)));
    // The fill is the outline's colour at half strength, half transparent.
    EXPECT_FLOAT_EQ(batches[0].color.r, batches[1].color.r * 0.5f);
    EXPECT_FLOAT_EQ(batches[0].color.g, batches[1].color.g * 0.5f);
    EXPECT_FLOAT_EQ(batches[0].color.b, batches[1].color.b * 0.5f);
    EXPECT_FLOAT_EQ(batches[0].color.a, 0.5f);

    EXPECT_EQ(batches[3].mode, Mode::LINES);
    const auto edge = verticesOf(draw, batches[3]);
    ASSERT_EQ(edge.size(), 2u);
    EXPECT_TRUE(near(edge[0], b2Vec2(0.0f, 0.0f)));
    EXPECT_TRUE(near(edge[1], b2Vec2(96.0f, 0.0f)));

    EXPECT_EQ(batches[4].mode, Mode::POINTS);
    // Batch 5 is the edge's far end: 3 m times 32 gives 96.
    EXPECT_TRUE(near(verticesOf(draw, batches[5])[0], b2Vec2(96.0f, 0.0f)));
    EXPECT_EQ(batches[6].mode, Mode::TRIANGLE_FAN);
    EXPECT_EQ(batches[7].mode, Mode::LINE_LOOP);
    const auto box = verticesOf(draw, batches[7]);
    ASSERT_EQ(box.size(), 4u);
    // Corners 0 and 2 lie opposite each other: (0, 0.5) becomes (0, 16) and (2, 1.5) becomes (64,
    // 48).
    EXPECT_TRUE(near(box[0], b2Vec2(0.0f, 16.0f)));
    EXPECT_TRUE(near(box[2], b2Vec2(64.0f, 48.0f)));
}

TEST(GLESDebugDrawTest, OwnShapesTransformsAndClearing) {
    GLESDebugDraw draw(10.0f);
    b2Transform xf(b2Vec2(1.0f, 2.0f), b2Rot(0.0f));
    draw.DrawTransform(xf);
    ASSERT_EQ(draw.batches().size(), 2u);
    const auto red = verticesOf(draw, draw.batches()[0]);
    const auto green = verticesOf(draw, draw.batches()[1]);
    // The origin (1, 2) lands at (10, 20), and each axis is 0.4 m long, so 4 points at this ratio:
    // red ends at x 14, green at y 24.
    EXPECT_TRUE(near(red[1], b2Vec2(14.0f, 20.0f)));
    EXPECT_TRUE(near(green[1], b2Vec2(10.0f, 24.0f)));
    EXPECT_FLOAT_EQ(draw.batches()[0].color.r, 1.0f);
    EXPECT_FLOAT_EQ(draw.batches()[1].color.g, 1.0f);

    b2AABB box;
    box.lowerBound.Set(0.0f, 0.0f);
    box.upperBound.Set(1.0f, 2.0f);
    draw.DrawAABB(box, b2Color(1.0f, 1.0f, 1.0f));
    draw.DrawPoint(b2Vec2(1.0f, 1.0f), 4.0f, b2Color(1.0f, 1.0f, 1.0f));
    draw.DrawString(0, 0, "ignored");
    // Two batches from the transform, one from the box and one from the point; the string adds
    // none.
    ASSERT_EQ(draw.batches().size(), 4u);
    EXPECT_EQ(draw.batches()[2].mode, Mode::LINE_LOOP);
    EXPECT_TRUE(near(verticesOf(draw, draw.batches()[2])[2], b2Vec2(10.0f, 20.0f)));
    EXPECT_EQ(draw.batches()[3].mode, Mode::POINTS);
    // The point size is passed on as given. Only positions are scaled, so 4 does not become 40.
    EXPECT_FLOAT_EQ(draw.batches()[3].pointSize, 4.0f);

    const std::size_t capacity = draw.vertices().capacity();
    draw.clear();
    EXPECT_TRUE(draw.batches().empty());
    EXPECT_TRUE(draw.vertices().empty());
    // Clearing keeps the memory, so the next frame can fill the list again without a new
    // allocation.
    EXPECT_EQ(draw.vertices().capacity(), capacity);
}

TEST(GLESDebugDrawTest, CirclesGoRoundInSixteenStepsAndSolidShapesOutlineTheirFill) {
    GLESDebugDraw draw(32.0f);
    const b2Vec2 center(1.5f, -2.0f);
    const float radius = 0.75f;
    draw.DrawSolidCircle(center, radius, b2Vec2(0.0f, 1.0f), b2Color(0.5f, 0.9f, 0.5f));
    draw.DrawCircle(center, radius, b2Color(1.0f, 1.0f, 1.0f));
    // The solid circle gives fill, outline and axis, the plain one only its outline, which is
    // batch 3.
    ASSERT_EQ(draw.batches().size(), 4u);
    const auto fill = verticesOf(draw, draw.batches()[0]);
    const auto outline = verticesOf(draw, draw.batches()[1]);
    const auto plain = verticesOf(draw, draw.batches()[3]);
    ASSERT_EQ(fill.size(), 16u);
    ASSERT_EQ(outline.size(), 16u);
    ASSERT_EQ(plain.size(), 16u);
    // One step is 22.5 degrees, counted from the right and going up first. Vertex 4 is therefore
    // the top, (1.5, -1.25) m or (48, -40) points.
    const float step = 2.0f * b2_pi / 16.0f;
    for (std::size_t i = 0; i < 16; ++i) {
        const float angle = step * static_cast<float>(i);
        const b2Vec2 expected = 32.0f * (center + radius * b2Vec2(std::cos(angle), std::sin(angle)));
        EXPECT_TRUE(near(fill[i], expected)) << i;
        // Exact equality on purpose: fill and outline must come from the same computed points,
        // which a check with a tolerance would not show.
        EXPECT_EQ(fill[i].x, outline[i].x) << i;
        EXPECT_EQ(fill[i].y, outline[i].y) << i;
        EXPECT_EQ(fill[i].x, plain[i].x) << i;
        EXPECT_EQ(fill[i].y, plain[i].y) << i;
    }
    // The axis line from the centre, straight up, one radius long.
    const auto axis = verticesOf(draw, draw.batches()[2]);
    ASSERT_EQ(axis.size(), 2u);
    EXPECT_TRUE(near(axis[0], b2Vec2(48.0f, -64.0f)));
    EXPECT_TRUE(near(axis[1], b2Vec2(48.0f, -40.0f)));

    const b2Vec2 triangle[3] = {b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(0.0f, 0.5f)};
    draw.DrawSolidPolygon(triangle, 3, b2Color(1.0f, 0.0f, 0.0f));
    // A solid polygon has no axis line, so it adds just two batches, 4 and 5.
    ASSERT_EQ(draw.batches().size(), 6u);
    const auto triangleFill = verticesOf(draw, draw.batches()[4]);
    const auto triangleOutline = verticesOf(draw, draw.batches()[5]);
    ASSERT_EQ(triangleFill.size(), 3u);
    ASSERT_EQ(triangleOutline.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(triangleFill[i], 32.0f * triangle[i])) << i;
        EXPECT_TRUE(near(triangleOutline[i], 32.0f * triangle[i])) << i;
    }
}

TEST(B2DebugDrawLayerTest, DrawsThroughTheRendererOnlyWhileShown) {
    EngineHarness harness;
    SmallWorld small;
    eng::Scene* scene = eng::Scene::create();
    harness.runScene(scene);
    B2DebugDrawLayer* layer = B2DebugDrawLayer::create(&small.world, 32.0f);
    ASSERT_NE(layer, nullptr);
    // The layer's own colour is fully transparent, so it does not cover the scene below the
    // overlay.
    EXPECT_EQ(layer->getColor4B().a, 0);
    layer->setPosition(5.0f, 7.0f);
    scene->addChild(layer);

    RecordingRenderer renderer;
    scene->visit(&renderer, eng::AffineTransform::identity());
    // Visiting the scene only queues a command. The world is walked and the batches are filled
    // when the renderer runs it, so they are still empty on the next line.
    ASSERT_EQ(renderer.commands.size(), 1u);
    EXPECT_TRUE(layer->debugDraw()->batches().empty());
    renderer.runCommands();
    EXPECT_EQ(layer->debugDraw()->batches().size(), 8u);
    // The layer's position reaches the drawer through the model-view matrix; the vertices
    // themselves stay in the world's own coordinates.
    EXPECT_FLOAT_EQ(layer->debugDraw()->modelView().tx, 5.0f);
    EXPECT_FLOAT_EQ(layer->debugDraw()->modelView().ty, 7.0f);
    // A second frame clears the first one's batches.
    scene->visit(&renderer, eng::AffineTransform::identity());
    renderer.runCommands();
    EXPECT_EQ(layer->debugDraw()->batches().size(), 8u);

    layer->setVisible(false);
    scene->visit(&renderer, eng::AffineTransform::identity());
    EXPECT_TRUE(renderer.commands.empty());
    // The layer's end takes its drawer out of the world it leaves behind.
    layer->removeFromParent();
    // There is no value to check: the call has to return without reaching the drawer that went
    // with the layer. With no drawer set, Box2D's DebugDraw returns at once.
    small.world.DebugDraw();
}

class MapOverlayTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The area id lives in a singleton that load() changes, so it is set back for the tests
        // that follow.
        GameProgress::getInstance()->currentMapId = "map_prologue";
        GameMsgEvent::destroyInstance();
    }
    // Loads an area as a child of the running scene. The scene holds the map, so the returned
    // pointer is good only while the map stays attached or is retained.
    TileMapCombineNode* load(const std::string& area) {
        GameProgress::getInstance()->currentMapId = area;
        TileMapCombineNode* map = TileMapCombineNode::create();
        scene->addChild(map);
        map->loadAllSubTileMapInof();
        map->loadAllSubTmxTileMap();
        map->loadAllSubMapDecoObjdect();
        return map;
    }

    // The order of these members matters: they are built from top to bottom, and the scene's
    // initializer already uses the harness. They end in reverse, after TearDown has run.
    testsupport::GameDataScope data;
    EngineHarness harness;
    maptest::FakeMapScene* scene = [this] {
        auto* s = new maptest::FakeMapScene();
        s->init();
        s->autorelease();
        harness.runScene(s);
        return s;
    }();
};

TEST_F(MapOverlayTest, TheMapShowsItsWorldOnTheFirstSwitchAndStartsHidden) {
    TileMapCombineNode* map = load("map_village");
    auto* layer = dynamic_cast<B2DebugDrawLayer*>(map->debugLayer);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(map->debugDrawNode, nullptr);
    EXPECT_EQ(layer->getParent(), map);
    EXPECT_EQ(layer->getPosition(), eng::Vec2(0, 0));
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(map->debugDrawNode->isVisible());

    RecordingRenderer renderer;
    scene->visit(&renderer, eng::AffineTransform::identity());
    renderer.runCommands();
    // Running the renderer leaves the drawer empty, so a hidden overlay costs no walk through the
    // world.
    EXPECT_TRUE(layer->debugDraw()->batches().empty());

    map->setShowB2DebugDrawLayer(true);
    EXPECT_TRUE(map->debugDrawNode->isVisible());
    scene->visit(&renderer, eng::AffineTransform::identity());
    renderer.runCommands();
    // The exact number depends on the shapes in the map's data, so this is a lower bound: a single
    // polygon already gives two batches and a circle three.
    EXPECT_GE(layer->debugDraw()->batches().size(), static_cast<std::size_t>(map->world->GetBodyCount()));
}

TEST_F(MapOverlayTest, TheLayerNeverOutlivesTheWorldItDraws) {
    // A reload makes a new world: the old layer goes with the old world.
    TileMapCombineNode* map = load("map_village");
    // Held past removeFromParent, so the map ends exactly at the release below, after its layer
    // has gone.
    map->retain();
    map->loadAllSubTileMapInof();
    EXPECT_NE(map->debugLayer, nullptr);
    int layers = 0;
    // Counted among the children, because the pointer alone would not show an old layer still
    // attached beside the new one.
    for (eng::Node* child : map->getChildren()) layers += dynamic_cast<B2DebugDrawLayer*>(child) ? 1 : 0;
    EXPECT_EQ(layers, 1);
    // Removing the layer alone, then ending the map, then the map with its layer.
    map->removeDebugLayer();
    EXPECT_EQ(map->debugLayer, nullptr);
    map->removeFromParent();
    map->release();
    TileMapCombineNode* second = load("map_village");
    // Here the map ends with its layer still attached, the other order of teardown. The test
    // passes if this finishes without touching a freed world.
    second->removeFromParent();
}
