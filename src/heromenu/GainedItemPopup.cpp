/*
 * Turns an item id into a picture or a finished popup by reading the item's row in item_data. The
 * popup builder fills its labels from the row and leaves the icon to the picture loader, which
 * asks for a sprite frame name only when the item is a card. The popup is returned without a
 * parent.
 */
#include "heromenu/GainedItemPopup.h"

#include "core/GameFileDataInfo.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/Sprite.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/HeroMenuUi.h"

namespace heromenu {

std::string cellFrameName(const std::string& itemId) {
    const std::string* icon = tableCell("item_data", itemId, 4);
    if (!icon || icon->size() <= 4) return "";
    // "wolf.png" becomes "wolf"; the size test above keeps the subtraction from wrapping below
    // zero.
    return icon->substr(0, icon->size() - 4);
}

void loadItemPicture(eng::ui::ImageView* image, const std::string& itemId) {
    if (!image) return;
    const auto* row = tableRow("item_data", itemId);
    if (rowCellText(row, 3) == "ity_card") {
        // The frame list has to be in the cache first, because a PLIST texture is looked up there
        // by its frame name.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingFrameList);
        const std::string frame = cellFrameName(itemId);
        if (!frame.empty()) image->loadTexture(frame, eng::ui::TextureResType::PLIST);
        image->setVisible(!frame.empty());
    } else {
        image->loadTexture("res/icon/itemicon/" + rowCellText(row, 4));
    }
}

eng::Node* createGainedItemPopup(
    const std::string& itemId,
    std::function<void(eng::ui::Widget*, eng::ui::Widget::TouchEventType)> onButton) {
    eng::Node* root = eng::ui::createNode("res/popup_common_basic.csb");
    eng::Node* box = root ? eng::findPath(root, "base/box_popup_message") : nullptr;
    // A layout without the message box is still returned, with no button bound and no text set.
    if (!box) return root;
    for (const char* name : {"button_close", "button_ok"}) bindTouch(box->getChildByName(name), onButton);
    if (eng::Node* message = box->getChildByName("text_message")) message->setVisible(false);
    if (const auto* row = tableRow("item_data", itemId)) {
        setLabel(box, "text_title", getLocalString(rowCellText(row, 1)));
        setLabel(box, "text_contents", getLocalString(rowCellText(row, 2)));
        loadItemPicture(box->getChildByName<eng::ui::ImageView>("icon"), itemId);
    }
    box->setScale(0.f);
    box->runAction(eng::ScaleTo::create(0.3f, 1.0f));
    return root;
}

}  // namespace heromenu
