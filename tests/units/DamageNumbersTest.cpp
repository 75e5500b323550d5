// The floating numbers of a hit: which numbers show, their fonts, colours,
// icons and places, the result images, and their rise and removal.
#include <gtest/gtest.h>

#include "core/CommonUtil.h"
#include "eng/Label.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "plat/RandomDevice.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"
#include "units/CombatSkillInfo.h"
#include "units/DamageNumbers.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// What one box on the map displays. Text and icon stay empty when the box has no label or no
// sprite with a texture.
struct Shown {
    std::string text, font, icon;
    eng::Color3B colour;
    eng::Vec2 position;
};

// The receiver sits on a map node because the numbers are added beside it, as children of its
// parent, and not below it.
class DamageNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = harness.runScene();
        map = eng::Node::create();
        scene->addChild(map);
        receiver = GameUnitB2DBodyNode::create();
        receiver->unitSide = UNIT_SIDE_MONSTER;
        // The z order 40 is the reference for the result images, which are expected at 39.
        map->addChild(receiver, 40);
    }
    // The numbers on the map after the receiver, in order.
    std::vector<Shown> numbers() const {
        // Every child of the map but the receiver counts as a box, so an image without a number is
        // listed too, with an empty text.
        std::vector<Shown> out;
        for (eng::Node* box : map->getChildren()) {
            if (box == receiver) continue;
            Shown s;
            s.position = box->getPosition();
            for (eng::Node* child : box->getChildren()) {
                if (auto* label = dynamic_cast<eng::Label*>(child)) {
                    s.text = label->getString();
                    s.font = label->getFontName();
                    s.colour = label->getColor();
                } else if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) {
                    s.icon = sprite->getTexture() ? sprite->getTexture()->getPath() : "";
                }
            }
            out.push_back(s);
        }
        return out;
    }
    // The amounts are taken by value, so the call can be given a pointer to them without touching
    // the caller's list. The return value is the box of the result image, or null for code 0.
    eng::Node* show(std::vector<int> amounts, float damage, int code, bool selfHit = false,
                    const char* attr = "attack_normal") {
        entry.damageAttr = attr;
        return showAtkValue(&skill, selfHit, receiver, &amounts, damage, code, HIT_POINT{100, 80, 120},
                            &entry);
    }

    EngineHarness harness;
    testsupport::GameDataScope data;
    // Declared as a member so that the fixed rolls hold for the whole test; the exact positions
    // checked below depend on them.
    plat::ScopedRandomDevice device{testsupport::constantRolls(0)};  // no spread, rise by 30
    eng::Scene* scene = nullptr;
    eng::Node* map = nullptr;
    GameUnitB2DBodyNode* receiver = nullptr;
    COMBAT_SKILL_INFO skill;
    COMBAT_SKILL_DAMAGE_INFO entry;
};

// Compares the three channels and gives a plain bool for EXPECT_TRUE.
bool sameColour(const eng::Color3B& a, const eng::Color3B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

}  // namespace

TEST_F(DamageNumbers, ElementNumbersFontsColoursAndPlaces) {
    // 120 normal + 15 species bonus, 30 fire; the damage holds nothing more.
    EXPECT_EQ(show({135, 0, 30, 0, 0, 0, 0, 0, 0}, 165, 0), nullptr);
    auto shown = numbers();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "135");
    EXPECT_EQ(shown[0].font, "res/font/font_number_dmg.fnt");
    EXPECT_TRUE(sameColour(shown[0].colour, getAttriColor("attack_normal")));
    EXPECT_EQ(shown[0].icon, "");
    EXPECT_EQ(shown[1].text, "30");
    EXPECT_EQ(shown[1].font, "res/font/font_number_dot.fnt");
    EXPECT_TRUE(sameColour(shown[1].colour, eng::Color3B(255, 74, 87)));
    EXPECT_NE(shown[1].icon.find("firedamage.png"), std::string::npos);
    // The first number starts at 170 and each further one 30 lower.
    EXPECT_EQ(shown[0].position, eng::Vec2(100, 170));
    EXPECT_EQ(shown[1].position, eng::Vec2(100, 140));

    // The rest of the damage in black, three numbers 30 apart.
    for (eng::Node* n : std::vector<eng::Node*>(map->getChildren()))
        if (n != receiver) n->removeFromParent();
    // The elements explain 30 of the 37.9, and the remaining 7.9 is shown as 7 with the fraction
    // dropped. In the call above 135 + 30 equals the damage, so no third number appeared.
    show({10, 20, 0, 0, 0, 0, 0, 0, 0}, 37.9f, 0);
    shown = numbers();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].text, "7");
    EXPECT_TRUE(sameColour(shown[2].colour, eng::Color3B(0, 0, 0)));
    EXPECT_EQ(shown[2].position.y, shown[0].position.y - 60.0f);

    // The numbers rise 30 in 0.4 s and are gone after 0.5 s.
    for (int i = 0; i < 24; ++i) harness.step();
    // Taking a step as a sixtieth of a second, 24 steps make 0.4 s, and the first number has risen
    // from 170 to 200. Index 0 is the receiver.
    EXPECT_NEAR(map->getChildren()[1]->getPosition().y, 200.0f, 0.01f);
    // Eight more steps reach about 0.53 s, past the removal at 0.5 s, so only the receiver is
    // left.
    for (int i = 0; i < 8; ++i) harness.step();
    EXPECT_EQ(map->getChildren().size(), 1u);
}

// Slot 7 holds hit points and slot 8 mana. selfHit switches both to their healing colours. The
// receiver's side turns the fire number to plain red but leaves the hit point number of an attack
// as it is.
TEST_F(DamageNumbers, HitPointNumbersHealsAndHeroes) {
    struct Case {
        const char* name;
        bool selfHit;
        int side;
        int slot;
        eng::Color3B colour;
        bool icon;
    };
    const Case cases[] = {{"attack", false, UNIT_SIDE_MONSTER, 7, {255, 0, 255}, false},
                          {"heal", true, UNIT_SIDE_MONSTER, 7, {0, 255, 0}, true},
                          {"hero attacked", false, UNIT_SIDE_HERO, 7, {255, 0, 255}, false},
                          {"mana", false, UNIT_SIDE_MONSTER, 8, {0, 0, 255}, true},
                          {"mana heal", true, UNIT_SIDE_HERO, 8, {0, 200, 200}, true},
                          {"hero's element number", false, UNIT_SIDE_HERO, 2, {255, 0, 0}, true}};
    for (const Case& c : cases) {
        // Clears the boxes of the previous case. It walks a copy of the child list, because
        // removeFromParent changes the real one during the loop.
        for (eng::Node* n : std::vector<eng::Node*>(map->getChildren()))
            if (n != receiver) n->removeFromParent();
        receiver->unitSide = c.side;
        std::vector<int> amounts(9, 0);
        // One slot equals the whole damage of 45, so exactly one number must show: zero slots are
        // skipped, and slots 7 and 8 count towards the damage, leaving no black rest.
        amounts[static_cast<size_t>(c.slot)] = 45;
        show(amounts, 45, 0, c.selfHit, c.slot == 2 ? "attack_fire" : c.slot == 7 ? "hitpoint" : "manapoint");
        const auto shown = numbers();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text, "45") << c.name;
        EXPECT_TRUE(sameColour(shown[0].colour, c.colour)) << c.name;
        EXPECT_EQ(!shown[0].icon.empty(), c.icon) << c.name;
    }
}

// Each nonzero code returns a box, but code 4 (resisted) has no image and its box stays empty.
// Code 0 returns null.
TEST_F(DamageNumbers, ResultImages) {
    const std::pair<int, const char*> cases[] = {{1, "block.png"}, {2, "miss.png"},    {3, "critical.png"},
                                                 {4, nullptr},     {5, "reflect.png"}, {6, "piercing.png"}};
    for (auto [code, image] : cases) {
        for (eng::Node* n : std::vector<eng::Node*>(map->getChildren()))
            if (n != receiver) n->removeFromParent();
        eng::Node* box = show(std::vector<int>(9, 0), 0, code);
        ASSERT_NE(box, nullptr) << code;
        // One below the receiver's 40.
        EXPECT_EQ(box->getLocalZOrder(), 39);
        EXPECT_EQ(box->getPosition(), eng::Vec2(100, 170));
        EXPECT_EQ(numbers().size(), 1u) << code;  // no number, only the image
        if (!image) {
            EXPECT_TRUE(box->getChildren().empty());
            continue;
        }
        ASSERT_EQ(box->getChildren().size(), 1u) << code;
        auto* sprite = dynamic_cast<eng::Sprite*>(box->getChildren()[0]);
        ASSERT_NE(sprite, nullptr);
        const std::string path = sprite->getTexture()->getPath();
        const std::string want = getLocalImgFname(image);
        // Compares only the end of the path, since the texture path may carry folders in front.
        // The min keeps the start from going below zero when the path is shorter than the name;
        // the comparison then simply fails.
        EXPECT_EQ(path.substr(path.size() - std::min(path.size(), want.size())), want) << code;
    }
    EXPECT_EQ(show(std::vector<int>(9, 0), 0, 0), nullptr);

    showBloodSuckingValue(receiver, 12.8f);
    // The box of the last code is still on the map, so the new number is read from the back of the
    // list.
    const auto shown = numbers();
    EXPECT_EQ(shown.back().text, "12");
    EXPECT_TRUE(sameColour(shown.back().colour, eng::Color3B(0, 255, 0)));
    // The receiver was never moved from the origin, so this number stands 150 above it and does
    // not use the hit point passed to show.
    EXPECT_EQ(shown.back().position, eng::Vec2(0, 150));
}
