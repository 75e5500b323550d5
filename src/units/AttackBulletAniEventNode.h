#pragma once
// The watcher of one skeletal effect that plays once: a bullet's part, a
// skill's casting effect, a hit, sword or impact effect on a unit, the
// map's appear and level-up effects, the HUD's wave announcement and the
// shops' opening and crafting animations. It sits beside the effect's
// skeleton and hears its start, end, complete and named events: it relays
// the events to the play scene (shakes, colour flashes, zooms), the map
// (pulls, bone particles) and the unit (impacts), and at the end removes
// the effect, starts the next wave, removes the level-up effect or hands an
// end code to the shop screen that owns the effect. Every such next action
// runs 0.1 s after the callback, from the watcher's own action.

#include <string>

#include "eng/Node.h"

class AttackBullet;
class GameUnitB2DBodyNode;
class TileMapCombineNode;
namespace eng::spine {
class SkeletonAnimation;
}

/// What the end (or the second loop) of a shop effect starts. The first
/// stages (1, 101, 401, 601, 701, 1101, 1501) belong to looping animations
/// whose second stage is a new animation the shop starts.
enum ANI_END_ACTION_CODE {
    ANI_END_NONE = 0,
    ANI_END_SOCKET_MAKE = 1,
    ANI_END_SOCKET_MAKE_END = 2,
    ANI_END_SOCKET_RUNE_INSERT = 101,
    ANI_END_SOCKET_RUNE_INSERT_END = 102,
    ANI_END_STAT_POINT_RESET = 201,
    ANI_END_STAT_POINT_RESET_END = 202,
    ANI_END_SKILL_POINT_RESET = 301,
    ANI_END_SKILL_POINT_RESET_END = 302,
    ANI_END_UPGRADE_RUNE = 401,
    ANI_END_UPGRADE_RUNE_END = 402,
    ANI_END_SOCKET_RUNE_REMOVE = 601,
    ANI_END_SOCKET_RUNE_REMOVE_END = 602,
    ANI_END_RECIPE_MAKE_ITEM = 701,
    ANI_END_RECIPE_MAKE_ITEM_END = 702,
    ANI_END_PET_EGG = 1101,
    ANI_END_PET_EGG_END = 1102,
    ANI_END_BOX_OPEN = 1300,
    ANI_END_GACHA_BOX_OPEN = 1400,
    ANI_END_PET_EGG_OPEN = 1501,
    ANI_END_PET_EGG_OPEN_END = 1502,
};

/// The shop operations an effect's end codes call. The popup shop (weapon,
/// armour, scroll and potion shops with sockets, runes, resets, crafting
/// and hatching) and the gem shop each implement the ones they own; the
/// others do nothing.
class ShopAniEndServices {
  public:
    virtual ~ShopAniEndServices() = default;
    // The popup shop.
    virtual void showSocketMakeAni(int /*stage*/) {}
    virtual void socketMakeAniEnd() {}
    virtual void showSocketRuneInsertAni(int /*stage*/) {}
    virtual void socketRuneInsertAniEnd() {}
    virtual void showStatPointResetAni(int /*stage*/) {}
    virtual void statPointResetAniEnd() {}
    virtual void showSkillPointResetAni(int /*stage*/) {}
    virtual void skillPointResetAniEnd() {}
    virtual void showUpgradeRuneAni(int /*stage*/) {}
    virtual void upgradeRuneAniEnd() {}
    virtual void showSocketRuneRemoveAni(int /*stage*/) {}
    virtual void socketRuneRemoveAniEnd() {}
    virtual void showRecipeMakeItemAni(int /*stage*/) {}
    virtual void recipeMakeItemAniEnd() {}
    virtual void showPetEggAni(int /*stage*/) {}
    virtual void petEggRemoveAniEnd() {}
    // The gem shop.
    virtual void boxOpenAniEnd() {}
    virtual void gachaBoxOpenAniEnd() {}
    virtual void showPetEggOpenAnimation(int /*stage*/) {}
    virtual void shopPetEggOpenAniEnd() {}
};

/// Runs the handler of an end code on the shop: the first stages call
/// their stage 2, the others their end. False for a code without handler.
bool runShopAniEndAction(ShopAniEndServices& shop, int endCode);

class AttackBulletAniEventNode : public eng::Node {
  public:
    /// Seconds between a callback and the next action it starts.
    static constexpr float kNextActionDelay = 0.1f;

    static AttackBulletAniEventNode* create();
    /// A bullet part's (kind 0) or a casting effect's (kind 1) watcher.
    static AttackBulletAniEventNode* create(int ownerKind, AttackBullet* bullet);
    bool init() override;

    /// Makes this node the receiver of the skeleton's four callbacks.
    void bindAnimation(eng::spine::SkeletonAnimation* animation);

    void spAnimationStartCallBack();
    void spAnimationEndCallBack();
    void spAnimationCompleteCallBack(int loopCount);
    void spAnimationEventCallBack(const std::string& name, const std::string& text);
    /// Starts the next wave, removes the level-up effect or calls the end
    /// code's shop handler; nothing without a map.
    void spAniEndNextAction();

    /// The unit the effect belongs to: kept by serial number and looked up
    /// on the map, so a unit that left the map is simply none.
    void setUnit(GameUnitB2DBodyNode* unit);
    GameUnitB2DBodyNode* getUnit() const;

    bool finished = false;
    /// At the end, stop the bone particles of the skeleton and remove the
    /// effect's holder (this node's parent) 0.1 s later.
    bool removeAtEnd = false;
    /// 1: a skill's casting effect, whose "attack" events are ignored.
    int ownerKind = 0;
    /// For shop effects, the skeleton set back to "stand" at the end of a
    /// first stage that has looped; not owned.
    eng::Node* secondOwner = nullptr;
    /// Needed for every relay to the map or the scene and for every next
    /// action; not owned.
    TileMapCombineNode* map = nullptr;
    /// Only the leader's effects shake with a text, flash, zoom or white
    /// out the screen.
    bool leaderEffect = false;
    bool waveStart = false;
    bool levelUp = false;
    /// The shop whose handler an end code calls; not owned.
    ShopAniEndServices* ownerScreen = nullptr;
    int endCode = ANI_END_NONE;
    /// The last loop count of the complete callback.
    int loopCount = 0;
    /// The parent bullet of a bullet part; not owned.
    AttackBullet* bullet = nullptr;
    /// The watched skeleton (its events name its bones and boxes); not
    /// owned, used only inside its own callbacks.
    eng::spine::SkeletonAnimation* animation = nullptr;

  private:
    void runNextActionLater();
    int unitSerial_ = -1;
    /// A first stage calls its stage 2 once, however long it keeps looping.
    bool secondStageAsked_ = false;
};
