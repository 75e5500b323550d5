/*
 * Helpers that write text, pictures, colours and touch handlers into layout nodes, and two
 * builders of gold-priced questions. The text and picture setters find out a node's type by
 * dynamic_cast and leave a missing or unsuitable node alone, so a layout may lack a part. The
 * questions compare the price with the gold held once, while they are built, and return the popup
 * without a parent.
 */
#include "heromenu/HeroMenuUi.h"

#include <cstdio>

#include "core/GameFileDataInfo.h"
#include "core/ItemInven.h"
#include "eng/Node.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "frontend/AdServices.h"
#include "hud/ScreenHelpers.h"

namespace heromenu {

bool bindTouchEnded(eng::Node* node, std::function<void()> handler) {
    // The other touch phases are dropped here, so one press runs the handler once and not at each
    // phase.
    return bindTouch(node, [handler = std::move(handler)](eng::ui::Widget*, TouchType type) {
        if (type == TouchType::ENDED) handler();
    });
}

bool setLabel(eng::Node* parent, const std::string& path, const std::string& text) {
    // An empty path means the parent itself, which setLabelShrunk relies on to pass its label
    // directly.
    eng::Node* node = path.empty() ? parent : eng::findPath(parent, path);
    if (auto* t = dynamic_cast<eng::ui::Text*>(node)) {
        t->setString(text);
        return true;
    }
    if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(node)) {
        b->setString(text);
        return true;
    }
    if (auto* button = dynamic_cast<eng::ui::Button*>(node)) {
        button->setTitleText(text);
        return true;
    }
    return false;
}

// The width is read before the new text goes in, because a label that sizes itself to its text
// would otherwise be compared with itself.
void setLabelShrunk(eng::Node* label, const std::string& text) {
    if (!label) return;
    // A label with a fixed box keeps its size: its text's own width decides.
    const float before = label->getContentSize().width;
    float after = 0.f;
    if (auto* t = dynamic_cast<eng::ui::Text*>(label)) {
        t->setString(text);
        after = t->getTextSize().width;
    } else if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(label)) {
        b->setString(text);
        after = b->getTextSize().width;
    } else {
        setLabel(label, "", text);
        after = label->getContentSize().width;
    }
    // A label 100 wide whose new text needs 125 gets the horizontal scale 0.8; text that fits
    // leaves the scale as it is.
    if (after > before && after > 0.f) label->setScaleX(before / after);
}

void setTextColour(eng::Node* label, const eng::Color3B& colour) {
    if (!label) return;
    // A Text has a text colour of its own, set here fully opaque; other nodes are tinted as a
    // whole.
    if (auto* t = dynamic_cast<eng::ui::Text*>(label))
        t->setTextColor(eng::Color4B(colour.r, colour.g, colour.b, 255));
    else
        label->setColor(colour);
}

// Changes only the look: white shows the picture's own colours, 80 of 255 dims them to about a
// third, and whether the button is enabled stays as it was.
void tintButton(eng::Node* button, bool on) {
    if (button) button->setColor(on ? eng::Color3B::white() : eng::Color3B(80, 80, 80));
}

void loadImage(eng::Node* parent, const std::string& path, const std::string& file) {
    eng::Node* node = path.empty() ? parent : eng::findPath(parent, path);
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(node)) image->loadTexture(file);
}

// Null can also mean that the layout was added to the parent but has no "base" child.
eng::Node* addLayoutBase(eng::Node* parent, const std::string& file) {
    eng::Node* root = parent ? eng::ui::createNode(file) : nullptr;
    if (!root) return nullptr;
    parent->addChild(root);
    return root->getChildByName("base");
}

eng::Vec2 touchEndOf(eng::ui::Widget* widget) {
    return widget ? widget->getTouchEndPosition() : eng::Vec2();
}

eng::Node* createGoldSlotQuestion(const std::string& questionKey, int price, std::function<void()> onYes,
                                  std::function<void()> onNo) {
    char buf[256];
    // With a price of 500 the second line reads "(500 Gold)", the word being localised.
    std::snprintf(buf, sizeof buf, "%s\n(%d %s)", getLocalString(questionKey).c_str(), price,
                  getLocalString("Gold").c_str());
    eng::Node* popup = createYesNoPopup(buf, std::move(onYes), std::move(onNo));
    // Gold equal to the price is enough, and gold gained while the question is open does not
    // enable the button.
    if (auto* yes =
            popup ? eng::findPath<eng::ui::Button>(popup, "base/box_popup_message/button_yes") : nullptr)
        yes->setEnabled(ItemInven::getInstance()->getGold() >= price);
    return popup;
}

eng::Node* createGoldOrVideoSlotQuestion(const std::string& questionKey, int price, int adScreen,
                                         std::function<void()> onGold, std::function<void()> onVideo,
                                         std::function<void()> onClose) {
    eng::Node* popup = eng::ui::createNode("res/popup_ads_extrainven.csb");
    eng::Node* box = popup ? eng::findPath(popup, "base/box_popup_message") : nullptr;
    if (!box) return nullptr;
    setLabel(box, "text_contents", getLocalString(questionKey));
    // Either offer may be missing from the layout; the other one and the close button are still
    // set up.
    if (auto* gold = box->getChildByName<eng::ui::Button>("button_gold")) {
        bindTouchEnded(gold, std::move(onGold));
        setLabel(gold, "num", std::to_string(price));
        gold->setEnabled(ItemInven::getInstance()->getGold() >= price);
    }
    if (auto* ad = box->getChildByName<eng::ui::Button>("button_ad")) {
        bindTouchEnded(ad, std::move(onVideo));
        ad->setTitleText(getLocalString("Free"));
        ad->setEnabled(isScrAdShowOk(adScreen, nullptr, nullptr));
    }
    bindTouchEnded(box->getChildByName("button_close"), std::move(onClose));
    return popup;
}

}  // namespace heromenu
