/*
 * Fits a design resolution into the window frame and converts between the two. Frame size,
 * requested size and policy are the inputs; updateDesignResolution derives the scales, design size
 * and centred viewport that the other queries use. Until a policy is set, the design size simply
 * follows the frame.
 */
#include "eng/GLView.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
Size g_defaultFrame{1280.f, 720.f};
GLContextAttrs g_attrs;
}  // namespace

GLView::GLView(const std::string& name, const Size& frame) : name_(name), frame_(frame), design_(frame) {
    viewport_ = Rect(0, 0, frame.width, frame.height);
}

GLView* GLView::create(const std::string& viewName) {
    return createWithFrameSize(viewName, g_defaultFrame);
}

GLView* GLView::createWithFrameSize(const std::string& viewName, const Size& frame) {
    return autoreleased(new GLView(viewName, frame));
}

void GLView::setDefaultFrameSize(const Size& frame) {
    g_defaultFrame = frame;
}
Size GLView::getDefaultFrameSize() {
    return g_defaultFrame;
}
void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_attrs = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
    return g_attrs;
}

void GLView::setFrameSize(float width, float height) {
    frame_ = Size(width, height);
    if (policy_ == ResolutionPolicy::UNKNOWN) {
        design_ = frame_;
        viewport_ = Rect(0, 0, width, height);
    } else {
        updateDesignResolution();
    }
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Refused values leave the earlier settings intact, and keep zero out of the divisions by
    // requested_.
    if (width <= 0.f || height <= 0.f || policy == ResolutionPolicy::UNKNOWN) return;
    requested_ = Size(width, height);
    policy_ = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    // Starts again from the requested size because the FIXED policies alter design_; otherwise
    // repeated resizes would build on each other.
    design_ = requested_;
    if (frame_.width <= 0.f || frame_.height <= 0.f) return;
    scaleX_ = frame_.width / requested_.width;
    scaleY_ = frame_.height / requested_.height;
    // For a 1280x720 frame and a 960x640 request the scales are about 1.333 and 1.125. NO_BORDER
    // takes 1.333 and overflows vertically, SHOW_ALL takes 1.125 and leaves 100-pixel bars at the
    // sides, and FIXED_HEIGHT widens the design to ceil(1137.8) = 1138.
    switch (policy_) {
        case ResolutionPolicy::NO_BORDER:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            design_.width = std::ceil(frame_.width / scaleX_);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            design_.height = std::ceil(frame_.height / scaleY_);
            break;
        default:
            break;
    }
    const float vw = design_.width * scaleX_;
    const float vh = design_.height * scaleY_;
    viewport_ = Rect((frame_.width - vw) / 2.f, (frame_.height - vh) / 2.f, vw, vh);
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) return Size(frame_.width / scaleX_, frame_.height / scaleY_);
    return design_;
}

Vec2 GLView::getVisibleOrigin() const {
    // Same example: 960x540 of the 960x640 design is visible, so the origin is (0, 50).
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return Vec2((design_.width - frame_.width / scaleX_) / 2.f,
                    (design_.height - frame_.height / scaleY_) / 2.f);
    return Vec2();
}

Vec2 GLView::frameToDesign(const Vec2& pixel) const {
    const float x = (pixel.x - viewport_.origin.x) / scaleX_;
    // Frame y counts down from the top and design y up from the bottom, hence the flip.
    const float y = (frame_.height - pixel.y - viewport_.origin.y) / scaleY_;
    return Vec2(x, y);
}

}  // namespace eng
