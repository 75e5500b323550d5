#pragma once
// Progress timer over a sprite: a bar or a radial sweep showing a
// percentage of the sprite. Headless it keeps the settings; a negative
// X scale mirrors a radial sweep as drawn, the percentage is unchanged.

#include "eng/Action.h"
#include "eng/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };
    /// nullptr when `sprite` is null.
    static ProgressTimer* create(Sprite* sprite);

    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    /// Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& m) { midpoint_ = m; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { barChangeRate_ = r; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }

  protected:
    ProgressTimer() = default;

  private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
    bool reverse_ = false;
};

/// Moves a progress timer's percentage to a value over a duration.
class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ProgressTo(float d, float p) : ActionInterval(d), to_(p) {}
    float from_ = 0.f, to_;
};

}  // namespace eng
