#pragma once
// The dialogue layer: the lines of one dialogue shown one at a time over the
// play scene, each with a speaker's name and portrait or as a monologue. The
// event engine opens it by dialogue id (runDialog), the quest interactions by
// quest (runQuestDialog). At its end it moves an attached quest on, tells the
// event engine the dialogue ended, shows the HUD again and leaves the scene.
//
// While it is open the play scene's sub-popup count holds the map still:
// each open layer raises the count once, and the scene lowers it only when it
// removes a layer.

#include <string>
#include <utility>
#include <vector>

#include "eng/Scene.h"
#include "eng/ui/Widget.h"

class GamePlayScene;
struct QUEST_INFO;

/// One line: speaker key, portrait file ("-1" for none), text key, side.
struct DIALOG_INFO {
    std::string speaker;
    std::string portrait = "-1";
    std::string text;
    int side = 0;
};

/// Lines of dialogue `id` in the lines document `json` (members matched
/// without regard to case); portraits from `portraits` (speaker key, file).
/// `found` tells whether the document parsed and held the member.
std::vector<DIALOG_INFO> parseDialogLines(const std::string& json, const std::string& id,
                                          const std::vector<std::pair<std::string, std::string>>& portraits,
                                          bool* found = nullptr);
/// The portrait list of a portrait document; entries whose file name is not
/// a safe resource name are skipped.
std::vector<std::pair<std::string, std::string>> parseCharIllust(const std::string& json);

class DialogLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_dialog.csb";
    static constexpr const char* kPortraitFile = "res/dialog/char_illust.json";

    static DialogLayer* create();
    ~DialogLayer() override;
    bool init() override;

    void setPlayScene(GamePlayScene* scene) { scene_ = scene; }
    void setQuest(QUEST_INFO* quest) { quest_ = quest; }
    QUEST_INFO* getQuest() const { return quest_; }

    void loadCharIllustInfo();
    /// The portrait file of a speaker, or "-1".
    std::string getOneCharIllustInfo(const std::string& speaker) const;
    void loadDialogJson(const std::string& dialogId);
    /// Shows `lines` as dialogue `dialogId` from the first line (a list
    /// without lines ends the dialogue at once).
    void showLines(const std::string& dialogId, std::vector<DIALOG_INFO> lines);
    void setDialogBlock();
    void nextDialog(bool firstLine);
    void skipDialog();
    /// Hides the skip button, the panels and both portraits.
    void hideBackground();

    void skipBtnCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void nextBtnCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    const std::string& getDialogId() const { return dialogId_; }
    const std::vector<DIALOG_INFO>& getLines() const { return lines_; }
    /// Index of the line shown, or -1 before the first.
    int getCurrentLine() const { return current_; }
    eng::Node* getBaseNode() const { return base_; }
    /// The reward popup shown over the layer; while it is set the layer's
    /// own parts take no touch.
    eng::Node* getRewardPopup() const { return rewardPopup_; }
    void setRewardPopup(eng::Node* popup) { rewardPopup_ = popup; }

    /// Called for every line shown (the host prints them).
    using LineListener = void (*)(const DIALOG_INFO& line);
    static void setLineListener(LineListener listener);

    // ---- quest reward popups (QuestRewardPopups.cpp) ----
    /// Which popup is up over the layer.
    enum RewardPopupKind { REWARD_POPUP_NONE, REWARD_POPUP_REWARD, REWARD_POPUP_BONUS, REWARD_POPUP_RESULT };
    /// Grants the attached quest's reward for the current difficulty,
    /// completes the quest and shows what it gave.
    void showQuestRewardPopup();
    /// Removes whichever popup is up.
    void removeQuestRewardPopup();
    void showQuestRewardAdBonusPopup();
    /// Pending result `index`, or past the last one the list emptied and
    /// the dialogue ended.
    void showQuestRewardAdBonusResultPopup(int index);
    void pressQuestRewardOkButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void pressQuestRewardAdBonusButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void pressQuestRewardAdBonusOkButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void pressQuestRewardAdBonusCloseButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void pressQuestRewardAdBonusResultPopUpCloseButton(eng::Ref* sender,
                                                       eng::ui::Widget::TouchEventType type);
    RewardPopupKind getRewardPopupKind() const { return rewardPopupKind_; }

    /// What a reward popup granted (the host prints it): the quest, the
    /// difficulty's five cells (empty when there are none) and, for a bonus
    /// result, its id and count.
    struct RewardNotice {
        std::string questId;
        std::string exp, gold, kind, itemId, count;
        bool bonusResult = false;
    };
    using RewardListener = void (*)(const RewardNotice& notice);
    static void setRewardListener(RewardListener listener);

  protected:
    DialogLayer() = default;

  private:
    /// The end for a closed layer: HUD shown, DIALOG_END, layer removed.
    void closeDialog();
    /// A fresh popup node for `layout` (its root added to it); null when
    /// the layout cannot be loaded.
    eng::Node* newRewardPopup(const char* layout, RewardPopupKind kind);
    void grantQuestReward(eng::Node* root);

    GamePlayScene* scene_ = nullptr;
    QUEST_INFO* quest_ = nullptr;
    eng::Node* rewardPopup_ = nullptr;
    std::vector<std::pair<std::string, std::string>> portraits_;
    eng::Node* base_ = nullptr;
    std::vector<DIALOG_INFO> lines_;
    int current_ = -1;
    std::string dialogId_;
    bool ended_ = false;
    RewardPopupKind rewardPopupKind_ = REWARD_POPUP_NONE;
};

/// Opens dialogue `dialogId` over `scene`; returns the layer (null without a
/// scene).
DialogLayer* runDialog(GamePlayScene* scene, const std::string& dialogId);
/// Opens the dialogue that fits the quest's status, or moves the quest on.
void runQuestDialog(GamePlayScene* scene, const std::string& questId);
/// The quest list's hand-in: a fresh layer opened as runDialog opens one
/// (recorded, counted once), its dialogue parts hidden, the reward popup up.
DialogLayer* runQuestRewardPopup(GamePlayScene* scene, QUEST_INFO* quest);
