#include "devtools/GLESDebugDraw.h"

#include <cmath>

namespace {

b2Color fillOf(const b2Color& color) {
    return b2Color(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f);
}

}  // namespace

void GLESDebugDraw::beginBatch(Mode mode, const b2Color& color, float pointSize) {
    Batch batch;
    batch.mode = mode;
    batch.color = color;
    batch.first = vertices_.size();
    batch.pointSize = pointSize;
    batches_.push_back(batch);
}

void GLESDebugDraw::addVertex(const b2Vec2& metres) {
    vertices_.push_back(b2Vec2(metres.x * ratio_, metres.y * ratio_));
}

void GLESDebugDraw::endBatch() {
    Batch& batch = batches_.back();
    batch.count = vertices_.size() - batch.first;
}

void GLESDebugDraw::addCircleVertices(const b2Vec2& center, float radius) {
    const float step = 2.0f * b2_pi / kCircleSegments;
    for (int i = 0; i < kCircleSegments; ++i) {
        const float angle = step * static_cast<float>(i);
        addVertex(center + radius * b2Vec2(std::cos(angle), std::sin(angle)));
    }
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!vertices || vertexCount <= 0) return;
    beginBatch(Mode::LINE_LOOP, color);
    for (int32 i = 0; i < vertexCount; ++i) addVertex(vertices[i]);
    endBatch();
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!vertices || vertexCount <= 0) return;
    beginBatch(Mode::TRIANGLE_FAN, fillOf(color));
    for (int32 i = 0; i < vertexCount; ++i) addVertex(vertices[i]);
    endBatch();
    DrawPolygon(vertices, vertexCount, color);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    beginBatch(Mode::LINE_LOOP, color);
    addCircleVertices(center, radius);
    endBatch();
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                    const b2Color& color) {
    beginBatch(Mode::TRIANGLE_FAN, fillOf(color));
    addCircleVertices(center, radius);
    endBatch();
    DrawCircle(center, radius, color);
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    beginBatch(Mode::LINES, color);
    addVertex(p1);
    addVertex(p2);
    endBatch();
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    DrawSegment(xf.p, xf.p + kAxisScale * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
    DrawSegment(xf.p, xf.p + kAxisScale * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    beginBatch(Mode::POINTS, color, size);
    addVertex(p);
    endBatch();
}

void GLESDebugDraw::DrawAABB(const b2AABB& box, const b2Color& color) {
    const b2Vec2 corners[4] = {box.lowerBound, b2Vec2(box.upperBound.x, box.lowerBound.y), box.upperBound,
                               b2Vec2(box.lowerBound.x, box.upperBound.y)};
    DrawPolygon(corners, 4, color);
}

void GLESDebugDraw::DrawString(int /*x*/, int /*y*/, const char* /*text*/) {}

void GLESDebugDraw::clear() {
    batches_.clear();
    vertices_.clear();
}
