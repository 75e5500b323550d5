/*
 * Keeps the image names, resource types and title settings of a push button and derives its
 * natural size from the normal image alone. Creation runs through createWithInit, and the textures
 * are loaded only once that has succeeded. Cloning makes a blank button and then copies the fields
 * across, including the measured size, so no image is looked up again.
 */
#include "eng/ui/Button.h"

#include "ImageSource.h"

namespace eng::ui {

Button* Button::create() {
    return createWithInit(new Button());
}

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normalImage, pressedImage, disabledImage, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normal_ = name;
    normalType_ = type;
    // Cleared first because imageSize leaves its output untouched on failure; otherwise a missing
    // image would keep the size of the previous one.
    normalSize_ = Size();
    if (!name.empty()) detail::imageSize(name, type, normalSize_);
    // Runs for an empty name too, so that removing the image also updates the size.
    updateContentSize();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    // Just recorded: the pressed and disabled images have no effect on normalSize_.
    pressed_ = name;
    pressedType_ = type;
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    disabled_ = name;
    disabledType_ = type;
}

Widget* Button::createCloneInstance() const {
    return Button::create();
}

void Button::copySpecialProperties(const Widget* model) {
    Widget::copySpecialProperties(model);
    // A model of another widget type contributes only what the base class copies.
    if (const auto* m = dynamic_cast<const Button*>(model)) {
        normal_ = m->normal_;
        pressed_ = m->pressed_;
        disabled_ = m->disabled_;
        normalType_ = m->normalType_;
        pressedType_ = m->pressedType_;
        disabledType_ = m->disabledType_;
        normalSize_ = m->normalSize_;
        title_ = m->title_;
        titleColor_ = m->titleColor_;
        titleFontSize_ = m->titleFontSize_;
        titleFont_ = m->titleFont_;
    }
}

}  // namespace eng::ui
