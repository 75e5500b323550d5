/*
 * Holds the strings, fonts and colours of three text-showing widgets and tells the Widget base how
 * much room that content asks for. The base gets this through getContentNaturalSize when it adapts
 * a widget's size to its content, so setters that can change the measurement are defined out of
 * line, while those that cannot are plain stores. Cloning uses createCloneInstance for a fresh
 * object of the same kind and copySpecialProperties for the fields declared here.
 */
#pragma once
// Text widgets: a TrueType text, a bitmap-font text and an editable field.
// Their content sizes follow the deterministic metrics of eng/ui/TextMetrics.h.

#include "eng/ui/Widget.h"

namespace eng::ui {

class Text : public Widget {
  public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    /// Also resizes the content when it adapts to the text (the default).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // No resize is needed here: the TrueType metrics depend on the text and the font size alone,
    // so a new name leaves the measured size as it was.
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    /// The measured size of the current string.
    Size getTextSize() const;

  protected:
    Text() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    Size getContentNaturalSize() const override { return getTextSize(); }

    std::string text_;
    std::string fontName_;
    // Counts in both directions of the measured size: at 20, "AB" is 2 x 0.5 x 20 = 20 wide and
    // its single line is 20 high.
    float fontSize_ = 20.f;
    Color4B textColor_;
};

class TextBMFont : public Widget {
  public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    void setFntFile(const std::string& file);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Size getTextSize() const;

  protected:
    TextBMFont() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    // Measured from the font's glyph advances and line height, so the string and the .fnt file
    // both decide it; there is no font size to scale by.
    Size getContentNaturalSize() const override { return getTextSize(); }

    std::string text_;
    std::string fntFile_;
};

class TextField : public Widget {
  public:
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;

    /// Cut to the maximum length (in code points) when one is set.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setMaxLengthEnabled(bool on) { maxLengthEnabled_ = on; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    // Only stores the limit; text already held stays as it is.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

  protected:
    TextField() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    Size getContentNaturalSize() const override;

    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 20.f;
    Color4B textColor_;
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
};

}  // namespace eng::ui
