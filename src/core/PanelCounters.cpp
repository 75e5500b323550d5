/*
 * Shows the player's gold and gem totals from the inventory in the two counter boxes of a panel.
 */
#include "core/CommonUtil.h"
#include "core/ItemInven.h"
#include "eng/Node.h"
#include "eng/ui/Text.h"

namespace {

void setCounter(eng::Node* panel, const char* box, long long value) {
    eng::Node* holder = panel->getChildByName(box);
    if (!holder) return;
    eng::Node* label = holder->getChildByName("num");
    const std::string text = getNumberString(value);
    // A cast of a null label gives null too, so a box without a "num" child is left as it is.
    if (auto* t = dynamic_cast<eng::ui::Text*>(label)) {
        t->setString(text);
    } else if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(label)) {
        b->setString(text);
    }
}

}  // namespace

void ShowVcPanelGoldNumGemNumInfo(eng::Node* panel) {
    if (!panel) return;
    ItemInven* inven = ItemInven::getInstance();
    setCounter(panel, "gold_box", inven->getGold());
    setCounter(panel, "gem_box", inven->getGem());
}
