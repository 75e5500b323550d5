#pragma once
// Image widgets: an image, a loading bar and a check box.

#include "eng/ui/Widget.h"

namespace eng::ui {

/// An image from a file or a sprite frame. With content adapting on (the
/// default for an image view made in code), the content size is the image's
/// own size.
class ImageView : public Widget {
  public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    /// A name that cannot be loaded is kept, with no image size.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return texture_; }
    TextureResType getTextureType() const { return textureType_; }
    /// False when the last loadTexture found no such file or frame.
    bool hasTexture() const { return loaded_; }
    const Size& getTextureSize() const { return textureSize_; }

  protected:
    ImageView() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    Size getContentNaturalSize() const override { return textureSize_; }

    std::string texture_;
    TextureResType textureType_ = TextureResType::LOCAL;
    bool loaded_ = false;
    Size textureSize_;
};

/// A bar showing a percent. The percent is kept as given, limited to 0..100.
class LoadingBar : public Widget {
  public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0.f);
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return texture_; }
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

  protected:
    LoadingBar() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    Size getContentNaturalSize() const override { return textureSize_; }

    std::string texture_;
    TextureResType textureType_ = TextureResType::LOCAL;
    Size textureSize_;
    float percent_ = 100.f;
    Direction direction_ = Direction::LEFT;
};

/// A box that toggles its selection when a touch ends on it, and reports
/// SELECTED or UNSELECTED (after the touch callback's ENDED).
class CheckBox : public Widget {
  public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundTextureName() const { return background_; }
    const std::string& getFrontCrossTextureName() const { return cross_; }

    /// Sets the state without reporting an event.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    void onTouchEnded(Touch* touch, Event* event) override;

  protected:
    CheckBox() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    Size getContentNaturalSize() const override { return backgroundSize_; }

    std::string background_, cross_;
    TextureResType backgroundType_ = TextureResType::LOCAL;
    TextureResType crossType_ = TextureResType::LOCAL;
    Size backgroundSize_;
    bool selected_ = false;
    EventCallback eventCallback_;
};

}  // namespace eng::ui
