/*
 * Records shapes as vertices in one shared array plus batches that name a range of it by start and
 * count. Each shape's vertices are appended and scaled from metres by the ratio first, then its
 * batches are added, so the fill of a solid shape precedes its outline. Nothing is sent to a GPU
 * here: a reader walks the batches together with the vertices, and clear() has to run between
 * frames or the shapes pile up.
 */
#include "devtools/GLESDebugDraw.h"

#include <array>
#include <cmath>

namespace {

// The alpha of the given colour is ignored: (1, 0.5, 0) at any alpha gives (0.5, 0.25, 0) at alpha
// 0.5.
b2Color fillOf(const b2Color& color) {
    return b2Color(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f);
}

using CircleUnits = std::array<b2Vec2, GLESDebugDraw::kCircleSegments>;

/// The circle's unit vectors, from the right and counter-clockwise in equal
/// steps, worked out once instead of a cosine and a sine per vertex.
const CircleUnits kCircleUnits = [] {
    CircleUnits units;
    // With 16 segments a step is 22.5 degrees, so index 4 is (0, 1). The 360-degree point is left
    // out because a line loop closes itself.
    const float step = 2.0f * b2_pi / GLESDebugDraw::kCircleSegments;
    for (int i = 0; i < GLESDebugDraw::kCircleSegments; ++i) {
        const float angle = step * static_cast<float>(i);
        units[static_cast<std::size_t>(i)] = b2Vec2(std::cos(angle), std::sin(angle));
    }
    return units;
}();

}  // namespace

GLESDebugDraw::GLESDebugDraw(float ratio) : ratio_(ratio) {
    // Room for a dungeon's walls and a few dozen units, so the first frames
    // do not grow the buffers step by step.
    batches_.reserve(256);
    vertices_.reserve(4096);
}

inline b2Vec2* GLESDebugDraw::addVertices(std::size_t count) {
    const std::size_t first = vertices_.size();
    // The new elements hold no useful values yet, so the caller must fill all of them before a
    // batch refers to them.
    vertices_.resize(first + count);
    return vertices_.data() + first;
}

inline void GLESDebugDraw::addBatch(Mode mode, const b2Color& color, std::size_t first, std::size_t count,
                                    float pointSize) {
    Batch& batch = batches_.emplace_back();
    batch.mode = mode;
    batch.color = color;
    // The batch keeps an index and not a pointer, so it stays right when the vertex buffer grows
    // and moves.
    batch.first = first;
    batch.count = count;
    batch.pointSize = pointSize;
}

inline b2Vec2 GLESDebugDraw::scaled(const b2Vec2& metres) const {
    return b2Vec2(metres.x * ratio_, metres.y * ratio_);
}

void GLESDebugDraw::addPolygon(Mode mode, const b2Color& color, const b2Vec2* metres, std::size_t count,
                               float pointSize) {
    // Read before the append, which moves the end of the buffer; afterwards it would point past
    // the shape.
    const std::size_t first = vertices_.size();
    b2Vec2* out = addVertices(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = scaled(metres[i]);
    addBatch(mode, color, first, count, pointSize);
}

void GLESDebugDraw::addSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    const std::size_t first = vertices_.size();
    b2Vec2* out = addVertices(2);
    out[0] = scaled(p1);
    out[1] = scaled(p2);
    addBatch(Mode::LINES, color, first, 2);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!vertices || vertexCount <= 0) return;
    addPolygon(Mode::LINE_LOOP, color, vertices, static_cast<std::size_t>(vertexCount));
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!vertices || vertexCount <= 0) return;
    // The fill and then the outline through the same points.
    const auto count = static_cast<std::size_t>(vertexCount);
    const std::size_t first = vertices_.size();
    b2Vec2* out = addVertices(2 * count);
    // A triangle recorded when the buffer holds 10 vertices puts its fill at 10 to 12 and the same
    // points again at 13 to 15 for the outline.
    for (std::size_t i = 0; i < count; ++i) out[i] = out[count + i] = scaled(vertices[i]);
    addBatch(Mode::TRIANGLE_FAN, fillOf(color), first, count);
    addBatch(Mode::LINE_LOOP, color, first + count, count);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    const std::size_t first = vertices_.size();
    b2Vec2* out = addVertices(kCircleSegments);
    const b2Vec2 c = center;
    // The circle is worked out in metres and scaled once at the end: ratio 32, centre (1, 0) and
    // radius 0.5 put the first vertex at (48, 0).
    for (std::size_t i = 0; i < kCircleUnits.size(); ++i) out[i] = scaled(c + radius * kCircleUnits[i]);
    addBatch(Mode::LINE_LOOP, color, first, kCircleSegments);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                    const b2Color& color) {
    // The fill, the outline through the same points, then the axis line.
    constexpr std::size_t n = kCircleSegments;
    const std::size_t first = vertices_.size();
    b2Vec2* out = addVertices(2 * n + 2);
    const b2Vec2 c = center;
    // With n = 16 the shape takes 34 vertices: 0 to 15 fill, 16 to 31 outline, 32 and 33 the axis
    // line.
    for (std::size_t i = 0; i < n; ++i) out[i] = out[n + i] = scaled(c + radius * kCircleUnits[i]);
    out[2 * n] = scaled(c);
    out[2 * n + 1] = scaled(c + radius * axis);
    addBatch(Mode::TRIANGLE_FAN, fillOf(color), first, n);
    addBatch(Mode::LINE_LOOP, color, first + n, n);
    addBatch(Mode::LINES, color, first + 2 * n, 2);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    addSegment(p1, p2, color);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    addSegment(xf.p, xf.p + kAxisScale * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
    addSegment(xf.p, xf.p + kAxisScale * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    // Only the position is scaled; the size goes into the batch as given.
    addPolygon(Mode::POINTS, color, &p, 1, size);
}

void GLESDebugDraw::DrawAABB(const b2AABB& box, const b2Color& color) {
    // The corners go round the box from the lower left, counter-clockwise, so the loop's edges do
    // not cross.
    const b2Vec2 corners[4] = {box.lowerBound, b2Vec2(box.upperBound.x, box.lowerBound.y), box.upperBound,
                               b2Vec2(box.lowerBound.x, box.upperBound.y)};
    DrawPolygon(corners, 4, color);
}

void GLESDebugDraw::DrawString(int /*x*/, int /*y*/, const char* /*text*/) {}

void GLESDebugDraw::clear() {
    // Both buffers must be emptied together, since the batches index into the vertices.
    batches_.clear();
    vertices_.clear();
}
