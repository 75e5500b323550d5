/*
 * Prints dialogue lines and rewards through listeners set on DialogLayer, and taps an open
 * conversation forward through the engine's touch dispatch. The listeners get no frame number, so
 * setHostDialogFrame stores it in g_frame and must be called before the frame whose lines are to
 * carry it. tapHostDialog does at most one tap per call and prints it with the frame it was
 * passed. The listeners stay installed until removeHostDialogPrinters clears them.
 */
#include "HostDialog.h"

#include <cstdio>
#include <string>

#include "core/GameFileDataInfo.h"
#include "eng/Director.h"
#include "eng/ui/Button.h"
#include "eng/ui/UI.h"
#include "events/DialogLayer.h"
#include "events/QuestFunctions.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"

namespace {

int g_frame = 0;

bool isMonologueKey(const std::string& speaker) {
    return speaker == "mono_center" || speaker == "mono_red_center" || speaker == "mono_left";
}

void printLine(const DIALOG_INFO& line) {
    const std::string text = getLocalString(line.text);
    if (isMonologueKey(line.speaker))
        std::printf("frame %d: line (%s) \"%s\"\n", g_frame, line.speaker.c_str(), text.c_str());
    else
        std::printf("frame %d: line %s \"%s\": \"%s\"\n", g_frame, line.speaker.c_str(),
                    getLocalString(line.speaker).c_str(), text.c_str());
}

void printReward(const DialogLayer::RewardNotice& r) {
    if (r.bonusResult) {
        std::printf("frame %d: bonus result of %s: %s x%s\n", g_frame, r.questId.c_str(), r.itemId.c_str(),
                    r.count.c_str());
        return;
    }
    std::printf("frame %d: reward of %s \"%s\": gold %s, experience %s", g_frame, r.questId.c_str(),
                getLocalString(r.questId).c_str(), r.gold.empty() ? "-" : r.gold.c_str(),
                r.exp.empty() ? "-" : r.exp.c_str());
    // The kind decides what count means: an item's quantity, or stat or skill points; another kind
    // adds nothing to the line.
    if (r.kind == "rwt_item")
        std::printf(", item %s x%s", r.itemId.c_str(), r.count.c_str());
    else if (r.kind == "rwt_stat" || r.kind == "rwt_skill")
        std::printf(", %s points %s", r.kind == "rwt_stat" ? "stat" : "skill", r.count.c_str());
    std::printf("\n");
}

eng::Node* visible(eng::Node* node) {
    return node && node->isVisible() ? node : nullptr;
}

void tapNode(eng::Node* node, const char* what, int frame) {
    const eng::Size size = node->getContentSize();
    // The middle in the node's own coordinates, turned into world space for the dispatcher: a 200
    // by 80 node is tapped at (100, 40) from its origin.
    const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->handleTouchBegan(0, at);
    events->handleTouchEnded(0, at);
    std::printf("frame %d: talk: tap on \"%s\"\n", frame, what);
}

/// A shown button below `node` named by an unlocked quest's id.
eng::Node* findAcceptButton(eng::Node* node) {
    // Stopping at a hidden node leaves out its whole subtree, so a button in a closed panel is not
    // picked.
    if (!node || !node->isVisible()) return nullptr;
    const QUEST_INFO* quest = getOneQuestInfo(node->getName());
    // The node has to be a Button as well as bear the id, and a quest with another status is
    // passed over while the search goes on into the children.
    if (quest && quest->status == QUEST_UNLOCKED && dynamic_cast<eng::ui::Button*>(node)) return node;
    for (eng::Node* child : node->getChildren())
        if (eng::Node* found = findAcceptButton(child)) return found;
    return nullptr;
}

}  // namespace

void installHostDialogPrinters() {
    DialogLayer::setLineListener(printLine);
    DialogLayer::setRewardListener(printReward);
}

void removeHostDialogPrinters() {
    DialogLayer::setLineListener(nullptr);
    DialogLayer::setRewardListener(nullptr);
}

void setHostDialogFrame(int frame) {
    g_frame = frame;
}

void tapHostDialog(int frame, int every) {
    // With every at 3 the taps fall on frames 0, 3 and 6; zero or a negative value turns tapping
    // off and also avoids a division by zero.
    if (every <= 0 || frame % every != 0) return;
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    if (!play) return;
    if (auto* dialog = dynamic_cast<DialogLayer*>(play->getDialogLayer())) {
        if (eng::Node* popup = dialog->getRewardPopup()) {
            const char* button = nullptr;
            switch (dialog->getRewardPopupKind()) {
                case DialogLayer::REWARD_POPUP_REWARD:
                    button = "button_yes";
                    break;
                case DialogLayer::REWARD_POPUP_BONUS:
                    button = "button_close";  // the host watches no videos
                    break;
                case DialogLayer::REWARD_POPUP_RESULT:
                    button = "button_ok";
                    break;
                default:
                    return;
            }
            eng::Node* root = popup->getChildren().empty() ? nullptr : popup->getChildren().front();
            if (eng::Node* b = visible(eng::findPath(root, std::string("base/box_popup_message/") + button)))
                tapNode(b, button, frame);
            // Leaves even when the button is hidden, so the text box is not tapped while a reward
            // popup exists.
            return;
        }
        for (const char* part : {"box_dialog", "monologue"}) {
            if (eng::Node* n = visible(eng::findPath(dialog->getBaseNode(), part))) {
                tapNode(n, part, frame);
                return;
            }
        }
        // An open dialogue with nothing to tap ends the call, so the HUD's buttons are left alone
        // until it is gone.
        return;
    }
    GamePlayHUDLayer* hud = play->getHudLayer();
    if (!hud) return;
    // A quest's accept popup: its Accept button carries the quest's id.
    if (eng::Node* accept = findAcceptButton(hud->getPopupNode())) {
        tapNode(accept, "Accept", frame);
        return;
    }
    eng::ui::Button* button = hud->isHudMenuShown() ? hud->getInteractionButton() : nullptr;
    if (button && button->isVisible() && button->getTag() == GamePlayHUDLayer::kTagQuest)
        tapNode(button, "interaction button", frame);
}
