/*
 * Implements three image-based widgets: a plain picture, a progress bar and a check box. They
 * share one pattern: a load method records name and type, measures the image and then calls
 * updateContentSize, while a clone copies the stored measurements without another lookup. The
 * check box adds touch handling, which flips its state and reports the change through a callback.
 */
#include "eng/ui/ImageView.h"

#include <cmath>

#include "ImageSource.h"

namespace eng::ui {

// --- ImageView ---------------------------------------------------------------------

ImageView* ImageView::create() {
    return createWithInit(new ImageView());
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(name, type);
    return v;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    texture_ = name;
    textureType_ = type;
    // Reset before the lookup, which writes nothing when it fails, so that no earlier image's size
    // survives.
    textureSize_ = Size();
    // The empty name is tested first and skips the lookup. loaded_ is therefore true only for a
    // named image that was found.
    loaded_ = !name.empty() && detail::imageSize(name, type, textureSize_);
    updateContentSize();
}

Widget* ImageView::createCloneInstance() const {
    return ImageView::create();
}

void ImageView::copySpecialProperties(const Widget* model) {
    Widget::copySpecialProperties(model);
    if (const auto* m = dynamic_cast<const ImageView*>(model)) {
        texture_ = m->texture_;
        textureType_ = m->textureType_;
        // Copied together with textureSize_, since both describe the same lookup.
        loaded_ = m->loaded_;
        textureSize_ = m->textureSize_;
    }
}

// --- LoadingBar --------------------------------------------------------------------

LoadingBar* LoadingBar::create() {
    return createWithInit(new LoadingBar());
}

LoadingBar* LoadingBar::create(const std::string& name, float percent) {
    LoadingBar* b = create();
    // A failed creation passes null on to the caller instead of loading into it.
    if (b) {
        b->loadTexture(name);
        b->setPercent(percent);
    }
    return b;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    texture_ = name;
    textureType_ = type;
    textureSize_ = Size();
    // The lookup result is dropped here: a missing image simply leaves the reset size in place.
    if (!name.empty()) detail::imageSize(name, type, textureSize_);
    updateContentSize();
}

void LoadingBar::setPercent(float percent) {
    // NaN fails both comparisons below and would be stored unchanged, so it is turned into 0
    // first. Other input is limited to 0 to 100: -5 becomes 0 and 150 becomes 100.
    if (std::isnan(percent)) percent = 0.f;
    percent_ = percent < 0.f ? 0.f : (percent > 100.f ? 100.f : percent);
}

Widget* LoadingBar::createCloneInstance() const {
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(const Widget* model) {
    Widget::copySpecialProperties(model);
    if (const auto* m = dynamic_cast<const LoadingBar*>(model)) {
        texture_ = m->texture_;
        textureType_ = m->textureType_;
        textureSize_ = m->textureSize_;
        percent_ = m->percent_;
        direction_ = m->direction_;
    }
}

// --- CheckBox ----------------------------------------------------------------------

CheckBox* CheckBox::create() {
    return createWithInit(new CheckBox());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    CheckBox* c = create();
    if (c) {
        c->loadTextureBackGround(background, type);
        c->loadTextureFrontCross(cross, type);
    }
    return c;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    background_ = name;
    backgroundType_ = type;
    backgroundSize_ = Size();
    if (!name.empty()) detail::imageSize(name, type, backgroundSize_);
    // Only the background decides the size; loading a cross never calls updateContentSize.
    updateContentSize();
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    cross_ = name;
    crossType_ = type;
}

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    // Worked out before the base handler runs, so nothing that handler does to highlighted_ or the
    // position can change the answer. A touch released outside the box leaves the selection alone.
    const bool inside = highlighted_ && hitTest(touch->getLocation());
    // Holds a reference until the method returns, because the base handler or the callback may
    // release the last outside one while members are still in use.
    RefPtr<CheckBox> keep(this);
    Widget::onTouchEnded(touch, event);
    if (!inside) return;
    // Flipped before the callback, which therefore sees the new state on the widget as well as in
    // the event type.
    selected_ = !selected_;
    if (eventCallback_) {
        // Calling a local copy lets the callback replace or clear eventCallback_ without
        // destroying the function that is running.
        EventCallback callback = eventCallback_;
        callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

Widget* CheckBox::createCloneInstance() const {
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(const Widget* model) {
    Widget::copySpecialProperties(model);
    if (const auto* m = dynamic_cast<const CheckBox*>(model)) {
        background_ = m->background_;
        cross_ = m->cross_;
        backgroundType_ = m->backgroundType_;
        crossType_ = m->crossType_;
        backgroundSize_ = m->backgroundSize_;
        // Set directly, so cloning a selected box doesn't fire the callback.
        selected_ = m->selected_;
    }
}

}  // namespace eng::ui
