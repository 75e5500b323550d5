// A map unit's skeletons: one per facing from skin_data and direction_data
// (facings naming the same file and skin share a node, some mirrored), the
// shadow, costume images in skeleton slots, the tint and aura of its attack
// availability, the stay effect, hit flashes, and the hp bar over it.
//
// Every unit skeleton is built with the direction_data skin, so it goes
// through the map's "_sk" skin merge; hit and touch boxes are read from the
// default skin whatever skin is set.

#include <cstdlib>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/ProgressTimer.h"
#include "eng/ResourceName.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/TileMapCombineNode.h"
#include "units/AnimationEventNode.h"
#include "units/GameAINode.h"
#include "units/GamePlayUtilNode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

using eng::spine::SkeletonAnimation;

namespace {

const char* const kCharEffectDir = "res/effects/char_effect/";
// Tints units with a dormant hit status, invincible objects, and units whose gateState is 0.
const eng::Color3B kDarkBrown(104, 70, 42);
// White leaves the texture's own colours unchanged, so setting it takes a tint off.
const eng::Color3B kPlain(255, 255, 255);

/// The skeleton of (file, atlas, skin) from the map's cache, loading it
/// into the cache when missing; a fresh animation node over its data.
SkeletonAnimation* makeSkeleton(TileMapCombineNode* map, const std::string& file, const std::string& atlas,
                                const std::string& skin) {
    eng::spine::SkeletonRenderer* renderer = nullptr;
    // Without a map there is no cache, so the result is null; callers treat that like a file that
    // did not load.
    if (map) {
        renderer = map->getSpineSkeletonRenderer(file, atlas, skin);
        if (!renderer) renderer = map->addSpineSkeletonRenderer(file, atlas, skin);
    }
    if (!renderer) return nullptr;
    return SkeletonAnimation::createWithData(renderer->getSkeletonData());
}

/// A holder at the unit's content centre with a skeleton effect playing
/// "stand"; it removes itself after `seconds` (0: stays).
eng::Node* addEffectHolder(GameUnitB2DBodyNode* unit, const std::string& base, bool loop, float seconds,
                           int z) {
    SkeletonAnimation* fx = makeSkeleton(unit->getMapNode(), base + ".json", base + ".atlas", std::string());
    if (!fx) return nullptr;
    eng::Node* holder = eng::Node::create();
    const eng::Size size = unit->getContentSize();
    holder->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    // Uses the y scale for both axes. The mirror sign sits on x, so the effect takes the unit's
    // size but does not flip with it.
    if (SkeletonAnimation* present = unit->getPresentSkeleton()) holder->setScale(present->getScaleY());
    holder->addChild(fx);
    fx->setAnimation(0, "stand", loop);
    unit->addChild(holder, z);
    // With 0 seconds the holder stays until someone removes it, and the caller keeps the returned
    // pointer for that. With a positive time the pointer should not be kept, as the node removes
    // itself.
    if (seconds > 0.0f)
        holder->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::RemoveSelf::create()));
    return holder;
}

bool isMonsterUnit(const GameUnitB2DBodyNode* u) {
    return u->unitType == UNIT_TYPE_MONSTER || u->unitType == UNIT_TYPE_BOSS;
}

}  // namespace

SkeletonAnimation* GameUnitB2DBodyNode::getPresentSkeleton() const {
    // The mask keeps the index within the eight facings, but it turns -1 into 7. Code that uses -1
    // for "no facing" has to test for it first, as changeMoveDirectionAnimation does.
    return directionSkeletons[static_cast<size_t>(unitDirection) & 7u].skeleton;
}

SkeletonAnimation* GameUnitB2DBodyNode::getDirectionSkAnimation(const std::string& file,
                                                                const std::string& skin) const {
    // File and skin must both match, since the same file with another skin needs a node of its
    // own.
    for (const SPIN_ANI_DATA& e : skeletonList) {
        if (e.skeletonFile == file && e.skin == skin) return e.node;
    }
    return nullptr;
}

void GameUnitB2DBodyNode::delDirectionSkAnimation(SkeletonAnimation* node) {
    // Clears all facings, including those that use other nodes, while the list loses just the
    // entries of `node`. The node itself stays attached to its parent.
    for (DIRECTION_SKELETON& d : directionSkeletons) d = DIRECTION_SKELETON{};
    skeletonList.remove_if([node](const SPIN_ANI_DATA& e) { return e.node == node; });
}

void GameUnitB2DBodyNode::getAnimationDataInfo() {
    TileMapCombineNode* map = getMapNode();
    if (!map || !map->utilNode) return;
    // Loaded once per character id and then shared through the map's utilNode, which
    // setDirectionAnimation asks for the stand animation's name.
    if (!map->utilNode->checkExistUnitAniInfo(charId)) map->utilNode->addUnitAniInfo(charId);
}

// Builds the unit's look in a fixed order: shadow, skeletons, facing, tint, stay effect, costume
// images. The later steps work on skeletonList and on the present facing, so they need the
// skeletons to exist.
void GameUnitB2DBodyNode::setDirectionAnimation() {
    getAnimationDataInfo();
    const eng::Size size = getContentSize();
    // The shadow is kept when changeEquipCostumeItemShowCharAni runs this method again, so it is
    // created once.
    if (!shadow) {
        shadow = eng::Sprite::create(std::string(kCharEffectDir) + "shadow_s.png");
        if (shadow) {
            shadow->setPosition(eng::Vec2(size.width * 0.5f - 2.0f, size.height * 0.5f + 4.0f));
            shadow->setOpacity(190);
            shadow->setScale(tableCellFloat("skin_data", charId, 4, 1.0f));
            addChild(shadow);
        }
    }
    const auto* skinRow = tableRow("skin_data", charId);
    std::string set = rowCellText(skinRow, 1);
    const float scale = skinRow ? rowCellFloat(skinRow, 3, 1.0f) : 1.0f;
    std::vector<std::string> defaults;
    // The cells from column 5 on hold item ids for the default costume, which setBasicCostumeInfo
    // turns into slot images further down.
    for (int c = 5; skinRow && c < static_cast<int>(skinRow->size()); ++c) defaults.push_back((*skinRow)[c]);
    if (heroInfo) {
        for (int64_t key : heroInfo->equipSlots) {
            if (key <= 0) continue;
            const ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(0, key);
            if (!item) continue;
            // An equipped item of this kind replaces the whole direction set and not just a slot
            // image. If several are equipped, the last one in slot order wins.
            if (rowCellText(tableRow("item_equip_option_data", item->itemId), 4) == "bodyskin") {
                set = rowCellText(tableRow("item_equip_option_data", item->itemId), 5);
            }
        }
    }
    const auto* dirRow = tableRow("direction_data", set);
    if (dirRow) {
        const std::string skin = rowCellText(dirRow, 1);
        TileMapCombineNode* map = getMapNode();
        const bool village = unitType == UNIT_TYPE_LEADER && GameProgress::getInstance()->villageFlag;
        const char* standName =
            map && map->utilNode ? map->utilNode->getUnitAniName(charId, "stand") : nullptr;
        // A leader in the village gets the town pose. Other units use the name listed for their
        // character, or plain "stand" when there is none.
        const std::string stand = village ? "stand_town" : (standName && *standName ? standName : "stand");
        for (int i = 0; i < 8; ++i) {
            // Each facing takes three cells: file, mirror flag, atlas. Facing 0 reads columns 2, 3
            // and 4, facing 1 reads 5, 6 and 7, and facing 7 reads 23, 24 and 25.
            const std::string fileCell = rowCellText(dirRow, 2 + 3 * i);
            if (fileCell.empty() || fileCell == "-1") continue;
            const std::string file = kCharEffectDir + fileCell;
            const std::string atlas = kCharEffectDir + rowCellText(dirRow, 4 + 3 * i);
            DIRECTION_SKELETON& facing = directionSkeletons[static_cast<size_t>(i)];
            // Stored per facing and not on the node, because two facings can share one node and
            // differ just in the flip.
            facing.mirrored = rowCellInt(dirRow, 3 + 3 * i, 0) == 1 ? 1 : 0;
            SkeletonAnimation* node = getDirectionSkAnimation(file, skin);
            if (!node) {
                node = makeSkeleton(map, file, atlas, skin);
                if (!node) continue;
                node->setSkin(skin);
                node->setSlotsToSetupPose();
                node->setAnimation(0, stand, true);
                node->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
                // Starts hidden; the facing is chosen after the loop and then shown.
                node->setVisible(false);
                node->setScale(scale);
                // Advances the animation by 0 to 0.9 s, so that units created together do not move
                // in step.
                node->update(static_cast<float>(uniformRand(0, 100000) % 10) * 0.1f);
                addChild(node);
                // Bound after the random advance, so events passed during it do not reach the
                // relay.
                bindSkeletonToRelay(node);
                skeletonList.push_back(SPIN_ANI_DATA{file, skin, node});
                currentAnimationName = stand;
            }
            facing.skeleton = node;
            facing.baseTimeScale = facing.timeScale = node->getTimeScale();
        }
        if (isMonsterUnit(this) && directionSkeletons[0].skeleton)
            directionSkeletons[0].skeleton->setVisible(true);
        unitDirection = getHeroMoveDirection(facingAngle);
        if (SkeletonAnimation* present = getPresentSkeleton()) {
            present->setVisible(true);
            // Taking the absolute value first makes this repeatable: a mirrored 0.8 becomes -0.8
            // and stays -0.8 the next time.
            present->setScaleX(
                std::abs(present->getScaleX()) *
                (directionSkeletons[static_cast<size_t>(unitDirection)].mirrored ? -1.0f : 1.0f));
        }
        // Has to follow the loop above, since it tints the nodes in skeletonList.
        changeAnimationColor();
    }
    // Stay effect of a monster resisting an element (not the element gates).
    if (isMonsterUnit(this)) {
        static const char* const kGates[] = {"chmon_cm4", "chmon_cm5", "chmon_cm6",  "chmon_cm7",
                                             "chmon_cm8", "chmon_cm9", "chmon_cm10", "chmon_cm11"};
        bool gate = false;
        for (const char* g : kGates) gate = gate || charId == g;
        TileMapCombineNode* map = getMapNode();
        for (int a = ATTR_RESIST_NORMAL; a <= ATTR_RESIST_POISON && !gate && map; ++a) {
            if (unitAttr[a] <= 0.0f) continue;
            const int kind = getSkillElementalFeedBackType(attrNameOf(a));
            if (kind >= 0 && kind <= 10) {
                if (const std::string* file = map->getSkillElementalFeedbackFileName(kind)) {
                    showStayElementalFeedbackType(*file);
                }
            }
            // Stops at the first resistance above zero, even when it has no usable effect kind, so
            // a monster carries at most one stay effect from here.
            break;
        }
    }
    setBasicCostumeInfo(defaults);
    if (heroInfo && (unitType == UNIT_TYPE_HERO || unitType == UNIT_TYPE_LEADER)) {
        for (int64_t key : heroInfo->equipSlots) {
            if (key < 0) continue;
            if (const ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(0, key)) {
                setEquipItemCostumeSlotInfo(item->itemId.c_str(), &costumeSlots);
            }
        }
    }
    for (const EVENT_COSTUME_INFO& c : GameCommonInfo::getInstance()->eventCostumeList) {
        // Target 0 fits every unit, 1 fits NPCs, and 2 fits units on the monster side that are not
        // NPCs.
        const bool match = c.target == 0 || (c.target == 1 && aiType == AI_TYPE_NPC) ||
                           (c.target == 2 && unitSide == UNIT_SIDE_MONSTER && aiType != AI_TYPE_NPC);
        if (match) setBasicCostumeSlotImageName(c.slot.c_str(), c.image.c_str(), &costumeSlots);
    }
    // The weapon slots get their base images first, so the costume images set in the loop below
    // can replace them.
    initWeaponSlotImage();
    for (const BASIC_COSTUME_INFO& c : costumeSlots) {
        if (!c.imageName.empty()) changeSlotImage(c.slotName, c.imageName);
    }
}

void GameUnitB2DBodyNode::changeEquipCostumeItemShowCharAni() {
    initBasicCostumeInfo(&costumeSlots);
    for (SPIN_ANI_DATA& e : skeletonList) {
        // The nodes have to leave the unit before the list is cleared, because the list is how
        // they are found. The facings hold the same pointers and are emptied before the rebuild.
        if (e.node) e.node->removeFromParent();
    }
    skeletonList.clear();
    for (DIRECTION_SKELETON& d : directionSkeletons) d = DIRECTION_SKELETON{};
    // Remembered because setDirectionAnimation picks a facing from facingAngle, which may differ
    // from the present one.
    const int direction = unitDirection;
    setDirectionAnimation();
    // With -1 the next call sees no present skeleton, so it hides all nodes and shows the right
    // one instead of taking its shortcut for a shared node.
    unitDirection = -1;
    changeMoveDirectionAnimation(direction);
}

void GameUnitB2DBodyNode::changeMoveDirectionAnimation(int direction) {
    if (direction < 0 || direction > 7) return;
    SkeletonAnimation* next = directionSkeletons[static_cast<size_t>(direction)].skeleton;
    SkeletonAnimation* present = unitDirection >= 0 ? getPresentSkeleton() : nullptr;
    // Two facings on one node need no switch: the node stays visible, its animation runs on, and
    // just the flip below changes.
    if (next && next == present) {
        unitDirection = direction;
    } else {
        for (SPIN_ANI_DATA& e : skeletonList) {
            if (e.node) e.node->setVisible(false);
        }
        // The direction is taken over even when that facing has no skeleton; then nothing is
        // visible until the unit turns again.
        unitDirection = direction;
        if (next) next->setVisible(true);
    }
    if (next) {
        const bool mirrored = directionSkeletons[static_cast<size_t>(direction)].mirrored != 0;
        next->setScaleX(std::abs(next->getScaleX()) * (mirrored ? -1.0f : 1.0f));
    }
}

void GameUnitB2DBodyNode::changeUnitAnimation(const std::string& name, bool loop) {
    // An empty name hides the unit and leaves currentAnimationName as it was.
    if (name.empty()) {
        for (SPIN_ANI_DATA& e : skeletonList) {
            if (e.node) e.node->setVisible(false);
        }
        return;
    }
    // The hidden nodes get the animation too, so a turn in the middle of it shows the same
    // movement.
    for (SPIN_ANI_DATA& e : skeletonList) {
        if (!e.node) continue;
        // The setup pose also resets what the slots show, which is why the weapon and costume
        // images are put back further down.
        e.node->setToSetupPose();
        e.node->setAnimation(0, name, loop);
        e.node->update(0.0f);
        // Undoes a speed set through changeAnimationSpeed, so a caller that wants another speed
        // sets it after this call.
        e.node->setTimeScale(1.0f);
    }
    currentAnimationName = name;
    initWeaponSlotImage();
    std::string kept;
    const COMBAT_SKILL_INFO* running = getRunningSkillInfo();
    // During an attack with one of these three skills, the matching weapon slot is skipped in the
    // loop below and keeps the image from initWeaponSlotImage.
    if (unitAiState() == AI_STATE_ATTACK && running) {
        if (running->skillId == "skd_melee_sickle") kept = "sickle1";
        if (running->skillId == "skd_melee_flail") kept = "flail1";
        if (running->skillId == "skd_melee_whip") kept = "whip1";
    }
    for (const BASIC_COSTUME_INFO& c : costumeSlots) {
        if (c.imageName.empty() || c.slotName == kept) continue;
        changeSlotImage(c.slotName, c.imageName);
    }
}

void GameUnitB2DBodyNode::changeAnimationSpeed(float scale) {
    // A node shared by several facings is set more than once, which does no harm as the value is
    // absolute.
    for (DIRECTION_SKELETON& d : directionSkeletons) {
        if (d.skeleton) d.skeleton->setTimeScale(scale);
    }
}

void GameUnitB2DBodyNode::changeSlotImage(const std::string& slot, const std::string& image) {
    auto show = [](SkeletonAnimation* sk, const std::string& path, const std::string& slotName) {
        // Names come from the tables and the server's event costumes: an
        // unsafe or missing image leaves the slot as it is.
        if (!sk || !eng::isSafeResourceName(path)) return;
        eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(path);
        if (!texture) return;
        spSetTexture2D(sk, path, texture->getPixelsWide(), texture->getPixelsHigh(), slotName.c_str());
    };
    // Tests the start of the slot name, so "helmet" and "helmet2" both match.
    const bool twoFacings = slot.rfind("flag", 0) == 0 || slot.rfind("helmet", 0) == 0 ||
                            slot.rfind("lflag", 0) == 0 || slot.rfind("hskirt", 0) == 0;
    // These slots have separate drawings for two facings. The image "cap" goes to facing 4 from
    // "costume_ne/cap.png" and to facing 0 from "costume_se/cap.png"; nodes used by neither facing
    // are left alone.
    if (twoFacings) {
        show(directionSkeletons[4].skeleton, std::string(kCharEffectDir) + "costume_ne/" + image + ".png",
             slot);
        show(directionSkeletons[0].skeleton, std::string(kCharEffectDir) + "costume_se/" + image + ".png",
             slot);
        return;
    }
    std::string folder = image;
    // Rewrites `folder` in place, from the image's name to the directory the image lies in.
    getDirNameByFileName(folder);
    const std::string path = std::string(kCharEffectDir) + folder + "/" + image + ".png";
    for (SPIN_ANI_DATA& e : skeletonList) show(e.node, path, slot);
}

void GameUnitB2DBodyNode::initWeaponSlotImage() {
    changeSlotImage("sickle1", "chainsickle999");
    changeSlotImage("flail1", "flail999");
    changeSlotImage("whip1", "whip999");
}

void GameUnitB2DBodyNode::setBasicCostumeInfo(const std::vector<std::string>& itemIds) {
    for (const std::string& id : itemIds) {
        if (id == "-1") continue;
        const auto* row = tableRow("item_equip_option_data", id);
        if (!row) continue;
        int type = -1;
        std::string typeName = rowCellText(row, 1);
        getItemEquipTypeStr(&type, &typeName, 2);
        const int slot = getEquipSlot(type);
        // A default piece gives way when the hero has something in the same equip slot. Units
        // without heroInfo take all defaults.
        if (heroInfo && slot >= 0 && slot < HERO_EQUIP_SLOT_COUNT && heroInfo->equipSlots[slot] >= 0)
            continue;
        const std::string slotA = rowCellText(row, 4), imageA = rowCellText(row, 5);
        const std::string slotB = rowCellText(row, 6), imageB = rowCellText(row, 7);
        // One item can dress two slots: columns 4 and 5 are the first slot and image, 6 and 7 the
        // second. An empty or "-1" slot name means unused.
        if (!slotA.empty() && slotA != "-1")
            setBasicCostumeSlotImageName(slotA.c_str(), imageA.c_str(), &costumeSlots);
        if (!slotB.empty() && slotB != "-1")
            setBasicCostumeSlotImageName(slotB.c_str(), imageB.c_str(), &costumeSlots);
    }
    initWeaponSlotImage();
    for (const BASIC_COSTUME_INFO& c : costumeSlots) {
        if (!c.imageName.empty()) changeSlotImage(c.slotName, c.imageName);
    }
}

void GameUnitB2DBodyNode::changeAnimationColor() {
    for (SPIN_ANI_DATA& e : skeletonList) {
        if (!e.node) continue;
        switch (hitStatus) {
            case HIT_STATUS_INVINCIBLE:
                // Only objects are darkened while invincible; other units keep their colour and
                // get the aura after the loop.
                if (aiType == AI_TYPE_OBJECT) e.node->setColor(kDarkBrown);
                break;
            case HIT_STATUS_DORMANT:
            case HIT_STATUS_DORMANT_B:
                e.node->setColor(kDarkBrown);
                break;
            case HIT_STATUS_NORMAL:
            case HIT_STATUS_PLAIN:
                e.node->setColor(kPlain);
                break;
            default:
                break;
        }
    }
    if (hitStatus == HIT_STATUS_INVINCIBLE && aiType != AI_TYPE_OBJECT) changeUnbeatAniNode(true);
    // Only the normal status asks for the aura to go. The plain and dormant statuses change the
    // tint and leave a present aura as it is.
    if (hitStatus == HIT_STATUS_NORMAL) changeUnbeatAniNode(false);
}

void GameUnitB2DBodyNode::changeAnimationColor2() {
    for (SPIN_ANI_DATA& e : skeletonList) {
        if (e.node) e.node->setColor(gateState == 0 ? kDarkBrown : kPlain);
    }
}

void GameUnitB2DBodyNode::changeUnbeatAniNode(bool on) {
    // `on` is just one of three reasons for the aura, so passing false does not remove it while
    // unbeatable or summonShield still holds.
    if (unbeatable || summonShield || on) {
        // Keeps a second call from stacking another aura over the first. The holder has no time
        // limit, so the branch below is what removes it.
        if (!unbeatAura)
            unbeatAura = addEffectHolder(this, "res/effects/skill_effect/aura_unbeat", true, 0.0f, -1);
        return;
    }
    if (unbeatAura) {
        unbeatAura->removeFromParent();
        unbeatAura = nullptr;
    }
}

void GameUnitB2DBodyNode::showStayElementalFeedbackType(const std::string& effect) {
    if (effect.empty() || effect == "-1") return;
    std::string base = effect;
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    eng::Node* holder = addEffectHolder(this, "res/effects/skill_effect/" + base, true, 0.0f, -1);
    // A failed load keeps the earlier pointer, so stayEffect is not lost when an effect file is
    // missing.
    if (holder) stayEffect = holder;
}

void GameUnitB2DBodyNode::toggleBlendFlash() {
    SkeletonAnimation* sk = getPresentSkeleton();
    if (!sk) return;
    eng::spine::BlendFunc b = sk->getBlendFunc();
    // With ONE as the destination factor the skeleton's colours are added to what lies behind,
    // which brightens it. The other factor is ordinary alpha blending.
    b.dst = b.dst == eng::spine::BLEND_ONE ? eng::spine::BLEND_ONE_MINUS_SRC_ALPHA : eng::spine::BLEND_ONE;
    sk->setBlendFunc(b);
}

void GameUnitB2DBodyNode::toggleBlendFlashEnd() {
    // Goes over all facings because the unit may have turned during the flash, leaving the added
    // brightness on a node that is now hidden.
    for (DIRECTION_SKELETON& d : directionSkeletons) {
        if (!d.skeleton) continue;
        eng::spine::BlendFunc b = d.skeleton->getBlendFunc();
        b.dst = eng::spine::BLEND_ONE_MINUS_SRC_ALPHA;
        d.skeleton->setBlendFunc(b);
    }
}

void GameUnitB2DBodyNode::hitWhiteFlashActionRun() {
    auto toggle = [this] { toggleBlendFlash(); };
    // Toggles at 0, 0.15, 0.25 and 0.40 s and resets at 0.50 s, so the unit is bright from 0 to
    // 0.15 s and again from 0.25 to 0.40 s. It runs on the unit, and each toggle looks up the
    // present skeleton anew.
    runAction(eng::Sequence::create(eng::CallFunc::create(toggle), eng::DelayTime::create(0.15f),
                                    eng::CallFunc::create(toggle), eng::DelayTime::create(0.1f),
                                    eng::CallFunc::create(toggle), eng::DelayTime::create(0.15f),
                                    eng::CallFunc::create(toggle), eng::DelayTime::create(0.1f),
                                    eng::CallFunc::create([this] { toggleBlendFlashEnd(); })));
}

void GameUnitB2DBodyNode::hitTintActionRun() {
    SkeletonAnimation* sk = getPresentSkeleton();
    if (!sk) return;
    const eng::Color3B red(255, 0, 0);
    // Red at 0 s, plain at 0.15 s, red at 0.30 s and plain at 0.45 s; the tints take no time, so
    // the colour jumps. The action belongs to the skeleton shown now and stays with it if the unit
    // turns.
    sk->runAction(eng::Sequence::create(eng::TintTo::create(0.0f, red), eng::DelayTime::create(0.15f),
                                        eng::TintTo::create(0.0f, kPlain), eng::DelayTime::create(0.15f),
                                        eng::TintTo::create(0.0f, red), eng::DelayTime::create(0.15f),
                                        eng::TintTo::create(0.0f, kPlain)));
}

// ---------------------------------------------------------------- hp bar and effects

float GameUnitB2DBodyNode::getPointHitBoxMaxY(SkeletonAnimation* skeleton) {
    if (!skeleton) return 0.0f;
    const eng::spine::BoundingBoxAttachment* box = skeleton->getDefaultSkinBoundingBox("hit_box", "hit_box");
    eng::spine::Slot* slot = skeleton->findSlot("hit_box");
    if (!box || !slot || box->vertices.size() < 2) return 0.0f;
    float top = -1e30f;
    // Vertices are stored as x, y pairs, so the odd indices are the y values. With the bone at 10
    // and a highest vertex of 60 the top is 70, and a y scale of 0.5 makes it 35.
    for (size_t i = 1; i < box->vertices.size(); i += 2)
        top = std::max(top, slot->bone->y + box->vertices[i]);
    return top * skeleton->getScaleY();
}

void GameUnitB2DBodyNode::makeHpProgressBar() {
    const eng::Size size = getContentSize();
    hpBarFrame =
        eng::Sprite::create(eliteFlag ? "res/gauge/gauge_bar_elite.png" : "res/gauge/gauge_bar_party.png");
    if (!hpBarFrame) return;
    hpBarFrame->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Measured from the present skeleton, so the skeletons should be built first; without one the
    // hit box counts as 0. A height of 40, a top of 35 and an offset of 5 give y 60.
    hpBarFrame->setPosition(eng::Vec2(
        size.width * 0.5f, size.height * 0.5f + getPointHitBoxMaxY(getPresentSkeleton()) + hpBarOffset));
    addChild(hpBarFrame, 2);
    const char* gaugeFile = eliteFlag                    ? "res/gauge/gauge_hp_elite.png"
                            : unitSide == UNIT_SIDE_HERO ? "res/gauge/gauge_hp_party.png"
                                                         : "res/gauge/gauge_hp_monster.png";
    if (eng::Sprite* gaugeSprite = eng::Sprite::create(gaugeFile)) {
        eng::ProgressTimer* gauge = eng::ProgressTimer::create(gaugeSprite);
        gauge->setType(eng::ProgressTimer::Type::BAR);
        gauge->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
        const eng::Size frame = hpBarFrame->getContentSize();
        // Moves from the frame's centre to its lower left corner and 2 px inwards. A frame of 44
        // by 8 at (50, 60) puts the gauge at (30, 58).
        gauge->setPosition(hpBarFrame->getPosition() - eng::Vec2(frame.width * 0.5f, frame.height * 0.5f) +
                           eng::Vec2(2.0f, 2.0f));
        gauge->setMidpoint(eng::Vec2(0.0f, 0.0f));
        // The bar changes along x alone, and the midpoint at 0 holds its left end, so it empties
        // from the right.
        gauge->setBarChangeRate(eng::Vec2(1.0f, 0.0f));
        addChild(gauge, 2);
        hpGauge = gauge;
    }
    checkShowHpBarByAtkAvailable();
    changeHpBarGauge();
}

void GameUnitB2DBodyNode::checkShowHpBarByAtkAvailable() {
    // The bar needs the normal hit status as well as a fitting kind of unit, so this has to run
    // again after hitStatus changes.
    const bool show = hitStatus == HIT_STATUS_NORMAL && aiType != AI_TYPE_NPC &&
                      aiType != AI_TYPE_SUICIDE_BOMBER && unitType != UNIT_TYPE_BOSS &&
                      unitType != UNIT_TYPE_JAR && unitType != UNIT_TYPE_JAR_CHILD &&
                      charId != "chhero_cashu";
    if (hpBarFrame) hpBarFrame->setVisible(show);
    if (hpGauge) hpGauge->setVisible(show);
}

void GameUnitB2DBodyNode::changeHpBarGauge() {
    // Cuts hp to the maximum even for a unit without a gauge, so the call matters beyond the
    // drawing.
    if (unitHp > maxHp) unitHp = maxHp;
    auto* gauge = dynamic_cast<eng::ProgressTimer*>(hpGauge);
    if (!gauge) return;
    // 30 of 120 hp gives 25 percent; a maximum of zero shows an empty bar instead of dividing by
    // zero.
    gauge->setPercentage(maxHp > 0.0f ? unitHp / maxHp * 100.0f : 0.0f);
}

void GameUnitB2DBodyNode::addDesperateRevieAni() {
    addEffectHolder(this, "res/effects/skill_effect/desperate light", false, 3.0f, 0);
}

void GameUnitB2DBodyNode::addMonsterSpawnLightAni() {
    addEffectHolder(this, "res/effects/skill_effect/desperate light_s", false, 3.0f, 0);
}

void GameUnitB2DBodyNode::addRecoverHpMpParticle(int kind) {
    const char* system =
        kind == 1 ? "res/dummy/ability_particle_cleric.plist" : "res/dummy/ability_particle_druid_02.plist";
    eng::Node* holder = eng::Node::create();
    const eng::Size size = getContentSize();
    holder->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    holder->setName(system);
    addChild(holder, 2);
    holder->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::RemoveSelf::create()));
}

void GameUnitB2DBodyNode::bindSkeletonToRelay(eng::spine::SkeletonAnimation* node) {
    if (!node) return;
    // The relay is read once, at binding. A node bound while animEventNode is null stays silent
    // even if one is set later, and the captured pointers must outlive the node's callbacks.
    AnimationEventNode* relay = animEventNode;
    GameUnitB2DBodyNode* self = this;
    node->setStartListener([relay, self, node](const eng::spine::TrackEntry&) {
        if (relay) relay->spAnimationStartCallBack(self, node);
    });
    node->setEndListener([relay, self, node](const eng::spine::TrackEntry&) {
        if (relay) relay->spAnimationEndCallBack(self, node);
    });
    node->setCompleteListener([relay, self, node](const eng::spine::TrackEntry&, int) {
        if (relay) relay->spAnimationCompleteCallBack(self, node);
    });
    // Passes on the event's name and its string value; the numbers an event may carry are not
    // forwarded.
    node->setEventListener([relay, self, node](const eng::spine::TrackEntry&, const eng::spine::Event& e) {
        if (relay) relay->spAnimationEventCallBack(self, node, e.data->name, e.stringValue);
    });
}
