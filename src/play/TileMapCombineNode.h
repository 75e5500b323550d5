#pragma once
// The map of the area the player is in: the area's Box2D world, the
// isometric sub-maps laid side by side, and every list of things that live
// on the map (units, objects, drops, bullets, named points, cached
// skeletons, bone-following particles).
//
// The play scene creates it empty and then calls the load steps in order:
// loadAllSubTileMapInof, loadAllSubTmxTileMap, loadAllSubMapDecoObjdect,
// loadAllHeroCharacter, loadAllSubMapMonster. The area is the current map
// id of GameProgress. An area without a map_data row, with an unreadable or
// unparsable map-parts file or without "info" stays empty.
//
// Coordinates: the node's own space; the world counts 32 pixels to a metre.
// A unit's local z-order is 2 x int((mapTop - y) / 10); objects placed by
// position take the same + 1.

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "eng/Node.h"
#include "events/EventMapServices.h"
#include "play/MapRecords.h"
#include "play/UnitList.h"

class TileMapNode;
class GamePlayUtilNode;
class GameUnitB2DBodyNode;
class MapSceneServices;
struct ST_HERO_INFO;
struct ST_PET_UNIT_INFO;
class AttackBullet;
class DropItemNode;
struct SCREEN_TOUCH_INFO;

/// A unit placement the loader asked for (the spawn hand-off), as the
/// creators receive it. Tools and tests may watch them.
struct MAP_SPAWN_REQUEST {
    int kind = 0;  // 1 band hero, 2 monster
    std::string subMapName;
    std::string id;  // hero id or character id
    ST_HERO_INFO* hero = nullptr;
    eng::Vec2 point;
    int index = 0;  // band order
    std::string checkId;
    int hitStatus = 1;
    std::string eventId;
};

/// What a fight reports to tools and tests; every hook may be empty.
struct MAP_COMBAT_OBSERVER {
    /// One applied attack entry: its result code, the nine amounts and the damage.
    std::function<void(const GameUnitB2DBodyNode* attacker, const GameUnitB2DBodyNode* receiver, int code,
                       const std::vector<int>& amounts, float damage)>
        hit;
    /// A dead map unit counted by the dead-unit pass (once).
    std::function<void(const GameUnitB2DBodyNode* dead)> death;
    std::function<void(const GameUnitB2DBodyNode* unit, float amount)> experience;
    std::function<void(const GameUnitB2DBodyNode* unit, int level)> levelUp;
    /// A drop picked up by the leader: the item id (empty for gold) and the gold.
    std::function<void(const std::string& itemId, int gold)> pickup;
};

class TileMapCombineNode : public eng::Node, public b2ContactListener {
  public:
    static TileMapCombineNode* create();
    bool init() override;
    ~TileMapCombineNode() override;

    // ---- loading (one call per load step) ----
    /// Step 4: world, map_data row, map-parts file, sub-map nodes.
    void loadAllSubTileMapInof();
    /// The map-parts part of step 4 for a payload already read (tools and
    /// fuzzing): "info", the event script, the background, the sub-maps.
    void readMapPartsText(const std::string& text);
    /// Step 5: the TMX files, bodies and grids; the bounds.
    void loadAllSubTmxTileMap();
    /// Step 6: named points and decorations.
    void loadAllSubMapDecoObjdect();
    /// Step 7: the band (its creators come with the unit code).
    void loadAllHeroCharacter();
    /// Step 8: the monsters (their creators come with the unit code).
    void loadAllSubMapMonster();

    void loadSkillElementalFeedbackData();
    /// The effect file of an elemental feedback kind 0 to 10; null otherwise.
    const std::string* getSkillElementalFeedbackFileName(int kind) const;

    // ---- look-ups ----
    /// The play scene (this node's parent's parent), or none.
    MapSceneServices* getGamePlayScene() const;
    GameUnitB2DBodyNode* getHeroLeaderB2DBodyNode() const;
    void addMapNameSetting(const std::string& mapName, const std::string& nickName);
    int getMapNameByMapNick(const std::string& nickName, std::string& out) const;
    TileMapNode* getOneTileMapNode(const std::string& name) const;
    const MAP_NICK_POINT_INFO* getOneMapNickPointInfo(const std::string& mapName,
                                                      const std::string& pointName, int mode) const;
    void changeAllHeroLocation(TileMapNode* subMap, const eng::Vec2& point, int flag);
    int checkMoveTileMapNode(GameUnitB2DBodyNode* unit);
    eng::Vec2 getCombineNodeTouchPos(const eng::Vec2& touchEnd) const;
    void setShowB2DebugDrawLayer(bool show);
    /// Takes the physics overlay (if any) out before its world goes.
    void removeDebugLayer();
    /// Z order of the developer overlays, above every sub-map.
    static constexpr int kDebugOverlayZ = 100000;
    void debugNodeAddDrawNode(eng::Node* drawNode);
    /// The first object with that id, or none.
    MAP_OBJ_NODE* getMapObjectInfo(const std::string& id);
    /// Hands the prepared body named `objId` to the object.
    void checkMapObjectB2dBody(MAP_OBJ_NODE* object);
    /// The depth of a unit at height y.
    int unitZOrder(float y) const;

    // ---- paths across sub-maps ----
    bool getTileMapBounderPoint(TileMapNode* subMap, eng::Vec2& point, const std::string& name,
                                int type) const;
    bool checkAddMoveHeroInfoList(GameUnitB2DBodyNode* unit, TileMapNode* target, const eng::Vec2& point);
    bool checkHeroPointWithLeaderPoint(GameUnitB2DBodyNode* unit, const eng::Vec2& point);

    // ---- skeleton cache ----
    eng::spine::SkeletonRenderer* getSpineSkeletonRenderer(const std::string& skeletonFile,
                                                           const std::string& atlasFile,
                                                           const std::string& skin = std::string()) const;
    eng::spine::SkeletonRenderer* addSpineSkeletonRenderer(const std::string& skeletonFile,
                                                           const std::string& atlasFile,
                                                           const std::string& skin = std::string());

    // ---- unit creators, summons, monster level (UnitCreators.cpp) ----
    /// One band hero at a point of a sub-map (index 0 is the leader); none
    /// without a char_data row for the hero.
    GameUnitB2DBodyNode* addHeroUnit(TileMapNode* subMap, ST_HERO_INFO* hero, const eng::Vec2& point,
                                     int index);
    /// One monster of a "mon_spawn" object (the id goes through the nick names).
    GameUnitB2DBodyNode* addMapMonsterUnit(TileMapNode* subMap, const std::string& charId,
                                           const eng::Vec2& point, const std::string& checkId, int hitStatus,
                                           const std::string& eventId);
    /// A monster for a map event, a split or a monster's summon skill.
    GameUnitB2DBodyNode* addEvtOneMonster(const std::string& charId, const std::string& checkId, int level,
                                          int hitStatus, const eng::Vec2& point, TileMapNode* subMap,
                                          GameUnitB2DBodyNode* summoner);
    /// A hero-side unit for a map event, a summon or the pet.
    GameUnitB2DBodyNode* addEvtOneHero(const std::string& charId, const std::string& checkId, int level,
                                       int hitStatus, const eng::Vec2& point, TileMapNode* subMap,
                                       GameUnitB2DBodyNode* summoner, ST_PET_UNIT_INFO* pet);
    /// The level rule of monsters: the roll from level 10 on, then the arena
    /// level or the difficulty bonus when `arenaAndDifficulty`.
    int getMonsterLevel(int level, bool arenaAndDifficulty) const;
    void loadAllScrollSummonCharacter();
    /// A summon scroll's unit beside the leader at `level` (0 stays 0, below
    /// 0 gives 1, at most 300): the oldest active summon, with the unit that
    /// stands for it, is retired when the band is at its
    /// summon capacity. 1 when the summon joined the band, else 0.
    int runScrollUnitSummon(const std::string& charId, int level);
    /// Brings a pet of the band onto the map beside the leader.
    void runPetUnitSummon(ST_PET_UNIT_INFO* pet, bool effect);
    /// Sends the summoned pet away (the dead-unit pass removes it).
    void removeSummonPetUnit();

    // ---- unit event setters (UnitEventSetters.cpp) ----
    /// Units of the monster list whose char id or check id is `name`.
    int isMapSameMonsterExist(const std::string& name) const;
    /// Units of the monster list with that check id that are not removed.
    int isGetMonsterRemainNumberOneData(const std::string& checkId) const;
    void getChangeHitStatusMonster(const std::string& checkId, int status);
    void eventChangeMonsterAni(const std::string& checkId, const std::string& animation);
    void eventChangeMonsterDirection(const std::string& checkId, const std::string& directionWord);
    /// Removes the first matching monster-list unit, or every one: no kill counted.
    void delMapMonster(const std::string& name, bool all);
    /// Heroes that target the unit forget it.
    void removekHeroTargetByDeadMonster(GameUnitB2DBodyNode* unit);
    /// 1 full hit points, 2 full mana for every living hero-side unit.
    void runRecoverHpMp(int kind);
    /// Rebuilds the skeletons of monster-list units an event costume targets.
    void checkEvtCostumeShowCharAni();

    // ---- what the unit AI asks of the map (MapUnitLookups.cpp) ----
    /// Clears every monster's target that points at a dead hero-side unit.
    void checkDeadHeroAtkTarget(GameUnitB2DBodyNode* hero);
    /// Clears every hero-side target that points at a dead monster.
    void checkDeadMonsterAtkTarget(GameUnitB2DBodyNode* monster);
    /// Ends the buff and debuff bullets a dying unit keeps up.
    void checDelkBuffDeBuffAtkBullet(GameUnitB2DBodyNode* unit);
    /// A dialogue starts: every unit not walking to a target stands (monsters first).
    void runDialogAllCharacterChangeIdleState();
    /// Every monster that can move walks (a forced move) to the named point
    /// of that sub-map, or to where it stands without such a point; an
    /// unknown sub-map moves nobody.
    void allMonsterSettingMoveToPoint(const std::string& subMapName, const std::string& pointName);
    /// The unit on the map with that serial number, or none.
    GameUnitB2DBodyNode* findUnitBySerial(int serial) const;
    /// Where the units of the hero or monster list stand, in list order:
    /// the enemy searches scan these instead of following the list into
    /// every unit. Rebuilt when the list changed or any unit was placed
    /// since, so the positions are always the units' own.
    const std::vector<UNIT_SPOT>& heroSpots() const { return heroSpots_.of(heroList); }
    const std::vector<UNIT_SPOT>& monsterSpots() const { return monsterSpots_.of(monsterList); }
    /// Puts a bullet on the map (a child) and in the bullet list.
    void addAttackBullet(AttackBullet* bullet, int z);
    /// Whether the unit is still on the map (one of its two lists).
    bool checkMonsterExist(const GameUnitB2DBodyNode* unit) const;
    /// The monster with that serial number, or none.
    GameUnitB2DBodyNode* getTamingMonByb2dBodyId(int serial) const;
    /// Forgets a unit everywhere the AI keeps it (targets, the scene's
    /// camera node) before the map takes the unit away.
    void removeMonsterAtkTarget(GameUnitB2DBodyNode* unit);
    void removeHeroAtkTarget(GameUnitB2DBodyNode* unit);
    /// A transforming, hatching or splitting monster's successor (hit
    /// status 1, no summoner).
    void requestSuccessorMonster(const std::string& charId, const std::string& checkId, int level,
                                 const eng::Vec2& point, TileMapNode* subMap);

    // ---- map tick ----
    /// The per-frame step of everything on the map: the twelve stages below,
    /// in this order, each over the whole map. `scene` may be null (then the
    /// stages that need the scene, its leader or its HUD do nothing).
    void frameTickUpdate(MapSceneServices* scene, float dt);
    /// 1. Arrow and letter keys drive the virtual pad.
    virtual void checkVirtualPadBallPos(MapSceneServices* scene);
    /// 2. The pad steers the leader.
    virtual void virtualPadMoveing(MapSceneServices* scene, float dt);
    /// 3. The leader's AI and its follow sample.
    virtual void heroLeaderMoveing(MapSceneServices* scene, float dt);
    /// 4. The other party units.
    virtual void heroLeaderFollowMoveing(float dt);
    /// 5. The units of monsterList.
    virtual void monsterMoveing(float dt);
    /// 6. One physics step and the body-to-node copy.
    virtual void check_b2dbody_posion_info(float dt);
    /// 7. Per-body chores: sub-map, interaction targets, anchors, buffs.
    virtual void check_Etc_posion_info(MapSceneServices* scene, float dt);
    /// 8. Drops (they come with the drop code).
    virtual void check_map_drop_item_info(float dt);
    /// 9. Bullets (they come with the bullet code).
    virtual void checkAttackBullets(float dt);
    /// 10. Bone-following particles.
    virtual void checkSpBonFollowParticlePosAndDelete(float dt);
    /// 11. Dead map units: counted once (kills, quests, summoner counts,
    /// experience), taken off the map when their bullets are gone.
    virtual void removeDeadMonster(float dt);
    /// 12. Dead party units: the first fallen hero of the frame goes off the
    /// map (the leader opens the revive popup); summons and pets are counted
    /// and removed.
    virtual void removeDeadHero();
    /// The interaction targets near the leader (the map objects' code fills it).
    virtual void checkActBtnShowUnitInClickDist(std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>& list);
    /// Sets the state of every bone particle of that skeleton.
    void setSpBonFollowParticleStat(eng::spine::SkeletonAnimation* skeleton, int state);
    /// Appends a bone-following particle (the entry retains both nodes).
    void addBoneParticle(eng::spine::SkeletonAnimation* skeleton, eng::spine::Bone* bone, eng::Node* particle,
                         float seconds);

    // ---- deaths and experience (MapDeaths.cpp) ----
    /// 1 when a bullet of the bullet list belongs to the unit.
    int isAttackBulletListUnit(const GameUnitB2DBodyNode* unit) const;
    /// Monsters that target the unit forget it.
    void removekMonsterTargetByDeadHero(GameUnitB2DBodyNode* unit);
    /// A summoned minion of `charId` died: its summoner's live count drops
    /// and it may summon again.
    void checkDecreaseSummonCount(const std::string& charId, int summonerSerial, GameUnitB2DBodyNode* unit);
    /// The kill experience of a dead unit for the leader and the pet.
    void giveKillExperience(GameUnitB2DBodyNode* dead);
    /// The floating experience number at a map point.
    void showAddExpNum(float amount, const eng::Vec2& point);

    // ---- effects on the map (MapEffects.cpp) ----
    /// The level-up effect over the leader, once at a time; it goes 0.1 s
    /// after its end.
    void showLevelUpEffect();
    void removeLevelUpEffectNode();
    /// The appear effect over a unit that turns into others (split,
    /// transformation, hatching); it goes 0.1 s after its end.
    void addAppearEffect(GameUnitB2DBodyNode* unit);
    /// The particle burst where a hero-side unit fell; it goes when the
    /// system's time is over.
    void addDeadParticle(GameUnitB2DBodyNode* unit);

    // ---- map objects, gates, portals and interaction targets (MapObjects.cpp) ----
    /// Places one object for a map event: a skeleton (from the map-object
    /// skeletons) or else a sprite, or an invisible record with neither;
    /// optional static body and lifetime. Returns the placed record.
    MAP_OBJ_NODE* addEvtOneObject(const std::string& id, const std::string& eventId,
                                  const std::string& spriteFile, const eng::Vec2& anchor,
                                  const eng::Vec2& position, float scale, bool topLayer,
                                  const std::string& skeletonName, const std::string& animationName,
                                  float lifetime, bool bodyFlag, const std::string& kind);
    /// A static box body under the object's node, or at `position` for an
    /// object without one.
    void makeEvtOneObjectB2dBody(MAP_OBJ_NODE* object, const eng::Vec2& position);
    /// Removes the first object with that id, or every one: nodes, body,
    /// timer and record; the action button lets go of it.
    void delMapObject(const std::string& id, bool all);
    /// The end of an event object's lifetime: removes the record the timer
    /// belongs to, then the timer.
    void mapObjRemoveAction(eng::Node* timer);
    int isMapSameObjectExist(const std::string& id, const eng::Vec2& point, bool byPosition);
    /// A light flash at the point for three seconds.
    void addLightAni(const eng::Vec2& point);
    /// Opacity of the sprite, else the skeleton: alpha x 255 within 0..255.
    void changeObjectAlpha(const std::string& id, float alpha);
    void changeObjectRotation(const std::string& id, float degrees);
    /// Sprite only; 1 flips that axis, nothing unflips.
    void changeObjectFlipXY(const std::string& id, int flipX, int flipY);
    /// object_data column 8 of the kind: 1 flips x, 2 y, 3 both.
    void checkOneObjectFlip(const std::string& kind, const std::string& id);
    /// The skeleton back to its setup pose, then `name` looped at once.
    void changeObjectAnimation(const std::string& id, const std::string& name);
    void deleteObjectEvent(const std::string& eventId);
    /// "OFF" locks, any other word opens; "ALL" every puzzle portal and key,
    /// else the first object of that id.
    void setKeyPortalEnable(const std::string& state, const std::string& target);
    /// Disabled objects are tinted brown, enabled ones white.
    void changeMapObjectColor(MAP_OBJ_NODE* object);
    /// Gates: "OFF" closes (0), any other word opens (1); "ALL" every key
    /// gate ("chmon_cm12" to "chmon_cm16") or element gate ("chmon_cm4" to
    /// "chmon_cm11"), else the first monsterList unit of that check id.
    /// Key gates take it as their gate state, element gates as whether they
    /// can be attacked.
    void setKeyGateEnable(const std::string& state, const std::string& target);
    void setElementGateAtkAvailable(const std::string& state, const std::string& target);
    /// Portal labels: every object with an event gets the name of the area
    /// its event leads to (once the event engine answers for the events).
    void showPotalMoveAreaName();
    void checkAddPotalMoveAreaName(MAP_OBJ_NODE* object);
    /// The label of a portal to `targetMapId` (its localised map_data name)
    /// on the object's sprite, else node, else skeleton; once per object,
    /// none for an area without a map_data row.
    void addPotalMoveAreaLabel(MAP_OBJ_NODE* object, const std::string& targetMapId);
    /// The position of the monsterList unit with that check id, else of the
    /// first object of that id with a skeleton or sprite; 1 when found.
    int isGetObjectPoint(const std::string& name, eng::Vec2& out);
    /// The same by event id; `outFlag` tells whether the target is enabled.
    int isGetObjectPointByEvtId(const std::string& eventId, eng::Vec2& out, bool& outFlag);
    /// The first NPC (AI type 12) of monsterList with that character id.
    GameUnitB2DBodyNode* getNpcUnitBodyNode(const std::string& charId);
    GameUnitB2DBodyNode* getNpcUnitBodyNodeByQuestId(const std::string& questId);
    MAP_OBJ_NODE* getNpcObjectNode(const std::string& id);
    MAP_OBJ_NODE* getNpcObjectNodeByQuestId(const std::string& questId);
    /// Removes the quest mark of the quest's giver.
    void delQuestSymbolSprite(const std::string& questId);
    /// The monster a tap ending at `touchEnd` (the map node's parent's
    /// space) selects: the last attackable non-NPC unit whose "touch_box"
    /// holds the point; none when no box does.
    GameUnitB2DBodyNode* checkMonsterTouch(const eng::Vec2& touchEnd);
    /// The pull of an effect's "pull_box" around the centre unit: the
    /// units of monsterList (onMonsters) or heroList inside it with a moving
    /// body and knock-back class 1 are given a pull towards the centre; the
    /// unit AI carries it out.
    void checkRunPullAction(eng::spine::SkeletonAnimation* skeleton, GameUnitB2DBodyNode* centre,
                            bool onMonsters);

    // ---- fields ----
    b2World* world = nullptr;
    float mapTop = 0.0f, mapBottom = 0.0f, mapRight = 0.0f, mapLeft = 0.0f;
    int maxSubMapZ = 0;
    std::string mapId;
    std::string eventFileName;
    std::string musicKey;
    /// Every hero and monster drops its pending move paths (a screen that
    /// stops play opens).
    void checkCharacterAllMovePosDel();

    std::string startPointName;
    int mapLevel = 1;
    int unitCounter = 0;
    float fullMessageTime = 0.0f;
    std::vector<TileMapNode*> subMapList;
    std::list<PREPARED_BODY_INFO> preparedBodyList;
    std::list<KEPT_SHAPE_INFO> keptShapeList;
    std::list<MAP_OBJ_NODE> objectList;
    std::list<MAP_NICK_NAME_SETTING_INFO> nickNameList;
    UnitList heroList;
    UnitList monsterList;
    std::list<AttackBullet*> bulletList;
    std::list<DropItemNode*> dropList;
    std::list<MAP_NICK_POINT_INFO> nickPointList;
    std::list<SPINE_ANI_DATA> skeletonCache;
    std::array<std::string, 11> elementalFeedbackFiles;
    std::list<BONE_PARTICLE_INFO> boneParticleList;
    /// The animation-name table of the area's characters (a child).
    GamePlayUtilNode* utilNode = nullptr;
    eng::Node* debugDrawNode = nullptr;
    eng::Node* levelUpEffectNode = nullptr;
    eng::Node* debugLayer = nullptr;

    /// This map as the map events reach it (bound to the event engine when
    /// the area's script is read).
    EventMapServices* eventServices();

    /// Watches every unit placement the loader asks for; empty by default.
    std::function<void(const MAP_SPAWN_REQUEST&)> spawnObserver;
    /// Watches hits, deaths, experience, levels and pick-ups; empty by default.
    MAP_COMBAT_OBSERVER combatObserver;

  private:
    /// Removes one object: its nodes, timer and body; the action button
    /// lets go of it. Returns the next record.
    std::list<MAP_OBJ_NODE>::iterator eraseMapObject(std::list<MAP_OBJ_NODE>::iterator it);
    /// Step 7's first part: the band on the first sub-map with a
    /// "hero_spawn", then moved to (or placed at) the start point.
    void placeBandAtEntry();
    std::unique_ptr<EventMapServices> eventServices_;
    void clearBodyPointers();
    void syncMovedUnit(GameUnitB2DBodyNode* unit, bool nudge);
    mutable UnitSpots heroSpots_;
    mutable UnitSpots monsterSpots_;
    /// The serial look-up's index: serial to the first unit with it (heroes
    /// before monsters), rebuilt when either list changed since. Serials are
    /// given once, before a unit goes on a list (the creators number units);
    /// a look-up checks the unit's serial and walks the lists when the index
    /// has no unit for it or a stale one, so a serial changed later is still
    /// found. Serials from kMaxIndexedSerial on are only found by the walk.
    static constexpr int kMaxIndexedSerial = 1 << 16;
    mutable std::vector<GameUnitB2DBodyNode*> serialIndex_;
    mutable std::uint64_t serialIndexHeroGen_ = 0;
    mutable std::uint64_t serialIndexMonsterGen_ = 0;
    mutable bool serialIndexBuilt_ = false;
    void rebuildSerialIndex() const;
};

/// 1 for the fifteen arena areas, else 0.
int isArenaMap(const std::string& mapId);

/// The element kind of an elemental feedback word: 0 to 10, -1 otherwise.
int getSkillElementalFeedBackType(const std::string& word);
