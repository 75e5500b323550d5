#pragma once
// Granting shop goods that open into several results. The results wait in
// the game-wide pending list (GameCommonInfo::gachaBoxResultList) until a
// result popup has shown them; saving and the popups belong to the callers.

/// The quest-reward bonus box `id`: every (item id, count) pair of its
/// extra_bonus_data rows is a candidate ("-1" cells skipped); one is drawn
/// and granted ("rwt_gold" gold, "rwt_gem" gems, else `count` fixed items)
/// and left alone in the pending list. No candidate leaves the list empty.
void addInvenQstRwdGachaBoxOpenItem(const char* id);
