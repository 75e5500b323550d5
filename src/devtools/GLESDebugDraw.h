#pragma once
// The physics debug drawer of the developer overlay. It turns Box2D's debug
// drawing into the draw batches a GL renderer would issue: every vertex in
// points (metres times the ratio), circles as 16-vertex loops, solid shapes
// as a half-strength translucent fill followed by the outline. The batches
// are kept (and cleared per frame with their capacity kept), so a headless
// build and the tests see exactly what would be drawn.

#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

#include "eng/Transform.h"

class GLESDebugDraw : public b2Draw {
  public:
    /// How one batch is drawn, as the GL primitive it would be.
    enum class Mode { LINE_LOOP, TRIANGLE_FAN, LINES, POINTS };
    /// One batch: `count` vertices from `first` in `vertices`, one colour
    /// (the shader's "u_color" uniform), and the point size for POINTS.
    struct Batch {
        Mode mode = Mode::LINES;
        b2Color color;
        std::size_t first = 0;
        std::size_t count = 0;
        float pointSize = 1.0f;
    };

    /// Vertices per circle.
    static constexpr int kCircleSegments = 16;
    /// Length of the axes of a drawn transform, in metres.
    static constexpr float kAxisScale = 0.4f;

    explicit GLESDebugDraw(float ratio);

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
    /// An axis-aligned box as an outline.
    void DrawAABB(const b2AABB& box, const b2Color& color);
    /// Text is not drawn by the overlay.
    void DrawString(int x, int y, const char* text);

    /// Drops the recorded batches; the buffers keep their capacity.
    void clear();
    /// The model-view matrix the batches are drawn with.
    void setModelView(const eng::AffineTransform& transform) { modelView_ = transform; }
    const eng::AffineTransform& modelView() const { return modelView_; }

    float ratio() const { return ratio_; }
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<b2Vec2>& vertices() const { return vertices_; }

  private:
    // Recording writes straight into the buffers: the vertices of a shape
    // are appended in one go and filled through the returned pointer (valid
    // until the next append), then its batches are added.
    b2Vec2* addVertices(std::size_t count);
    void addBatch(Mode mode, const b2Color& color, std::size_t first, std::size_t count,
                  float pointSize = 1.0f);
    b2Vec2 scaled(const b2Vec2& metres) const;
    /// One batch of the given points.
    void addPolygon(Mode mode, const b2Color& color, const b2Vec2* metres, std::size_t count,
                    float pointSize = 1.0f);
    void addSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color);

    float ratio_;
    eng::AffineTransform modelView_;
    std::vector<Batch> batches_;
    std::vector<b2Vec2> vertices_;
};
