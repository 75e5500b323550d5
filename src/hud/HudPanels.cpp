// The upper part of the HUD: the leader's portrait, level, gauges and buff
// row, the summon portraits and slot lamps, the pet portrait, the panel of
// the monster just hit, the gold and pick-up notices and the target panel.

#include <algorithm>
#include <cstdio>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroBandInfo.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/ProgressTimer.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/UI.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudSprite.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBulletAniEventNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"
#include "units/UnitEffects.h"

namespace {

constexpr int kSummonBonus = 11;  // the twelfth mastery bonus: extra summons
constexpr int kGoldBonus = 13;    // the fourteenth mastery bonus: gold gain
constexpr float kPetReviveSeconds = 1800.f;

bool isLeader(const GameUnitB2DBodyNode* unit) {
    return unit && unit->unitType == UNIT_TYPE_LEADER;
}

// `fmt` must take exactly one int; a text longer than 31 characters is cut.
std::string format(const char* fmt, int value) {
    char text[32];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

// Tries a plain text first and a bitmap-font text second, so callers need not know which kind the
// layout uses. A path that leads to neither is ignored.
void setLabel(eng::Node* parent, const char* path, const std::string& text) {
    if (auto* t = eng::findPath<eng::ui::Text>(parent, path))
        t->setString(text);
    else if (auto* b = eng::findPath<eng::ui::TextBMFont>(parent, path))
        b->setString(text);
}

// Fade to 255 in 0.3 s, wait 0.5 s, fade to 100 in 0.5 s, wait 0.1 s, for ever.
void startWarningBlink(eng::Node* box) {
    // Earlier actions are stopped so blinks do not pile up. The box's visibility doubles as the
    // sign that it is blinking, and callers test it before starting or stopping.
    box->stopAllActions();
    box->setVisible(true);
    box->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(0.3f, 255), eng::DelayTime::create(0.5f),
                              eng::FadeTo::create(0.5f, 100), eng::DelayTime::create(0.1f))));
}

// Gives null for an id outside the table; `drawSummonIcons` then makes no icon for that unit.
const char* summonPortrait(const std::string& unitId) {
    static constexpr std::pair<const char*, const char*> kPortraits[] = {
        {"chhero_slime", "res/illust/head_slime.png"},
        {"chhero_skelw", "res/illust/head_skw.png"},
        {"chhero_skela", "res/illust/head_ska.png"},
        {"chhero_cncrawle", "res/illust/head_gcrawler.png"},
        {"chhero_slavae", "res/illust/head_glarva.png"},
        {"chhero_slime_l", "res/illust/head_gslime.png"},
        {"chhero_goleme", "res/illust/head_golem.png"},
        {"chhero_skelw_b", "res/illust/head_skking.png"},
        {"chhero_slime_y", "res/illust/head_slime_y.png"},
        {"chhero_slime_w", "res/illust/head_slime_w.png"},
    };
    // The whole id has to match, so "chhero_slime_l" does not pick up the entry for
    // "chhero_slime".
    for (const auto& [id, file] : kPortraits)
        if (unitId == id) return file;
    return nullptr;
}

// In group 0 the grade picks the colour: grade 2 gives (182, 63, 237). A grade outside 0 to 4
// falls through to white, and the rune group has one colour whatever the grade.
eng::Color3B pickUpColour(int group, int grade) {
    constexpr int kGroupRune = 4;
    if (group == 0) {
        static constexpr eng::Color3B kGrades[] = {
            {217, 217, 217}, {0, 185, 253}, {182, 63, 237}, {0, 176, 25}, {214, 151, 48}};
        if (grade >= 0 && grade < 5) return kGrades[grade];
    }
    if (group == kGroupRune) return eng::Color3B(239, 166, 47);
    return eng::Color3B(255, 255, 255);
}

}  // namespace

// Refreshes the leader's parts in one go. The parts defined here test for the leader again because
// they are also callable one at a time; units of other types are ignored.
void GamePlayHUDLayer::setHUDLeaderInfo(GameUnitB2DBodyNode* unit) {
    if (!isLeader(unit)) return;
    setHUDLeaderUnitIcon(unit);
    setHUDLeaderLevel(unit);
    for (int which = 0; which < 3; ++which) setHUDLeaderGaugeBar(unit, which);
    setHUDLeaderBuffDeBuff(unit);
    setHUDLeaderSkillButton(unit);
    setHUDLeaderPotionButton(unit);
}

void GamePlayHUDLayer::setHUDLeaderUnitIcon(GameUnitB2DBodyNode* unit) {
    if (!isLeader(unit) || !unit->heroInfo || !partyPanel_) return;
    const std::string& head = unit->heroInfo->headImage;
    // An empty name or "-1" leaves the portrait already shown in place.
    if (head.empty() || head == "-1") return;
    if (auto* image = eng::findPath<eng::ui::ImageView>(partyPanel_, "box_yellow/illust_hero_small"))
        image->loadTexture("res/illust/" + head);
}

void GamePlayHUDLayer::setHUDLeaderLevel(GameUnitB2DBodyNode* unit) {
    if (!isLeader(unit)) return;
    // Counted before the panel is tested, so the request is recorded even when there is no panel
    // to draw on.
    ++requests_.leaderLevel;
    if (!partyPanel_) return;
    setLabel(partyPanel_, "level_panel/number_level", format("%d", unit->unitLevel));
}

// A maximum of 0 or less shows an empty gauge.
void GamePlayHUDLayer::setHUDLeaderGaugeBar(GameUnitB2DBodyNode* unit, int which) {
    // `which` is 0 for health, 1 for mana and 2 for experience, the order of the rows in `values`.
    if (!isLeader(unit) || which < 0 || which > 2) return;
    ++requests_.leaderGauge[which];
    if (!gauges_[which]) return;
    const float values[3][2] = {
        {unit->unitHp, unit->maxHp}, {unit->unitMp, unit->maxMp}, {unit->unitExp, unit->maxExp}};
    // Health 30 of 400 gives 0.075: the gauge shows 7.5 percent, and being below 0.1 it also
    // starts the warning.
    const float r = values[which][1] > 0.f ? values[which][0] / values[which][1] : 0.f;
    gauges_[which]->setPercent(r * 100.f);
    if (which != 0 || !lowHpBox_) return;
    // The visibility tests make the warning start and stop once per crossing of 0.1; without them
    // each update at low health would restart the fade from its beginning.
    if (r < 0.1f && !lowHpBox_->isVisible()) {
        startWarningBlink(lowHpBox_);
    } else if (r >= 0.1f && lowHpBox_->isVisible()) {
        lowHpBox_->stopAllActions();
        lowHpBox_->setVisible(false);
    }
}

// The new icon starts on the place of "buff_0"; `setHUDLeaderBuffDeBuff` moves it to its own. The
// returned node must be stored as the `hudIcon` of a buff or debuff entry before that method runs,
// or it is taken for a leftover and removed.
eng::Node* GamePlayHUDLayer::addLeaderBuffDeBuff(const std::string& image) {
    if (!buffPanel_) return nullptr;
    eng::Node* first = buffPanel_->getChildByName("buff_0");
    for (int i = 0; i < 4; ++i)
        if (eng::Node* b = buffPanel_->getChildByName(format("buff_%d", i))) b->setVisible(false);
    eng::ui::ImageView* icon = eng::ui::ImageView::create();
    if (first) {
        icon->setAnchorPoint(first->getAnchorPoint());
        icon->setPosition(first->getPosition());
        icon->setContentSize(first->getContentSize());
        icon->setScaleX(first->getScaleX());
        icon->setScaleY(first->getScaleY());
    }
    icon->loadTexture(image);
    buffPanel_->addChild(icon);
    return icon;
}

// Buffs then debuffs with one running index; an entry without an icon is
// skipped but still counted. An icon in the row that no entry holds any
// more (its buff ran out) is removed.
void GamePlayHUDLayer::setHUDLeaderBuffDeBuff(GameUnitB2DBodyNode* unit) {
    if (!isLeader(unit) || !buffPanel_) return;
    eng::Node* first = buffPanel_->getChildByName("buff_0");
    eng::Node* second = buffPanel_->getChildByName("buff_1");
    std::vector<eng::Node*> templates;
    for (int i = 0; i < 4; ++i)
        if (eng::Node* b = buffPanel_->getChildByName(format("buff_%d", i))) {
            b->setVisible(false);
            // The template nodes are children of the same panel, so they are listed here to be
            // spared by the clean-up at the end.
            templates.push_back(b);
        }
    if (!first) return;
    const float w = first->getContentSize().width * first->getScaleX();
    const eng::Vec2 p0 = first->getPosition();
    const float d = second ? second->getPositionX() - first->getPositionX() : 0.f;
    std::vector<eng::Node*> held;
    int n = 0;
    // Without a skill node `held` stays empty, and the clean-up then removes every icon that is
    // not a template.
    if (GameSkillNode* skills = unit->skillNode) {
        for (auto* list : {&skills->buffList, &skills->debuffList}) {
            for (BUFF_DEBUFF_INFO& entry : *list) {
                if (entry.hudIcon) {
                    entry.hudIcon->setPosition(eng::Vec2(p0.x + n * (d + w), p0.y));
                    held.push_back(entry.hudIcon);
                }
                ++n;
            }
        }
    }
    // Leftovers are collected first and removed afterwards, because removing a child changes the
    // list that the loop walks.
    std::vector<eng::Node*> stale;
    for (eng::Node* child : buffPanel_->getChildren()) {
        if (std::find(templates.begin(), templates.end(), child) != templates.end()) continue;
        if (std::find(held.begin(), held.end(), child) == held.end()) stale.push_back(child);
    }
    for (eng::Node* child : stale) child->removeFromParent();
}

void GamePlayHUDLayer::showAttackedMonsterInfo(GameUnitB2DBodyNode* unit) {
    // While the panel's time is running, further hits change nothing on it, whichever unit they
    // land on.
    if (!unit || !monsterPanel_ || monsterPanelTime_ > 0.f) return;
    // A unit without an AI node is treated as idle and can be shown.
    const int state = unit->aiNode ? unit->aiNode->aiState : AI_STATE_IDLE;
    if (state == AI_STATE_DEAD || state == AI_STATE_REMOVED || state == AI_STATE_HERO_REMOVED) return;
    switch (unit->unitType) {
        case UNIT_TYPE_LEADER:
        case UNIT_TYPE_PET:
        case UNIT_TYPE_SPECIAL_PET:
        case UNIT_TYPE_JAR:
        case UNIT_TYPE_JAR_CHILD:
            return;
        default:
            break;
    }
    setLabel(monsterPanel_, "name", getLocalString(unit->nameKey));
    if (auto* icon = monsterPanel_->getChildByName<eng::ui::ImageView>("icon_attribute")) {
        icon->setVisible(false);
        // The order of the table is the priority: the first attribute above 0 gives the icon. A
        // unit with both `ATTR_ATTACK_NORMAL + 2` and `ATTR_ATTACK_NORMAL + 3` gets
        // firedamage.png; a unit with none of them keeps the icon hidden.
        static constexpr std::pair<int, const char*> kElements[] = {
            {ATTR_ATTACK_NORMAL, "resistnormal.png"},   {ATTR_ATTACK_NORMAL + 1, "waterdamage.png"},
            {ATTR_ATTACK_NORMAL + 2, "firedamage.png"}, {ATTR_ATTACK_NORMAL + 3, "earthdamage.png"},
            {ATTR_ATTACK_NORMAL + 4, "winddamage.png"}, {ATTR_ATTACK_POISON, "winddamage.png"},
        };
        for (const auto& [attr, file] : kElements) {
            if (unit->unitAttr[attr] <= 0.f) continue;
            icon->loadTexture(std::string("res/icon/attributeicon/") + file);
            icon->setVisible(true);
            break;
        }
    }
    setLabel(monsterPanel_, "species", getLocalString(unit->speciesKey));
    setLabel(monsterPanel_, "number_level", format("%d", unit->unitLevel));
    const float percent = unit->maxHp > 0.f ? unit->unitHp / unit->maxHp * 100.f : 0.f;
    if (auto* gauge = monsterPanel_->getChildByName<eng::ui::LoadingBar>("gauge_hp"))
        gauge->setPercent(percent);
    // A unit whose health has reached 0 closes the panel instead of opening it. Otherwise the 2
    // seconds set here are counted down by `checkAttackedMonsterInfo`.
    if (percent > 0.f) {
        monsterPanel_->setVisible(true);
        monsterPanelTime_ = 2.0f;
    } else {
        monsterPanel_->setVisible(false);
        monsterPanelTime_ = 0.f;
    }
}

void GamePlayHUDLayer::checkAttackedMonsterInfo(float dt) {
    if (monsterPanelTime_ <= 0.f) return;
    monsterPanelTime_ -= dt;
    // A frame longer than the time left simply ends the display; the time is put back to exactly 0
    // so the next hit can open the panel again.
    if (monsterPanelTime_ <= 0.f) {
        monsterPanelTime_ = 0.f;
        if (monsterPanel_) monsterPanel_->setVisible(false);
    }
}

// The focus-line effect plays "animation" once at the screen centre, from
// the map's skeleton cache; the holder stays until the next one or its
// removal.
void GamePlayHUDLayer::showFocuslineEffectNode(const std::string& name) {
    // The previous holder goes first, so at most one focus line exists at a time.
    removeFocuslineEffectNode();
    focusLine_ = eng::Node::create();
    addChild(focusLine_, -1);
    GamePlayScene* scene = playScene();
    ONE_SHOT_EFFECT fx =
        makeOneShotEffect(scene ? scene->getMapNode() : nullptr, name + ".json", "animation");
    // Without an animation the empty holder stays in place; the next call or
    // `removeFocuslineEffectNode` takes it away.
    if (!fx.animation) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    fx.animation->setPosition(eng::Vec2(win.width * 0.5f, win.height * 0.5f));
    focusLine_->addChild(fx.animation);
    focusLine_->addChild(fx.watcher);
}

void GamePlayHUDLayer::removeFocuslineEffectNode() {
    if (focusLine_) focusLine_->removeFromParent();
    // Set to null after the removal so that a second call does not use a node that may be gone.
    focusLine_ = nullptr;
}

void GamePlayHUDLayer::checkScreenEffAniNode() {}

void GamePlayHUDLayer::showHudSummonUnitIcon() {
    // Counts requests made through this method; `setPlayHUDHeroInfo` calls `drawSummonIcons`
    // directly and does not add to it.
    ++requests_.summonIcons;
    drawSummonIcons();
}

void GamePlayHUDLayer::drawSummonIcons() {
    eng::Node* spawn = partyPanel_ ? partyPanel_->getChildByName("spawn_panel") : nullptr;
    if (!spawn) return;
    HeroBandInfo* band = HeroBandInfo::getInstance();
    if (!summonIcons_) {
        summonIcons_ = eng::Node::create();
        spawn->addChild(summonIcons_);
        // The icon pointers live in the band's records and outlast the container. With a new
        // container they would still refer to the old container's children, so they are cleared
        // and the loop below makes new icons.
        for (ST_SUMMON_UNIT_INFO& s : band->summons) s.hudIcon = nullptr;
    }
    eng::Node* s0 = spawn->getChildByName("s_0");
    eng::Node* s1 = spawn->getChildByName("s_1");
    const eng::Vec2 p0 = s0 ? s0->getPosition() : eng::Vec2();
    // The vertical gap between the two template slots sets the spacing: with "s_0" at y 200 and
    // "s_1" at y 160 the step is -40 and the third summon sits at 120. If either is missing the
    // step is 0.
    const float step = s0 && s1 ? s1->getPositionY() - s0->getPositionY() : 0.f;
    int n = 0;
    for (ST_SUMMON_UNIT_INFO& s : band->summons) {
        // An icon that already exists is kept and merely moved, so repeated calls do not add
        // copies.
        if (!s.hudIcon) {
            if (const char* file = summonPortrait(s.heroId)) {
                eng::Sprite* icon = hudSprite(file);
                if (s0) {
                    icon->setAnchorPoint(s0->getAnchorPoint());
                    icon->setScale(s0->getScale());
                }
                summonIcons_->addChild(icon);
                s.hudIcon = icon;
            }
        }
        if (s.hudIcon) s.hudIcon->setPosition(eng::Vec2(p0.x, p0.y + n * step));
        // Units without a portrait advance the index too, which leaves their place in the column
        // empty.
        ++n;
    }
    showSummonUnitSlotNumInfo();
}

void GamePlayHUDLayer::showSummonUnitSlotNumInfo() {
    eng::Node* lamps = partyPanel_ ? eng::findPath(partyPanel_, "spawn_panel/num_panel") : nullptr;
    if (!lamps) return;
    HeroBandInfo* band = HeroBandInfo::getInstance();
    const int count = static_cast<int>(band->summons.size());
    lamps->setVisible(count > 0);
    GamePlayScene* scene = playScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    // One slot is there from the start and the mastery bonus adds to it, its fraction cut off.
    // With a bonus of 2 and two summons, three lamps show: two green and one black. Without a
    // leader the capacity is 0 and the lamps stay hidden.
    const int capacity =
        leader && leader->heroInfo ? 1 + static_cast<int>(leader->heroInfo->masteryBonus[kSummonBonus]) : 0;
    for (int i = 0; i < 6; ++i) {
        eng::Node* lamp = lamps->getChildByName(format("n_%d", i));
        if (!lamp) continue;
        lamp->setColor(i < count ? eng::Color3B(0, 255, 0) : eng::Color3B(0, 0, 0));
        lamp->setVisible(i < capacity);
    }
}

void GamePlayHUDLayer::showHudPetUnitIcon() {
    eng::Node* box = partyPanel_ ? partyPanel_->getChildByName("box_pet") : nullptr;
    eng::Node* levelPanel = partyPanel_ ? partyPanel_->getChildByName("pet_level_panel") : nullptr;
    if (!box || !levelPanel) return;
    eng::Node* red = box->getChildByName("redbox");
    // The warning is put out first; `showHudPetRedBoxAction` further down starts it again if the
    // pet is still low, and it starts on a hidden box alone.
    if (red) {
        red->stopAllActions();
        red->setVisible(false);
    }
    HeroBandInfo* band = HeroBandInfo::getInstance();
    // A negative key means that no pet is summoned. That case and an unknown key both give null
    // and hide the pet's box and level.
    ST_PET_UNIT_INFO* pet =
        band->summonedPetKey >= 0 ? band->getOnePetUnitByPetPk(band->summonedPetKey) : nullptr;
    if (!pet) {
        box->setVisible(false);
        levelPanel->setVisible(false);
        return;
    }
    if (auto* icon = box->getChildByName<eng::ui::ImageView>("icon"))
        icon->loadTexture(rowCellText(tableRow("tame_mon_data", pet->unitId), 1),
                          eng::ui::TextureResType::PLIST);
    // The timer is built anew on every refresh, so the one from the last call is found by its name
    // and removed; otherwise the dark overlays would stack up.
    if (eng::Node* old = box->getChildByName("revive_timer")) old->removeFromParent();
    eng::ProgressTimer* timer = eng::ProgressTimer::create(hudSprite("res/slot/item_dark.png"));
    timer->setName("revive_timer");
    timer->setType(eng::ProgressTimer::Type::RADIAL);
    timer->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    if (red) timer->setPosition(red->getPosition());
    timer->setMidpoint(eng::Vec2(0.5f, 0.5f));
    timer->setPercentage(100.f);
    // The negative scale mirrors the timer, so its radial sweep runs the other way round.
    timer->setScaleX(-0.95f);
    timer->setScaleY(0.95f);
    timer->setOpacity(200);
    box->addChild(timer, 1);
    if (pet->aliveState == 0) {
        timer->setVisible(true);
        // The overlay covers the share of the revive time: a `reviveTime` of 450 out of 1800
        // seconds gives 25 percent.
        timer->setPercentage(pet->reviveTime / kPetReviveSeconds * 100.f);
    } else {
        timer->setVisible(false);
        GamePlayScene* scene = playScene();
        GameUnitB2DBodyNode* unit = scene ? scene->getPetUnit() : nullptr;
        // With no pet unit on the map, or a maximum of 0, the ratio is taken as 1 so that no
        // warning appears. A ratio of exactly 0 gives none either.
        const float r = unit && unit->maxHp > 0.f ? unit->unitHp / unit->maxHp : 1.f;
        showHudPetRedBoxAction(r > 0.f && r < 0.1f ? 1 : 0);
    }
    setLabel(levelPanel, "number_level", format("%d", pet->level));
    box->setVisible(true);
    levelPanel->setVisible(true);
}

void GamePlayHUDLayer::showHudPetRedBoxAction(int on) {
    requests_.petRedBox = on ? 1 : 0;
    eng::Node* red = partyPanel_ ? eng::findPath(partyPanel_, "box_pet/redbox") : nullptr;
    if (!red) return;
    // Asking for the warning while it is already blinking does nothing, so repeated calls do not
    // restart the fade.
    if (on == 1 && !red->isVisible()) {
        startWarningBlink(red);
    } else if (on == 0 && red->isVisible()) {
        red->stopAllActions();
        red->setVisible(false);
    }
}

void GamePlayHUDLayer::setPlayHUDHeroInfo(TileMapCombineNode* mapNode) {
    ++requests_.heroInfo;
    if (summonIcons_) summonIcons_->removeFromParent();
    // Has to be null before `drawSummonIcons`, which takes null as the sign to make a new
    // container and to clear the icon pointers of the old one.
    summonIcons_ = nullptr;
    drawSummonIcons();
    showHudPetUnitIcon();
    if (eng::Node* spawn = partyPanel_ ? partyPanel_->getChildByName("spawn_panel") : nullptr) {
        // The two slots serve as position templates; hiding them does not disturb
        // `drawSummonIcons`, which reads their positions later as well.
        for (const char* n : {"s_0", "s_1"})
            if (eng::Node* s = spawn->getChildByName(n)) s->setVisible(false);
    }
    // A null map node skips the leader's part, while the summons and the pet are still refreshed.
    if (mapNode) {
        for (GameUnitB2DBodyNode* unit : mapNode->heroList)
            if (isLeader(unit)) setHUDLeaderInfo(unit);
    }
    showSummonUnitSlotNumInfo();
}

void GamePlayHUDLayer::showGetDropGoldSymbol(int amount) {
    eng::Node* box = topPanel_ ? topPanel_->getChildByName("box_gold") : nullptr;
    if (!box) return;
    box->setVisible(true);
    // Cancels the hide still waiting from an earlier pick-up. Without this, gold taken 1.5 seconds
    // after the last would vanish after half a second.
    box->stopAllActions();
    box->runAction(eng::Sequence::create(eng::DelayTime::create(2.0f),
                                         eng::CallFunc::create([this] { hideGetDropGoldSymbol(); })));
    if (eng::Node* ani = box->getChildByName("gold_ani")) {
        ani->stopAllActions();
        ani->setVisible(true);
        ani->runAction(eng::RepeatForever::create(eng::Blink::create(1.0f, 3)));
    }
    setLabel(box, "num", format("%d", amount));
}

void GamePlayHUDLayer::hideGetDropGoldSymbol() {
    eng::Node* box = topPanel_ ? topPanel_->getChildByName("box_gold") : nullptr;
    if (!box) return;
    box->setVisible(false);
    // The blink repeats for ever, so it has to be stopped explicitly when the box is hidden.
    if (eng::Node* ani = box->getChildByName("gold_ani")) ani->stopAllActions();
}

// `gold` above 0 makes a gold line; otherwise an item line coloured by its
// group and grade.
void GamePlayHUDLayer::showMapDropItemGetMessage(const std::string& name, int grade, int group, int gold) {
    if (!messagePanel_) return;
    messagePanel_->setVisible(true);
    // Each message restarts the 2 seconds, so the panel closes 2 seconds after the latest one and
    // not after the first.
    messagePanel_->stopAllActions();
    messagePanel_->runAction(eng::Sequence::create(eng::DelayTime::create(2.0f),
                                                   eng::CallFunc::create([this] { hideMessagePanel(); })));
    // The three text nodes are used in turn, so a fourth message overwrites the oldest line.
    const int k = nextMessageLine_ % 3;
    eng::ui::Text* line = messageLines_[k];
    if (line) {
        if (gold < 1) {
            line->setString(name);
            const eng::Color3B c = pickUpColour(group, grade);
            line->setTextColor(eng::Color4B(c, 255));
        } else {
            GamePlayScene* scene = playScene();
            GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
            const float bonus = leader && leader->heroInfo ? leader->heroInfo->masteryBonus[kGoldBonus] : 0.f;
            // The bonus is a percentage and the result is cut to a whole number: 15 gold with a
            // bonus of 10 gives 16.5, shown as 16. Without a leader the bonus is 0.
            const int amount = static_cast<int>(gold * (1.f + bonus / 100.f));
            char text[128];
            std::snprintf(text, sizeof text, "%d %s", amount, getLocalString("Gold").c_str());
            line->setString(text);
            line->setTextColor(eng::Color4B(255, 255, 255, 255));
        }
        line->setVisible(true);
    }
    for (int back = 0; back < 3; ++back) {
        eng::ui::Text* l = messageLines_[(k + 3 - back) % 3];
        if (l) l->setPosition(messageLineHomes_[2 - back]);
    }
    nextMessageLine_ = (k + 1) % 3;
}

void GamePlayHUDLayer::hideMessagePanel() {
    if (messagePanel_) messagePanel_->setVisible(false);
}

// Shows the panel with a count starting at none: four names give "0 / 4". A missing panel does not
// stop the scene's counters from being set below.
void GamePlayHUDLayer::showTargetInfo(const std::vector<std::string>& names, const std::string& titleKey) {
    if (eng::Node* panel = topPanel_ ? topPanel_->getChildByName("wave_info_panel") : nullptr) {
        panel->setVisible(true);
        setLabel(panel, "mon_info", getLocalString("Kill"));
        setLabel(panel, "target_info", getLocalString(titleKey));
        char text[32];
        std::snprintf(text, sizeof text, "%d / %d", 0, static_cast<int>(names.size()));
        setLabel(panel, "target_txt", text);
        setLabel(panel, "wave_info", getLocalString("Wave"));
        // The panel is shared with the wave display, so its texts are hidden here and the two
        // target texts are switched on, whatever was shown before.
        for (const char* hidden : {"mon_info", "mon_txt", "wave_info", "wave_txt"})
            if (eng::Node* n = panel->getChildByName(hidden)) n->setVisible(false);
        for (const char* shown : {"target_info", "target_txt"})
            if (eng::Node* n = panel->getChildByName(shown)) n->setVisible(true);
    }
    // the scene counts the listed targets from none killed
    if (GamePlayScene* scene = playScene()) {
        // Taken by reference, so the writes below reach the scene's own record. The names are
        // added after the texts already there.
        WAVE_PLAY_INFO& wave = scene->getWaveInfo();
        wave.counters[TARGET_KILLS] = 0;
        wave.counters[TARGET_COUNT] = static_cast<int>(names.size());
        wave.texts.insert(wave.texts.end(), names.begin(), names.end());
    }
}
