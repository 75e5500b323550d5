/*
 * Creates text nodes and keeps their content size in step with the text. The factories fill in
 * font, size and alignment and then call setString, whose relayout measures the text and sets the
 * node size. Setters that can affect layout run relayout again.
 */
#include "eng/Label.h"

#include <algorithm>

#include "eng/ui/TextMetrics.h"

namespace eng {

void Label::purgeBMFontCache() {
    ui::purgeBitmapFontCache();
}

Label* Label::create() {
    return createWithInit(new Label());
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = create();
    l->kind_ = Kind::TTF;
    l->font_ = fontFile;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = h;
    l->vAlign_ = v;
    // Comes last because it measures with the font size and dimensions set above.
    l->setString(text);
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = createWithTTF(text, font, fontSize, dimensions, h, v);
    // Changing the kind after layout is fine: relayout looks at bmfont_, not at kind_.
    l->kind_ = Kind::SYSTEM;
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h,
                               int maxLineWidth) {
    auto font = ui::loadBitmapFont(fntFile);
    if (!font->declared) return nullptr;  // missing, unreadable or not a font file
    Label* l = create();
    l->kind_ = Kind::BMFONT;
    l->font_ = fntFile;
    // Must be set before setString, since its presence selects bitmap measuring.
    l->bmfont_ = font;
    l->fontSize_ = font->lineHeight;
    l->hAlign_ = h;
    l->maxLineWidth_ = float(maxLineWidth);
    l->setString(text);
    return l;
}

void Label::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void Label::setFontSize(float s) {
    fontSize_ = s;
    relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
    effectColor_ = color;
    outlineSize_ = width > 0 ? width : 0;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size&) {
    shadow_ = true;
    // Outline and shadow share this colour, so the later call decides it.
    effectColor_ = color;
}

void Label::setDimensions(float w, float h) {
    dimensions_ = Size(w, h);
    relayout();
}

void Label::setMaxLineWidth(float w) {
    maxLineWidth_ = w;
    relayout();
}

float Label::getLineHeight() const {
    // An explicit line height wins, then the bitmap font's own, then the font size.
    if (lineHeight_ > 0.f) return lineHeight_;
    if (bmfont_) return bmfont_->lineHeight;
    return fontSize_;
}

void Label::relayout() {
    Size s = bmfont_ ? ui::bitmapTextSize(*bmfont_, text_) : ui::ttfTextSize(text_, fontSize_);
    // Each axis is overridden separately: dimensions of 200x0 fix the width at 200 and keep the
    // measured height.
    if (dimensions_.width > 0.f) s.width = dimensions_.width;
    if (dimensions_.height > 0.f) s.height = dimensions_.height;
    setContentSize(s);
}

}  // namespace eng
