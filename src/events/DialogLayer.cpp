/*
 * Parses the portrait and line documents, shows a dialogue's lines one after another and funnels
 * its endings into one path. The openers go through openDialogLayer, which ties the layer to the
 * scene before anything is shown; loadDialogJson then leads through showLines to nextDialog, and a
 * finished touch on a panel steps on from there. Running past the last line and the skip button
 * both reach skipDialog, which moves an attached quest on and either brings up the reward popup or
 * calls closeDialog. Since that can free the layer, the methods leading there touch no member
 * afterwards.
 */
#include "events/DialogLayer.h"

#include <cjson/cJSON.h>

#include <memory>

#include "core/CommonUtil.h"
#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/JsonValue.h"
#include "core/PlaySceneServices.h"
#include "core/StoryState.h"
#include "core/TableCells.h"
#include "eng/FileUtils.h"
#include "eng/ResourceName.h"
#include "eng/Sprite.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/Clock.h"
#include "play/GamePlayScene.h"

namespace {

// One listener serves all layers; setting another replaces it, and null turns the calls off.
DialogLayer::LineListener g_lineListener = nullptr;

struct JsonDeleter {
    // Frees the whole tree, so item pointers taken from a document are good only while its root is
    // held; the parsers copy what they keep into strings.
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// These keys name a text field of the monologue panel or its colour instead of a speaker. Any
// other key is treated as speech and goes to the dialogue box.
bool isMonologue(const std::string& speaker) {
    return speaker == "mono_center" || speaker == "mono_red_center" || speaker == "mono_left";
}

std::string readDocument(const std::string& file) {
    std::string text;
    getFileDataText(eng::FileUtils::getInstance()->fullPathForFilename(file), text);
    return text;
}

void setShown(eng::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void runQuestEvents() {
    if (QuestEventServices* events = questEventServices()) {
        events->checkQuestCheckEvent();
        events->checkRunQuestEvent();
    }
}

/// Unlocked becomes accepted, stamped now.
void acceptQuest(QUEST_INFO* quest) {
    quest->status = QUEST_ACCEPTED;
    quest->stTime = plat::currentTimeSeconds();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseCharIllust(const std::string& json) {
    std::vector<std::pair<std::string, std::string>> out;
    JsonPtr root(cJSON_Parse(json.c_str()));
    const cJSON* list = root ? cJSON_GetObjectItem(root.get(), "char_illust") : nullptr;
    // Text that does not parse, a missing list and a list of the wrong type all arrive here as a
    // non-array and give an empty result.
    if (!cJSON_IsArray(list)) return out;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, list) {
        std::string id;
        std::string file;
        cJSON_GetObjectItemValue(item, "id", id);
        cJSON_GetObjectItemValue(item, "f", file);
        // A portrait name from data only ever names a file under res/illust/;
        // an entry without a speaker key matches no line.
        if (id.empty() || !eng::isSafeResourceName(file)) continue;
        out.emplace_back(id, file);
    }
    return out;
}

std::vector<DIALOG_INFO> parseDialogLines(const std::string& json, const std::string& id,
                                          const std::vector<std::pair<std::string, std::string>>& portraits,
                                          bool* found) {
    std::vector<DIALOG_INFO> lines;
    if (found) *found = false;
    JsonPtr root(cJSON_Parse(json.c_str()));
    // A failed parse leaves a null root, which also counts as not an object.
    if (!cJSON_IsObject(root.get())) return lines;
    const cJSON* member = cJSON_GetObjectItem(root.get(), id.c_str());  // letter case ignored
    if (!cJSON_IsArray(member)) return lines;
    // Set before the items are read, so an existing but empty dialogue reports true and can be
    // told from a missing one.
    if (found) *found = true;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, member) {
        DIALOG_INFO line;
        cJSON_GetObjectItemValue(item, "t", line.text);
        cJSON_GetObjectItemValue(item, "n", line.speaker);
        cJSON_GetObjectItemValue(item, "s", line.side);
        // The first entry for a speaker wins when the list has duplicates, as in
        // getOneCharIllustInfo. Without a match the portrait keeps its default "-1".
        for (const auto& [speaker, file] : portraits) {
            if (speaker == line.speaker) {
                line.portrait = file;
                break;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void DialogLayer::setLineListener(LineListener listener) {
    g_lineListener = listener;
}

DialogLayer* DialogLayer::create() {
    return eng::createWithInit(new DialogLayer());
}

DialogLayer::~DialogLayer() = default;

// Only the layout and its "base" node are required. A missing button or panel is passed over, and
// the layer then merely lacks that way to move on.
bool DialogLayer::init() {
    scene_ = nullptr;
    quest_ = nullptr;
    rewardPopup_ = nullptr;
    portraits_.clear();
    lines_.clear();
    if (!eng::Layer::init()) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/illust/taming/taming_head.plist");
    loadCharIllustInfo();
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    base_ = eng::findPath(root, "base");
    if (!base_) return false;
    if (auto* skip = base_->getChildByName<eng::ui::Button>("button_skip")) {
        skip->loadTextureNormal(getLocalImgFname("skip.png"));
        skip->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            skipBtnCallBack(sender, type);
        });
        nodeMoveToTopPos(skip, false);
    }
    if (auto* box = base_->getChildByName<eng::ui::Widget>("box_dialog")) {
        box->setTouchEnabled(true);
        // The box and the monologue panel share one handler, so a touch advances the dialogue
        // whichever of the two the current line shows.
        box->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            nextBtnCallBack(sender, type);
        });
        nodeMoveToBottomPos(box, false);
    }
    if (auto* mono = base_->getChildByName<eng::ui::Widget>("monologue")) {
        mono->setTouchEnabled(true);
        mono->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            nextBtnCallBack(sender, type);
        });
    }
    return true;
}

void DialogLayer::loadCharIllustInfo() {
    portraits_ = parseCharIllust(readDocument(kPortraitFile));
}

std::string DialogLayer::getOneCharIllustInfo(const std::string& speaker) const {
    for (const auto& [id, file] : portraits_)
        if (id == speaker) return file;
    return "-1";
}

void DialogLayer::loadDialogJson(const std::string& dialogId) {
    // A language type of "en" would read res/dialog/dialog_en.json.
    const std::string file =
        "res/dialog/dialog_" + GameCommonInfo::getInstance()->getLanguageType() + ".json";
    // A missing id, an unreadable file and an empty list all end at once:
    // the quest moves on and DIALOG_END follows, instead of an overlay with
    // no line that nothing could close.
    showLines(dialogId, parseDialogLines(readDocument(file), dialogId, portraits_));
}

// Replaces the lines and starts at index 0. With an empty list the range check in nextDialog fails
// at once, so the layer may already be gone when this returns.
void DialogLayer::showLines(const std::string& dialogId, std::vector<DIALOG_INFO> lines) {
    dialogId_ = dialogId;
    lines_ = std::move(lines);
    current_ = 0;
    nextDialog(true);
}

void DialogLayer::nextDialog(bool firstLine) {
    // The first line is shown without stepping. With three lines, a touch on the last one moves
    // the index from 2 to 3, which is out of range and ends the dialogue.
    if (!firstLine) ++current_;
    if (current_ < 0 || current_ >= static_cast<int>(lines_.size())) {
        skipDialog();
        return;
    }
    setDialogBlock();
}

void DialogLayer::setDialogBlock() {
    if (!base_ || current_ < 0 || current_ >= static_cast<int>(lines_.size())) return;
    const DIALOG_INFO& line = lines_[current_];
    auto* illust0 = base_->getChildByName<eng::ui::ImageView>("img_illust_0");
    auto* illust1 = base_->getChildByName<eng::ui::ImageView>("img_illust_1");
    eng::Node* mono = base_->getChildByName("monologue");
    auto* monoCenter = mono ? mono->getChildByName<eng::ui::Text>("mono_center") : nullptr;
    auto* monoLeft = mono ? mono->getChildByName<eng::ui::Text>("mono_left") : nullptr;
    eng::Node* box = base_->getChildByName("box_dialog");
    // Everything is hidden before the line is laid out, so no portrait, panel or text of the
    // previous line stays visible when this one does not use it.
    for (eng::Node* n : {static_cast<eng::Node*>(illust0), static_cast<eng::Node*>(illust1), mono,
                         static_cast<eng::Node*>(monoCenter), static_cast<eng::Node*>(monoLeft), box})
        setShown(n, false);

    const bool speaking = !isMonologue(line.speaker);
    // The length test rules out "-1" as well as an empty name, so a line without a portrait loads
    // no texture.
    if (speaking && line.portrait.size() > 3) {
        // A side other than 0 uses img_illust_0 and, further down, name_0; side 0 uses the pair
        // ending in 1. Both choices must stay in step, or a name would appear with the wrong
        // portrait slot.
        eng::ui::ImageView* image = line.side != 0 ? illust0 : illust1;
        if (image) {
            image->ignoreContentAdaptWithSize(true);
            image->loadTexture("res/illust/" + line.portrait);
            image->setVisible(true);
        }
    }
    const std::string text = getLocalString(line.text);
    if (line.speaker == "mono_center" || line.speaker == "mono_red_center") {
        setShown(mono, true);
        if (monoCenter) {
            monoCenter->setVisible(true);
            monoCenter->setString(text);
            // Both centre keys share one text field, so the colour is set each time; otherwise a
            // white line after a red one would stay red.
            monoCenter->setTextColor(line.speaker == "mono_center" ? eng::Color4B(255, 255, 255, 255)
                                                                   : eng::Color4B(255, 0, 0, 255));
        }
    } else if (line.speaker == "mono_left") {
        setShown(mono, true);
        if (monoLeft) {
            monoLeft->setVisible(true);
            monoLeft->setString(text);
        }
    } else {
        setShown(box, true);
        if (auto* t = box ? box->getChildByName<eng::ui::Text>("text_dialog") : nullptr) t->setString(text);
    }

    auto* name0 = box ? box->getChildByName<eng::ui::Text>("name_0") : nullptr;
    auto* name1 = box ? box->getChildByName<eng::ui::Text>("name_1") : nullptr;
    // The name fields keep their state inside the box from line to line, so both are cleared
    // before one is chosen.
    setShown(name0, false);
    setShown(name1, false);
    // A key of fewer than two characters shows no name, while its text still appears in the box.
    if (speaking && line.speaker.size() >= 2) {
        if (eng::ui::Text* name = line.side != 0 ? name0 : name1) {
            name->setVisible(true);
            name->setString(getLocalString(line.speaker));
        }
    }
    // Called last, once the nodes are filled. The reference points into the layer's own list, so a
    // listener must copy whatever it wants to keep.
    if (g_lineListener) g_lineListener(line);
}

// Common end for the skip button and for running out of lines. An unlocked quest is accepted and
// the layer closes, a quest awaiting its reward opens the popup, and any other status, or no
// quest, simply closes.
void DialogLayer::skipDialog() {
    if (ended_) return;
    if (quest_) {
        if (quest_->status == QUEST_UNLOCKED) {
            // The status changes before the event checks run, so they already see the quest as
            // accepted.
            acceptQuest(quest_);
            runQuestEvents();
        } else if (quest_->status == QUEST_REWARD) {
            // The layer stays open under the popup and ended_ stays false, so a later call can
            // still close it.
            showQuestRewardPopup();
            return;
        }
    }
    closeDialog();
}

void DialogLayer::closeDialog() {
    // Set before the calls out of this class, so that if one of them leads back into skipDialog it
    // returns at once and the ending is not run twice.
    ended_ = true;
    // The scene and the id are copied to locals, which remain valid even if the layer goes away
    // during the calls below.
    GamePlayScene* scene = scene_;
    const std::string id = dialogId_;
    if (scene && scene->getHudLayer()) scene->getHudLayer()->showHudMenu();
    if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->checkDialogEndTrage(id);
    // The layer may be freed here: nothing of it is touched afterwards.
    if (scene) scene->removeDialogNode();
}

void DialogLayer::hideBackground() {
    if (!base_) return;
    for (const char* name : {"button_skip", "monologue", "box_dialog", "img_illust_1", "img_illust_0"})
        setShown(base_->getChildByName(name), false);
}

void DialogLayer::skipBtnCallBack(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    // Without the popup test, a touch on the parts underneath could end the dialogue and remove
    // the layer while its reward popup is still up.
    if (type != eng::ui::Widget::TouchEventType::ENDED || rewardPopup_) return;
    skipDialog();
}

void DialogLayer::nextBtnCallBack(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || rewardPopup_) return;
    nextDialog(false);
}

namespace {

DialogLayer* openDialogLayer(GamePlayScene* scene, QUEST_INFO* quest) {
    // A dialogue still open is removed before the new one is made, so the scene never records two;
    // it is gone even if creating the new layer then fails.
    scene->removeDialogNode();
    DialogLayer* layer = DialogLayer::create();
    if (!layer) return nullptr;
    GamePlayHUDLayer* hud = scene->getHudLayer();
    // One above the HUD's own order puts the dialogue in front of it; without a HUD the usual HUD
    // depth stands in.
    scene->addChild(layer, (hud ? hud->getLocalZOrder() : GamePlayScene::kHudZ) + 1);
    scene->setDialogLayer(layer);
    if (hud) hud->hideHudMenu();
    // Scene and quest must be set before lines are loaded: an empty dialogue ends inside the load,
    // and it needs the quest to move on and the scene to remove itself.
    layer->setPlayScene(scene);
    layer->setQuest(quest);
    // The count goes up before the lines load, so a dialogue that ends at
    // once lowers exactly what it raised.
    scene->addRunSubPopupCount();
    return layer;
}

}  // namespace

DialogLayer* runDialog(GamePlayScene* scene, const std::string& dialogId) {
    if (!scene) return nullptr;
    DialogLayer* layer = openDialogLayer(scene, nullptr);
    if (!layer) return nullptr;
    // The pointer may dangle after this call, so the result is asked of the scene instead of being
    // returned from the local.
    layer->loadDialogJson(dialogId);
    // A dialogue without lines has already ended and gone.
    return dynamic_cast<DialogLayer*>(scene->getDialogLayer());
}

void runQuestDialog(GamePlayScene* scene, const std::string& questId) {
    if (!scene) return;
    QUEST_INFO* quest = getOneQuestInfo(questId);
    if (!quest) return;
    const auto* cells = tableRow("quest_data", questId);
    if (!cells) return;
    // The status picks the quest row's cell with the dialogue id: 6 when unlocked, 7 when
    // accepted, 8 when the reward is due. Any other status keeps -1 and opens nothing.
    int cell = -1;
    if (quest->status == QUEST_UNLOCKED) cell = 6;
    if (quest->status == QUEST_ACCEPTED) cell = 7;
    if (quest->status == QUEST_REWARD) cell = 8;
    const std::string* idCell = cell >= 0 ? rowCell(cells, cell) : nullptr;
    const std::string dialogId = idCell ? *idCell : std::string();
    if (!dialogId.empty() && dialogId != "-1") {
        // With a dialogue the quest's status is left alone here; skipDialog changes it when the
        // dialogue ends.
        if (DialogLayer* layer = openDialogLayer(scene, quest)) layer->loadDialogJson(dialogId);
        return;
    }
    // Without a dialogue the quest takes the step that skipDialog would have made at its end. An
    // accepted quest has no such step and stays as it is.
    if (quest->status == QUEST_UNLOCKED) {
        acceptQuest(quest);
        runQuestEvents();
    } else if (quest->status == QUEST_REWARD) {
        runQuestRewardPopup(scene, quest);
    }
}

DialogLayer* runQuestRewardPopup(GamePlayScene* scene, QUEST_INFO* quest) {
    if (!scene || !quest) return nullptr;
    DialogLayer* layer = openDialogLayer(scene, quest);
    if (!layer) return nullptr;
    // No lines are loaded on this path, so the dialogue parts would show only the layout's own
    // contents; they are hidden before the popup goes up.
    layer->hideBackground();
    layer->showQuestRewardPopup();
    return layer;
}
