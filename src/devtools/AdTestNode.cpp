/*
 * Runs a page of ad buttons out of one table. init() loads the layout, finds its base node and
 * gives the table's buttons their tags and touch handler. A finished touch then leads from the tag
 * back to the table row, which decides the network asked, the placement kind passed on and the
 * text shown when no video is ready. base_ is the shared state: the text helper works through it,
 * so a label can change just after it is set.
 */
#include "devtools/AdTestNode.h"

#include "devtools/CheatPopupSupport.h"
#include "eng/ui/Button.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "frontend/AdServices.h"

namespace {

// These match the network column of kButtons; a row with another value, such as -1, asks no
// network and just shows its text.
constexpr int kAdColony = 0;
constexpr int kAppnext = 1;

}  // namespace

// The "vungle" buttons ask Appnext: the layout kept its names when the
// network changed.
const AdTestNode::TestButton AdTestNode::kButtons[5] = {
    {"btn_vungle_reward", 0, "Appnext Etc", kAppnext, 3, "AppnextIsAvailable Etc Failed"},
    {"btn_vungle_video", 1, "Appnext Resurrect", kAppnext, 0, "AppnextIsAvailable Resurrect Failed"},
    {"btn_adColony_reward", 4, "AdColony Etc", kAdColony, 3, "AdColonyIsAvailable Etc Failed"},
    {"btn_adColony_video", 5, "AdColony Resurrect", kAdColony, 0, "AdColonyIsAvailable Resurrect Failed"},
    {"btn_fyber", 6, "Fyber", -1, -1, "No Ad Test"},
};

AdTestNode* AdTestNode::create() {
    return eng::createWithInit(new AdTestNode());
}

AdTestNode::~AdTestNode() = default;

bool AdTestNode::init() {
    base_ = nullptr;
    if (!Node::init()) return false;
    eng::Node* layout = eng::ui::createNode(kLayout);
    if (!layout) return false;
    addChild(layout);
    base_ = layout->getChildByName("base");
    if (!base_) return false;
    if (auto* close = base_->getChildByName<eng::ui::Button>("btn_close"))
        close->addTouchEventListener([this](eng::Ref* w, TouchType type) { pressCloseButton(w, type); });
    for (const TestButton& b : kButtons) {
        auto* button = base_->getChildByName<eng::ui::Button>(b.name);
        // A button the layout lacks is skipped, so the rest of the page still works.
        if (!button) continue;
        button->setTag(b.tag);
        button->addTouchEventListener([this](eng::Ref* w, TouchType type) { pressShowAdButton(w, type); });
    }
    return true;
}

void AdTestNode::setText(const char* name, const std::string& text) {
    if (auto* label = base_ ? base_->getChildByName<eng::ui::Text>(name) : nullptr) label->setString(text);
}

void AdTestNode::pressShowAdButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<eng::Node*>(widget);
    if (!node) return;
    // Tags must stay unique in the table, since the search stops at the first match: tag 4 gives
    // the AdColony row of kind 3.
    for (const TestButton& b : kButtons) {
        if (b.tag != node->getTag()) continue;
        setText("txt_ad_type", b.adType);
        if (b.network == kAppnext) {
            if (appnextIsAvailable(b.kind))
                showAppnextScreen(b.kind);
            else
                setText("txt_msg", b.failText);
        } else if (b.network == kAdColony) {
            if (adColonyIsAvailable(b.kind))
                showAdColonyScreen(b.kind);
            else
                setText("txt_msg", b.failText);
        } else {
            setText("txt_msg", b.failText);
        }
        return;
    }
}

// The HUD is the parent of the cheat container that holds the cheat popup
// that holds this node.
void AdTestNode::pressCloseButton(eng::Ref*, TouchType type) {
    if (type == TouchType::ENDED) closeCheatContainer(this);
}
