#pragma once
// Sprites, sprite frames and the sprite-frame cache.
//
// A sprite's content size is its image size (or its frame's original
// size); its anchor is (0.5, 0.5). Creation returns nullptr when the file or
// frame is missing. Sprites keep their texture and frame alive, so purging
// the caches never invalidates a live sprite.

#include <map>
#include <set>
#include <string>

#include "eng/Node.h"
#include "eng/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
  public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2(), const Size& originalSize = Size());
    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

  private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    /// Drops the cache (frames held by sprites stay valid); the next
    /// getInstance() starts empty.
    static void destroyInstance();

    /// Adds the frames of an atlas plist (its texture is the plist's
    /// "textureFileName", else the plist name with ".png"). Loading the same
    /// file again does nothing. False when the plist or texture is missing.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    std::size_t size() const { return frames_.size(); }

  private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedFiles_;
};

class Sprite : public Node {
  public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    /// Replaces the image; false (sprite unchanged) when it cannot load.
    bool setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setSpriteFrame(SpriteFrame* frame);
    /// False (sprite unchanged) when the frame is not in the cache.
    bool setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    struct BlendFunc {
        int src = 1, dst = 0x0303;  // one, one-minus-source-alpha
    };
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

  protected:
    Sprite() = default;

  private:
    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
};

}  // namespace eng
