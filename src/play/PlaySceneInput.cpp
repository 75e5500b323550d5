// The play scene's touches, keys, camera and screen effects.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "eng/Action.h"
#include "eng/spine/SkeletonNodes.h"
#include "events/GameMsgEvent.h"
#include "frontend/PopupWebviewNode.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudQuickSlotNode.h"
#include "hud/VirtualPadLayer.h"
#include "play/EffColorLayer.h"
#include "play/GamePlayScene.h"
#include "play/MiniMapNode.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

/// Beyond this many points on either axis a touch is a drag, not a tap.
constexpr float kDragThreshold = 10.f;
// Counted in bytes, since std::string::resize works on chars. A text with multi-byte characters
// may be cut inside one of them.
constexpr size_t kEffectTextMax = 255;
// Colour layers and the focus skeleton share this order. It is below kMiniMapZ, so an open minimap
// is drawn over them.
constexpr int kEffectZ = 10;
// Added to a camera move's code to form its action tag, so code 1 becomes tag 101. delCamMoveAni
// reads the code back from that tag.
constexpr int kCamMoveTagBase = 100;
constexpr int kMiniMapZ = 100;
// With the eight moves below, one round of the event shake lasts 8 * 0.07 = 0.56 seconds.
constexpr float kEventShakeStep = 0.07f;
constexpr int kEventShakeMoves = 8;
constexpr const char* kFocusSkeleton = "res/effects/skill_effect/bezel_focus.json";
constexpr const char* kFocusAtlas = "res/effects/skill_effect/bezel_focus.atlas";

/// The effect text cut to its first 255 characters and split at commas;
/// absent fields read as empty (and so as 0).
std::vector<std::string> effectFields(const char* text, size_t count) {
    std::string cut(text ? text : "");
    if (cut.size() > kEffectTextMax) cut.resize(kEffectTextMax);
    std::vector<std::string> fields;
    size_t start = 0;
    // Runs until exactly count fields exist, so callers may index them without a size check.
    // Fields beyond the count are dropped: "a,b,c,d" with a count of 3 gives a, b and c.
    while (fields.size() < count) {
        const size_t comma = cut.find(',', start);
        if (comma == std::string::npos) {
            // The last field sets start to one past the end, which marks the text as used up. The
            // test then yields empty strings, where substr would throw for such a start: "5" with
            // a count of 3 gives "5", "" and "".
            fields.push_back(start <= cut.size() ? cut.substr(start) : std::string());
            start = cut.size() + 1;
        } else {
            fields.push_back(cut.substr(start, comma - start));
            start = comma + 1;
        }
    }
    return fields;
}

// atof reads the leading number and reports no error, so "0.5x" gives 0.5 and a word gives 0. A
// faulty duration therefore turns into an instant step.
float realField(const std::string& f) {
    return static_cast<float>(std::atof(f.c_str()));
}

int intField(const std::string& f) {
    return std::atoi(f.c_str());
}

float halfHeight() {
    return GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight();
}

bool debugSwitchOn(int index) {
    return GameCommonInfo::getInstance()->debugSwitch[index] != 0;
}

}  // namespace

// ---- touches ----

bool GamePlayScene::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    // One touch is followed at a time. A second finger is ignored until the first one ends or is
    // cancelled, and a touch that begins outside play is never tracked.
    if (playState_ == PLAY_STATE_PLAYING && !trackedTouch_) {
        trackedTouch_ = touch;
        dragDelta_ = eng::Vec2(0.f, 0.f);
        touchPoint_ = convertToNodeSpace(touch->getLocation());
        dragging_ = false;
    }
    return true;
}

void GamePlayScene::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (playState_ != PLAY_STATE_PLAYING || touch != trackedTouch_) return;
    touchPoint_ = convertToNodeSpace(touch->getLocation());
    // Measured from the present point back to the start, so a finger moved right gives a negative
    // x: from 100 to 130 the delta is -30. combineMapNodeMoveByDrag subtracts it, and the map
    // follows the finger.
    dragDelta_ = touch->getStartLocation() - touch->getLocation();
    // Once set, the flag stays until the touch ends. A finger that returns to its starting point
    // is still a drag and gives no tap.
    if (std::fabs(dragDelta_.x) > kDragThreshold || std::fabs(dragDelta_.y) > kDragThreshold)
        dragging_ = true;
}

void GamePlayScene::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    if (touch != trackedTouch_) return;
    if (playState_ == PLAY_STATE_PLAYING) {
        touchPoint_ = convertToNodeSpace(touch->getLocation());
        // The tap is only queued here, and screenTouchInfoRun acts on it later. The entry copies
        // the point because the cancel call below clears it.
        if (mapNode_ && !dragging_) tapQueue_.push_back({touch, dragging_, dragDelta_, touchPoint_});
    }
    // Shares the cleanup with a cancelled touch. It has to come last, and it also runs outside
    // play, so that the next touch can be tracked.
    onTouchCancelled(touch, event);
}

void GamePlayScene::onTouchCancelled(eng::Touch* touch, eng::Event* /*event*/) {
    if (touch != trackedTouch_) return;
    trackedTouch_ = nullptr;
    dragging_ = false;
    dragDelta_ = eng::Vec2(0.f, 0.f);
    touchPoint_ = eng::Vec2(0.f, 0.f);
}

void GamePlayScene::screenTouchInfoRun() {
    while (!tapQueue_.empty()) {
        // Copied before pop_front, which destroys the queued entry.
        const SCREEN_TOUCH_INFO entry = tapQueue_.front();
        tapQueue_.pop_front();
        // Play may have stopped or the map may have gone since the tap was queued, so this is
        // tested for each entry. Such taps are thrown away, not kept for later.
        if (playState_ != PLAY_STATE_PLAYING || entry.dragging || !mapNode_) continue;
        // A monster under the finger takes the tap, so an event at the same place is not
        // triggered.
        if (GameUnitB2DBodyNode* monster = mapNode_->checkMonsterTouch(entry.touchPoint)) {
            if (debugSwitchOn(DEBUG_SWITCH_ONE_HIT) && monster->aiNode)
                monster->aiNode->changeAiStat(AI_STATE_DEAD);
            continue;
        }
        if (GameMsgEvent* events = GameMsgEvent::peekInstance())
            events->checkTouchPosEventTrage(mapNode_->getCombineNodeTouchPos(entry.touchPoint));
    }
}

// ---- keys ----

void GamePlayScene::onKeyPressed(eng::KeyCode code, eng::Event* /*event*/) {
    const int key = static_cast<int>(code);
    const int direction = keyMoveDirection(key);
    if (direction < 0 || direction > 3) return;
    // Removing the key before adding it keeps each key in the list once and puts the newest last:
    // with up and left held, another press of up gives left, up.
    pressedKeys_.erase(std::remove(pressedKeys_.begin(), pressedKeys_.end(), key), pressedKeys_.end());
    pressedKeys_.push_back(key);
}

void GamePlayScene::onKeyReleased(eng::KeyCode code, eng::Event* event) {
    if (code != eng::KeyCode::KEY_BACK) {
        if (pressedKeys_.empty()) return;
        const bool was = isKeyMove(pressedKeys_);
        const auto held = std::find(pressedKeys_.begin(), pressedKeys_.end(), static_cast<int>(code));
        if (held != pressedKeys_.end()) pressedKeys_.erase(held);
        // The pad is told to stop only when this release ends the movement. While another held key
        // still counts as movement, the unit keeps going.
        if (was && !isKeyMove(pressedKeys_))
            if (virtualPadLayer* pad = getVirtualPad()) pad->virtualPadTouchEnd();
        return;
    }

    // The back key acts on the first open screen of this order.
    if (miniMap_) {
        removePopupMiniMapNode();
    } else if (achievementPopup_) {
        removeAchRewardPopUpNode();
    } else if (webviewPopup_) {
        // The next event page, or the web view closes after the last one.
        webviewPopup_->checkShowNextUrl();
    } else if (askPopup_) {
        removeAskPopUpNode();
    } else if (titleLayer_) {
        titleLayer_->checkOnKeyReleased(code, event);
    } else if (quickSlotNode_) {
        // The popup never takes the key, but hands its choices to the HUD first.
        if (HudQuickSlotNode* quick = getQuickSlotNode()) quick->checkOnKeyReleased(code, event);
        removeHudQuickSlotNode();
    } else if (revivePopup_) {
        // The revive popup has to be answered.
    } else if (arenaPopup_) {
        // While adDungeonMapId is set the popup stays open. The key is used up either way and does
        // not reach the HUD.
        if (GameCommonInfo::getInstance()->adDungeonMapId.empty()) removeAdArenaPopupNode();
    } else if (hudLayer_) {
        // The HUD has first claim on the key. The pause layer opens only if the HUD did not take
        // it and no dialogue is open.
        if (hudLayer_->checkOnKeyReleased(code, event)) return;
        if (!dialogLayer_) hudLayer_->showPauseLayer();
    }
}

// ---- camera ----

void GamePlayScene::updateCamera() {
    // A camera node whose unit left the map takes the focus with it.
    if (camMoveNode_ && (!camMoveNode_->getParent() || !camMoveNode_->isRunning())) removeCamMoveNode();

    // The order of the tests sets who controls the map: the minimap, then a debug drag, then the
    // camera node, then the leader. Each returns, because a later one would overwrite the
    // position.
    if (miniMap_) {
        // The minimap's fitted view.
        if (mapNode_) mapNode_->setPosition(miniMapMapPos_);
        return;
    }
    if (dragging_ && debugSwitchOn(DEBUG_SWITCH_MAP_DRAG)) {
        combineMapNodeMoveByDrag();
        return;
    }
    if (camMoveNode_) {
        moveMapPointToCamMoveNode();
        return;
    }
    moveMapPointToHeroLeader();
}

void GamePlayScene::combineMapNodeMoveByDrag() {
    if (!trackedTouch_ || !mapNode_ || !leaderUnit_) return;
    const eng::Vec2 leader = leaderUnit_->getPosition();
    // Starts from the leader's centred position each time and applies the whole drag, so errors do
    // not add up between calls.
    mapNode_->setPosition(eng::Vec2(winSize_.width / 2.f - leader.x * mapNode_->getScaleX() - dragDelta_.x,
                                    winSize_.height / 2.f - leader.y * mapNode_->getScaleY() - dragDelta_.y));
}

// The camera node's position is relative to its parent. At (0, 0) the view is therefore centred on
// the parent, the place screenEffect_SoldierSkillRunCamAni moves it to.
void GamePlayScene::moveMapPointToCamMoveNode() {
    if (!mapNode_ || !camMoveNode_ || !camMoveNode_->getParent()) return;
    const eng::Vec2 parent = camMoveNode_->getParent()->getPosition();
    const eng::Vec2 own = camMoveNode_->getPosition();
    mapNode_->setPosition(eng::Vec2(winSize_.width / 2.f - (parent.x - own.x) * mapNode_->getScaleX(),
                                    winSize_.height / 2.f - (parent.y - own.y) * mapNode_->getScaleY()));
}

void GamePlayScene::moveMapPointToHeroLeader() {
    // The lock is set by setCamMoveAni. Without this test the leader's position would overwrite
    // the scripted move at each camera update.
    if (cameraLocked_ || !mapNode_ || !leaderUnit_) return;
    const eng::Vec2 leader = leaderUnit_->getPosition();
    // Moves the map and not a camera, hence the minus signs. In an 800 by 600 window, with the
    // leader at (1000, 500), scale 1 and a half height of 20, the map goes to (-600, -220). The
    // scale is read anew each time, so the leader stays in place during a zoom.
    mapNode_->setPosition(eng::Vec2(winSize_.width / 2.f - leader.x * mapNode_->getScaleX(),
                                    winSize_.height / 2.f - leader.y * mapNode_->getScaleY() - halfHeight()));
}

// ---- shakes ----

void GamePlayScene::initMapShakeEffRun() {
    if (!mapNode_ || !mapHolder_) return;
    if (shakeAction_) mapHolder_->stopAction(shakeAction_.get());
    if (shakeStopAction_) mapHolder_->stopAction(shakeStopAction_.get());
    shakeAction_.reset();
    shakeStopAction_.reset();
    mapHolder_->setPosition(eng::Vec2(0.f, 0.f));
}

void GamePlayScene::screenEffect_Shake(const char* text) {
    initMapShakeEffRun();
    // The running shake has already been stopped by now, so a null text or one of three characters
    // or fewer acts as a plain stop.
    if (!text || std::string(text).size() <= 3 || !mapHolder_) return;
    const std::vector<std::string> f = effectFields(text, 3);
    const float amplitude = realField(f[0]);
    const int count = intField(f[1]);
    const float step = realField(f[2]);
    // Only 3 to 8 moves are accepted. Any other count, including a missing one read as 0, falls
    // back to 2 and is not clamped: 12 gives 2, not 8.
    const int moves = count >= 3 && count <= 8 ? count : 2;
    std::vector<eng::Action*> actions;
    for (int i = 0; i < moves; ++i)
        actions.push_back(eng::MoveTo::create(step, eng::Vec2(i % 2 == 0 ? -amplitude : amplitude, 0.f)));
    // The moves end to one side, so this last step is what brings the map back to the centre. For
    // "40,8,0.07" it comes after eight moves between -40 and 40, or 0.56 seconds.
    actions.push_back(eng::CallFunc::create([this] { initMapShakeEffRun(); }));
    shakeAction_ = eng::Sequence::create(actions);
    mapHolder_->runAction(shakeAction_.get());
}

void GamePlayScene::screenEffect_Shake_b() {
    screenEffect_Shake("40,8,0.07");
}

void GamePlayScene::screenEffect_Shake_m() {
    screenEffect_Shake("20,6,0.07");
}

void GamePlayScene::screenEffect_Shake_s() {
    screenEffect_Shake("10,4,0.07");
}

void GamePlayScene::screenEffect_Shake_t() {
    screenEffect_Shake("20,4,0.05");
}

void GamePlayScene::screenEffect_EvtShake(float amplitude, float seconds) {
    initMapShakeEffRun();
    if (!mapHolder_) return;
    std::vector<eng::Action*> moves;
    for (int i = 0; i < kEventShakeMoves; ++i)
        moves.push_back(
            eng::MoveTo::create(kEventShakeStep, eng::Vec2(i % 2 == 0 ? -amplitude : amplitude, 0.f)));
    // The shake repeats without end, so its length comes from the second action, which waits the
    // given seconds and then stops both. The two have to be kept and started together.
    shakeAction_ = eng::RepeatForever::create(eng::Sequence::create(moves));
    shakeStopAction_ = eng::Sequence::create(eng::DelayTime::create(seconds),
                                             eng::CallFunc::create([this] { initMapShakeEffRun(); }));
    mapHolder_->runAction(shakeAction_.get());
    mapHolder_->runAction(shakeStopAction_.get());
}

// ---- colour flashes and fades ----

void GamePlayScene::initScrColorEffRun() {
    if (colorLayer_) colorLayer_->removeFromParent();
    colorLayer_ = nullptr;
    colorAction_.reset();
}

void GamePlayScene::screenEffect_Color(const char* text) {
    // Removes any earlier colour layer first, so flashes and fades replace each other instead of
    // stacking up.
    initScrColorEffRun();
    const std::vector<std::string> f = effectFields(text, 3);
    const float alpha = realField(f[1]);
    const float seconds = realField(f[2]);
    const int target = static_cast<int>(alpha * 255.f);
    EffColorLayer* layer = EffColorLayer::create();
    if (!layer) return;
    layer->setContentSize(winSize_);
    layer->setColor(getCommonColor3B(f[0]));
    addChild(layer, kEffectZ);
    nodeMoveToBottomPos(layer, false);
    layer->setOpacity(0);
    colorLayer_ = layer;
    // Clamped before the cast, because a value above 255 would wrap: an alpha of 1.2 gives 306,
    // which would become 50 instead of 255.
    const auto opacity = static_cast<uint8_t>(std::clamp(target, 0, 255));
    // Half of the time goes into rising and half into falling: "color_white,1,1" takes 0.5 seconds
    // to reach 255 and 0.5 to return to 0. The last step then removes the layer.
    colorAction_ = eng::Sequence::create(eng::FadeTo::create(seconds / 2.f, opacity),
                                         eng::FadeTo::create(seconds / 2.f, 0),
                                         eng::CallFunc::create([this] { initScrColorEffRun(); }));
    layer->runAction(colorAction_.get());
}

void GamePlayScene::screenEffect_Color_white_out() {
    screenEffect_Color("color_white,1,1");
}

void GamePlayScene::setFullScreenFadeInOutAni(int mode, float seconds, const eng::Color3B& colour, int keep) {
    initScrColorEffRun();
    EffColorLayer* layer = EffColorLayer::create();
    if (!layer) return;
    layer->setContentSize(winSize_);
    layer->setColor(colour);
    addChild(layer, kEffectZ);
    nodeMoveToBottomPos(layer, false);
    colorLayer_ = layer;
    auto stop = [this] { return eng::CallFunc::create([this] { initScrColorEffRun(); }); };
    // Mode 1 starts covered and clears to reveal the scene. Mode 2 starts clear and covers it.
    if (mode == 1) {
        layer->setOpacity(255);
        layer->runAction(eng::Sequence::create(eng::FadeTo::create(seconds, 0), stop()));
    } else if (mode == 2) {
        layer->setOpacity(0);
        // With keep at 1 the opaque layer stays after the fade, until the next flash or fade
        // removes it through initScrColorEffRun. Otherwise it is removed as soon as it is fully
        // opaque.
        if (keep == 1)
            layer->runAction(eng::FadeTo::create(seconds, 255));
        else
            layer->runAction(eng::Sequence::create(eng::FadeTo::create(seconds, 255), stop()));
    }
}

// ---- zooms ----

void GamePlayScene::initScrScaleEffRun() {
    // Stops the zoom but does not restore the scale, so the map keeps the size it had reached.
    if (scaleAction_ && mapNode_) mapNode_->stopAction(scaleAction_.get());
    scaleAction_.reset();
}

void GamePlayScene::screenEffect_Scale(const char* text) {
    initScrScaleEffRun();
    if (!mapNode_) return;
    const std::vector<std::string> f = effectFields(text, 3);
    const float seconds = realField(f[0]);
    const float scale = realField(f[1]);
    const int returns = intField(f[2]);
    // Without the return flag the zoom stays set (and the map button hidden)
    // until a zoom that returns replaces it.
    if (returns != 0)
        scaleAction_ =
            eng::Sequence::create(eng::ScaleTo::create(seconds, scale), eng::ScaleTo::create(0.f, kMapScale),
                                  eng::CallFunc::create([this] { initScrScaleEffRun(); }));
    else
        scaleAction_ = eng::ScaleTo::create(seconds, scale);
    mapNode_->runAction(scaleAction_.get());
}

// The return takes 0 seconds, so after the hold the map jumps to the end scale. Use
// setMapShuttleScaleAni for a gradual return.
void GamePlayScene::setMapScaleAni(float seconds, float scale, float hold, float endScale) {
    setMapShuttleScaleAni(seconds, scale, hold, 0.f, endScale);
}

void GamePlayScene::setMapShuttleScaleAni(float seconds, float scale, float hold, float endSeconds,
                                          float endScale) {
    initScrScaleEffRun();
    if (!mapNode_) return;
    auto stop = eng::CallFunc::create([this] { initScrScaleEffRun(); });
    // Without a hold there is no return: the end time and end scale are ignored and the map stays
    // at the new scale. With times of 0.5, 1 and 0.5 the whole zoom takes 2 seconds.
    if (hold > 0.f)
        scaleAction_ =
            eng::Sequence::create(eng::ScaleTo::create(seconds, scale), eng::DelayTime::create(hold),
                                  eng::ScaleTo::create(endSeconds, endScale), stop);
    else
        scaleAction_ = eng::Sequence::create(eng::ScaleTo::create(seconds, scale), stop);
    mapNode_->runAction(scaleAction_.get());
}

// ---- scripted camera moves and the unit focus ----

void GamePlayScene::setCamMoveAni(int code, const eng::Vec2& point, float seconds, float hold) {
    if (!mapNode_) {
        camMoveAction_.reset();
        return;
    }
    if (camMoveAction_) mapNode_->stopAction(camMoveAction_.get());
    // Keeps the leader camera from pulling the map back while the move runs. delCamMoveAni decides
    // whether it is released.
    cameraLocked_ = true;
    // The target is worked out once, with the scale at the start, so a zoom during the move does
    // not correct it. At scale 1 in an 800 by 600 window the point (1000, 500) gives (-600, -200).
    const eng::Vec2 to(winSize_.width / 2.f - point.x * mapNode_->getScaleX(),
                       winSize_.height / 2.f - point.y * mapNode_->getScaleY());
    camMoveAction_ = eng::Sequence::create(eng::MoveTo::create(seconds, to), eng::DelayTime::create(hold),
                                           eng::CallFunc::create([this] { delCamMoveAni(); }));
    camMoveAction_->setTag(code + kCamMoveTagBase);
    mapNode_->runAction(camMoveAction_.get());
}

void GamePlayScene::delCamMoveAni() {
    // The tag has to be read before the action is reset. If there is a map but no move, the lock
    // is left alone, so a camera parked by code 1 stays parked.
    if (mapNode_ && camMoveAction_) {
        // A move of code 1 leaves the camera on its point.
        cameraLocked_ = camMoveAction_->getTag() == 1 + kCamMoveTagBase;
        mapNode_->stopAction(camMoveAction_.get());
        camMoveAction_.reset();
    } else if (!mapNode_) {
        cameraLocked_ = false;
        camMoveAction_.reset();
    }
}

void GamePlayScene::setCamMoveNode(eng::Node* node) {
    // Setting the same node again must not reach removeCamMoveNode, which would detach the very
    // node being set.
    if (camMoveNode_.get() == node) return;
    removeCamMoveNode();
    camMoveNode_ = node;
}

void GamePlayScene::screenEffect_SoldierSkillRunCamAni(float seconds, float hold) {
    // Needs a node given to setCamMoveNode beforehand.
    if (!mapNode_ || !camMoveNode_) return;
    // The steps depend on their order: the view reaches the unit, the focus skeleton shows for the
    // hold time, then it goes and the camera node is given up. After that updateCamera falls back
    // to the leader.
    camMoveNode_->runAction(eng::Sequence::create(
        eng::MoveTo::create(seconds, eng::Vec2(0.f, 0.f)),
        eng::CallFunc::create([this] { showFocusSpineAniNode(); }), eng::DelayTime::create(hold),
        eng::CallFunc::create([this] { removeFocusSpineAniNode(); }),
        eng::CallFunc::create([this] { removeCamMoveNode(); })));
}

void GamePlayScene::showFocusSpineAniNode() {
    removeFocusSpineAniNode();
    focusNode_ = eng::Node::create();
    focusNode_->setPosition(eng::Vec2(winSize_.width / 2.f, winSize_.height / 2.f));
    addChild(focusNode_, kEffectZ);
    if (!mapNode_) return;
    // The map is asked for an existing renderer first, and a new one is added only if it has none,
    // so repeated focuses reuse the same skeleton data.
    eng::spine::SkeletonRenderer* renderer = mapNode_->getSpineSkeletonRenderer(kFocusSkeleton, kFocusAtlas);
    if (!renderer) renderer = mapNode_->addSpineSkeletonRenderer(kFocusSkeleton, kFocusAtlas);
    if (!renderer) return;
    if (auto* animation = eng::spine::SkeletonAnimation::createWithData(renderer->getSkeletonData())) {
        // Not looped: it plays once, and the node stays until removeFocusSpineAniNode takes it
        // away.
        animation->setAnimation(0, "stand", false);
        focusNode_->addChild(animation);
    }
}

void GamePlayScene::removeFocusSpineAniNode() {
    if (focusNode_) focusNode_->removeFromParent();
    focusNode_ = nullptr;
}

void GamePlayScene::removeCamMoveNode() {
    if (camMoveNode_) {
        // The camera node may be running the sequence that called us: the
        // pool keeps it alive until the end of the frame.
        eng::Node* node = camMoveNode_.get();
        node->retain();
        node->autorelease();
        camMoveNode_.reset();
        // updateCamera also comes here for a node that has already lost its parent, hence the
        // test. The member is cleared before this, so code reached by the removal finds no camera
        // node.
        if (node->getParent()) node->removeFromParent();
    }
    removeFocusSpineAniNode();
}

void GamePlayScene::screenEffect_Focusline(const std::string& name) {
    if (!hudLayer_) return;
    // Removing first makes a new request replace the old effect.
    hudLayer_->removeFocuslineEffectNode();
    hudLayer_->showFocuslineEffectNode(name);
}

void GamePlayScene::removeWaveInfoPopUpNode() {
    if (hudLayer_) hudLayer_->removeWaveInfoPopUpNode();
}

// ---- the minimap ----

MiniMapNode* GamePlayScene::getMiniMap() const {
    // The member has a more general type, so the cast finds the minimap's own methods. With no
    // minimap open it gives null, which the mark methods use as their test.
    return dynamic_cast<MiniMapNode*>(miniMap_);
}

void GamePlayScene::showPopupMiniMapNode() {
    // Closes a minimap that is still open, so the popup count stays balanced and the scale is
    // reset before a new one is fitted.
    removePopupMiniMapNode();
    if (!mapNode_) return;
    const float width = mapNode_->mapRight - mapNode_->mapLeft;
    const float height = mapNode_->mapTop - mapNode_->mapBottom;
    // Rejects empty bounds before the division below, and NaN too, since no comparison with NaN is
    // true. It comes before the popup count is raised, so leaving here needs no undoing.
    if (!(width > 0.f) || !(height > 0.f)) return;
    MiniMapNode* miniMap = MiniMapNode::create();
    if (!miniMap) return;
    addRunSubPopupCount();
    addChild(miniMap, kMiniMapZ);
    miniMap_ = miniMap;
    // The smaller ratio lets the whole area fit: a 4000 by 1500 area in an 800 by 600 window gives
    // 0.2 and 0.4, so 0.2 is used.
    const float scale = std::min(winSize_.height / height, winSize_.width / width);
    miniMap->setMapScale(scale);
    mapNode_->setScale(scale);
    // The area's lower-left corner goes to the window's, wherever the bounds start.
    miniMapMapPos_ = eng::Vec2(-mapNode_->mapLeft * scale, -mapNode_->mapBottom * scale - halfHeight());
    // The position is also kept in the member, because updateCamera sets it again while the
    // minimap is open.
    mapNode_->setPosition(miniMapMapPos_);
    miniMap->addSetMarkByEvent(mapNode_, miniMapMapPos_);
    // Comes after miniMap_ is set and the map is in place, since addSetMarkQuest and
    // addSetMarkQuestD drop their marks while no minimap is open.
    if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->checkMiniMapEvent();
    if (hudLayer_) hudLayer_->hideHudMenu();
}

void GamePlayScene::removePopupMiniMapNode() {
    // A second close has to stop here. Otherwise the popup count would be lowered twice and the
    // HUD menu shown for a minimap that was not open.
    if (!miniMap_) return;
    // Goes back to the normal map scale, not to a zoom that was active before opening. The
    // position is left to the next camera update.
    if (mapNode_) mapNode_->setScale(kMapScale);
    miniMap_->removeFromParent();
    miniMap_ = nullptr;
    delRunSubPopupCount();
    if (hudLayer_) hudLayer_->showHudMenu();
}

void GamePlayScene::addSetMarkQuest(const std::string& questId, const std::string& subMap,
                                    const std::string& point) {
    if (MiniMapNode* miniMap = getMiniMap()) miniMap->addSetMarkQuest(mapNode_, questId, subMap, point);
}

void GamePlayScene::addSetMarkQuestD(const std::string& questId, const std::string& subMap,
                                     const std::string& point) {
    if (MiniMapNode* miniMap = getMiniMap()) miniMap->addSetMarkQuestD(mapNode_, questId, subMap, point);
}
