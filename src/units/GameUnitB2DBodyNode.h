#pragma once
// A creature on the map: the leader, party heroes, summons, pets, monsters,
// the boss and jars. A node on the combined map node with one circular body
// in the map's world, one skeleton per facing, its fighting values
// (UnitCombatInfo) and three children: the animation-event relay, the AI
// and the skill node.
//
// The body belongs to the world: the unit never destroys it in its
// destructor; the map's dead-unit passes and the body setters below do.

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/HeroSkillRules.h"
#include "eng/Node.h"
#include "units/UnitCombatInfo.h"

class b2Body;
class b2World;
class AnimationEventNode;
class GameAINode;
class GameSkillNode;
class TileMapCombineNode;
class TileMapNode;
class AttackBullet;
struct HIT_POINT;
namespace eng {
class Action;
class Sprite;
namespace spine {
class SkeletonAnimation;
}
}  // namespace eng

/// One leg of a unit's walk: the sub-map it lies on and its points
/// (map-node coordinates), in order.
struct MOVE_POINT_INFO {
    TileMapNode* subMap = nullptr;
    std::vector<eng::Vec2> points;
};

/// The skeleton of one facing: shared between facings that name the same
/// file and skin, mirrored for some.
struct DIRECTION_SKELETON {
    eng::spine::SkeletonAnimation* skeleton = nullptr;  // a child of the unit
    unsigned char mirrored = 0;
    float baseTimeScale = 1.0f;
    float timeScale = 1.0f;
};

/// One distinct skeleton node of a unit.
struct SPIN_ANI_DATA {
    std::string skeletonFile;
    std::string skin;
    eng::spine::SkeletonAnimation* node = nullptr;  // a child of the unit
};

/// Party arrow kinds of setB2DBody.
enum PARTY_ARROW_KIND { PARTY_ARROW_GREEN = 0, PARTY_ARROW_YELLOW = 1, PARTY_ARROW_NONE = -1 };

/// Attack availability codes (`hitStatus`).
enum HIT_STATUS {
    HIT_STATUS_INVINCIBLE = 0,
    HIT_STATUS_NORMAL = 1,
    HIT_STATUS_DORMANT = 2,
    HIT_STATUS_DORMANT_B = 3,
    HIT_STATUS_PLAIN = 4,
};

class GameUnitB2DBodyNode : public eng::Node, public UnitCombatInfo {
  public:
    static GameUnitB2DBodyNode* create();
    /// Start values; makes and adds the event relay, the AI and the skill node.
    bool init() override;
    ~GameUnitB2DBodyNode() override;

    /// Places the unit and counts the placement (see placements()).
    void setPosition(const eng::Vec2& p) override;
    using eng::Node::setPosition;
    /// How many times any unit has been placed so far. The map's packed
    /// copies of unit positions (the enemy searches read them) stay valid
    /// while this and the unit lists' generations stay the same.
    static std::uint64_t placements() { return placements_; }

    /// Gives the unit its body (a prepared body, a kept shape, or a new
    /// circle) after destroying the one it has, then the party arrow and the
    /// two holder nodes.
    void setB2DBody(b2World* world, int arrowKind);
    /// The body step of setB2DBody alone (revival, hit-status changes).
    void setReviveB2DBody(b2World* world);
    /// Adopts the map's prepared body named like `checkId`; 1 when it did.
    int checkMapB2dBody();
    /// Builds a static body from the map's kept shape named like `checkId`; 1 when it did.
    int checkNoAstarB2dBody();
    /// Destroys the unit's body in `world` (once) and forgets it.
    void destroyB2DBody(b2World* world);
    /// The map node the unit stands on (its parent), or none.
    TileMapCombineNode* getMapNode() const;

    // ---- walking ----
    /// Starts the next leg of `movePointList` (see the notes in the source).
    virtual void setMoveAction();
    void checkNextMoveAction();
    /// Drops every planned walk and stops the running one.
    void removeMovePointInfoList();
    /// Records a step along `facingAngle` for the AI to carry out.
    void animation_Move(float length);
    void animation_Move_s() { animation_Move(20.0f); }
    void animation_Move_m() { animation_Move(50.0f); }
    void animation_Move_b() { animation_Move(100.0f); }

    // ---- summons ----
    /// Summons the minions of the running summon skill beside the unit
    /// (see the notes in the source).
    void childUnitSummonRun();

    // ---- skeletons, facings, costumes and colours (UnitSkeletons.cpp) ----
    /// Shadow, one skeleton per facing (shared by file and skin) and costumes.
    void setDirectionAnimation();
    /// Rebuilds the skeletons after an equipment or costume change.
    void changeEquipCostumeItemShowCharAni();
    void getAnimationDataInfo();
    eng::spine::SkeletonAnimation* getDirectionSkAnimation(const std::string& file,
                                                           const std::string& skin) const;
    void delDirectionSkAnimation(eng::spine::SkeletonAnimation* node);
    /// The skeleton of the current facing, or none.
    eng::spine::SkeletonAnimation* getPresentSkeleton() const;
    /// Turns to a facing: only the mirror sign changes when it shares the skeleton.
    /// Hands the skeleton's start, end, complete and event callbacks to the
    /// unit's animation-event relay.
    void bindSkeletonToRelay(eng::spine::SkeletonAnimation* node);
    /// A static body (fixed units and objects) never moves by force.
    bool hasStaticBody() const;  // GameAINode.cpp
    virtual void changeMoveDirectionAnimation(int direction);
    /// Plays an animation on every skeleton; an empty name hides them all.
    void changeUnitAnimation(const std::string& name, bool loop);
    void changeAnimationSpeed(float scale);
    void changeSlotImage(const std::string& slot, const std::string& image);
    void initWeaponSlotImage();
    void setBasicCostumeInfo(const std::vector<std::string>& itemIds);
    /// Tint and aura by `hitStatus`; key gates by `gateState`.
    void changeAnimationColor();
    void changeAnimationColor2();
    void changeUnbeatAniNode(bool on);
    void showStayElementalFeedbackType(const std::string& effect);
    void toggleBlendFlash();
    void toggleBlendFlashEnd();
    void hitWhiteFlashActionRun();
    void hitTintActionRun();

    // ---- hp bar and effects ----
    void makeHpProgressBar();
    void checkShowHpBarByAtkAvailable();
    void changeHpBarGauge();
    void addDesperateRevieAni();
    void addMonsterSpawnLightAni();
    void addRecoverHpMpParticle(int kind);
    // ---- levels, revival and taming (UnitLevel.cpp) ----
    /// The hp bar blinks 10 times in 1 s, then shows again.
    void hpBarBlankAni();
    void hpBarBlankAniEnd();
    /// Sets the level directly: values recomputed, hit points and mana full.
    void changeLevel(int level);
    /// Turns gathered experience into levels (cap 300); `fromKill` lets a
    /// pet use the pet table. Answers the levels gained.
    int checkLevelUp(bool fromKill);
    void addRevieParticle();
    void checkRevieParticleTime(float dt);
    void showTamingAvailableSprite();
    void removeTamingAvailableSprite();
    /// Kind 0 on the map under the unit, 1 (fail) and 2 on the unit.
    void addTamingParticle(int kind);

    // ---- effects the unit plays on itself (UnitEffects.cpp) ----
    /// A monster-side unit's hit effect of the bullet's skill at the hit
    /// point (the second effect for a splash bullet); an effect with
    /// an "attack_box" box becomes the skill node's splash bullet instead.
    void makeHitEffectAnimation(const HIT_POINT& at, AttackBullet* bullet);
    /// The sword effect at the present skeleton's "sword_skill_point".
    void makeSwordEffectAnimation(const std::string& effect);
    /// An impact in front of the unit or behind it: mode 0 at the present
    /// skeleton's "pos_bone", mode 1 at `point` (skeleton space, scaled).
    void addImpactDownUpEffect(const std::string& effect, bool inFront, const eng::Vec2& point, int mode);
    /// An elemental feedback effect behind the unit for `seconds`.
    void showSkillElementalFeedbackType(const std::string& effect, float seconds);
    /// Top of the skeleton's default-skin "hit_box" polygon times its
    /// vertical scale; 0 without a skeleton or polygon.
    static float getPointHitBoxMaxY(eng::spine::SkeletonAnimation* skeleton);
    /// Every frame: the developer stat label "[serial]STATE" over the unit
    /// while the label switch is on, the hit-box drawing while the box
    /// switch is on; each removed when its switch is off.
    void debugShowStatTTF();
    /// The developer drawings of the unit's boxes while the box switch is
    /// on: an attack polygon (gone after 1 s) and the hit and touch boxes.
    void debugShowAtkBoxNode(const std::string& attackBox);
    void debugShowHitBoxNode();
    void removeDebugAtkBoxNode();
    void removeDebugHitBoxNode();

    // ---- barriers (GameSkillBullets.cpp) ----
    /// Every frame: the living barrier bullets follow the unit.
    void changeBarrierPosition();
    /// Ends every barrier bullet of the skill (before a new one is made).
    void delOldBarrierAtkBullet(const std::string& skillId);
    void removeBarrierAtkBullet(AttackBullet* bullet);

    // ---- hooks of UnitCombatInfo ----
    int unitAiState() const override;
    void setAiEliteCounter(int count) override;
    void drawAiIdleStayTime() override;
    COMBAT_SKILL_INFO* getRunningSkillInfo() override;
    /// The HUD of the play scene the unit's map hangs in.
    void onLeaderStatChanged() override;
    void onLeaderGaugeChanged(int kind) override;
    void onPetHpWarning(bool on) override;
    void onSkillUnlockNotice() override;

    // ---- fields ----
    float unitSize = 1.0f;
    int unitSerial = -1;
    /// The unit's body in the map's world, not owned (the world owns it).
    b2Body* body = nullptr;
    AnimationEventNode* animEventNode = nullptr;
    GameAINode* aiNode = nullptr;
    GameSkillNode* skillNode = nullptr;
    std::string checkId;
    std::string eventId;
    int hitStatus = HIT_STATUS_NORMAL;
    int gateState = 1;
    eng::Vec2 lastPosition;
    eng::Vec2 followPosition;
    float followTime = 0.0f;
    eng::Vec2 homePosition;
    /// Ground arrow under a hero-side unit, or none.
    eng::Node* partyArrow = nullptr;
    /// Empty node on the map layer that follows the unit, or none.
    eng::Node* mapAnchorNode = nullptr;
    /// Empty child at z 2, or none.
    eng::Node* overlayNode = nullptr;
    std::list<BASIC_COSTUME_INFO> costumeSlots;
    std::array<DIRECTION_SKELETON, 8> directionSkeletons{};
    /// Degrees counter-clockwise from the positive x axis.
    float facingAngle = 270.0f;
    int unitDirection = 0;
    std::list<SPIN_ANI_DATA> skeletonList;
    unsigned char unbeatable = 0;
    unsigned char summonShield = 0;
    eng::Node* hpGauge = nullptr;
    eng::Node* hpBarFrame = nullptr;
    eng::Node* unbeatAura = nullptr;
    /// The sub-map the unit was placed on, or none.
    TileMapNode* subMap = nullptr;
    std::list<MOVE_POINT_INFO> movePointList;
    /// The running walk sequence, or none (held while it runs).
    eng::Action* moveAction = nullptr;
    /// Sub-map of the path being walked; none while no path is walked.
    TileMapNode* movePathSubMap = nullptr;
    /// A step a skeleton event asked for: its angle and length (0: none).
    float pendingMoveAngle = 0.0f;
    float pendingMoveLength = 0.0f;
    /// Minion link: summoned by a skill, its timer, -1, the summoner's serial.
    unsigned char summonedMinion = 0;
    float summonedTimer = 0.0f;
    int summonedValue = -1;
    int summonerSerial = -1;
    std::list<AttackBullet*> barrierBullets;
    /// The developer drawings and label (children of the unit), or none.
    eng::Node* debugAtkBoxNode = nullptr;
    eng::Node* debugHitBoxNode = nullptr;
    eng::Node* debugStatLabel = nullptr;
    std::list<std::string> npcQuestIds;
    eng::Sprite* questSymbol = nullptr;
    eng::Node* reviveParticle = nullptr;
    float reviveParticleTime = 0.0f;
    eng::Sprite* tamingMark = nullptr;
    int tameable = 0;
    unsigned char tamed = 0;
    /// Forced moves: knock-back and pull (angle in degrees, px left); the
    /// skill move is pendingMoveAngle / pendingMoveLength.
    float knockBackAngle = 0.0f;
    float knockBackDistance = 0.0f;
    float pullAngle = 0.0f;
    float pullDistance = 0.0f;
    /// The map counts the unit's death for kills and quests.
    unsigned char killCountFlag = 1;
    /// The unit's death gives no experience.
    unsigned char noExpFlag = 0;
    /// Hits of this unit's bullets: towards its accumulated nova and its
    /// fall-down blow (at most 100); one per hit test that hit.
    int accNovaHitCount = 0;
    int fallDownHitCount = 0;
    /// Hits this unit took towards its hit nova (at most 100).
    int hitNovaHitCount = 0;
    /// The map counted the death; the node waits for its bullets.
    unsigned char deadProcessed = 0;
    /// A dead party hero was taken off the map (the revive clears it).
    unsigned char heroRemoved = 0;
    /// The camera node this unit took when it came out of hiding, or none.
    eng::Node* camMoveNode = nullptr;
    eng::Node* debugAttackBox = nullptr;
    eng::Node* debugHitBox = nullptr;
    eng::Sprite* shadow = nullptr;
    eng::Node* stayEffect = nullptr;
    /// Effect holders whose time is up are removed by their own actions.
    std::string currentAnimationName;

  private:
    void createCircleBody(b2World* world);
    void makeArrowAndHolders(int arrowKind);
    void setMoveActionRunning(eng::Action* action);

    static inline std::uint64_t placements_ = 0;
};

/// The unit's buff values minus its debuff values for the attribute, plus
/// the summoned pet's bonus for the leader. Readers add it at use.
float calcBuffDebuffApplyValue(int attribute, const GameUnitB2DBodyNode* unit);
