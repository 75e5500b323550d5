/*
 * Keeps shapes as plain data in a list that callers read back through getCommands(), beside a
 * current line width that is separate state.
 */
#pragma once
// Draw node: debug shapes. Headless it records each call in order.

#include <vector>

#include "eng/Node.h"

namespace eng {

class DrawNode : public Node {
  public:
    struct Command {
        // Tells a reader which other fields matter: radius, for example, has meaning for a DOT but
        // not for a LINE.
        enum class Kind { POLY, POLYGON, LINE, DOT, RECT } kind;
        std::vector<Vec2> points;
        bool closed = false;
        Color4B color;
        Color4B fill;
        float lineWidth = 1.f;
        float radius = 0.f;
    };
    static DrawNode* create();

    /// Outline through `points` (closed joins the last to the first).
    void drawPoly(const Vec2* points, unsigned count, bool closed, const Color4B& color);
    void drawPolygon(const Vec2* points, int count, const Color4B& fill, float borderWidth,
                     const Color4B& border);
    void drawLine(const Vec2& from, const Vec2& to, const Color4B& color);
    void drawRect(const Vec2& origin, const Vec2& dest, const Color4B& color);
    void drawDot(const Vec2& pos, float radius, const Color4B& color);
    // Leaves lineWidth_ alone, so a width of 3 set earlier still holds afterwards.
    void clear() { commands_.clear(); }
    void setLineWidth(float w) { lineWidth_ = w; }
    float getLineWidth() const { return lineWidth_; }
    // Refers to the live list, so clear() empties it for the caller too; copy it to keep a
    // snapshot.
    const std::vector<Command>& getCommands() const { return commands_; }

  protected:
    DrawNode() = default;

  private:
    std::vector<Command> commands_;
    float lineWidth_ = 1.f;
};

}  // namespace eng
