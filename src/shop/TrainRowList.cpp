/*
 * Builds one layout tree per table row, wires its touch panel and select mark, and later marks or
 * tints those same rows. The build stores node pointers in the caller's row records, and selection
 * and tinting work through them, so the list must be built first and the records must not outlive
 * their nodes in use.
 */
#include "shop/TrainRowList.h"

#include <memory>
#include <vector>

#include "eng/ui/Layout.h"
#include "eng/ui/LayoutDocument.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"
#include "shop/SelectionPass.h"

namespace {

const eng::Color3B kAffordable(255, 255, 255);
const eng::Color3B kShort(255, 0, 0);

}  // namespace

eng::Node* showTrainRowList(
    eng::ui::ScrollView* list, const eng::Size& innerSize, std::list<RUNE_UPGRADE_TRAIN_INFO>& rows,
    const std::function<void(RUNE_UPGRADE_TRAIN_INFO&, eng::Node*)>& fill,
    const std::function<void(eng::ui::Widget*, eng::ui::Widget::TouchEventType)>& onTouch) {
    if (!list) return nullptr;
    list->setInnerContainerSize(innerSize);
    list->setVisible(true);
    // One parsed document serves every row; without it each tree is null and no row gets a node.
    const std::shared_ptr<const eng::ui::LayoutDocument> doc = eng::ui::cachedLayoutDocument(kTrainRowLayout);
    std::vector<eng::Node*> trees;
    int index = 0;
    for (RUNE_UPGRADE_TRAIN_INFO& row : rows) {
        eng::Node* tree = doc ? eng::ui::createNodeFromDocument(*doc) : nullptr;
        eng::Node* base = tree ? tree->getChildByName("base") : nullptr;
        // A failed row still takes its place as null and uses up its tag, so tags and tree
        // positions keep matching the order of `rows`.
        trees.push_back(base ? tree : nullptr);
        const int tag = index++;
        if (!base) continue;
        row.rowNode = base;
        if (eng::Node* equip = base->getChildByName("equip_panel")) equip->setVisible(false);
        if (auto* panel = base->getChildByName<eng::ui::Widget>("etc_panel")) {
            panel->setVisible(true);
            panel->setTouchEnabled(true);
            panel->setTag(tag);
            panel->addChild(EmptyNode::create());
            panel->setSwallowTouches(false);
            // The listener captures its own copy of `onTouch`, because it runs long after the
            // caller's reference may be gone.
            if (onTouch)
                panel->addTouchEventListener(
                    [onTouch](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
                        onTouch(static_cast<eng::ui::Widget*>(sender), type);
                    });
            // The row's select mark is assigned further down, so `fill` cannot rely on it yet.
            if (fill) fill(row, panel);
        }
        if (auto* mark = base->getChildByName<eng::ui::Widget>("box_select")) {
            mark->setVisible(false);
            mark->setTag(tag);
            row.selectMark = mark;
        }
    }
    return layoutListRows(list, "box_item_0", "box_item_1", trees);
}

RUNE_UPGRADE_TRAIN_INFO* selectVisibleTrainRow(std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, int tag) {
    return markRowWithTag<RUNE_UPGRADE_TRAIN_INFO>(rows, tag, true);
}

void tintTrainRowName(const RUNE_UPGRADE_TRAIN_INFO& row, bool affordable) {
    // A row that was not built has no node and is passed over.
    eng::Node* name = row.rowNode ? eng::findPath(row.rowNode, "etc_panel/name") : nullptr;
    if (name) name->setColor(affordable ? kAffordable : kShort);
}
