#pragma once
// The GL view: the frame (the screen in pixels) and the design resolution
// the game lays out in. Headless: nothing is drawn, the frame size is a
// test seam.
//
// Policies (w, h = frame size; W, H = requested design size):
//   EXACT_FIT     scaleX = w/W, scaleY = h/H
//   NO_BORDER     scale = max(w/W, h/H); visible size = frame / scale
//   SHOW_ALL      scale = min(w/W, h/H); win size = W x H
//   FIXED_HEIGHT  scale = h/H; win width = ceil(w / scale)
//   FIXED_WIDTH   scale = w/W; win height = ceil(h / scale)
// Except for NO_BORDER the visible size equals the win size.

#include <string>

#include "eng/Math.h"
#include "eng/Ref.h"

namespace eng {

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class GLView : public Ref {
  public:
    /// A view with the default frame size (see setDefaultFrameSize).
    static GLView* create(const std::string& viewName);
    static GLView* createWithFrameSize(const std::string& viewName, const Size& frame);

    /// Frame size given to views made by create(); the headless stand-in
    /// for the device screen. Starts at 1280 x 720.
    static void setDefaultFrameSize(const Size& frame);
    static Size getDefaultFrameSize();

    /// Context attributes the application asked for (recorded only).
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getViewName() const { return name_; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frame_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The design size after the policy (FIXED_* widen one side).
    const Size& getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// The drawn area in frame pixels (bars outside it under SHOW_ALL).
    Rect getViewPortRect() const { return viewport_; }
    /// Frame pixel (origin top-left, y down) to design point (y up).
    Vec2 frameToDesign(const Vec2& pixel) const;

    bool isOpenGLReady() const { return true; }

  private:
    GLView(const std::string& name, const Size& frame);
    void updateDesignResolution();

    std::string name_;
    Size frame_;
    Size requested_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::UNKNOWN;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    Rect viewport_;
};

}  // namespace eng
