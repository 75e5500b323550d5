#pragma once
// Granting shop goods: gems, gold and plain items, and the goods that open
// into several results (item boxes, gachas, the bonus box, pet eggs and the
// quest-reward bonus box). Openings empty the game-wide pending list
// (GameCommonInfo::gachaBoxResultList) first and leave their results in it
// for the result popups. Saving, the space checks and the popups belong to
// the callers; every piece is added forced, so a caller's space check is
// the only refusal.
//
// Each grant function answers what it granted: the amount of gems or gold,
// the number of items added, or the number of results it left pending.

/// `source` of addInvenShopItem: a purchase paid with gems marks the
/// equipment it grants ("it_SC" 1); gifts and bonus boxes do not.
constexpr int kShopGrantPurchase = 0;
constexpr int kShopGrantGift = 1;

/// Upper bound of the pieces one grant makes from one id (a runaway count
/// in a table or an entry never floods the inventory).
constexpr int kMaxGrantedPieces = 1000;

/// The dispatcher: `kind` "gem" or "gold" adds `count` of them; "item"
/// grants `count` of `id`: boxes ("itbox" ...), gachas ("itgacha_" ...),
/// the bonus box ("itbonus_box") and eggs ("itegg_" ...) open, equipment
/// gives `count` separate pieces, potions, scrolls, runes, cards and
/// materials one stack; other groups give nothing. A count below 1 gives
/// nothing.
int addInvenShopItem(const char* kind, const char* id, int count, int source);

/// Item boxes: "itbox_rune" one rune per box; "itbox_weapon", "itbox_armor",
/// "itbox_accessory" one random piece per box made at the first hero's level
/// + 5 (10..300) and shown 5 levels lower; "itbox_card_random" five cards
/// per box; "itbox_gold_normal" and "itbox_gold_super" one gold draw per
/// box. Every piece made is left pending.
int addInvenShopBoxOpenItem(const char* id, int count);

/// Gachas: per opening one weighted x_box_basic_data row of the id gives
/// gold, gems or a draw from its reward group.
int addInvenShopGachaBoxOpenItem(const char* id, int count);
/// One draw from reward group `group` of gacha `id`: the gacha's counter
/// counts up (modulo 4 for the four elemental gachas) and a counter of 0
/// allows only specials; a special drawn resets it.
int addInvenShopGachaBoxOpenRwtItem(const char* id, const char* group);

/// The bonus box: as a gacha without the counter and its special rule.
int addInvenShopBonusBoxOpenItem(const char* id, int count);
int addInvenShopBonusBoxOpenRwtItem(const char* id, const char* group);

/// Eggs: per egg one pet id drawn from the egg's dismantle_data row is left
/// pending (count 1, key 0); the shop hatches them.
int addPetInvenShopEggOpenItem(const char* id, int count);

/// The quest-reward bonus box `id`: every (item id, count) pair of its
/// extra_bonus_data rows is a candidate ("-1" cells skipped); one is drawn
/// and granted ("rwt_gold" gold, "rwt_gem" gems, else `count` fixed items)
/// and left alone in the pending list. No candidate leaves the list empty.
void addInvenQstRwdGachaBoxOpenItem(const char* id);

/// The level random box pieces are made at: the first hero's level + 5,
/// held to 10..300 (10 without a hero).
int shopBoxItemLevel();
