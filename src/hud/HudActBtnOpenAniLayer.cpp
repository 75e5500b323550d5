/*
 * Drives a popup's lock animation from three inputs: opening, a touch and the frame tick. Opening
 * loads the needed and held key counts and puts a looping skeleton on the touch panel; a touch
 * compares the counts and starts a one-shot animation. The skeleton's end listener just sets
 * `ended_`, and the next tick turns that flag into the following state or into the event check and
 * the hide. `lock_`, `state_` and `ended_` belong together and are reset together in
 * `removeSkAniNode`.
 */
#include "hud/HudActBtnOpenAniLayer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "core/GameFileDataInfo.h"
#include "core/ItemInven.h"
#include "eng/Director.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "events/GameMsgEvent.h"
#include "play/GamePlayScene.h"

namespace {

constexpr int kCallEvent = 32;

// The search starts at the parent and gives null for a null node or one that is not below a play
// scene, so callers test the result.
GamePlayScene* sceneAbove(eng::Node* node) {
    for (eng::Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* scene = dynamic_cast<GamePlayScene*>(n)) return scene;
    return nullptr;
}

}  // namespace

HudActBtnOpenAniLayer* HudActBtnOpenAniLayer::create() {
    return eng::createWithInit(new HudActBtnOpenAniLayer());
}

HudActBtnOpenAniLayer::~HudActBtnOpenAniLayer() = default;

bool HudActBtnOpenAniLayer::init() {
    lock_ = nullptr;
    state_ = WAITING;
    ended_ = false;
    if (!eng::Layer::init()) return false;

    if (eng::Node* back = eng::ui::createNode(kBackLayoutFile)) {
        if (eng::Node* b = back->getChildByName("base")) b->setOpacity(0);
        addChild(back);
    }
    eng::Node* tree = eng::ui::createNode(kLayoutFile);
    if (!tree) return false;
    addChild(tree);
    base_ = tree->getChildByName("base");
    // The tree and its "base" child are required and fail `init` when absent. The close button,
    // touch panel and key texts are optional, so later code tests them for null.
    if (!base_) return false;
    if (auto* title = eng::findPath<eng::ui::Text>(base_, "box/text_upgrade"))
        title->setString(getLocalString("Unlock"));

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Size size = base_->getContentSize();
    tree->setPosition(eng::Vec2((win.width - size.width) / 2.f, (win.height - size.height) / 2.f));

    if (auto* close = eng::findPath<eng::ui::Widget>(base_, "box/button_close")) {
        close->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) pressCloseButton();
        });
    }
    touchPanel_ = eng::findPath<eng::ui::Widget>(base_, "box/touch_panel");
    if (touchPanel_) {
        touchPanel_->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) pressTouchPanel();
        });
        touchPanel_->setTouchEnabled(false);
    }

    // `kIds`, `kTexts` and `keys_` share one index; a change of order must be made in both tables.
    static const char* const kIds[3] = {"itkeyblue", "itkeyred", "itkeyblack"};
    static const char* const kTexts[3] = {"blue_number", "red_number", "black_number"};
    eng::Node* keyPanel = eng::findPath(base_, "box/key_panel");
    for (size_t i = 0; i < keys_.size(); ++i) {
        keys_[i].itemId = kIds[i];
        keys_[i].countText = keyPanel ? keyPanel->getChildByName<eng::ui::TextBMFont>(kTexts[i]) : nullptr;
        keys_[i].needed = 0;
        keys_[i].held = 0;
    }
    return true;
}

void HudActBtnOpenAniLayer::showHoldBtnAni(const std::string& eventId, int tag) {
    if (isVisible() && eventId_ == eventId) return;
    for (KeyRecord& k : keys_) k.needed = 0;
    checkEvtConditionKeyNeed(eventId);
    // The old skeleton must go before `lock_` is overwritten below, or it would stay a child of
    // the touch panel with nothing pointing to it.
    removeSkAniNode();
    eventId_ = eventId;
    tag_ = tag;
    state_ = WAITING;
    if (touchPanel_) {
        touchPanel_->setTouchEnabled(true);
        lock_ = eng::spine::SkeletonAnimation::createWithFile(kLockSkeleton, kLockAtlas, 1.0f);
        if (lock_) {
            lock_->setAnimation(0, "stand", true);
            ended_ = false;
            const eng::Size s = touchPanel_->getContentSize();
            lock_->setPosition(eng::Vec2(s.width / 2.f, s.height / 2.f));
            touchPanel_->addChild(lock_);
            lock_->setEndListener([this](const eng::spine::TrackEntry&) { ended_ = true; });
        }
    }
    ItemInven* inven = ItemInven::getInstance();
    for (KeyRecord& k : keys_) {
        const long long held = inven->getItemTotalCountWithID(k.itemId);
        // The clamp comes before the narrowing: a count of 3000000000 is kept as 2147483647.
        k.held = static_cast<int>(std::min<long long>(held, INT_MAX));
        if (k.countText) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", k.held);
            k.countText->setString(text);
        }
    }
    setVisible(true);
    // Switching to another event while the popup is up arrives here with `raised_` already set, so
    // the scene's count does not rise twice.
    if (!raised_) {
        if (GamePlayScene* scene = sceneAbove(this)) scene->addRunSubPopupCount();
        raised_ = true;
    }
}

void HudActBtnOpenAniLayer::checkEvtConditionKeyNeed(const std::string& eventId) {
    GameMsgEvent* engine = GameMsgEvent::getInstance();
    std::vector<const ST_EVENT_DATA*> visited;
    std::vector<const ST_EVENT_DATA*> pending;
    if (const ST_EVENT_DATA* first = engine->getOneStageEventData(eventId)) pending.push_back(first);
    // Depth first in action order, so a later condition for the same key
    // overrides an earlier one as the events are read.
    while (!pending.empty()) {
        const ST_EVENT_DATA* event = pending.back();
        pending.pop_back();
        // An event can be pending several times, so the test is made when it is taken out; a loop
        // such as A calling B calling A ends here.
        if (std::find(visited.begin(), visited.end(), event) != visited.end()) continue;
        visited.push_back(event);
        for (const ST_EVENT_CONDITION& c : event->conditions) {
            if (c.kind != COND_ITEM) continue;
            for (KeyRecord& k : keys_)
                if (k.itemId == c.target) k.needed = c.value;
        }
        // Pushed in reverse because the stack gives back the last entry first: for calls to B then
        // C, C is pushed, then B, and B is read next.
        for (auto a = event->actions.rbegin(); a != event->actions.rend(); ++a)
            if (a->kind == kCallEvent && !a->texts.empty())
                if (const ST_EVENT_DATA* called = engine->getOneStageEventData(a->texts[0]))
                    pending.push_back(called);
    }
}

// Needs a lock; both callers test `lock_` first. The flag is cleared last, so an end reported
// while `setAnimation` replaces the old track is not taken for the end of the new one.
void HudActBtnOpenAniLayer::playOnce(const char* animation) {
    lock_->setToSetupPose();
    lock_->setAnimation(0, animation, false);
    ended_ = false;
}

void HudActBtnOpenAniLayer::pressTouchPanel() {
    // Turned off first so a second tap cannot restart the animation; the next opening turns it on
    // again.
    if (touchPanel_) touchPanel_->setTouchEnabled(false);
    bool ok = true;
    int sum = 0;
    for (const KeyRecord& k : keys_) {
        // One short key is enough to refuse: blue needed 2 and held 1 gives REFUSED. Needed 1 and
        // held 1 gives TURNING, and no key needed at all gives OPENING.
        ok = ok && k.held >= k.needed;
        sum += k.needed;
    }
    if (!lock_) return;
    if (!ok) {
        playOnce("nokey");
        state_ = REFUSED;
    } else if (sum == 0) {
        playOnce("open");
        state_ = OPENING;
    } else {
        playOnce("rotate");
        state_ = TURNING;
    }
}

void HudActBtnOpenAniLayer::pressCloseButton() {
    hideHoldButtonLayer();
}

void HudActBtnOpenAniLayer::frameTickUpdate(float /*dt*/) {
    if (!lock_ || !ended_) return;
    if (state_ == TURNING) {
        playOnce("open");
        state_ = OPENING;
    } else if (state_ == OPENING || state_ == REFUSED) {
        // This must run before the hide, which clears the `eventId_` it reads. A refused lock
        // takes this path too, after "nokey" has played.
        checkEventAction();
        hideHoldButtonLayer();
        ended_ = false;
    }
}

void HudActBtnOpenAniLayer::checkEventAction() {
    GameMsgEvent::getInstance()->checkHoldClickEvent(eventId_, tag_);
}

void HudActBtnOpenAniLayer::removeSkAniNode() {
    if (lock_) {
        // The listener writes to this popup, so it is detached first; a late end report then
        // cannot set `ended_` after the reset below.
        lock_->setEndListener(nullptr);
        lock_->removeFromParent();
    }
    lock_ = nullptr;
    ended_ = false;
    state_ = WAITING;
}

void HudActBtnOpenAniLayer::hideHoldButtonLayer() {
    removeSkAniNode();
    eventId_.clear();
    if (touchPanel_) touchPanel_->setTouchEnabled(false);
    setVisible(false);
    // The scene is found through the parents, so the popup must still be attached when it is
    // hidden. A repeated hide finds `raised_` false and leaves the count alone.
    if (raised_) {
        if (GamePlayScene* scene = sceneAbove(this)) scene->delRunSubPopupCount();
        raised_ = false;
    }
}
