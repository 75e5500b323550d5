/*
 * Builds a popup from the layout for its kind, fills in text and icon, and attaches it to the
 * scene with a timed action that takes it off again. Each named child is tested before use, so a
 * layout lacking one still shows the rest. No state is kept between calls, so several messages can
 * be up at once, each on its own timer.
 */
#include "hud/ShortMessage.h"

#include "core/CommonUtil.h"
#include "eng/Action.h"
#include "eng/Sprite.h"
#include "eng/ui/UI.h"

namespace {

constexpr int kShortMessageZ = 100;
constexpr const char* kTamingHeadAtlas = "res/illust/taming/taming_head.plist";
constexpr const char* kItemIconFolder = "res/icon/itemicon/";

}  // namespace

const char* shortMessageLayoutFile(int kind) {
    switch (kind) {
        case 1:
            return "res/popup_common_shortinfo_b.csb";
        case 2:
            return "res/popup_common_shortinfo_big.csb";
        default:
            return "res/popup_common_shortinfo.csb";
    }
}

eng::Node* showShortMessage(eng::Node* scene, int kind, const std::string& text, int colour, float seconds,
                            const std::string& icon, bool iconFromAtlas) {
    if (!scene) return nullptr;
    eng::Node* root = eng::ui::createNode(shortMessageLayoutFile(kind));
    if (!root) return nullptr;
    eng::Node* base = root->getChildByName("base");
    // The big message has its text straight on the base; the others in a box.
    eng::Node* box = base && kind != 2 ? base->getChildByName("box_popup_message") : base;
    if (box) {
        if (auto* label = box->getChildByName<eng::ui::Text>("text_contents")) {
            label->setString(text);
            const eng::Color3B c = eng::Node::colorFromRGB(static_cast<uint32_t>(colour));
            label->setTextColor(eng::Color4B(c, 255));
        }
        if (auto* image = box->getChildByName<eng::ui::ImageView>("icon")) {
            // Set both ways, so an empty name hides whatever the layout would show there.
            image->setVisible(!icon.empty());
            if (!icon.empty()) {
                if (iconFromAtlas) {
                    // The frames must be in the cache first, because a PLIST texture is looked up
                    // there by frame name.
                    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingHeadAtlas);
                    image->loadTexture(icon, eng::ui::TextureResType::PLIST);
                } else {
                    image->loadTexture(kItemIconFolder + icon);
                }
                image->setScale(0.f);
                // Runs alongside the removal timer on the root: with seconds = 3 the icon reaches
                // scale 2 after 0.6 s and holds it for the other 2.4 s.
                image->runAction(eng::ScaleTo::create(seconds / 5.f, 2.f));
            }
        }
    }
    nodeMoveToBottomPos(root, false);
    scene->addChild(root, kShortMessageZ);
    root->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::RemoveSelf::create()));
    return root;
}
