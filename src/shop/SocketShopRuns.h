#pragma once
// The socket shop's rules and its four paid actions plus the free rune
// insertion, apart from the screen: socket prices, which runes fit which
// equipment, the rune-upgrade and rune-training rows, and the runs. Each run
// is whole (see shop/PopupShopRunHost.h): it checks again, makes, then takes
// gold and inputs, and answers whether it did anything, so the screen starts
// its work animation only for a run that happened.

#include <list>
#include <string>

#include "core/ItemKeyValues.h"
#include "heromenu/ItemListRecords.h"
#include "shop/PopupShopRunHost.h"

struct ST_ITEM;

/// Taking every rune out of one item costs this much gold.
constexpr int kRuneRemovePrice = 3000;

/// The price of the item's next socket: with L its level and n its open
/// sockets, (L / 5 + 1) times 2000, 5000 or 10000 for n = 0, 1, 2; -1 (no
/// price) for any other n or no item. A video may still open such a socket.
int getSockMakeGold(const ST_ITEM* item);
/// Room for one more socket: open sockets and socketed runes both below the
/// capacity (the socket list's filter and the button's test).
bool canMakeSocket(const ST_ITEM* item);
/// Opens one socket on the item. Gold: refused when the price is below 1 or
/// above the gold. Answers whether a socket was opened.
bool socketMakeRun(ST_ITEM* item, int source, PopupShopRunHost* host);

/// The rune's slot code from item_rune_option_data cell 3 ('w', 'a' or 's'),
/// or 0 for a rune without a row or with another code.
char runeSlotCode(const std::string& runeId);
/// Whether the rune's slot code fits the item's equipment slot: weapons take
/// "w" and "s", armour and rings "a", helmets and necklaces "s", costumes and
/// items with no slot nothing.
bool runeFitsEquipment(const ST_ITEM* equipment, const ST_ITEM* rune);
/// An open socket without a rune (open sockets not above the capacity).
bool hasFreeOpenSocket(const ST_ITEM* item);
/// Whether the leader wears the item; when so the leader unit rebuilds its
/// equipment bonuses. Another hero's unit is not refreshed.
bool refreshLeaderIfWorn(const ST_ITEM* item, PopupShopRunHost* host);

struct RUNE_INSERT_RESULT {
    bool inserted = false;
    bool runeUsedUp = false;  ///< the rune's entry is gone: its row hides
    bool itemFull = false;    ///< no free open socket is left on the item
};
/// Puts one piece of `rune` (an entry of the other-items inventory) into the
/// item's next free open socket and takes that piece at once. Refused, with
/// nothing taken, when a selection is missing, the item has no free open
/// socket, the rune does not fit, or the rune has no option to give. After a
/// used-up rune its pointer is no longer valid.
RUNE_INSERT_RESULT socketRuneInsertRun(ST_ITEM* item, ST_ITEM* rune, PopupShopRunHost* host);

/// Takes every rune out of the item into the other-items inventory (even a
/// full one). Gold: refused below the price. The price is paid only when a
/// rune came back; a rune whose id makes no item stays in its socket.
/// Answers how many runes came back.
int runeRemoveRun(ST_ITEM* item, int source, PopupShopRunHost* host);

/// The pieces of an item id held in the other-items inventory, the one the
/// upgrade takes its materials from.
int countOtherItems(const std::string& id);
/// Every material of the row is held there in at least its count (a material
/// not held counts 0 pieces); false for a row without materials.
bool hasRowMaterials(const RUNE_UPGRADE_TRAIN_INFO& row);

/// The trained recipes of rune_upgrade_data in file order, each with its
/// materials (a "-1" id or count adds none); rows without materials drop.
void loadUpgradeRuneInfo(std::list<RUNE_UPGRADE_TRAIN_INFO>* rows);
/// The rows of rune_upgrade_train that teach something not yet trained, each
/// taught recipe as a material of count 1.
void loadUpgradeRuneTrainInfo(std::list<RUNE_UPGRADE_TRAIN_INFO>* rows);

/// Makes the row's rune: refused when a material is short, or for gold
/// unless the price is above 0 and covered. The rune must go into the
/// other-items inventory (a stack of its id or a free entry); when it does,
/// the gold and every material are taken and (id, 1) joins `gained`.
bool runeUpgradeRun(const RUNE_UPGRADE_TRAIN_INFO* row, int source, PopupShopRunHost* host,
                    std::list<ST_KEY_INT_VALUE_INFO>* gained);
/// Learns the row's recipes (each id once) and marks the row trained, then
/// pays and shows "msg_train_end". Refused for a trained row, a row that
/// teaches nothing, or for gold unless the price is above 0 and covered.
bool runeTrainRun(RUNE_UPGRADE_TRAIN_INFO* row, int source, PopupShopRunHost* host);
