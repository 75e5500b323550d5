/*
 * Drives dialogues in a loaded play scene by tapping their nodes, and checks what they show and
 * what they leave behind: HUD, sub-popup count, quest status and the order of the end's events.
 * DialogTest loads the scene and fixes the clock; record() then installs an EndRecorder as both
 * the quest services and the event run listener, so both kinds of callback land in one ordered
 * list. It has to be called before the dialogue under test starts. The last test needs no scene
 * and feeds JSON text straight to the file readers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/PlaySceneServices.h"
#include "eng/ui/UI.h"
#include "events/DialogLayer.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "events/ScriptText.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/Clock.h"
#include "play/PlayFixture.h"

namespace {

// A ManualClock holds this time, so a quest accepted during a test gets exactly this stTime and
// the expected step can be written as "2@1800000000".
constexpr int64_t kNow = 1800000000;

/// Records the end's steps in the order they happen.
class EndRecorder : public QuestEventServices, public EventRunListener {
  public:
    explicit EndRecorder(GamePlayScene* scene, const std::string& questId)
        : scene_(scene), questId_(questId) {}
    void checkQuestCheckEvent() override { steps.push_back("QUEST_CHECK " + questState()); }
    void checkRunQuestEvent() override { steps.push_back("EVENT_RUN_QUEST"); }
    void eventRun(const ST_EVENT_DATA& event) override {
        if (event.id.rfind("evt_end_", 0) != 0) return;  // the shipped scripts end dialogues too
        // The HUD and layer states are read while the event runs, not after runDialog or the tap
        // returns. That shows where in the end sequence the event falls: " hud open" means the HUD
        // is back but the scene still holds the layer.
        steps.push_back("DIALOG_END " + event.id +
                        (scene_->getHudLayer()->isHudMenuShown() ? " hud" : " no-hud") +
                        (scene_->getDialogLayer() ? " open" : " gone"));
    }
    void actionRun(const ST_EVENT_ACTION&) override {}
    std::vector<std::string> steps;

  private:
    // Looks the quest up at call time, so a step shows whether status and stTime were already
    // written when the callback came. An id with no quest gives "none".
    std::string questState() const {
        const QUEST_INFO* q = getOneQuestInfo(questId_);
        return q ? std::to_string(q->status) + "@" + std::to_string(q->stTime) : "none";
    }
    GamePlayScene* scene_;
    std::string questId_;
};

class DialogTest : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        plat::setClock(std::make_shared<plat::ManualClock>(kNow));
        scene = loadedScene();
        ASSERT_NE(scene, nullptr);
        hud = scene->getHudLayer();
        ASSERT_NE(hud, nullptr);
        hud->showHudMenu();
        ASSERT_EQ(scene->getSubPopupCount(), 0);
    }
    void TearDown() override {
        // Only tests that called record() replaced these hooks. Both were given a raw pointer to
        // the recorder, which dies with the fixture, so they are put back first; the event
        // instance may be gone by now, hence the peek and the null check.
        if (recorder_) {
            setQuestEventServices(GameMsgEvent::peekInstance());
            if (GameMsgEvent* e = GameMsgEvent::peekInstance()) e->setRunListener(nullptr);
        }
        plat::setClock(nullptr);
        PlayFixture::TearDown();
    }
    /// Records the end of dialogue `dialogId` and the quest checks of `questId`.
    EndRecorder& record(const std::string& dialogId, const std::string& questId = "") {
        // A second call destroys the earlier recorder, so a reference from a previous record()
        // must not be used afterwards. The hooks are pointed at the new one before any dialogue
        // runs.
        recorder_ = std::make_unique<EndRecorder>(scene, questId);
        setQuestEventServices(recorder_.get());
        GameMsgEvent* events = GameMsgEvent::getInstance();
        // Loads one event that fires when this dialogue ends. For "dlg_pro_1_u" its id is
        // "evt_end_dlg_pro_1_u", whose prefix is what eventRun filters on.
        events->loadEventScriptText(
            eventtest::scriptText({{"evt_end_" + dialogId, "DIALOG_END", "EVENT_CHECK_DIALOG_END," + dialogId,
                                    "EVENT_NEXT_EVENT,none,0.5"}}),
            events->mapNode);  // the scene's map stays bound
        events->setRunListener(recorder_.get());
        return *recorder_;
    }
    DialogLayer* dialog() const { return dynamic_cast<DialogLayer*>(scene->getDialogLayer()); }
    // Call only while a dialogue is open: the path is searched below the layer's base node.
    eng::Node* part(const std::string& path) const { return eng::findPath(dialog()->getBaseNode(), path); }
    // Taps the node's centre through the harness. The local point, (50, 20) for a 100 by 40 node,
    // is converted to world space because the node may be nested.
    void tapPart(const std::string& path) {
        eng::Node* node = part(path);
        ASSERT_NE(node, nullptr) << path;
        h.tap(node->convertToWorldSpace(
            eng::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)));
    }
    // Clearing stTime to 0 makes a later non-zero value proof that the code under test stamped it.
    // Returns null for an unknown id, which callers assert against.
    QUEST_INFO* quest(const std::string& id, int status) {
        QUEST_INFO* q = getOneQuestInfo(id);
        if (q) {
            q->status = status;
            q->stTime = 0;
        }
        return q;
    }

    GamePlayScene* scene = nullptr;
    GamePlayHUDLayer* hud = nullptr;

  private:
    std::unique_ptr<EndRecorder> recorder_;
};

TEST_F(DialogTest, ALineShowsTheSpeakersPartsBySideKindPortraitAndKey) {
    const eng::Color4B white(255, 255, 255, 255), red(255, 0, 0, 255);
    struct Case {
        DIALOG_INFO line;
        bool illust0, illust1, box, mono, monoCenter, monoLeft, name0, name1;
        eng::Color4B colour;
    };
    // Each line gives speaker, portrait, text key and side. Side 1 uses illust_0 and name_0, side
    // 0 uses illust_1 and name_1. Portraits "-1" and "a.p" show no picture, speaker "x" shows no
    // name, and the mono_ speakers swap the box for the monologue, with no name or picture on
    // either side.
    const std::vector<Case> cases = {
        {{"spk_elder", "illust_elder.png", "dlg_pro_1_u_0", 1},
         true,
         false,
         true,
         false,
         false,
         false,
         true,
         false},
        {{"spk_hero", "illust_hero.png", "dlg_pro_1_u_1", 0},
         false,
         true,
         true,
         false,
         false,
         false,
         false,
         true},
        {{"spk_guard", "-1", "dlg_town_1_u_0", 1}, false, false, true, false, false, false, true, false},
        {{"x", "illust_hero.png", "dlg_pro_1_u_1", 0}, false, true, true, false, false, false, false, false},
        {{"spk_hero", "a.p", "dlg_pro_1_u_1", 0}, false, false, true, false, false, false, false, true},
        {{"mono_center", "illust_hero.png", "dlg_pro_intro_0", 0},
         false,
         false,
         false,
         true,
         true,
         false,
         false,
         false,
         white},
        {{"mono_red_center", "illust_hero.png", "dlg_town_1_u_2", 1},
         false,
         false,
         false,
         true,
         true,
         false,
         false,
         false,
         red},
        {{"mono_left", "-1", "dlg_pro_intro_1", 1}, false, false, false, true, false, true, false, false},
    };
    DialogLayer* layer = runDialog(scene, "dlg_pro_1_u");
    ASSERT_NE(layer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.speaker + " side " + std::to_string(c.line.side) + " " + c.line.portrait);
        layer->showLines("dlg_table", {c.line, c.line});
        EXPECT_EQ(part("img_illust_0")->isVisible(), c.illust0);
        EXPECT_EQ(part("img_illust_1")->isVisible(), c.illust1);
        EXPECT_EQ(part("box_dialog")->isVisible(), c.box);
        EXPECT_EQ(part("monologue")->isVisible(), c.mono);
        EXPECT_EQ(part("monologue/mono_center")->isVisible(), c.monoCenter);
        EXPECT_EQ(part("monologue/mono_left")->isVisible(), c.monoLeft);
        EXPECT_EQ(part("box_dialog/name_0")->isVisible(), c.name0);
        EXPECT_EQ(part("box_dialog/name_1")->isVisible(), c.name1);
        const std::string text = getLocalString(c.line.text);
        const char* shownIn = c.box ? "box_dialog/text_dialog"
                                    : (c.monoCenter ? "monologue/mono_center" : "monologue/mono_left");
        EXPECT_EQ(eng::findPath<eng::ui::Text>(dialog()->getBaseNode(), shownIn)->getString(), text);
        if (c.monoCenter)
            EXPECT_EQ(eng::findPath<eng::ui::Text>(dialog()->getBaseNode(), shownIn)->getTextColor(),
                      c.colour);
        if (c.name0 || c.name1) {
            const char* name = c.name0 ? "box_dialog/name_0" : "box_dialog/name_1";
            EXPECT_EQ(eng::findPath<eng::ui::Text>(dialog()->getBaseNode(), name)->getString(),
                      getLocalString(c.line.speaker));
        }
        if (c.illust0 || c.illust1) {
            auto* image = part(c.illust0 ? "img_illust_0" : "img_illust_1");
            EXPECT_EQ(dynamic_cast<eng::ui::ImageView*>(image)->getTextureName(),
                      "res/illust/" + c.line.portrait);
        }
    }
}

TEST_F(DialogTest, ThreeLinesTakeThreeTapsAndTheEndRestoresTheScene) {
    EndRecorder& rec = record("dlg_pro_1_u");
    DialogLayer* layer = runDialog(scene, "dlg_pro_1_u");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getLines().size(), 3u);
    EXPECT_EQ(layer->getLines()[0].portrait, "illust_elder.png");
    EXPECT_FALSE(hud->isHudMenuShown());
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    EXPECT_GT(layer->getLocalZOrder(), hud->getLocalZOrder());
    for (int tap = 1; tap <= 2; ++tap) {
        tapPart("box_dialog");
        ASSERT_EQ(dialog(), layer) << "tap " << tap;
        EXPECT_EQ(layer->getCurrentLine(), tap);
    }
    tapPart("box_dialog");
    EXPECT_EQ(scene->getDialogLayer(), nullptr);
    EXPECT_TRUE(hud->isHudMenuShown());
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    EXPECT_EQ(rec.steps, std::vector<std::string>{"DIALOG_END evt_end_dlg_pro_1_u hud open"});
}

TEST_F(DialogTest, SkipAtAnyLineHasTheEndsEffects) {
    EndRecorder& rec = record("dlg_pro_1_u", "mq_prologue_1");
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        // Accepting changes the status, so each round starts again from unlocked; otherwise the
        // second round would open the accepted dialogue instead.
        QUEST_INFO* q = quest("mq_prologue_1", QUEST_UNLOCKED);
        ASSERT_NE(q, nullptr);
        rec.steps.clear();
        runQuestDialog(scene, "mq_prologue_1");
        ASSERT_NE(dialog(), nullptr);
        for (int i = 0; i < line; ++i) tapPart("box_dialog");
        ASSERT_NE(dialog(), nullptr);
        tapPart("button_skip");
        EXPECT_EQ(scene->getDialogLayer(), nullptr);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
        EXPECT_EQ(q->status, QUEST_ACCEPTED);
        // The quest check already sees status 2 and the new time, so acceptance is written before
        // the checks run, and the dialogue's end event comes last.
        EXPECT_EQ(rec.steps,
                  (std::vector<std::string>{"QUEST_CHECK 2@" + std::to_string(kNow), "EVENT_RUN_QUEST",
                                            "DIALOG_END evt_end_dlg_pro_1_u hud open"}));
    }
}

TEST_F(DialogTest, QuestDialogueByStatusAndCell) {
    struct Case {
        const char* quest;
        int status;
        const char* dialogue;  // null: no layer opens
        int statusAfter;
        std::vector<std::string> steps;
    };
    const std::string accepted = "QUEST_CHECK 2@" + std::to_string(kNow);
    // An unlocked quest is accepted and stamped even when it has no dialogue, as sq_ironspark
    // shows; the steps then lack only the end event. An already accepted one opens its "_a"
    // dialogue, if there is one, without a new check. Locked and completed quests open nothing and
    // stay as they are.
    const std::vector<Case> cases = {
        {"mq_prologue_1",
         QUEST_UNLOCKED,
         "dlg_pro_1_u",
         QUEST_ACCEPTED,
         {accepted, "EVENT_RUN_QUEST", "DIALOG_END evt_end_dlg_pro_1_u hud open"}},
        {"mq_prologue_1",
         QUEST_ACCEPTED,
         "dlg_pro_1_a",
         QUEST_ACCEPTED,
         {"DIALOG_END evt_end_dlg_pro_1_a hud open"}},
        {"mq_town_1", QUEST_ACCEPTED, nullptr, QUEST_ACCEPTED, {}},
        {"sq_ironspark", QUEST_UNLOCKED, nullptr, QUEST_ACCEPTED, {accepted, "EVENT_RUN_QUEST"}},
        {"mq_prologue_1", QUEST_LOCKED, nullptr, QUEST_LOCKED, {}},
        {"mq_prologue_1", QUEST_COMPLETED, nullptr, QUEST_COMPLETED, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + " status " + std::to_string(c.status));
        QUEST_INFO* q = quest(c.quest, c.status);
        ASSERT_NE(q, nullptr);
        EndRecorder& rec = record(c.dialogue ? c.dialogue : "none", c.quest);
        runQuestDialog(scene, c.quest);
        if (c.dialogue) {
            ASSERT_NE(dialog(), nullptr);
            EXPECT_EQ(dialog()->getDialogId(), c.dialogue);
            EXPECT_EQ(dialog()->getQuest(), q);
            EXPECT_EQ(scene->getSubPopupCount(), 1);
            while (dialog()) tapPart("box_dialog");
        } else {
            EXPECT_EQ(dialog(), nullptr);
        }
        EXPECT_EQ(q->status, c.statusAfter);
        // stTime changes only together with the status: rows that keep their status must keep the
        // 0 set by quest().
        EXPECT_EQ(q->stTime, c.statusAfter != c.status ? kNow : 0);
        EXPECT_EQ(rec.steps, c.steps);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
    }
}

TEST_F(DialogTest, TheSubPopupCountReturnsToItsValueBeforeTheDialogue) {
    // another holder keeps its own raise through the dialogue
    hud->showHudHeroBaseLayer(0);
    ASSERT_EQ(scene->getSubPopupCount(), 1);
    runDialog(scene, "dlg_pro_1_a");
    EXPECT_EQ(scene->getSubPopupCount(), 2);
    runDialog(scene, "dlg_pro_1_u");  // a dialogue replacing another raises once
    EXPECT_EQ(scene->getSubPopupCount(), 2);
    // Skipping lowers the count by one, not to zero: 2 becomes 1, the hero layer's own raise.
    tapPart("button_skip");
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    scene->removeDialogNode();  // nothing open: the other hold stays
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    // a dialogue the lines file lacks ends at once and lowers what it raised
    EndRecorder& rec = record("dlg_missing");
    EXPECT_EQ(runDialog(scene, "dlg_missing"), nullptr);
    EXPECT_EQ(scene->getDialogLayer(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    // The end event still runs, with the layer briefly present, although runDialog returns null
    // afterwards.
    EXPECT_EQ(rec.steps, std::vector<std::string>{"DIALOG_END evt_end_dlg_missing hud open"});
}

TEST_F(DialogTest, DialogueIdsMatchWithoutCaseInEveryLanguage) {
    for (int platformCode : {8, 9, 0}) {  // Korean, Japanese, English
        SCOPED_TRACE(platformCode);
        GameCommonInfo::getInstance()->setLanguageType(platformCode);
        DialogLayer* layer = runDialog(scene, "DLG_Pro_Intro");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLines().size(), 3u);
        tapPart("button_skip");
    }
}

TEST(DialogFiles, ReadersKeepWhatTheyCanAndSkipUnsafePortraits) {
    const auto portraits = parseCharIllust(
        R"({"char_illust":[{"id":"a","f":"a.png"},{"id":"b","f":"../x.png"},{"id":"c"},{"f":"d.png"}]})");
    ASSERT_EQ(portraits.size(), 1u);  // unsafe, empty and nameless entries go
    EXPECT_EQ(portraits[0].second, "a.png");
    EXPECT_TRUE(parseCharIllust("not json").empty());
    bool found = true;
    // found starts as true, so the false below proves that the reader writes it even when the JSON
    // root is an array rather than an object.
    EXPECT_TRUE(parseDialogLines("[1,2]", "d", portraits, &found).empty());
    EXPECT_FALSE(found);
    // Id "d" matches key "D". Name "a" resolves to "a.png" through the portraits; the unknown "zz"
    // gives "-1" and the non-numeric side gives 0. The bare 7 is kept as an empty line, so the
    // count stays 3.
    const auto lines =
        parseDialogLines(R"({"D":[{"t":"k","n":"a","s":1},{"n":"zz","s":"x"},7]})", "d", portraits, &found);
    EXPECT_TRUE(found);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].portrait, "a.png");
    EXPECT_EQ(lines[0].side, 1);
    EXPECT_EQ(lines[1].portrait, "-1");
    EXPECT_EQ(lines[1].side, 0);
    EXPECT_EQ(lines[2].text, "");
}

}  // namespace
