/*
 * Turns item records and item_data rows into pictures, texts and arrows on layout nodes found by
 * child name. Equipment and other item rows send their icon through `placeItemIconInImage`, which
 * gets an icon node and has `setInvenEquipItemIcon` fill it; training, recipe and egg rows build
 * their own in `setEntrySimpleInfo`. The detail view stacks its sections downwards, and a running
 * height passed by pointer lets a section give back space it did not use. The small answers in
 * `iteminfo` decide images, colours and comparability for both. Several fills only switch parts
 * on, or only off, so they expect nodes fresh from their layout.
 */
#include "heromenu/ItemInfoPanels.h"

#include <array>
#include <cstdio>

#include "core/GameFileDataInfo.h"
#include "core/ItemRecord.h"
#include "core/TableCells.h"
#include "core/UnitVocab.h"
#include "eng/Label.h"
#include "eng/Node.h"
#include "eng/Sprite.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuUi.h"
#include "units/UnitCombatInfo.h"

using heromenu::loadImage;
using heromenu::setLabel;
using heromenu::setLabelShrunk;
using heromenu::setTextColour;

// Puts a row record back to its starting state. The item and mark pointers are only dropped, not
// freed, so this must not be the last place that knows them. The price restarts at 100, not at
// zero.
void initItemInvenPopupInfo(ITEM_INVEN_POPUP_INFO* info) {
    if (!info) return;
    info->item = nullptr;
    info->iconFile.clear();
    info->price = 100;
    info->selectMark = nullptr;
}

namespace iteminfo {

namespace {

// Searched in order: the first entry that equals a rune id or is a prefix of
// it names the image ("itrune_hp_suck" must come before "itrune_hp").
constexpr std::array<const char*, 14> kRuneSockets = {
    "itrune_atk_up",    "itrune_cri_up", "itrune_hp_suck", "itrune_mp_suck", "itrune_nova_water",
    "itrune_nova_fire", "itrune_fire",   "itrune_water",   "itrune_earth",   "itrune_magic",
    "itrune_hp",        "itrune_mp",     "itrune_exp",     "itrune_gold"};

// Only these keys and "defence_normal", which `isComparableKey` tests apart, ever get an arrow. A
// main option such as "hitpoint" therefore shows none, whatever it is compared with.
constexpr std::array<const char*, 7> kComparable = {
    "", "attack_normal", "attack_water", "attack_fire", "attack_earth", "attack_magic", "attack_poison"};

}  // namespace

bool isComparableKey(const std::string& key) {
    for (const char* k : kComparable)
        if (key == k) return true;
    return key == "defence_normal";
}

std::string runeSocketImage(const std::string& runeId) {
    for (const char* entry : kRuneSockets) {
        // `rfind` from position 0 can match only at the start of the id, so this is a prefix test.
        // Adding 2 skips the leading "it" of the entry: "itrune_hp_suck_2" stops at
        // "itrune_hp_suck" and gives "res/slot/rune_hp_suck.png". The rest of the id, here "_2",
        // plays no part in the image.
        if (runeId.rfind(entry, 0) == 0) return std::string("res/slot/") + (entry + 2) + ".png";
    }
    return "";
}

namespace {

// `gradeFrame` and `attributeIcon` return references, so their "no image" answer has to be an
// object that outlives the call; returning a temporary here would leave the caller with a dangling
// reference.
const std::string kNoImage;

// The two answers below are kept strings: every row of a list asks them.
const std::string& gradeFrame(int grade) {
    static const std::array<std::string, 5> kFrames = {"res/slot/i_normal.png", "res/slot/i_rare.png",
                                                       "res/slot/i_epic.png", "res/slot/i_set.png",
                                                       "res/slot/i_legend.png"};
    // The range check comes before the cast to an unsigned index: a grade of -1 would otherwise
    // become a huge index instead of the no-image answer.
    return grade >= 0 && grade < 5 ? kFrames[static_cast<std::size_t>(grade)] : kNoImage;
}

const std::string& attributeIcon(const std::string& key) {
    static const std::string kNormal = "res/icon/attributeicon/dps.png";
    static const std::string kWater = "res/icon/attributeicon/waterdamage.png";
    static const std::string kFire = "res/icon/attributeicon/firedamage.png";
    static const std::string kEarth = "res/icon/attributeicon/earthdamage.png";
    static const std::string kWind = "res/icon/attributeicon/winddamage.png";
    static const std::string kDefence = "res/icon/attributeicon/defense.png";
    if (key == "attack_normal") return kNormal;
    if (key == "attack_water") return kWater;
    if (key == "attack_fire") return kFire;
    if (key == "attack_earth") return kEarth;
    // Magic and poison share one picture, so the icon alone does not tell them apart. A key that
    // matches none of these tests falls through to the empty name, on which `setAttributeIcon`
    // hides its node.
    if (key == "attack_magic" || key == "attack_poison") return kWind;
    if (key == "defence_normal") return kDefence;
    return kNoImage;
}

}  // namespace

std::string gradeFrameImage(int grade) {
    return gradeFrame(grade);
}

std::string attributeIconFile(const std::string& key) {
    return attributeIcon(key);
}

// `out` is written only when the answer is true, so callers declare a colour and use it only after
// a true result. It must not be null. The order of the colours follows the grade numbers and has
// to stay in step with the frames in `gradeFrame`.
bool gradeColour(int grade, eng::Color3B* out) {
    static constexpr std::array<eng::Color3B, 5> kColours = {
        eng::Color3B(217, 217, 217), eng::Color3B(0, 185, 253), eng::Color3B(182, 63, 237),
        eng::Color3B(0, 176, 25), eng::Color3B(214, 151, 48)};
    if (grade < 0 || grade >= 5) return false;
    *out = kColours[grade];
    return true;
}

// Only comparability is checked, not that both keys are the same: fire attack 30 against normal
// defence 25 still gives the up arrow. A comparable item with nothing comparable to set against it
// also counts as better, which is what happens when `compare` is null.
std::string compareArrowImage(const ST_KEY_VALUE_INFO& main, const ST_KEY_VALUE_INFO* compare) {
    if (!isComparableKey(main.key)) return "";
    if (!compare || !isComparableKey(compare->key)) return "res/icon/icon_arrow_up.png";
    // Both values lose their fraction before the comparison, just as the rows print them. 12.9
    // against 12.1 becomes 12 against 12 and shows the equal arrow, so an arrow never contradicts
    // the two numbers on screen.
    const int mine = static_cast<int>(main.value);
    const int theirs = static_cast<int>(compare->value);
    if (mine > theirs) return "res/icon/icon_arrow_up.png";
    if (mine < theirs) return "res/icon/icon_arrow_down.png";
    return "res/icon/icon_arrow_equal.png";
}

std::string itemIconName(const std::string& itemId) {
    const std::string* cell = tableCell("item_data", itemId, 4);
    return cell ? *cell : "";
}

std::string itemIconFile(const std::string& itemId) {
    const std::string name = itemIconName(itemId);
    // The folder is put in front only of a name that exists. An item without a row thus gives an
    // empty string that callers can test, not a path that ends at the folder.
    return name.empty() ? "" : "res/icon/itemicon/" + name;
}

}  // namespace iteminfo

void loadItemPicture(eng::ui::ImageView* image, const std::string& itemId) {
    if (!image) return;
    const std::vector<std::string>* row = tableRow("item_data", itemId);
    const std::string icon = rowCellText(row, 4);
    if (rowCellText(row, 3) == "ity_card") {
        // The portrait atlas has to be in the frame cache before the image asks for a frame by
        // name below. The frame name drops the four-character file ending, so an icon cell
        // "wolf.png" asks for the frame "wolf".
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/illust/taming/taming_head.plist");
        const std::string frame = icon.size() > 4 ? icon.substr(0, icon.size() - 4) : std::string();
        image->setVisible(!frame.empty());
        if (!frame.empty()) image->loadTexture(frame, eng::ui::TextureResType::PLIST);
    } else {
        image->loadTexture("res/icon/itemicon/" + icon);
    }
}

namespace {

using namespace iteminfo;

// The format must take exactly one int. Text beyond 63 characters is cut off by `snprintf` rather
// than written past the buffer.
std::string fmt(const char* format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

void setVisible(eng::Node* parent, const char* path, bool on) {
    if (eng::Node* n = eng::findPath(parent, path)) n->setVisible(on);
}

// The cast gives null both for a null node and for a node that is not a widget, so callers may
// pass the result of a child look-up without testing it first.
void stopTouches(eng::Node* node) {
    if (auto* w = dynamic_cast<eng::ui::Widget*>(node)) w->setTouchEnabled(false);
}

void setBackgroundTransparent(eng::Node* base) {
    if (auto* layout = dynamic_cast<eng::ui::Layout*>(base)) layout->setBackGroundColorOpacity(0);
}

/// The item's main value: the integer part of its first option's sum.
ST_KEY_VALUE_INFO mainOption(const ST_ITEM* item) {
    ST_KEY_VALUE_INFO main;
    getEquipItemFirstOptionVal(&main, item);
    return main;
}

// The base gets its anchor in its middle and is told to honour it; with the anchor ignored, the
// same position would place its corner there. In a holder of 100 by 80 the centre of the icon
// lands at (50, 40). The holder's size must be final by now, since nothing here follows a later
// resize.
void centreIconBase(eng::Node* iconNode, eng::Node* holder) {
    eng::Node* base = iconNode ? iconNode->getChildByName("base") : nullptr;
    if (!base || !holder) return;
    base->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    base->setIgnoreAnchorPointForPosition(false);
    const eng::Size s = holder->getContentSize();
    base->setPosition(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
}

void setAttributeIcon(eng::Node* panel, const std::string& key) {
    auto* icon = panel->getChildByName<eng::ui::ImageView>("attribute_icon");
    if (!icon) return;
    const std::string& file = attributeIcon(key);
    icon->setVisible(!file.empty());
    if (!file.empty()) icon->loadTexture(file);
}

void setArrow(eng::Node* arrow, const ST_KEY_VALUE_INFO& main, const ST_KEY_VALUE_INFO* compare) {
    if (!arrow) return;
    const std::string file = compareArrowImage(main, compare);
    arrow->setVisible(!file.empty());
    if (!file.empty()) loadImage(arrow, "", file);
}

/// Rows of training, recipe and egg entries (one family).
void setEntrySimpleInfo(RUNE_UPGRADE_TRAIN_INFO* info, eng::Node* panel, int gradeRule) {
    if (!info || !panel) return;
    eng::Node* backbox = panel->getChildByName("backbox");
    stopTouches(backbox);
    eng::Node* iconImage = backbox ? backbox->getChildByName("icon") : nullptr;
    const auto* row = tableRow("item_data", info->id);
    std::string name = row ? getLocalString(rowCellText(row, 1)) : "";
    const std::string desc = row ? getLocalString(rowCellText(row, 2)) : "";
    int runeGrade = 0;
    if (gradeRule == 0) {
        runeGrade = row ? std::atoi(rowCellText(row, 7).c_str()) : 0;
    } else if (gradeRule == 1) {
        if (row && rowCellText(row, 3) == "ity_rune") runeGrade = std::atoi(rowCellText(row, 7).c_str());
    } else if (info->item) {
        name = info->item->itemName;
    }
    // A missing, non-numeric or zero cell all end up as grade 0 and leave the badge as the layout
    // has it. Nothing here hides a badge again, so a panel that showed a rune must not be reused
    // for another entry.
    if (runeGrade > 0 && backbox) {
        setVisible(backbox, "rune_bg", true);
        if (eng::Node* g = backbox->getChildByName("runegrade")) {
            g->setVisible(true);
            setLabel(g, "", std::to_string(runeGrade));
        }
    }
    if (iconImage) {
        // Old children go first, or filling the same panel twice would stack two icons. The
        // placeholder is set before the icon layout is loaded, so it is what remains if that
        // layout is missing.
        iconImage->removeAllChildren();
        loadImage(iconImage, "", kIconPlaceholder);
        if (eng::Node* iconNode = eng::ui::createNode(kIconLayout)) {
            iconImage->addChild(iconNode);
            eng::Node* base = iconNode->getChildByName("base");
            setBackgroundTransparent(base);
            // Entries carry no equipment grade or sockets of their own here, so they all get the
            // normal frame, and the select mark and the three socket marks of the shared icon
            // layout are hidden.
            loadImage(iconNode, "base/icon_panel/grade", "res/slot/i_normal.png");
            if (auto* icon = eng::findPath<eng::ui::ImageView>(iconNode, "base/icon_panel/icon")) {
                icon->ignoreContentAdaptWithSize(true);
                icon->loadTexture("res/icon/itemicon/" + info->icon);
            }
            for (const char* hidden : {"base/icon_panel/select", "base/icon_panel/socket0",
                                       "base/icon_panel/socket1", "base/icon_panel/socket2"})
                setVisible(iconNode, hidden, false);
            centreIconBase(iconNode, iconImage);
        }
    }
    if (eng::Node* label = panel->getChildByName("name")) {
        label->setVisible(!name.empty());
        if (!name.empty()) setLabelShrunk(label, name);
    }
    if (eng::Node* label = panel->getChildByName("desc")) {
        label->setVisible(!desc.empty());
        if (!desc.empty()) setLabel(label, "", desc);
    }
}

}  // namespace

// Fills an icon node in place: frame, picture, then sockets. Sockets past the open count are
// hidden and none is shown again, so the node must come fresh from its layout. With two open
// sockets and one rune, the first shows the rune's image, the second stays an empty socket and the
// third disappears.
void setInvenEquipItemIcon(eng::Node* iconNode, const std::string& iconPath, const ST_ITEM* item) {
    if (!iconNode || !item) return;
    eng::Node* base = iconNode->getChildByName("base");
    if (!base) return;
    setBackgroundTransparent(base);
    eng::Node* panel = base->getChildByName("icon_panel");
    if (!panel) return;
    if (auto* grade = panel->getChildByName<eng::ui::ImageView>("grade"))
        grade->loadTexture(gradeFrame(item->grade));
    if (auto* icon = panel->getChildByName<eng::ui::ImageView>("icon")) {
        icon->ignoreContentAdaptWithSize(true);
        icon->loadTexture(iconPath);
    }
    if (eng::Node* select = panel->getChildByName("select")) select->setVisible(false);
    static const std::string kSocketNames[3] = {"socket0", "socket1", "socket2"};
    // The three sockets are looked up once and kept, because both loops below need them. An entry
    // stays null when the layout lacks that socket, and each loop tests for it.
    eng::Node* sockets[3];
    for (int i = 0; i < 3; ++i) sockets[i] = panel->getChildByName(kSocketNames[i]);
    for (int i = 0; i < 3; ++i) {
        eng::Node* socket = sockets[i];
        if (!socket) continue;
        if (i < item->openSockets) {
            if (eng::Node* on = socket->getChildByName("on")) on->setVisible(false);
        } else {
            socket->setVisible(false);
        }
    }
    int i = 0;
    // Runes take the sockets in list order, and from the fourth on they are left out because the
    // icon has only three. This runs after the loop above, which switched off the "on" mark of
    // each open socket; in the other order the rune images would be hidden again.
    for (const SOCKET_RUN_INFO& rune : item->runes) {
        if (i >= 3) break;
        if (eng::Node* on = sockets[i] ? sockets[i]->getChildByName("on") : nullptr) {
            loadImage(on, "", runeSocketImage(rune.runeId));
            on->setVisible(true);
        }
        ++i;
    }
}

eng::Node* placeItemIconInImage(eng::Node* iconImage, const std::string& iconFileName, const ST_ITEM* item,
                                const ItemIconSource& source) {
    if (!iconImage) return nullptr;
    eng::Node* iconNode = nullptr;
    // Exactly one child is required before it is taken for the built-in icon. An image with none
    // or several is emptied and gets a new node, so a wrong `builtIn` costs time but does not
    // leave two icons in one image.
    if (source.builtIn && iconImage->getChildren().size() == 1) {
        iconNode = iconImage->getChildren().front();
    } else {
        iconImage->removeAllChildren();
        // Rows built from their layout already show the placeholder; only a
        // refilled image needs it again.
        auto* image = dynamic_cast<eng::ui::ImageView*>(iconImage);
        if (image && (image->getTextureName() != kIconPlaceholder || !image->hasTexture() ||
                      image->getTextureType() != eng::ui::TextureResType::LOCAL))
            image->loadTexture(kIconPlaceholder);
        iconNode = source.layout ? eng::ui::createNodeFromDocument(*source.layout)
                                 : eng::ui::createNode(kIconLayout);
        // By this point the image is already emptied and carries the placeholder, so a missing
        // layout leaves a plain placeholder picture and the caller gets null.
        if (!iconNode) return nullptr;
        iconImage->addChild(iconNode);
    }
    // Lists fill one row after another on the main thread: the path is
    // put together in one kept buffer rather than a new string per row.
    static std::string path;
    // `assign` keeps the buffer's capacity, so once it has grown to the longest name, later rows
    // need no new memory. The content is overwritten by the next call, so no one may hold on to a
    // reference to it.
    path.assign("res/icon/itemicon/").append(iconFileName);
    setInvenEquipItemIcon(iconNode, path, item);
    centreIconBase(iconNode, iconImage);
    return iconNode;
}

std::shared_ptr<const eng::ui::LayoutDocument> layoutWithItemIcon(const eng::ui::LayoutDocument& row,
                                                                  std::string_view iconImagePath,
                                                                  const eng::ui::LayoutDocument& icon) {
    if (iconImagePath.empty()) return nullptr;
    auto combined = std::make_shared<eng::ui::LayoutDocument>(row);
    // The copy is ours to change; findDesc only answers read-only nodes.
    auto* image = const_cast<eng::ui::NodeDesc*>(eng::ui::findDesc(combined->root, iconImagePath));
    if (!image) return nullptr;
    // The icon tree is copied in as the only child, replacing whatever the image held. The pointer
    // to it is taken after this, since assigning the children would invalidate an earlier one. The
    // images cleared below belong to this copy; `row` and `icon` stay unchanged and can serve
    // other lists.
    image->children.assign(1, icon.root);
    // Every fill of a built-in icon loads its grade frame and its picture
    // (`setInvenEquipItemIcon`), so the rows are built without them: what a
    // row's images would load first is never shown.
    auto* iconRoot = &image->children.front();
    for (const char* replaced : {"base/icon_panel/grade", "base/icon_panel/icon"})
        if (auto* desc = const_cast<eng::ui::NodeDesc*>(eng::ui::findDesc(*iconRoot, replaced)))
            desc->image = eng::ui::ImageRef{};
    return combined;
}

// A grade outside 0 to 4 keeps the text colour the layout gave the name. The main value is cut to
// its integer part, so 57.8 reads "57", the same number that `compareArrowImage` compares.
void setInvenEquipItemSimpleInfo(ITEM_INVEN_POPUP_INFO* info, eng::Node* panel, const ItemIconSource& icon) {
    if (!info || !info->item || !panel) return;
    const ST_ITEM* item = info->item;
    eng::Node* backbox = panel->getChildByName("backbox");
    stopTouches(backbox);
    if (backbox) placeItemIconInImage(backbox->getChildByName("icon"), info->iconFile, item, icon);
    if (eng::Node* name = panel->getChildByName("name")) {
        eng::Color3B colour;
        if (gradeColour(item->grade, &colour)) setTextColour(name, colour);
        setLabelShrunk(name, item->itemName);
    }
    const ST_KEY_VALUE_INFO main = mainOption(item);
    setLabel(panel->getChildByName("dmg_num"), "", std::to_string(static_cast<int>(main.value)));
    setAttributeIcon(panel, main.key);
    if (eng::Node* level = panel->getChildByName("text_level")) {
        level->setVisible(item->level >= 1);
        if (item->level >= 1) setLabel(level, "", "Lv " + std::to_string(item->level));
    }
}

void setInvenEtcItemSimpleInfo(ITEM_INVEN_POPUP_INFO* info, eng::Node* panel) {
    if (!info || !info->item || !panel) return;
    const ST_ITEM* item = info->item;
    eng::Node* backbox = panel->getChildByName("backbox");
    stopTouches(backbox);
    // No icon source is passed, so this row loads the icon layout by name and always replaces what
    // the image held.
    if (backbox) placeItemIconInImage(backbox->getChildByName("icon"), info->iconFile, item);
    // Badge and count are switched on for runes only. For other items both are left as the layout
    // has them, so a row filled for a rune should not be filled again for something else.
    if (item->groupType == ITY_RUNE && backbox) {
        setVisible(backbox, "rune_bg", true);
        if (eng::Node* g = backbox->getChildByName("runegrade")) {
            g->setVisible(true);
            setLabel(g, "", fmt("%d", item->runeGrade));
        }
        if (eng::Node* num = panel->getChildByName("num")) {
            num->setVisible(true);
            setLabel(num, "", fmt("%d", item->count));
        }
    }
    setLabelShrunk(panel->getChildByName("name"), item->itemName);
    if (eng::Node* desc = panel->getChildByName("desc")) {
        const std::string* key = tableCell("item_data", item->itemId, 2);
        desc->setVisible(key != nullptr);
        if (key) setLabel(desc, "", getLocalString(*key));
    }
}

void setUpgradeTrainRuneSimpleInfo(RUNE_UPGRADE_TRAIN_INFO* info, eng::Node* panel) {
    setEntrySimpleInfo(info, panel, 0);
}

void setRecipeMakeItemSimpleInfo(RUNE_UPGRADE_TRAIN_INFO* info, eng::Node* panel) {
    setEntrySimpleInfo(info, panel, 1);
}

void setPetEggSimpleInfo(RUNE_UPGRADE_TRAIN_INFO* info, eng::Node* panel) {
    setEntrySimpleInfo(info, panel, 2);
}

bool leaderMeetsLevel(const UnitCombatInfo* leader, const ST_ITEM* item) {
    // The order of the tests matters: a missing leader or item answers yes before either pointer
    // is read.
    return !leader || !item || leader->unitLevel >= item->level;
}

bool leaderMeetsRequirement(const UnitCombatInfo* leader, const ST_ITEM* item) {
    if (!leader || !item) return true;
    const int stat = getStatIndex(item->mainOptionKey.c_str());
    // A main option key that is not one of the unit stats sets no condition, and the negative
    // index must not reach `unitStat`. Below, fractions are dropped on both sides: a stat of 20.1
    // meets a requirement of 20.9, matching the "20" that the detail view prints.
    if (stat < 0) return true;
    return static_cast<int>(leader->unitStat[stat]) >= static_cast<int>(item->mainOptionValue);
}

void showSelectedItemBasicInfo(eng::Node* section, ITEM_INVEN_POPUP_INFO* info,
                               const ST_KEY_VALUE_INFO* compare, const UnitCombatInfo* leader) {
    eng::Node* panel = section ? section->getChildByName("equip_panel") : nullptr;
    if (!panel || !info || !info->item) return;
    const ST_ITEM* item = info->item;
    setVisible(panel, "icon", false);
    // Each call adds another icon node to the panel and removes none, so the section must be newly
    // built, as `showScrollItemDetailInfo` does it.
    if (eng::Node* iconNode = eng::ui::createNode(kIconLayout)) {
        panel->addChild(iconNode);
        setInvenEquipItemIcon(iconNode, "res/icon/itemicon/" + info->iconFile, item);
        eng::Node* base = iconNode->getChildByName("base");
        eng::Node* backbox = panel->getChildByName("backbox");
        if (base && backbox) {
            const eng::Size b = base->getContentSize();
            const eng::Size box = backbox->getContentSize();
            // A base without a size is left unscaled.
            if (b.width > 0.f && b.height > 0.f) {
                // Width and height are scaled separately so that the icon fills the box exactly,
                // even if it is stretched: a base of 80 by 80 in a box of 120 by 100 gets the
                // factors 1.5 and 1.25.
                base->setScaleX(box.width / b.width);
                base->setScaleY(box.height / b.height);
            }
            base->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            base->setIgnoreAnchorPointForPosition(false);
            base->setPosition(backbox->getPosition());
        }
    }
    if (eng::Node* name = panel->getChildByName("name")) {
        eng::Color3B colour;
        if (gradeColour(item->grade, &colour)) setTextColour(name, colour);
        setLabel(name, "", item->itemName);
    }
    const ST_KEY_VALUE_INFO main = mainOption(item);
    setLabel(panel, "dmg_num", std::to_string(static_cast<int>(main.value)));
    setLabel(panel, "text_option", getLocalString(main.key));
    setAttributeIcon(panel, main.key);
    if (eng::Node* grade = panel->getChildByName("grade_name")) {
        static constexpr std::array<const char*, 5> kGradeKeys = {"normal", "rare", "epic", "set", "legend"};
        const bool known = item->grade >= 0 && item->grade < 5;
        grade->setVisible(known);
        if (known) setLabel(grade, "", getLocalString(kGradeKeys[item->grade]));
    }
    int type = item->equipType;
    std::string typeName;
    getItemEquipTypeStr(&type, &typeName, 1);
    setLabel(panel, "type_name", getLocalString(typeName));
    const eng::Color3B red(255, 0, 0);
    if (eng::Node* level = panel->getChildByName("item_level")) {
        level->setVisible(item->level >= 1);
        if (item->level >= 1) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s %d", getLocalString("Level").c_str(), item->level);
            setLabel(level, "", buf);
            // Colour is the only sign of an unmet condition here; the text stays the same. Without
            // a leader the check answers yes, so shops and rewards show the line in white.
            setTextColour(level, leaderMeetsLevel(leader, item) ? eng::Color3B::white() : red);
        }
    }
    if (eng::Node* req = panel->getChildByName("item_req")) {
        req->setVisible(item->mainOptionValue > 0.f);
        if (item->mainOptionValue > 0.f) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s %d", getLocalString(item->mainOptionKey).c_str(),
                          static_cast<int>(item->mainOptionValue));
            setLabel(req, "", buf);
            setTextColour(req, leaderMeetsRequirement(leader, item) ? eng::Color3B::white() : red);
        }
    }
    setArrow(panel->getChildByName("arrow"), main, compare);
}

void showSelectedItemOptionInfo(eng::Node* section, const ST_ITEM* item, float* height) {
    if (!section || !item) return;
    eng::Node* last = nullptr;
    // Every line is hidden before any is filled, so lines beyond the item's options stay out of
    // sight and the fill below only has to switch on those it uses.
    for (int i = 0; i < kOptionLines; ++i) {
        eng::Node* panel = section->getChildByName("panel_" + std::to_string(i));
        if (!panel) continue;
        stopTouches(panel);
        panel->setVisible(false);
        setVisible(panel, "slot", false);
    }
    int i = 0;
    for (const ST_KEY_VALUE_INFO& option : item->options) {
        if (i >= kOptionLines) break;
        // The line number advances even when the layout lacks that panel, so the option is dropped
        // and the following ones keep their own places.
        eng::Node* panel = section->getChildByName("panel_" + std::to_string(i++));
        if (!panel) continue;
        char buf[160];
        // Skill options are whole levels and lose their fraction, while others show two decimals:
        // 3 prints as "3" for a skill and as "3.00" otherwise.
        if (IS_SKILL(option.key.c_str()))
            std::snprintf(buf, sizeof buf, "%s  %d ", getLocalString(option.key).c_str(),
                          static_cast<int>(option.value));
        else
            std::snprintf(buf, sizeof buf, "%s  %.2f ", getLocalString(option.key).c_str(), option.value);
        setLabelShrunk(panel->getChildByName("text_option"), buf);
        panel->setVisible(true);
        last = panel;
    }
    // Positions count up from the bottom of the section, so the last used line's y is the unused
    // space beneath it, of which 2 are kept as a margin. With that line at y 120 the height
    // shrinks by 118. If no line was filled, the height stays as it was.
    if (last && height) *height -= last->getPositionY() - 2.f;
}

void showSelectedItemSocketRuneInfo(eng::Node* section, const ST_ITEM* item, float* height) {
    if (!section || !item) return;
    for (int i = 0; i < kSocketLines; ++i) {
        eng::Node* panel = section->getChildByName("panel_" + std::to_string(i));
        if (!panel) continue;
        stopTouches(panel);
        // First every open socket is written as empty, then the rune loop overwrites the filled
        // ones from the top. With three open sockets and one rune this leaves one rune line, two
        // lines reading empty and two hidden.
        if (i < item->openSockets) {
            setVisible(panel, "slot/ok", false);
            setLabel(panel, "text_option", getLocalString("Empty"));
        } else {
            panel->setVisible(false);
        }
    }
    // The trim follows the number of open sockets, not of runes, because empty sockets keep their
    // line. More open sockets than lines means the whole section is in use and nothing is trimmed.
    if (item->openSockets >= 1 && item->openSockets <= kSocketLines && height) {
        if (eng::Node* last = section->getChildByName("panel_" + std::to_string(item->openSockets - 1)))
            *height -= last->getPositionY() - 2.f;
    }
    int filled = 0;
    for (const SOCKET_RUN_INFO& rune : item->runes) {
        if (filled >= kSocketLines || filled >= item->openSockets) break;
        eng::Node* panel = section->getChildByName("panel_" + std::to_string(filled++));
        if (!panel) continue;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s  %.2f", getLocalString(rune.option).c_str(), rune.value);
        setLabel(panel, "text_option", buf);
        setVisible(panel, "slot/ok", true);
    }
}

float showScrollItemDetailInfo(eng::ui::ScrollView* scroll, ITEM_INVEN_POPUP_INFO* info,
                               const ST_KEY_VALUE_INFO* compare, const UnitCombatInfo* leader) {
    if (!scroll || !info || !info->item) return 0.f;
    eng::Node* templ = scroll->getChildByName("equip_panel");
    if (!templ) return 0.f;
    templ->setVisible(false);
    const eng::Size inner = scroll->getInnerContainerSize();
    const eng::Vec2 tp = templ->getPosition();
    const eng::Size ts = templ->getContentSize();
    eng::Node* container = eng::Node::create();
    // The container sits at the top edge of the hidden template, and everything in it is placed at
    // negative y. Its own position therefore stays the top of the view however many sections
    // follow.
    container->setPosition(eng::Vec2(tp.x, tp.y + ts.height));
    scroll->addChild(container);

    const ST_ITEM* item = info->item;
    float h = 0.f;
    if (eng::Node* basic = eng::ui::createNode(kBasicSectionLayout)) {
        container->addChild(basic);
        if (eng::Node* base = basic->getChildByName("base")) {
            h = base->getContentSize().height;
            base->setPosition(eng::Vec2(tp.x, -h));
            showSelectedItemBasicInfo(base, info, compare, leader);
        }
    }
    if (!item->options.empty()) {
        if (eng::Node* option = eng::ui::createNode(kOptionSectionLayout)) {
            container->addChild(option);
            if (eng::Node* base = option->getChildByName("base")) {
                h += base->getContentSize().height;
                // The base is placed before it is filled, because the fill lowers `h`. With 200
                // used so far and a section 300 high, the base goes to -500; if the fill then
                // trims 118, `h` is 382 and the next part overlaps only the empty end of this one.
                base->setPosition(eng::Vec2(tp.x, -h));
                showSelectedItemOptionInfo(base, item, &h);
            }
        }
    }
    if (item->openSockets > 0) {
        eng::Label* title = eng::Label::createWithSystemFont(getLocalString("socket"), "Arial", 20);
        // The anchor is at the middle of the lower edge, so adding the title's height to `h` first
        // and placing it at -h puts its top exactly where the previous section ended.
        title->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        title->setIgnoreAnchorPointForPosition(false);
        h += title->getContentSize().height;
        title->setPosition(eng::Vec2(ts.width / 2.f, -h));
        container->addChild(title);
        if (eng::Node* runes = eng::ui::createNode(kRuneSectionLayout)) {
            container->addChild(runes);
            if (eng::Node* base = runes->getChildByName("base")) {
                h += base->getContentSize().height;
                base->setPosition(eng::Vec2(tp.x, -h));
                showSelectedItemSocketRuneInfo(base, item, &h);
            }
        }
    }
    // Only content taller than the scroll's inner area changes it. With an inner height of 600 and
    // `h` at 750, the area grows to 750 and the container moves up to 750, so the used content
    // ends at 0. Shorter content keeps the area and the template's position.
    if (inner.height < h) {
        scroll->setInnerContainerSize(eng::Size(inner.width, h));
        container->setPositionY(h);
    }
    return h;
}

void setEquipItemListFirstOptValArrow(const ST_KEY_VALUE_INFO* compare,
                                      std::list<ITEM_INVEN_POPUP_INFO>& rows) {
    for (ITEM_INVEN_POPUP_INFO& row : rows) {
        if (!row.item || !row.selectMark) continue;
        // The select mark is the way back into the row: its parent is the row's base, from which
        // the arrow is found. The marks must still belong to living rows when this runs, and
        // records without an item or a mark are passed over.
        eng::Node* base = row.selectMark->getParent();
        eng::Node* arrow = base ? eng::findPath(base, "equip_panel/arrow") : nullptr;
        setArrow(arrow, mainOption(row.item), compare);
    }
}
