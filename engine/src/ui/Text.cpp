/*
 * Implements three widgets that show text: plain text, bitmap-font text and an input field. The
 * setters here store a value and then call updateContentSize(), so the widget follows its content
 * for as long as ignoreSize_, switched on in each init(), stays true. Measuring is left to the
 * text metrics functions, which work from the string and font data alone. For cloning, each class
 * supplies a fresh instance and a field copy, and Widget::clone() calls them in that order.
 */
#include "eng/ui/Text.h"

#include "eng/ui/TextMetrics.h"

namespace eng::ui {

// --- Text --------------------------------------------------------------------------

Text* Text::create() {
    return createWithInit(new Text());
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (t) {
        t->setFontName(fontName);
        t->setFontSize(fontSize);
        t->setString(text);
    }
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    // With this set, updateContentSize() takes the natural size; a size given to setContentSize()
    // is only remembered until the flag is cleared.
    ignoreSize_ = true;
    return true;
}

void Text::setString(const std::string& text) {
    text_ = text;
    updateContentSize();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    updateContentSize();
}

Size Text::getTextSize() const {
    return ttfTextSize(text_, fontSize_);
}

Widget* Text::createCloneInstance() const {
    return Text::create();
}

// Assigns the fields directly instead of through the setters, so nothing is measured here; clone()
// refreshes the size once afterwards. A model of another type contributes only its Widget
// properties.
void Text::copySpecialProperties(const Widget* model) {
    Widget::copySpecialProperties(model);
    if (const auto* m = dynamic_cast<const Text*>(model)) {
        text_ = m->text_;
        fontName_ = m->fontName_;
        fontSize_ = m->fontSize_;
        textColor_ = m->textColor_;
    }
}

// --- TextBMFont --------------------------------------------------------------------

TextBMFont* TextBMFont::create() {
    return createWithInit(new TextBMFont());
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (t) {
        t->setFntFile(fntFile);
        t->setString(text);
    }
    return t;
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    return true;
}

void TextBMFont::setFntFile(const std::string& file) {
    fntFile_ = file;
    updateContentSize();
}

void TextBMFont::setString(const std::string& text) {
    text_ = text;
    updateContentSize();
}

Size TextBMFont::getTextSize() const {
    // The temporary shared pointer lives until the whole expression ends, so the font survives a
    // cache purge during measuring.
    return bitmapTextSize(*loadBitmapFont(fntFile_), text_);
}

Widget* TextBMFont::createCloneInstance() const {
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(const Widget* model) {
    Widget::copySpecialProperties(model);
    if (const auto* m = dynamic_cast<const TextBMFont*>(model)) {
        text_ = m->text_;
        fntFile_ = m->fntFile_;
    }
}

// --- TextField ---------------------------------------------------------------------

TextField* TextField::create() {
    return createWithInit(new TextField());
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* t = create();
    if (t) {
        t->setFontName(fontName);
        t->setFontSize(fontSize);
        t->setPlaceHolder(placeholder);
    }
    return t;
}

bool TextField::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    // Registers the touch listener, so a field reacts to touches from creation, unlike the two
    // label classes above.
    setTouchEnabled(true);
    return true;
}

void TextField::setString(const std::string& text) {
    text_ = text;
    if (maxLengthEnabled_ && maxLength_ > 0) {
        // Cut at a code-point boundary.
        int count = 0;
        for (size_t i = 0; i < text_.size(); ++i) {
            // Continuation bytes (10xxxxxx) do not count, so only the lead byte of a character
            // raises the count. With maxLength_ 2, "aéb" is the bytes 61 C3 A9 62: the count
            // reaches 3 at index 3, and resize(3) keeps "aé" whole.
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) continue;
            if (++count > maxLength_) {
                text_.resize(i);
                break;
            }
        }
    }
    updateContentSize();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    updateContentSize();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    updateContentSize();
}

Size TextField::getContentNaturalSize() const {
    // An empty field takes the size of its placeholder; if both are empty the size is zero.
    return ttfTextSize(text_.empty() ? placeholder_ : text_, fontSize_);
}

Widget* TextField::createCloneInstance() const {
    return TextField::create();
}

void TextField::copySpecialProperties(const Widget* model) {
    Widget::copySpecialProperties(model);
    if (const auto* m = dynamic_cast<const TextField*>(model)) {
        // The text was already cut when the model's setString() ran, so it is copied as it stands
        // along with the limit.
        text_ = m->text_;
        placeholder_ = m->placeholder_;
        fontName_ = m->fontName_;
        fontSize_ = m->fontSize_;
        textColor_ = m->textColor_;
        maxLengthEnabled_ = m->maxLengthEnabled_;
        maxLength_ = m->maxLength_;
    }
}

}  // namespace eng::ui
