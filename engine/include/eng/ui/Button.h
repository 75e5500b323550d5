#pragma once
// A button: normal, pressed and disabled images and a title. The title is a
// property of the button, not a child node; a layout may still give the
// button child nodes of its own (a Text named "text", icons).

#include "eng/ui/Widget.h"

namespace eng::ui {

class Button : public Widget {
  public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    /// A name that cannot be loaded keeps the name but gives no image size.
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalTextureName() const { return normal_; }
    const std::string& getPressedTextureName() const { return pressed_; }
    const std::string& getDisabledTextureName() const { return disabled_; }
    /// Size of the normal image; (0, 0) when it could not be loaded.
    const Size& getNormalTextureSize() const { return normalSize_; }

    void setTitleText(const std::string& text) { title_ = text; }
    const std::string& getTitleText() const { return title_; }
    void setTitleColor(const Color3B& color) { titleColor_ = color; }
    const Color3B& getTitleColor() const { return titleColor_; }
    void setTitleFontSize(float size) { titleFontSize_ = size; }
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontName(const std::string& name) { titleFont_ = name; }
    const std::string& getTitleFontName() const { return titleFont_; }

  protected:
    Button() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    Size getContentNaturalSize() const override { return normalSize_; }

    std::string normal_, pressed_, disabled_;
    TextureResType normalType_ = TextureResType::LOCAL;
    TextureResType pressedType_ = TextureResType::LOCAL;
    TextureResType disabledType_ = TextureResType::LOCAL;
    Size normalSize_;
    std::string title_;
    Color3B titleColor_ = Color3B::white();
    float titleFontSize_ = 20.f;
    std::string titleFont_;
};

}  // namespace eng::ui
