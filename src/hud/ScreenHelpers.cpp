/*
 * Shared pieces for the game's screens: list row layout and tap tests, question popups, option
 * button images, the game-data reset and small lookups. A row tap takes two calls, as
 * listRowTouchBegan leaves the start position in the row's holder and isListRowTapped compares
 * against it when the touch ends. The popup builders return a tree with its buttons bound but
 * neither add nor remove it, so showing and closing are up to the caller and its handlers. Most
 * lookups accept a missing node and simply skip that part.
 */
#include "hud/ScreenHelpers.h"

#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "core/TableCells.h"
#include "eng/Application.h"
#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "events/GameMsgEvent.h"
#include "frontend/AdServices.h"
#include "hud/EmptyNode.h"
#include "plat/Ads.h"

namespace {

constexpr float kRowSlack = 10.f;
// Must stay the same string as kSettingLanguageKey of the option popups, which write the setting
// that gamePlayDataReload reads.
constexpr const char* kLanguageKey = "currentLanguageType";

// Null for a missing row, for a row without the tagged child and for a tagged child of another
// type, so both tap functions need only one test.
EmptyNode* rowHolder(eng::Node* row) {
    return row ? dynamic_cast<EmptyNode*>(row->getChildByTag(EmptyNode::kTag)) : nullptr;
}

}  // namespace

void listRowTouchBegan(eng::Node* row) {
    if (EmptyNode* holder = rowHolder(row))
        holder->point = holder->getParent()->convertToWorldSpace(holder->getPosition());
}

eng::Rect worldRectOf(eng::Node* node) {
    if (!node) return {};
    // A node without a parent has its position taken as world space already.
    return eng::Rect(
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition(),
        node->getContentSize());
}

bool isListRowTapped(eng::Node* row, const eng::Vec2& endPoint, const eng::Rect& listRect, bool lockOff) {
    EmptyNode* holder = rowHolder(row);
    if (!lockOff || !holder) return false;
    const float half = GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight();
    // Only the finger's y is lowered; the list rectangle stays as given. With a half height of 40,
    // a touch ending at y 500 is tested at 460. Points exactly on an edge of the rectangle count
    // as inside.
    const eng::Vec2 p(endPoint.x, endPoint.y - half);
    if (p.x < listRect.origin.x || p.x > listRect.origin.x + listRect.size.width || p.y < listRect.origin.y ||
        p.y > listRect.origin.y + listRect.size.height)
        return false;
    // The holder moves with the scrolling list, so its world position shows whether the list
    // scrolled under the finger. A start at y 300 and an end at 308 is a tap, while an end at 312
    // is a scroll.
    const eng::Vec2 now = holder->getParent()->convertToWorldSpace(holder->getPosition());
    return std::fabs(now.x - holder->point.x) <= kRowSlack && std::fabs(now.y - holder->point.y) <= kRowSlack;
}

eng::Node* layoutListRows(eng::ui::ScrollView* list, const char* firstTemplate, const char* secondTemplate,
                          const std::vector<eng::Node*>& rows) {
    if (!list) return nullptr;
    eng::Node* holder = eng::Node::create();
    list->addChild(holder);
    // Null rows are not added, but they stay in the vector and so keep an empty place in the
    // layout.
    for (eng::Node* row : rows)
        if (row) holder->addChild(row);
    placeListRows(list, firstTemplate, secondTemplate, holder, rows);
    return holder;
}

void placeListRows(eng::ui::ScrollView* list, const char* firstTemplate, const char* secondTemplate,
                   eng::Node* holder, const std::vector<eng::Node*>& rows) {
    if (!list || !holder) return;
    eng::Node* first = list->getChildByName(firstTemplate);
    eng::Node* second = list->getChildByName(secondTemplate);
    const eng::Vec2 origin = first ? first->getPosition() : eng::Vec2();
    // The pitch carries a sign: with templates at y 900 and 780 it is -120, and each row goes 120
    // lower. If either template is missing it is 0 and the rows share one position.
    const float pitch = first && second ? second->getPosition().y - origin.y : 0.f;
    for (eng::Node* t : {first, second})
        if (t) t->setVisible(false);
    for (size_t n = 0; n < rows.size(); ++n)
        if (rows[n]) rows[n]->setPosition(eng::Vec2(origin.x, origin.y + static_cast<float>(n) * pitch));
    // the rows reach from the top of the container down to the last row's
    // bottom edge
    const eng::Size inner = list->getInnerContainerSize();
    // The test for an empty list keeps the unsigned size() - 1 from wrapping round to a huge
    // number.
    const float lastY = origin.y + static_cast<float>(rows.empty() ? 0 : rows.size() - 1) * pitch;
    const float needed = inner.height - lastY;
    holder->setPositionY(0.f);
    // True when the last row falls below y 0. With an inner height of 1000, a first row at 900 and
    // a pitch of -120, ten rows end at -180, so 1180 is needed. The container grows by 180 and the
    // holder rises by 180, which leaves the first row 100 below the top as before.
    if (!rows.empty() && needed > inner.height) {
        const float diff = needed - inner.height;
        list->setInnerContainerSize(eng::Size(inner.width, needed));
        holder->setPositionY(diff);
        // Comes after the resize, so the view starts at the first row of the taller container.
        list->jumpToTop();
    }
}

// Pointers and references taken from these singletons before the call, such as one to the option
// data, must not be used after it.
void gamePlayDataReload() {
    GameMsgEvent::destroyInstance();
    HeroBandInfo::destroyInstance();
    ItemInven::destroyInstance();
    GameCommonInfo::destroyInstance();
    GameFileDataInfo::destroyInstance();
    // isListRowTapped reads the half height from GameCommonInfo, which has just been destroyed, so
    // it has to be worked out again.
    checkFrameSizeHalfHeight();
    int64_t stored = getIntegerForKey(kLanguageKey, LOCAL_DATA_SETTINGS);
    int language = 0;
    if (stored != 0) {
        // Undoes the plus 1 of the stored form: 10 is language 9 and 1 is language 0.
        language = static_cast<int>(stored - 1);
    } else {
        eng::Application* app = eng::Application::getInstance();
        language = app ? app->getCurrentLanguage() : 0;
        // Storing the device's language fixes it, so later reloads take this branch no more and a
        // change on the device has no effect here.
        setIntegerForKey(kLanguageKey, language + 1, LOCAL_DATA_SETTINGS);
    }
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->setLanguageType(language);
    common->loadOptionDataFromFile();
    common->setFirstLoadCommonInfoData();
}

void checkOptionOnOffButtonImage(eng::ui::Button* button, int value) {
    if (!button || button->getTag() == 0) return;
    button->loadTextureNormal(value == 1 ? "res/button/on.png" : "res/button/off.png");
}

// Any type other than 1 lights the second button, so one of the two is lit for every value. Either
// button may be null.
void checkBasicAttackButtonType(eng::ui::Button* first, eng::ui::Button* second, int type) {
    const char* lit = "res/button/basic_btn_4.png";
    const char* dim = "res/button/basic_btn_10.png";
    if (first) first->loadTextureNormal(type == 1 ? lit : dim);
    if (second) second->loadTextureNormal(type == 1 ? dim : lit);
}

eng::Node* createYesNoPopup(const std::string& contents, std::function<void()> onYes,
                            std::function<void()> onNo) {
    eng::Node* tree = eng::ui::createNode("res/popup_common_yesno.csb");
    eng::Node* box = tree ? eng::findPath(tree, "base/box_popup_message") : nullptr;
    if (!box) return nullptr;
    if (auto* text = box->getChildByName<eng::ui::Text>("text_contents")) text->setString(contents);
    struct Choice {
        const char* button;
        const char* title;
        std::function<void()> handler;
    };
    for (const Choice& c :
         {Choice{"button_yes", "Yes", std::move(onYes)}, Choice{"button_no", "No", std::move(onNo)}}) {
        auto* button = box->getChildByName<eng::ui::Button>(c.button);
        if (!button) continue;
        button->setTitleText(getLocalString(c.title));
        // The handler is copied into the listener because the Choice objects are gone after the
        // loop. An empty handler is allowed and makes the button do nothing; the popup is not
        // closed here in either case.
        button->addTouchEventListener([handler = c.handler](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED && handler) handler();
        });
    }
    return tree;
}

namespace {

// Accepts null and nodes that are not widgets, so createGoldOrVideoPopup can pass its close button
// without looking first.
void bindEnded(eng::Node* node, std::function<void()> handler) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener(
        [handler = std::move(handler)](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED && handler) handler();
        });
}

}  // namespace

eng::Node* createGoldOrVideoPopup(const std::string& contents, int cost, int adScreen,
                                  std::function<void()> onGold, std::function<void()> onVideo,
                                  std::function<void()> onClose) {
    eng::Node* tree = eng::ui::createNode("res/popup_ads_extrainven.csb");
    eng::Node* box = tree ? eng::findPath(tree, "base/box_popup_message") : nullptr;
    if (!box) return nullptr;
    setPathText(box, "text_contents", contents);
    if (auto* gold = box->getChildByName<eng::ui::Button>("button_gold")) {
        setPathText(gold, "num", std::to_string(cost));
        // Compared once, when the popup is built: with a cost of 500, 500 gold enables the button
        // and 499 does not. Gold gained while the popup is open does not change it.
        gold->setEnabled(ItemInven::getInstance()->getGold() >= cost);
        bindEnded(gold, std::move(onGold));
    }
    if (auto* ad = box->getChildByName<eng::ui::Button>("button_ad")) {
        ad->setTitleText(getLocalString("Free"));
        ad->setEnabled(isScrAdShowOk(adScreen, nullptr, nullptr));
        bindEnded(ad, std::move(onVideo));
    }
    bindEnded(box->getChildByName("button_close"), std::move(onClose));
    return tree;
}

bool startEtcRewardVideo() {
    int provider = -1;
    // Fills in the provider that adShowScreen needs; both calls get the same kind, so the video
    // started is of the kind that was tested.
    if (!isAdShowOk(&provider, 3)) return false;
    adShowScreen(provider, 3);
    return true;
}

void cacheNextEtcVideoAfter(int source) {
    if (source == REWARD_SOURCE_APPNEXT) plat::Appnext::cacheVideo(ANT_ETC);
}

bool setPathText(eng::Node* parent, const char* path, const std::string& text) {
    auto* label = eng::findPath<eng::ui::Text>(parent, path);
    if (label) label->setString(text);
    return label != nullptr;
}

void setPathShown(eng::Node* parent, const char* path, bool shown) {
    if (eng::Node* n = eng::findPath(parent, path)) n->setVisible(shown);
}

std::string localMapName(const std::string& mapId) {
    // Cell 1 of the row holds a text key, not the name itself, so it goes through getLocalString
    // and follows the current language.
    const auto* row = tableRow("map_data", mapId);
    return row ? getLocalString(rowCellText(row, 1)) : std::string();
}
