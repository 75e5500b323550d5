// Effect watchers and the unit's animation-event relay: end codes and their
// 0.1 s next actions, the screen effects skeleton events ask for (and who may
// ask), the next wave and the level-up effect, the effects of dying units,
// bone particles, pulls, and the effects units play on themselves.
#include <algorithm>
#include <string>
#include <vector>

#include "eng/FileUtils.h"
#include "eng/Particle.h"
#include "eng/Ref.h"
#include "play/GamePlayScene.h"
#include "play/WavePlay.h"
#include "units/AiFixture.h"
#include "units/AttackBullet.h"
#include "units/AttackBulletAniEventNode.h"
#include "units/DamageNumbers.h"
#include "units/UnitEffects.h"

namespace {

using aitest::kFrame;
using Log = std::vector<std::string>;

// Stands in for the wave event handling and writes what it is asked to do into a log that it
// shares with the scene, so that wave steps and screen effects appear in one order. It keeps only
// a reference, so the log must outlive it.
class RecordingWaves : public WaveEventServices {
  public:
    explicit RecordingWaves(Log& log) : log_(log) {}
    bool parseWaveAction(const cJSON*, ST_EVENT_ACTION* action) override {
        // Accepts whatever it is given, so the number after "spawn" depends only on how many
        // entries got as far as this parser.
        action->kind = 1;
        return true;
    }
    void addListRunEvtAction(std::vector<ST_EVENT_ACTION>& actions) override {
        log_.push_back("spawn " + std::to_string(actions.size()));
    }
    void addListOneRunEvtAction(const ST_EVENT_ACTION&) override {}
    void waveClearEventActionCheck() override {}
    void waveStartEventActionCheck() override { log_.push_back("wave start events"); }

  private:
    Log& log_;
};

/// The play scene as skeleton events reach it: every screen effect and wave
/// step in one log.
class RelayScene : public aitest::AiScene {
  public:
    void screenEffect_Shake(const char* t) override { log.push_back(std::string("shake ") + t); }
    void screenEffect_Shake_b() override { log.push_back("shake_b"); }
    void screenEffect_Shake_m() override { log.push_back("shake_m"); }
    void screenEffect_Shake_s() override { log.push_back("shake_s"); }
    void screenEffect_Shake_t() override { log.push_back("shake_t"); }
    void screenEffect_Color(const char* t) override { log.push_back(std::string("colour ") + t); }
    void screenEffect_Color_white_out() override { log.push_back("white out"); }
    void screenEffect_Scale(const char* t) override { log.push_back(std::string("zoom ") + t); }
    void screenEffect_Focusline(const std::string& n) override { log.push_back("focus line " + n); }
    WAVE_PLAY_INFO* getWavePlayInfo() override { return &wave; }
    WaveEventServices& getWaveEventServices() override { return waves; }
    void removeWaveInfoPopUpNode() override { log.push_back("announcement removed"); }
    Log log;
    WAVE_PLAY_INFO wave;
    // Members are built in the order they are declared, so log must stay above this line: waves
    // takes a reference to it.
    RecordingWaves waves{log};
};

// Writes one line per handler call. The show... handlers add the stage number they were given, so
// a log of "showSocketMakeAni 2" proves both the right handler and the right stage.
class RecordingShop : public ShopAniEndServices {
  public:
    void showSocketMakeAni(int s) override { stage("showSocketMakeAni", s); }
    void socketMakeAniEnd() override { log.push_back("socketMakeAniEnd"); }
    void showSocketRuneInsertAni(int s) override { stage("showSocketRuneInsertAni", s); }
    void socketRuneInsertAniEnd() override { log.push_back("socketRuneInsertAniEnd"); }
    void showStatPointResetAni(int s) override { stage("showStatPointResetAni", s); }
    void statPointResetAniEnd() override { log.push_back("statPointResetAniEnd"); }
    void showSkillPointResetAni(int s) override { stage("showSkillPointResetAni", s); }
    void skillPointResetAniEnd() override { log.push_back("skillPointResetAniEnd"); }
    void showUpgradeRuneAni(int s) override { stage("showUpgradeRuneAni", s); }
    void upgradeRuneAniEnd() override { log.push_back("upgradeRuneAniEnd"); }
    void showSocketRuneRemoveAni(int s) override { stage("showSocketRuneRemoveAni", s); }
    void socketRuneRemoveAniEnd() override { log.push_back("socketRuneRemoveAniEnd"); }
    void showRecipeMakeItemAni(int s) override { stage("showRecipeMakeItemAni", s); }
    void recipeMakeItemAniEnd() override { log.push_back("recipeMakeItemAniEnd"); }
    void showPetEggAni(int s) override { stage("showPetEggAni", s); }
    void petEggRemoveAniEnd() override { log.push_back("petEggRemoveAniEnd"); }
    void boxOpenAniEnd() override { log.push_back("boxOpenAniEnd"); }
    void gachaBoxOpenAniEnd() override { log.push_back("gachaBoxOpenAniEnd"); }
    void showPetEggOpenAnimation(int s) override { stage("showPetEggOpenAnimation", s); }
    void shopPetEggOpenAniEnd() override { log.push_back("shopPetEggOpenAniEnd"); }
    Log log;

  private:
    void stage(const char* name, int s) { log.push_back(std::string(name) + " " + std::to_string(s)); }
};

// Fixture whose scene is a RelayScene. Tests drive a watcher or a unit's animEventNode, either by
// calling its callbacks directly or by letting a fixture skeleton play, and then read the
// recorder's log or count the effects on the map.
class Relay : public aitest::AiFixture {
  protected:
    // The base gets the scene it asks for, while recorder keeps the derived type so that tests can
    // reach its log and wave.
    aitest::AiScene* makeScene() override { return recorder = new RelayScene(); }
    void SetUp() override {
        AiFixture::SetUp();
        eng::FileUtils::getInstance()->setDefaultResourceRoot(std::string(GAME_BINARY_DIR) + "/");
        eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
        // A copy of an existing animation record under a second id, for the summoned unit in the
        // test of the end of "dead".
        ST_ANI_INFO spore = map->utilNode->aniInfoList.front();
        spore.charId = "chhero_spore";
        map->utilNode->aniInfoList.push_back(spore);
    }
    /// A unit with a serial number, at the depth of its height.
    GameUnitB2DBodyNode* unit(int type, int side, const eng::Vec2& p, bool withBody = true) {
        GameUnitB2DBodyNode* u = AiFixture::unit(type, side, p, withBody);
        // Serials start at 1 and differ within a test. Bullets name their owner by this number, so
        // two units must not share one.
        u->unitSerial = ++serials;
        u->setLocalZOrder(map->unitZOrder(p.y));
        return u;
    }

    /// The fixture rig, posed.
    eng::spine::SkeletonAnimation* rig(GameUnitB2DBodyNode* u) {
        eng::spine::SkeletonAnimation* sk = AiFixture::rig(u);
        // An update of zero time poses the bones without moving the animation on, so bone
        // positions can be read straight away.
        sk->update(0.0f);
        return sk;
    }

    // A watcher with its map set and nothing else, so each test turns on only the flags it is
    // about.
    AttackBulletAniEventNode* watcher() {
        AttackBulletAniEventNode* w = AttackBulletAniEventNode::create();
        w->map = map;
        map->addChild(w);
        return w;
    }

    /// Children of `parent` holding an effect skeleton or a particle batch.
    static int effectHolders(eng::Node* parent) {
        // Looks exactly two levels down: an effect counts when its holder is a direct child of
        // parent. A skeleton attached to parent itself is not counted.
        int n = 0;
        for (eng::Node* c : parent->getChildren()) {
            for (eng::Node* g : c->getChildren()) {
                if (dynamic_cast<eng::spine::SkeletonAnimation*>(g) ||
                    dynamic_cast<eng::ParticleBatchNode*>(g)) {
                    ++n;
                    // Stops at the first match, so a holder with several effects counts once.
                    break;
                }
            }
        }
        return n;
    }

    RelayScene* recorder = nullptr;  // the fixture's scene
    int serials = 0;
};

}  // namespace

TEST_F(Relay, EndCodesCallTheirShopHandlerATenthOfASecondLater) {
    struct Case {
        int code;
        int loops;  // complete callbacks before the end; the end follows
        Log expected;
    };
    // Second-stage and one-stage codes act on the end alone. Among the first stages, 201 and 301
    // also need only the end, while the looping ones go on after two loops. Code 1 gets three
    // loops and must still call its handler once.
    const Case cases[] = {
        {1, 3, {"showSocketMakeAni 2"}},
        {2, 0, {"socketMakeAniEnd"}},
        {101, 2, {"showSocketRuneInsertAni 2"}},
        {102, 0, {"socketRuneInsertAniEnd"}},
        {201, 0, {"showStatPointResetAni 2"}},
        {202, 0, {"statPointResetAniEnd"}},
        {301, 0, {"showSkillPointResetAni 2"}},
        {302, 0, {"skillPointResetAniEnd"}},
        {401, 2, {"showUpgradeRuneAni 2"}},
        {402, 0, {"upgradeRuneAniEnd"}},
        {601, 2, {"showSocketRuneRemoveAni 2"}},
        {602, 0, {"socketRuneRemoveAniEnd"}},
        {701, 2, {"showRecipeMakeItemAni 2"}},
        {702, 0, {"recipeMakeItemAniEnd"}},
        {1101, 2, {"showPetEggAni 2"}},
        {1102, 0, {"petEggRemoveAniEnd"}},
        {1300, 0, {"boxOpenAniEnd"}},
        {1400, 0, {"gachaBoxOpenAniEnd"}},
        {1501, 2, {"showPetEggOpenAnimation 2"}},
        {1502, 0, {"shopPetEggOpenAniEnd"}},
        {701, 1, {}},  // one loop: no second stage yet, and its end starts nothing
        {0, 2, {}},
        {999, 0, {}},
    };
    for (const Case& c : cases) {
        // A new shop for each case keeps the logs apart. It lives for one turn of the loop only,
        // so the steps below must carry the delayed call through before the turn ends.
        RecordingShop shop;
        AttackBulletAniEventNode* w = watcher();
        w->ownerScreen = &shop;
        w->endCode = c.code;
        for (int loop = 1; loop <= c.loops; ++loop) w->spAnimationCompleteCallBack(loop);
        w->spAnimationEndCallBack();
        EXPECT_TRUE(w->finished);
        // 4 frames are about 0.07 s and the 6 after them bring it to about 0.17 s, so the 0.1 s
        // delay falls between the two checks.
        harness.step(4);
        EXPECT_TRUE(shop.log.empty()) << c.code << ": not before 0.1 s";
        harness.step(6);
        EXPECT_EQ(shop.log, c.expected) << c.code;
    }
    // No map, no next action.
    RecordingShop shop;
    AttackBulletAniEventNode* w = watcher();
    // Everything else is set up as for a working box opening, so the missing map alone accounts
    // for the empty log.
    w->map = nullptr;
    w->ownerScreen = &shop;
    w->endCode = ANI_END_BOX_OPEN;
    w->spAnimationEndCallBack();
    harness.step(10);
    EXPECT_TRUE(shop.log.empty());
}

TEST_F(Relay, AFirstStageThatHasLoopedSetsItsSkeletonBackToStandAtItsEnd) {
    for (int loops : {0, 1}) {
        // No animation is started on this skeleton, so a track found afterwards can only have been
        // set by the watcher.
        auto* sk =
            eng::spine::SkeletonAnimation::createWithFile("spine/effect_loop.json", "spine/unit.atlas");
        ASSERT_NE(sk, nullptr);
        map->addChild(sk);
        AttackBulletAniEventNode* w = watcher();
        w->endCode = ANI_END_SOCKET_RUNE_REMOVE;
        w->secondOwner = sk;
        // With no loop reported the end leaves the skeleton alone; after one loop it starts an
        // animation that plays once.
        if (loops) w->spAnimationCompleteCallBack(loops);
        w->spAnimationEndCallBack();
        const eng::spine::TrackEntry* now = sk->getCurrent(0);
        EXPECT_EQ(now != nullptr, loops == 1);
        if (now) EXPECT_FALSE(now->loop);
    }
}

TEST_F(Relay, ALoopingFirstStageCallsStageTwoOnceAndZoomsOnlyInItsFirstLoop) {
    RecordingShop shop;
    auto* sk = eng::spine::SkeletonAnimation::createWithFile("spine/effect_loop.json", "spine/unit.atlas");
    ASSERT_NE(sk, nullptr);
    map->addChild(sk);
    AttackBulletAniEventNode* w = watcher();
    w->ownerScreen = &shop;
    w->endCode = ANI_END_SOCKET_MAKE;
    w->leaderEffect = true;
    // Bound before the animation starts, so that the watcher also hears the "zoom" at 0.1 s.
    w->bindAnimation(sk);
    sk->setAnimation(0, "stand", true);  // 0.5 s a loop, a "zoom" at 0.1 s of each
    harness.advance(1.05f);
    // Two loops are complete at 1.0 s, but the handler is due 0.1 s after that, so the log is
    // still empty at 1.05 s and filled by 1.15 s.
    EXPECT_EQ(w->loopCount, 2);
    EXPECT_TRUE(shop.log.empty());
    harness.advance(0.1f);
    EXPECT_EQ(shop.log, Log{"showSocketMakeAni 2"});
    harness.advance(2.0f);  // it keeps looping
    EXPECT_EQ(shop.log, Log{"showSocketMakeAni 2"});
    // About six loops have passed, each with its own "zoom" event, and only the one from the first
    // loop reached the scene.
    EXPECT_EQ(recorder->log, Log{"zoom 0.2,1.5,1"});
}

TEST_F(Relay, EffectEventsAskTheSceneForScreenEffectsOnlyWhenTheirWatcherMay) {
    struct Case {
        const char* name;
        const char* text;
        bool leader;
        int loop;
        const char* expected;  // "" nothing
    };
    // shake_scr, fx_color, zoom, zoom_start and white_out are dropped when leaderEffect is false;
    // the fixed shakes and the focus line pass without it. The loop number matters to zoom, which
    // is refused from the second loop on, but not to zoom_start, which passes at loop 2.
    const Case cases[] = {
        {"shake_scr", "8,4,0.05", true, 0, "shake 8,4,0.05"},
        {"shake_scr", "8,4,0.05", false, 0, ""},
        {"shake_b", "", false, 3, "shake_b"},
        {"shake_m", "", false, 0, "shake_m"},
        {"shake_s", "", false, 0, "shake_s"},
        {"shake_t", "", false, 0, "shake_t"},
        {"fx_color", "red,0.5,0.2", true, 0, "colour red,0.5,0.2"},
        {"fx_color", "red,0.5,0.2", false, 0, ""},
        {"zoom", "0.2,1.5,1", true, 0, "zoom 0.2,1.5,1"},
        {"zoom", "0.2,1.5,1", true, 1, ""},
        {"zoom", "0.2,1.5,1", false, 0, ""},
        {"EVENT_FOCUSLINE", "focusline_a", false, 0, "focus line focusline_a"},
        {"white_out", "", true, 0, "white out"},
        {"white_out", "", false, 0, ""},
        {"zoom_start", "0.3", true, 2, "zoom 0.3,1.800000,0"},
        {"zoom_start", "0.3", false, 0, ""},
        {"zoom_end", "", true, 0, "zoom 0,1.200000,1"},
        {"summon", "", true, 0, ""},
    };
    for (const Case& c : cases) {
        recorder->log.clear();
        AttackBulletAniEventNode* w = watcher();
        w->leaderEffect = c.leader;
        w->loopCount = c.loop;
        w->spAnimationEventCallBack(c.name, c.text);
        // An empty expected text stands for an empty log, not for a log with one empty line.
        EXPECT_EQ(recorder->log, *c.expected ? Log{c.expected} : Log{}) << c.name << " leader " << c.leader;
    }
}

TEST_F(Relay, UnitAnimationEventsShakeFlashAndZoomWhoeverPlaysThemButOnlyHeroesWhiteOut) {
    GameUnitB2DBodyNode* hero = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {100, 100});
    GameUnitB2DBodyNode* monster = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    struct Case {
        GameUnitB2DBodyNode* unit;
        const char* name;
        const char* text;
        const char* expected;
    };
    // No leader flag is involved here: a monster's own skeleton may shake, colour and zoom the
    // screen. The two white_out rows differ only in the unit that plays the event.
    const Case cases[] = {
        {monster, "shake_scr", "8,4,0.05", "shake 8,4,0.05"},
        {monster, "fx_color", "red,0.5,0.2", "colour red,0.5,0.2"},
        {monster, "zoom", "0.2,1.5,1", "zoom 0.2,1.5,1"},
        {monster, "zoom_start", "0.3", "zoom 0.3,1.800000,0"},
        {monster, "zoom_end", "", "zoom 0,1.200000,1"},
        {monster, "EVENT_FOCUSLINE", "fl", "focus line fl"},
        {monster, "white_out", "", ""},
        {hero, "white_out", "", "white out"},
        {hero, "shake_t", "", "shake_t"},
    };
    for (const Case& c : cases) {
        recorder->log.clear();
        c.unit->animEventNode->spAnimationEventCallBack(c.unit, nullptr, c.name, c.text);
        EXPECT_EQ(recorder->log, *c.expected ? Log{c.expected} : Log{}) << c.name;
    }
    // From a real skeleton: the swing's shake; an invisible facing says nothing.
    recorder->log.clear();
    eng::spine::SkeletonAnimation* sk = rig(monster);
    sk->setAnimation(0, "attack_slash_0", false);
    harness.advance(0.5f);
    EXPECT_EQ(recorder->log, Log{"shake_s"});
    recorder->log.clear();
    // The same animation as before, so the silence comes from the hidden skeleton and not from a
    // missing event.
    sk->setVisible(false);
    sk->setAnimation(0, "attack_slash_0", false);
    harness.advance(0.5f);
    EXPECT_TRUE(recorder->log.empty());

    // The unbeatable switch and its aura.
    hero->animEventNode->spAnimationEventCallBack(hero, nullptr, "change_status", "unbeat_on");
    EXPECT_EQ(hero->unbeatable, 1);
    EXPECT_NE(hero->unbeatAura, nullptr);
    hero->animEventNode->spAnimationEventCallBack(hero, nullptr, "change_status", "unbeat_off");
    EXPECT_EQ(hero->unbeatable, 0);
    EXPECT_EQ(hero->unbeatAura, nullptr);
}

TEST_F(Relay, TheEndOfDeadShowsTheAppearEffectOrTheDeadParticleAndRemovesTheUnit) {
    struct Case {
        int type, side, aiType;
        const char* charId;
        int holders;
        unsigned char killCount;
    };
    // Only the splitting monster and the hero leave an effect holder. killCount is the flag the
    // unit ends with: 0 for the splitting monster and the jar, so that their deaths add no kill,
    // and 1 for the others.
    const Case cases[] = {
        {UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, AI_TYPE_SPLIT, "chmon_x", 1, 0},
        {UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, 0, "chmon_x", 0, 1},
        {UNIT_TYPE_JAR, UNIT_SIDE_MONSTER, 0, "chmon_x", 0, 0},
        {UNIT_TYPE_HERO, UNIT_SIDE_HERO, 0, "chhero_x", 1, 1},
        {UNIT_TYPE_SUMMON, UNIT_SIDE_HERO, 0, "chhero_spore", 0, 1},
    };
    for (const Case& c : cases) {
        GameUnitB2DBodyNode* u = unit(c.type, c.side, {400, 400});
        u->aiType = c.aiType;
        u->charId = c.charId;
        // Written straight to the field, so the end callback finds a unit that is already dying.
        u->aiNode->aiState = AI_STATE_DEAD;
        // The check uses the difference, so holders that were already on the map do not disturb
        // it.
        const int before = effectHolders(map);
        u->animEventNode->spAnimationEndCallBack(u, nullptr);
        EXPECT_EQ(effectHolders(map) - before, c.holders) << c.charId << " " << c.type;
        EXPECT_EQ(u->aiNode->aiState, AI_STATE_REMOVED);
        EXPECT_EQ(u->killCountFlag, c.killCount);
        harness.advance(1.2f);  // the appear effect (0.5 s) and the particle (1 s) are gone
        EXPECT_EQ(effectHolders(map), before) << c.charId;
    }
}

TEST_F(Relay, AnAppearEffectGoesATenthOfASecondAfterItsEnd) {
    GameUnitB2DBodyNode* u = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {400, 400});
    map->addAppearEffect(u);
    ASSERT_EQ(effectHolders(map), 1);
    // The end comes just after 0.5 s and the removal 0.1 s later, at about 0.62 s. The two checks,
    // at 0.55 s and 0.65 s, lie on either side of that.
    harness.advance(0.55f);  // "stand" is 0.5 s; its end comes one update after
    EXPECT_EQ(effectHolders(map), 1);
    harness.advance(0.1f);
    EXPECT_EQ(effectHolders(map), 0);
}

TEST_F(Relay, TheAnnouncementsEndStartsTheNextWave) {
    WAVE_PLAY_INFO& wave = recorder->wave;
    wave.waveCount = 3;
    // The start moves currentWave from 0 to 1 and takes its entries from that index, so the data
    // goes into waves[1].
    wave.currentWave = 0;
    wave.waves.resize(3);
    // The third entry does not parse as JSON and is left out without stopping the others, which
    // gives "spawn 2".
    wave.waves[1].entries = {"{\"a\":1}", "{\"b\":2}", "not json"};
    AttackBulletAniEventNode* w = watcher();
    w->waveStart = true;
    w->spAnimationEndCallBack();
    harness.step(4);
    EXPECT_TRUE(recorder->log.empty());
    harness.step(6);
    // The order counts here: the spawns are queued first, then the start events run, and the
    // announcement goes last.
    EXPECT_EQ(recorder->log, (Log{"spawn 2", "wave start events", "announcement removed"}));
    EXPECT_EQ(wave.currentWave, 1);
    EXPECT_EQ(wave.running, 1);
    EXPECT_FLOAT_EQ(wave.timer, 5.0f);
}

TEST_F(Relay, TheLevelUpEffectIsOneAtATimeAndGoesAfterItsEnd) {
    GameUnitB2DBodyNode* leader = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {500, 300});
    scene->leader = leader;
    map->showLevelUpEffect();
    eng::Node* effect = map->levelUpEffectNode;
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getLocalZOrder(), leader->getLocalZOrder() + 10);
    EXPECT_EQ(effect->getPosition(), leader->getPosition());
    // A second call while the effect is playing keeps the first node and adds no other holder.
    map->showLevelUpEffect();
    EXPECT_EQ(map->levelUpEffectNode, effect);
    EXPECT_EQ(effectHolders(map), 1);
    harness.advance(1.0f);  // "stand" is 1 s; its end comes one update after
    EXPECT_EQ(map->levelUpEffectNode, effect);
    harness.advance(0.15f);
    EXPECT_EQ(map->levelUpEffectNode, nullptr);
    const auto& children = map->getChildren();
    // The node may be destroyed by now, so the search compares its address and never looks inside
    // it.
    EXPECT_EQ(std::find(children.begin(), children.end(), effect), children.end());
}

TEST_F(Relay, BoneParticlesNeedABoneAKnownSystemAndFollowTheBoneOfAUnit) {
    GameUnitB2DBodyNode* u = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 200});
    eng::spine::SkeletonAnimation* sk = rig(u);
    // Four texts that must add nothing: no particle system, an unknown bone, an unknown system,
    // and an empty text.
    for (const char* text : {"pos_bone", "no_bone,purpledot", "pos_bone,unknown_system", ""})
        addSkillSlotParticle(map, sk, text, 0);
    EXPECT_TRUE(map->boneParticleList.empty());

    addSkillSlotParticle(map, sk, "pos_bone,purpledot,ignored", 1);
    ASSERT_EQ(map->boneParticleList.size(), 1u);
    // A reference into the list. It may be used only until the loop below lets the particle run
    // out and its entry is removed.
    const BONE_PARTICLE_INFO& entry = map->boneParticleList.front();
    EXPECT_EQ(entry.particle->getParent(), map);
    EXPECT_EQ(entry.particle->getLocalZOrder(), u->getLocalZOrder() + 100);
    EXPECT_EQ(entry.particle->getPosition(), eng::Vec2(310, 220));  // the unit plus its "pos_bone"
    // Moving the unit does not move the particle by itself, since its parent is the map. The next
    // check adds the same (10, 20) bone offset to the new position.
    u->setPosition({350, 200});
    map->checkSpBonFollowParticlePosAndDelete(kFrame);
    EXPECT_EQ(entry.particle->getPosition(), eng::Vec2(360, 220));
    for (int i = 0; i < 40; ++i) map->checkSpBonFollowParticlePosAndDelete(kFrame);  // 0.6 s
    EXPECT_TRUE(map->boneParticleList.empty());

    // The same through the unit's "particle" event.
    u->animEventNode->spAnimationEventCallBack(u, sk, "particle", "pos_bone,explode");
    EXPECT_EQ(map->boneParticleList.size(), 1u);
    // The text shows that a failed lookup leaves the caller's string as it was, while a successful
    // one overwrites it.
    std::string texture = "kept";
    EXPECT_FALSE(getParticleImageName("unknown_system", texture));
    EXPECT_EQ(texture, "kept");
    EXPECT_TRUE(getParticleImageName("tame_start", texture));
    EXPECT_EQ(texture, "stars.png");
}

TEST_F(Relay, APullEventGivesMovableUnitsInsideTheBoxAPullTowardsTheCentre) {
    GameUnitB2DBodyNode* caster = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {500, 500});
    // Lies 100 to the right of the caster, so the pull is 100 long and points left, at 180
    // degrees.
    GameUnitB2DBodyNode* inside = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {600, 500});
    GameUnitB2DBodyNode* outside = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {700, 500});
    // The next three units stand closer to the centre than the one that is pulled, so it is not
    // distance that spares them: one has no body, one has knockBackClass 0, and one is on the
    // caster's side.
    GameUnitB2DBodyNode* bodiless = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {500, 420}, false);
    GameUnitB2DBodyNode* heavy = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {500, 580});
    heavy->knockBackClass = 0;
    GameUnitB2DBodyNode* ally = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {520, 500});
    ONE_SHOT_EFFECT fx = makeOneShotEffect(map, "pull_vortex.json");
    ASSERT_NE(fx.animation, nullptr);
    // The watcher needs its unit and leader flag before the effect plays, because the pull event
    // reads them when it fires.
    fx.watcher->setUnit(caster);
    fx.watcher->leaderEffect = true;  // the leader's pull takes monsters
    map->addChild(oneShotEffectHolder(fx, caster->getPosition()));
    harness.advance(0.3f);
    EXPECT_FLOAT_EQ(inside->pullDistance, 100.0f);
    EXPECT_FLOAT_EQ(inside->pullAngle, 180.0f);
    for (GameUnitB2DBodyNode* u : {outside, bodiless, heavy, ally}) EXPECT_EQ(u->pullDistance, 0.0f);
}

TEST_F(Relay, BulletPartsHitOnAttackEventsOnlyForAreaPatternsAndNeverForCastingEffects) {
    GameUnitB2DBodyNode* owner = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {0, 0}, false);
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    rig(m);
    struct Case {
        int pattern, ownerKind, hits;
    };
    // Bomb and trap hit once, bullet and sword effect not at all. The last case is the bomb again
    // with ownerKind 1, which shows that this alone blocks the hit.
    for (const Case c :
         {Case{SKILL_PATTERN_BOMB, 0, 1}, Case{SKILL_PATTERN_TRAP, 0, 1}, Case{SKILL_PATTERN_BULLET, 0, 0},
          Case{SKILL_PATTERN_SWORD_EFFECT, 0, 0}, Case{SKILL_PATTERN_BOMB, 1, 0}}) {
        AttackBullet* b = AttackBullet::create();
        b->skill = aitest::skill("sk_area", -1, 1, c.pattern);
        b->skill.effects = {{"skill_area.json", 1, 0}};
        b->side = UNIT_SIDE_HERO;
        // The bullet stores only the serial. makeBulletAnimation finds the unit through it and
        // hands it to the watcher, so it must be set before that call.
        b->ownerSerial = owner->unitSerial;
        b->setPosition({300, 140});
        map->addAttackBullet(b, 0);
        b->makeBulletAnimation(-9999);
        ASSERT_EQ(b->parts.size(), 1u);
        AttackBulletAniEventNode* w = b->parts.front().watcher;
        EXPECT_EQ(w->map, map);
        EXPECT_EQ(w->getUnit(), owner);
        EXPECT_TRUE(w->leaderEffect);
        // Set after makeBulletAnimation, so the value of the case is the one in force when the
        // event arrives.
        w->ownerKind = c.ownerKind;
        // Poses the new part, so that its boxes are in place before the attack event is sent by
        // hand.
        b->parts.front().animation->update(0.0f);
        w->spAnimationEventCallBack("attack", "attack");
        EXPECT_EQ(b->hitTotal, c.hits) << c.pattern << " kind " << c.ownerKind;
    }
}

TEST_F(Relay, HitEffectsPlayOnMonsterSideUnitsAndTurnASplashBoxIntoASplashBullet) {
    GameUnitB2DBodyNode* hero = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {100, 100});
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    eng::RefPtr<AttackBullet> kept(AttackBullet::create());  // outlives the frames below
    AttackBullet* b = kept.get();
    b->skill.hitEffect = "hit_normal.json";
    b->skill.hitEffect2 = "hit_splash.json";
    // A unit on the hero side shows no hit effect, even with a valid file name.
    hero->makeHitEffectAnimation(HIT_POINT{100, 120, 0}, b);
    EXPECT_EQ(effectHolders(hero), 0);

    // Jitter: x minus 7, y plus 3 (sign roll above 49 subtracts, then the size).
    {
        // The four values are used in order: sign and size for x, then sign and size for y. The
        // block ends the script right after the one call it is meant for.
        plat::ScopedRandomDevice scope(std::make_shared<plat::SequenceRandomDevice>(
            std::vector<std::uint32_t>{aitest::seedFor(70, 100), aitest::seedFor(7, 20),
                                       aitest::seedFor(10, 100), aitest::seedFor(3, 20)}));
        m->makeHitEffectAnimation(HIT_POINT{310, 130, 0}, b);
    }
    ASSERT_EQ(effectHolders(m), 1);
    eng::Node* holder = m->getChildren().back();
    eng::Node* effect = holder->getChildren().front();
    // The hit point (310, 130) is (10, 30) from the unit at (300, 100); with the jitter the effect
    // sits at (3, 33).
    EXPECT_EQ(effect->getPosition(), eng::Vec2(10 - 7, 30 + 3));
    harness.advance(0.5f);  // the effect's holder goes after its end
    EXPECT_EQ(effectHolders(m), 0);

    // An effect with a splash box becomes the skill node's splash bullet,
    // which carries the effect and its watcher.
    b->map = map;
    b->setPosition({300, 100});
    b->skill.hitEffect = "hit_splash.json";
    m->makeHitEffectAnimation(HIT_POINT{300, 100, 0}, b);
    EXPECT_EQ(effectHolders(m), 0);
    ASSERT_EQ(map->bulletList.size(), 1u);
    AttackBullet* splash = map->bulletList.front();
    EXPECT_EQ(splash->splash, 1);
    ASSERT_EQ(splash->hitEntries.size(), 1u);
    EXPECT_EQ(splash->hitEntries.front().effect->getParent(), splash);
    EXPECT_EQ(splash->hitEntries.front().watcher->bullet, splash);
    // A splash bullet asks for the second effect, which plays and never splashes again.
    b->splash = 1;
    m->makeHitEffectAnimation(HIT_POINT{300, 100, 0}, b);
    EXPECT_EQ(map->bulletList.size(), 1u);
    EXPECT_EQ(effectHolders(m), 1);
}

TEST_F(Relay, ImpactsAndSwordEffectsSitAtTheirBonesInFrontOrBehind) {
    GameUnitB2DBodyNode* u = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {300, 300});
    eng::spine::SkeletonAnimation* sk = rig(u);
    // Turning the skeleton flips the x of everything placed on it: "pos_bone" at (10, 20) becomes
    // (-10, 20), and the effect's own scale is flipped with it.
    sk->setScaleX(-1.0f);  // facing the other way
    auto last = [u] { return u->getChildren().back(); };
    u->addImpactDownUpEffect("impact_ground", true, {}, 0);
    EXPECT_EQ(last()->getLocalZOrder(), 1);
    EXPECT_EQ(last()->getPosition(), eng::Vec2(-10, 20));  // the mirrored "pos_bone"
    EXPECT_EQ(last()->getChildren().front()->getScaleX(), -1.0f);
    // With 1 as the last argument the place comes from the given offset alone, not from the bone.
    // The offset is mirrored too, so (5, 6) becomes (-5, 6).
    u->addImpactDownUpEffect("impact_ground", false, {5, 6}, 1);
    EXPECT_EQ(last()->getLocalZOrder(), -1);
    EXPECT_EQ(last()->getPosition(), eng::Vec2(-5, 6));
    harness.step(1);
    EXPECT_EQ(recorder->log, (Log{"shake_s", "shake_s"}));  // the impacts' own event

    u->animEventNode->spAnimationEventCallBack(u, sk, "sword_effect", "sword_slash");
    // No frame has passed since the event, so the bone still has the pose the effect was placed
    // by.
    const eng::spine::Bone* tip = sk->findBone("sword_skill_point");
    EXPECT_EQ(last()->getPosition(), eng::Vec2(-tip->worldX, tip->worldY));
    harness.advance(0.6f);
    EXPECT_EQ(effectHolders(u), 0);  // all three went after their ends
}
