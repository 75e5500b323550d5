#pragma once
// Text labels: TrueType / system-font labels and bitmap-font (.fnt) labels.
//
// Headless sizes follow the deterministic text metrics of the UI widgets
// (eng/ui/TextMetrics.h), so a label and a Text widget with the same string
// and font measure alike: TTF/system code points below 0x80 are 0.5 x font
// size wide, others 1.0 x, lines are font size high; bitmap fonts use the
// file's advances and line height. A set dimension replaces the measured
// one.

#include <memory>
#include <string>

#include "eng/Node.h"

namespace eng {

namespace ui {
struct BitmapFont;
}

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
  public:
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment h = TextHAlignment::LEFT,
                                       TextVAlignment v = TextVAlignment::TOP);
    /// nullptr when the .fnt file is missing or unreadable.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment h = TextHAlignment::LEFT, int maxLineWidth = 0);
    bool init() override;

    enum class Kind { TTF, SYSTEM, BMFONT };
    Kind getKind() const { return kind_; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return font_; }
    float getFontSize() const { return fontSize_; }
    void setFontSize(float s);
    void setTextColor(const Color4B& c) { textColor_ = c; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int width = -1);
    int getOutlineSize() const { return outlineSize_; }
    const Color4B& getEffectColor() const { return effectColor_; }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2));
    bool isShadowEnabled() const { return shadow_; }
    void setAlignment(TextHAlignment h) { hAlign_ = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        hAlign_ = h;
        vAlign_ = v;
    }
    void setHorizontalAlignment(TextHAlignment h) { hAlign_ = h; }
    void setVerticalAlignment(TextVAlignment v) { vAlign_ = v; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setDimensions(float w, float h);
    const Size& getDimensions() const { return dimensions_; }
    void setMaxLineWidth(float w);
    void setLineHeight(float h) { lineHeight_ = h; }
    float getLineHeight() const;

    /// Drops the cached .fnt metrics (shared with the UI text widgets).
    static void purgeBMFontCache();

  protected:
    Label() = default;
    void relayout();

    Kind kind_ = Kind::SYSTEM;
    std::string text_;
    std::string font_;
    float fontSize_ = 12.f;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    Color4B effectColor_ = Color4B(0, 0, 0, 0);
    int outlineSize_ = 0;
    bool shadow_ = false;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Size dimensions_;
    float maxLineWidth_ = 0.f;
    float lineHeight_ = 0.f;
    std::shared_ptr<const ui::BitmapFont> bmfont_;
};

}  // namespace eng
