/*
 * Runs a loaded play scene under the engine harness and checks how it answers to touches, held
 * keys, the back key, scripted cameras, screen effects and the minimap. A test loads the scene
 * over 101 frames, sends input or calls an effect, then reads the scene's state, stepping frames
 * first where the work is done in the tick, as with taps, camera moves and effects. A derived
 * scene plants plain nodes in the popup pointers, so the back key can be tried without the real
 * screens. Timed checks step by 1/64 s and allow a frame or two for an action to end.
 */
#include <cmath>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroBandInfo.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/Sprite.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Text.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "frontend/PopupWebviewNode.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/VirtualPadLayer.h"
#include "play/EffColorLayer.h"
#include "play/MiniMapNode.h"
#include "play/PlayFixture.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// 1/64 is exact in binary, so adding steps brings no rounding drift: 0.25 s is exactly 16 steps.
constexpr float kStep = 1.f / 64.f;

// A play scene whose screens a test can open by planting plain nodes.
class OpenScreensScene : public GamePlayScene {
  public:
    static OpenScreensScene* create() { return eng::createWithInit(new OpenScreensScene()); }
    enum Screen { MINIMAP, ACHIEVEMENT, WEBVIEW, ASK, QUICK_SLOT, REVIVE, ARENA, DIALOG };
    // Opens a screen by filling the scene's own pointer and adding the node as a child. The
    // counted flag says whether to raise the popup count too; it is ignored for ASK, which counts
    // itself, and for WEBVIEW, which counts nothing here.
    eng::Node* open(Screen which, bool counted) {
        if (which == ASK) {
            showSaveAskPopup("-1");  // a question counts itself
            return askPopup_;
        }
        if (which == WEBVIEW) {
            webviewPopup_ = PopupWebviewNode::create();  // past the last page: back closes it
            addChild(webviewPopup_);
            return webviewPopup_;
        }
        eng::Node* node = eng::Node::create();
        addChild(node);
        if (counted) addRunSubPopupCount();
        slot(which) = node;
        return node;
    }
    // The web view is read from its own pointer: slot() has no case of its own for it and would
    // answer with dialogLayer_.
    bool isOpen(Screen which) { return which == WEBVIEW ? webviewPopup_ != nullptr : slot(which) != nullptr; }

  private:
    eng::Node*& slot(Screen which) {
        switch (which) {
            case MINIMAP:
                return miniMap_;
            case ACHIEVEMENT:
                return achievementPopup_;
            case ASK:
                return askPopup_;
            case QUICK_SLOT:
                return quickSlotNode_;
            case REVIVE:
                return revivePopup_;
            case ARENA:
                return arenaPopup_;
            case WEBVIEW:  // planted by open()
            case DIALOG:
                break;
        }
        return dialogLayer_;
    }
};

class PlaySceneInputTest : public PlayFixture {
  protected:
    OpenScreensScene* loaded() {
        // The layer is passed in ready-made: without it startScene() would cast a plain
        // GamePlayScene to this type and get null.
        OpenScreensScene* scene = startScene<OpenScreensScene>(OpenScreensScene::create());
        h.step(101);
        return scene;
    }
    // Steps whole frames until the time is reached, rounding up: 0.9 s takes 58 steps, or 0.906 s.
    // The small margin keeps a rounding error from adding a frame.
    void stepFor(float seconds) {
        for (float t = 0.f; t < seconds - 1e-6f; t += kStep) h.step(1, kStep);
    }
};

TEST_F(PlaySceneInputTest, OneTouchIsTrackedAndOnlyAnUndraggedEndQueuesATap) {
    struct Case {
        const char* name;
        eng::Vec2 move;
        bool tap;
    };
    // The limit is per axis and ten itself still counts as a tap: (10, 10) is 14.1 away yet
    // passes, while 10.5 on x alone is a drag.
    const Case cases[] = {
        {"ten points each way", {10.f, 10.f}, true},
        {"ten and a half on one axis", {10.5f, 0.f}, false},
        {"ten and a half down", {0.f, -10.5f}, false},
    };
    GamePlayScene* scene = loaded();
    ASSERT_EQ(scene->getPlayState(), PLAY_STATE_PLAYING);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.touchBegan({400.f, 300.f});
        h.touchMoved(eng::Vec2(400.f, 300.f) + c.move);
        h.touchEnded(eng::Vec2(400.f, 300.f) + c.move);
        EXPECT_EQ(scene->getTapQueue().size(), c.tap ? 1u : 0u);
        EXPECT_EQ(scene->getTrackedTouch(), nullptr);
        EXPECT_FALSE(scene->isDragging());
        h.step();
        EXPECT_TRUE(scene->getTapQueue().empty());  // a tap waits one frame at most
    }
}

TEST_F(PlaySceneInputTest, SecondFingerDeathAndCancelLeaveLaterTouchesWorking) {
    GamePlayScene* scene = loaded();
    // A second finger is claimed and ignored.
    h.touchBegan({600.f, 300.f}, 0);
    // Kept to compare by identity: the second finger's begin and end must leave the scene holding
    // this same touch.
    const eng::Touch* first = scene->getTrackedTouch();
    ASSERT_NE(first, nullptr);
    h.touchBegan({700.f, 400.f}, 1);
    EXPECT_EQ(scene->getTrackedTouch(), first);
    h.touchEnded({700.f, 400.f}, 1);
    EXPECT_EQ(scene->getTrackedTouch(), first);
    EXPECT_TRUE(scene->getTapQueue().empty());

    // The leader dies mid-touch: the end lets go without a tap, and after a
    // revive the next touch is tracked again.
    scene->setPlayState(PLAY_STATE_DEAD);
    // The finger that was down when the leader died still has to be let go of; if the scene kept
    // it, the touch after the revive would count as a second finger and be ignored.
    h.touchEnded({600.f, 300.f}, 0);
    EXPECT_EQ(scene->getTrackedTouch(), nullptr);
    EXPECT_TRUE(scene->getTapQueue().empty());
    h.touchBegan({600.f, 300.f}, 0);
    EXPECT_EQ(scene->getTrackedTouch(), nullptr);  // not while dead
    h.touchEnded({600.f, 300.f}, 0);
    scene->setPlayState(PLAY_STATE_PLAYING);
    h.touchBegan({600.f, 300.f}, 0);
    EXPECT_NE(scene->getTrackedTouch(), nullptr);

    // A cancel lets go as well, without a tap.
    h.touchMoved({630.f, 300.f}, 0);
    // 30 points is past the tap limit of ten, so the cancel comes in the middle of a drag and has
    // to clear both the touch and the drag flag.
    EXPECT_TRUE(scene->isDragging());
    h.touchCancelled({630.f, 300.f}, 0);
    EXPECT_EQ(scene->getTrackedTouch(), nullptr);
    EXPECT_FALSE(scene->isDragging());
    EXPECT_TRUE(scene->getTapQueue().empty());
    h.touchBegan({500.f, 350.f}, 2);
    EXPECT_NE(scene->getTrackedTouch(), nullptr);
}

TEST_F(PlaySceneInputTest, TapsQueuedBeforeTheStateLeftPlayAreDropped) {
    GamePlayScene* scene = loaded();
    h.tap({300.f, 300.f});
    ASSERT_EQ(scene->getTapQueue().size(), 1u);
    // The tap is already queued when the state changes, and no frame ran in between, so the next
    // tick has to drop it instead of acting on it.
    scene->setPlayState(PLAY_STATE_DEAD);
    h.step();
    EXPECT_TRUE(scene->getTapQueue().empty());
}

TEST_F(PlaySceneInputTest, MovementKeysKeepTheLastHeldAndEndThePadDragOnce) {
    GamePlayScene* scene = loaded();
    const int right = static_cast<int>(eng::KeyCode::KEY_RIGHT_ARROW);
    const int left = static_cast<int>(eng::KeyCode::KEY_LEFT_ARROW);
    virtualPadLayer* pad = scene->getVirtualPad();
    ASSERT_NE(pad, nullptr);
    // The list is ordered by the time of the press, with the newest last. Left ends up in front
    // because the second press of right moves that key to the end without a second entry.
    h.keyPressed(eng::KeyCode::KEY_RIGHT_ARROW);
    h.keyPressed(eng::KeyCode::KEY_LEFT_ARROW);
    h.keyPressed(eng::KeyCode::KEY_RIGHT_ARROW);  // pressed again: moves to the end
    EXPECT_EQ(scene->getHeldKeys(), (std::vector<int>{left, right}));
    h.keyReleased(eng::KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(scene->getHeldKeys(), (std::vector<int>{right}));

    pad->touching = 1;
    h.keyPressed(eng::KeyCode::KEY_X);  // not a movement key: not held
    EXPECT_EQ(scene->getHeldKeys(), (std::vector<int>{right}));
    h.keyReleased(eng::KeyCode::KEY_X);
    EXPECT_EQ(pad->touching, 1);
    h.keyReleased(eng::KeyCode::KEY_RIGHT_ARROW);
    EXPECT_TRUE(scene->getHeldKeys().empty());
    EXPECT_EQ(pad->touching, 0);
    // Set again to catch a stray release: with no key held, it must not end a drag made by a
    // finger.
    pad->touching = 1;
    h.keyReleased(eng::KeyCode::KEY_RIGHT_ARROW);  // nothing held any more
    EXPECT_EQ(pad->touching, 1);
}

TEST_F(PlaySceneInputTest, BackKeyActsOnTheFirstOpenScreenOfItsOrder) {
    using S = OpenScreensScene;
    struct Case {
        const char* name;
        std::vector<S::Screen> open;
        std::vector<S::Screen> closed;  // after back
        std::vector<S::Screen> stays;
        int pause;  // pause-menu requests after back
    };
    // Where two screens are open at once, only the one earlier in the order may close. The revive
    // popup is different: back stops at it and changes nothing, so the offer behind it stays too.
    const Case cases[] = {
        {"minimap before a question", {S::MINIMAP, S::ASK}, {S::MINIMAP}, {S::ASK}, 0},
        {"achievement before the web view", {S::ACHIEVEMENT, S::WEBVIEW}, {S::ACHIEVEMENT}, {S::WEBVIEW}, 0},
        {"web view before a question", {S::WEBVIEW, S::ASK}, {S::WEBVIEW}, {S::ASK}, 0},
        {"question before the quick slots", {S::ASK, S::QUICK_SLOT}, {S::ASK}, {S::QUICK_SLOT}, 0},
        {"quick slots before the revive", {S::QUICK_SLOT, S::REVIVE}, {S::QUICK_SLOT}, {S::REVIVE}, 0},
        {"revive: nothing", {S::REVIVE, S::ARENA}, {}, {S::REVIVE, S::ARENA}, 0},
        {"ad-dungeon offer", {S::ARENA}, {S::ARENA}, {}, 0},
        {"nothing open: pause", {}, {}, {}, 1},
        {"a dialogue: no pause", {S::DIALOG}, {}, {S::DIALOG}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenScreensScene* scene = loaded();
        // The web view and the ad-dungeon offer count no popup.
        for (S::Screen s : c.open) scene->open(s, s != S::WEBVIEW && s != S::ARENA);
        // Read after opening, because a question raises the count by itself. With a question and
        // the quick slots open it is 2, and back must bring it to 1.
        const int popups = scene->getSubPopupCount();
        const int pauseBefore = scene->getHudLayer()->requests().pauseLayer;
        h.key(eng::KeyCode::KEY_BACK);
        for (S::Screen s : c.closed) EXPECT_FALSE(scene->isOpen(s));
        for (S::Screen s : c.stays) EXPECT_TRUE(scene->isOpen(s));
        // The web view and the offer were opened without raising the count, so closing them must
        // not lower it.
        const int counted = static_cast<int>(std::count_if(
            c.closed.begin(), c.closed.end(), [](S::Screen s) { return s != S::WEBVIEW && s != S::ARENA; }));
        EXPECT_EQ(scene->getSubPopupCount(), popups - counted + c.pause);  // the pause menu raises it
        EXPECT_EQ(scene->getHudLayer()->requests().pauseLayer - pauseBefore, c.pause);
        EXPECT_EQ(scene->getHudLayer()->hasPauseLayer(), c.pause == 1);
        scene->getHudLayer()->removePauseLayer();  // the pause menu stops the engine loop
    }
}

TEST_F(PlaySceneInputTest, BackKeepsTheAdDungeonOfferWhileItsMapIsPending) {
    OpenScreensScene* scene = loaded();
    scene->open(OpenScreensScene::ARENA, true);
    // While an id is set here, back leaves the offer open; once it is empty, the same key closes
    // it.
    GameCommonInfo::getInstance()->adDungeonMapId = "dungeon_ad";
    h.key(eng::KeyCode::KEY_BACK);
    EXPECT_TRUE(scene->isOpen(OpenScreensScene::ARENA));
    GameCommonInfo::getInstance()->adDungeonMapId.clear();
    h.key(eng::KeyCode::KEY_BACK);
    EXPECT_FALSE(scene->isOpen(OpenScreensScene::ARENA));
}

TEST_F(PlaySceneInputTest, CameraFollowsTheLeaderWithAndWithoutTheHalfHeight) {
    // The hero has to be in the band before the scene loads, since the loading is what makes the
    // leader.
    HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
    GamePlayScene* scene = loaded();
    GameUnitB2DBodyNode* leader = scene->getLeaderUnit();
    TileMapCombineNode* map = scene->getMapNode();
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(map, nullptr);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The map moves opposite to the leader so that the leader lands mid-window. At scale 1 in a
    // 1280 x 720 window, (700, 500) gives (-60, -140), and a half height of 120 lowers y to -260.
    for (float half : {0.f, 120.f}) {
        SCOPED_TRACE(half);
        GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(half);
        leader->setPosition(eng::Vec2(700.f, 500.f));
        scene->updateCamera();
        EXPECT_FLOAT_EQ(map->getPositionX(), win.width / 2.f - 700.f * map->getScaleX());
        EXPECT_FLOAT_EQ(map->getPositionY(), win.height / 2.f - 500.f * map->getScaleY() - half);
    }
    GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(0.f);
}

TEST_F(PlaySceneInputTest, ScriptedCameraMovesLockTheCameraAndCodeOneKeepsIt) {
    GamePlayScene* scene = loaded();
    TileMapCombineNode* map = scene->getMapNode();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 point(300.f, 200.f);
    const eng::Vec2 target(win.width / 2.f - point.x * map->getScaleX(),
                           win.height / 2.f - point.y * map->getScaleY());

    // 0.25 s to get there and 0.25 s to stay. The lock has to last through the stay, or the camera
    // would go back to the leader on arrival.
    scene->setCamMoveAni(0, point, 0.25f, 0.25f);
    EXPECT_TRUE(scene->isCameraLocked());
    EXPECT_EQ(scene->getCamMoveAction()->getTag(), 100);
    stepFor(0.25f);
    EXPECT_NEAR(map->getPositionX(), target.x, 0.01f);
    EXPECT_NEAR(map->getPositionY(), target.y, 0.01f);
    EXPECT_TRUE(scene->isCameraLocked());
    stepFor(0.25f + kStep);
    EXPECT_FALSE(scene->isCameraLocked());  // code 0 lets the leader have the camera back
    EXPECT_EQ(scene->getCamMoveAction(), nullptr);

    scene->setCamMoveAni(1, point, 0.f, 0.f);
    stepFor(2 * kStep);
    EXPECT_EQ(scene->getCamMoveAction(), nullptr);
    EXPECT_TRUE(scene->isCameraLocked());  // code 1 keeps looking at the point
    stepFor(0.5f);
    EXPECT_NEAR(map->getPositionX(), target.x, 0.01f);
    scene->setCamMoveAni(0, point, 0.f, 0.f);
    stepFor(2 * kStep);
    EXPECT_FALSE(scene->isCameraLocked());
}

TEST_F(PlaySceneInputTest, ShakeMovesTheHolderByItsTextAndComesBack) {
    struct Case {
        const char* text;
        int moves;  // 0: ignored
        float amplitude;
        float step;
    };
    // The text holds the amplitude, the number of moves and the seconds per move. The number isn't
    // always taken as it stands: 9 gives two moves, so 0.14 s in all. A text with too few parts is
    // ignored.
    const Case cases[] = {
        {"40,8,0.07", 8, 40.f, 0.07f}, {"40,9,0.07", 2, 40.f, 0.07f},     {"20,4,0.05", 4, 20.f, 0.05f},
        {"1,2", 0, 0.f, 0.f},          {"10,3,0.0625", 3, 10.f, 0.0625f},
    };
    GamePlayScene* scene = loaded();
    eng::Node* holder = scene->getMapHolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scene->screenEffect_Shake(c.text);
        if (c.moves == 0) {
            EXPECT_EQ(scene->getShakeAction(), nullptr);
            continue;
        }
        ASSERT_NE(scene->getShakeAction(), nullptr);
        float t = 0.f;
        float widest = 0.f;
        bool leftFirst = false;
        while (scene->getShakeAction() && t < 2.f) {
            h.step(1, kStep);
            t += kStep;
            const float x = holder->getPositionX();
            if (t <= kStep * 1.5f) leftFirst = x < 0.f;
            EXPECT_EQ(holder->getPositionY(), 0.f);
            widest = std::max(widest, std::fabs(x));
        }
        EXPECT_EQ(scene->getShakeAction(), nullptr);
        EXPECT_NEAR(t, c.moves * c.step, 2 * kStep);
        EXPECT_EQ(holder->getPosition(), eng::Vec2(0.f, 0.f));
        EXPECT_TRUE(leftFirst);
        EXPECT_LE(widest, c.amplitude + 0.01f);
        // The peak can fall between two frames, so three quarters of the amplitude is enough.
        EXPECT_GE(widest, c.amplitude * 0.75f);
    }
    // The event shake repeats until its time is up.
    scene->screenEffect_EvtShake(15.f, 1.f);
    // 58 steps make 0.906 s, still inside the second; 13 more bring it to 1.109 s, past the end.
    stepFor(0.9f);
    EXPECT_NE(scene->getShakeAction(), nullptr);
    stepFor(0.2f);
    EXPECT_EQ(scene->getShakeAction(), nullptr);
    EXPECT_EQ(holder->getPosition(), eng::Vec2(0.f, 0.f));
}

TEST_F(PlaySceneInputTest, ColourFlashAndFadesRunOnOneLayerAtATime) {
    GamePlayScene* scene = loaded();
    scene->screenEffect_Color("color_red,0.5,0.5");
    EffColorLayer* layer = scene->getColorLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(layer->getColor(), eng::Color3B(255, 0, 0));
    EXPECT_EQ(layer->getContentSize(), eng::Director::getInstance()->getWinSize());
    stepFor(0.25f);
    // Halfway through its half second, the opacity stands at half of 255, give or take one for
    // rounding.
    EXPECT_NEAR(layer->getOpacity(), 127, 1);
    stepFor(0.25f + kStep);
    EXPECT_EQ(scene->getColorLayer(), nullptr);
    EXPECT_EQ(scene->getColorAction(), nullptr);

    // Fade out into the colour and keep it; the next effect replaces it.
    scene->setFullScreenFadeInOutAni(2, 0.5f, eng::Color3B(0, 0, 0), 1);
    // The last argument, 1, keeps the layer after the fade, so the same layer is still there and
    // opaque half a second after the end.
    layer = scene->getColorLayer();
    ASSERT_NE(layer, nullptr);
    stepFor(1.f);
    EXPECT_EQ(scene->getColorLayer(), layer);
    EXPECT_EQ(layer->getOpacity(), 255);
    // Code 1 fades the other way and starts opaque. The check comes before any frame runs, since a
    // layer starting clear would let the map flash up between the two effects.
    scene->setFullScreenFadeInOutAni(1, 0.5f, eng::Color3B(0, 0, 0), 0);
    EXPECT_EQ(scene->getColorLayer()->getOpacity(), 255);
    stepFor(0.5f + 2 * kStep);
    EXPECT_EQ(scene->getColorLayer(), nullptr);
}

TEST_F(PlaySceneInputTest, ZoomWithoutReturnStaysSetAndHidesTheMapButton) {
    GamePlayScene* scene = loaded();
    TileMapCombineNode* map = scene->getMapNode();
    eng::Node* button = scene->getHudLayer()->getMapButton();
    ASSERT_NE(button, nullptr);
    // The text holds the time, the scale and a last number that says whether the effect lets go: 0
    // holds the zoom.
    scene->screenEffect_Scale("0.25,1.8,0");
    stepFor(0.5f);
    EXPECT_FLOAT_EQ(map->getScale(), 1.8f);
    // The move took 0.25 s and 0.5 s have passed, yet the action is still set: that marks the zoom
    // as held, and the map button stays hidden with it.
    EXPECT_NE(scene->getScaleAction(), nullptr);
    EXPECT_FALSE(button->isVisible());
    scene->screenEffect_Scale("0,1.2,1");
    stepFor(2 * kStep);
    EXPECT_FLOAT_EQ(map->getScale(), 1.2f);
    EXPECT_EQ(scene->getScaleAction(), nullptr);
    EXPECT_TRUE(button->isVisible());

    scene->setMapScaleAni(0.25f, 2.f, 0.25f, 1.2f);
    stepFor(0.25f);
    EXPECT_NEAR(map->getScale(), 2.f, 1e-4f);
    stepFor(0.25f + 2 * kStep);
    EXPECT_FLOAT_EQ(map->getScale(), 1.2f);
    EXPECT_EQ(scene->getScaleAction(), nullptr);
}

TEST_F(PlaySceneInputTest, UnitFocusFollowsTheCameraNodeAndGoesWithItsUnit) {
    GamePlayScene* scene = loaded();
    TileMapCombineNode* map = scene->getMapNode();
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    // The focus can end in two ways: its time runs out, or the unit it belongs to leaves the map.
    // Both must clear the focus node and the camera node.
    for (bool unitLeaves : {false, true}) {
        SCOPED_TRACE(unitLeaves);
        eng::Node* unit = eng::Node::create();  // stands for a unit on the map
        unit->setPosition(eng::Vec2(400.f, 300.f));
        map->addChild(unit);
        eng::Node* cam = eng::Node::create();
        cam->setPosition(eng::Vec2(100.f, 50.f));
        unit->addChild(cam);
        // The unit AI hands the node over through the map's view of the scene.
        MapSceneServices& ai = *scene;
        ai.setCamMoveNode(cam);
        ai.screenEffect_SoldierSkillRunCamAni(0.25f, 0.5f);
        EXPECT_EQ(ai.getCamMoveNode(), cam);
        h.step(1, kStep);
        // The expected view is read back from the node while the action moves it: with its x at
        // 100 the camera would look at 300, and when x reaches 0 it looks at the unit's own 400.
        EXPECT_NEAR(map->getPositionX(), win.width / 2.f - (400.f - cam->getPositionX()) * map->getScaleX(),
                    0.01f);
        stepFor(0.25f);
        ASSERT_NE(scene->getFocusNode(), nullptr);
        EXPECT_EQ(scene->getFocusNode()->getPosition(), eng::Vec2(win.width / 2.f, win.height / 2.f));
        EXPECT_NEAR(map->getPositionX(), win.width / 2.f - 400.f * map->getScaleX(), 0.01f);
        if (unitLeaves) {
            // The camera node is a child of the unit and goes with it, so the scene must forget
            // its pointer by the next frame instead of using it.
            unit->removeFromParent();  // the unit dies while the focus holds
            h.step(1, kStep);
        } else {
            stepFor(0.5f + kStep);
        }
        EXPECT_EQ(scene->getFocusNode(), nullptr);
        EXPECT_EQ(scene->getCamMoveNode(), nullptr);
        if (!unitLeaves) unit->removeFromParent();
    }
}

}  // namespace

namespace {

TEST_F(PlaySceneInputTest, MinimapFitsTheWholeAreaWhereverItsBoundsStart) {
    struct Case {
        const char* name;
        float left, bottom, width, height;
        float scale, markScale, offset;
    };
    // The scale is the smaller of the two window ratios: 1280 / 5120 = 0.25 against 720 / 1440 =
    // 0.5 gives 0.25. Marks are scaled by the inverse, 4, but not below 1, as the 1.5 case shows,
    // and the offset is 40 times the mark scale.
    const Case cases[] = {
        {"four windows wide, two high", 0.f, 0.f, 4 * 1280.f, 2 * 720.f, 0.25f, 4.f, 160.f},
        {"smaller than the window", 0.f, 0.f, 640.f, 480.f, 1.5f, 1.f, 40.f},
        {"bounds off the origin", 1000.f, 500.f, 2560.f, 1440.f, 0.5f, 2.f, 80.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePlayScene* scene = loaded();
        TileMapCombineNode* map = scene->getMapNode();
        map->mapLeft = c.left;
        map->mapBottom = c.bottom;
        map->mapRight = c.left + c.width;
        map->mapTop = c.bottom + c.height;
        scene->showPopupMiniMapNode();
        MiniMapNode* miniMap = scene->getMiniMap();
        ASSERT_NE(miniMap, nullptr);
        EXPECT_EQ(scene->getSubPopupCount(), 1);
        EXPECT_FLOAT_EQ(map->getScale(), c.scale);
        EXPECT_FLOAT_EQ(miniMap->getMarkScale(), c.markScale);
        EXPECT_FLOAT_EQ(miniMap->getMarkOffsetX(), c.offset);
        EXPECT_FLOAT_EQ(miniMap->getMarkOffsetY(), c.offset);
        // Marks are placed by map coordinates under a holder of their own, so it has to sit where
        // the map sits.
        EXPECT_EQ(miniMap->getMarkHolder()->getPosition(), map->getPosition());
        h.step();  // the camera keeps the fitted view
        // The lower left corner must land on the window's origin even when the bounds start at
        // (1000, 500).
        const eng::Vec2 corner = map->convertToWorldSpace(eng::Vec2(c.left, c.bottom));
        EXPECT_NEAR(corner.x, 0.f, 0.01f);
        EXPECT_NEAR(corner.y, 0.f, 0.01f);
        const eng::Vec2 far = map->convertToWorldSpace(eng::Vec2(c.left + c.width, c.bottom + c.height));
        // Only an upper limit, because the looser axis leaves room: 5120 x 1440 at 0.25 is 1280 x
        // 360.
        EXPECT_LE(far.x, 1280.f + 0.01f);
        EXPECT_LE(far.y, 720.f + 0.01f);
        EXPECT_FALSE(scene->getHudLayer()->isHudMenuShown());
        h.key(eng::KeyCode::KEY_BACK);
        EXPECT_EQ(scene->getMiniMap(), nullptr);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
        EXPECT_FLOAT_EQ(map->getScale(), GamePlayScene::kMapScale);
        EXPECT_TRUE(scene->getHudLayer()->isHudMenuShown());
    }
}

TEST_F(PlaySceneInputTest, MinimapNeedsBoundsAndClosingUndoesAZoom) {
    GamePlayScene* scene = loaded();
    TileMapCombineNode* map = scene->getMapNode();
    // With no extent there is nothing to fit, and the popup count must stay at 0, since a raised
    // count without a popup would have nothing to lower it.
    map->mapLeft = map->mapRight = map->mapTop = map->mapBottom = 0.f;
    scene->showPopupMiniMapNode();
    EXPECT_EQ(scene->getMiniMap(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);

    map->mapRight = 2560.f;
    map->mapTop = 1440.f;
    // A held zoom of 1.8 comes before the minimap, and closing must bring kMapScale back, not that
    // 1.8.
    scene->screenEffect_Scale("0,1.8,0");
    h.step();
    scene->initScrScaleEffRun();
    scene->showPopupMiniMapNode();
    ASSERT_NE(scene->getMiniMap(), nullptr);
    scene->removePopupMiniMapNode();
    EXPECT_FLOAT_EQ(map->getScale(), GamePlayScene::kMapScale);
}

// The images the minimap's marks added, in mark order ("" for the layout's own icon).
std::vector<std::string> markImages(MiniMapNode* miniMap) {
    // Relies on a mark having a child named base. An added image is an ImageView there whose name
    // isn't icon; if there are several, the last one wins.
    std::vector<std::string> images;
    for (eng::Node* mark : miniMap->getMarkHolder()->getChildren()) {
        eng::Node* base = mark->getChildByName("base");
        std::string image;
        for (eng::Node* child : base->getChildren())
            if (auto* view = dynamic_cast<eng::ui::ImageView*>(child); view && child->getName() != "icon")
                image = view->getTextureName();
        images.push_back(image);
    }
    return images;
}

TEST_F(PlaySceneInputTest, MinimapMarksTheObjectsOfMovingEventsAndTheLeader) {
    HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
    GamePlayScene* scene = loaded();
    TileMapCombineNode* map = scene->getMapNode();
    GameMsgEvent* events = GameMsgEvent::peekInstance();
    ASSERT_NE(events, nullptr);
    // Clears the events the scene loaded, so the marks come from the table below and the leader
    // alone.
    events->eventList.clear();
    struct Ev {
        const char* id;
        int trigger;
        int action;
        int enabled;
    };
    // Trigger and action together pick the image: action 6 gives m_portal under NPC_POS but m_dun
    // under NPC_CLICK, and 121 keeps the layout's icon. ev_shut is disabled, the action of ev_talk
    // gets no mark, ev_start has a trigger that gets none and ev_nowhere has no object, so five
    // objects are marked, and the leader comes last.
    const Ev evs[] = {
        {"ev_portal", NPC_POS, 6, 1},    {"ev_gate", NPC_CLICK, 6, 1},  {"ev_shut", NPC_CLICK, 6, 0},
        {"ev_save", CHAR_CLICK, 122, 1}, {"ev_way", NPC_POS, 121, 1},   {"ev_ad", NPC_CLICK, 163, 1},
        {"ev_talk", NPC_CLICK, 35, 1},   {"ev_start", MAP_START, 6, 1}, {"ev_nowhere", NPC_POS, 6, 1},
    };
    float x = 100.f;
    for (const Ev& e : evs) {
        ST_EVENT_DATA data;
        data.id = e.id;
        data.trigger = e.trigger;
        ST_EVENT_ACTION action;
        action.kind = e.action;
        action.texts = {"no_such_map"};
        data.actions.push_back(action);
        events->eventList.push_back(data);
        if (std::string(e.id) == "ev_nowhere") continue;  // no object carries it
        MAP_OBJ_NODE object;
        object.objEventId = e.id;
        object.objEnabled = e.enabled;
        object.objSprite = eng::Sprite::create();
        object.objSprite->setPosition(eng::Vec2(x, 200.f));
        map->addChild(object.objSprite);
        map->objectList.push_back(object);
        x += 100.f;
    }
    map->mapLeft = 0.f;
    map->mapBottom = 0.f;
    map->mapRight = 2560.f;
    map->mapTop = 1440.f;
    scene->showPopupMiniMapNode();
    MiniMapNode* miniMap = scene->getMiniMap();
    ASSERT_NE(miniMap, nullptr);
    EXPECT_EQ(markImages(miniMap),
              (std::vector<std::string>{"res/icon/m_portal.png", "res/icon/m_dun.png", "res/icon/m_save.png",
                                        "", "res/icon/m_dun.png", "res/icon/m_hero.png"}));
    // Marks keep their size on screen and sit by the offset below their point.
    eng::Node* first = miniMap->getMarkHolder()->getChildren().front();
    // The fit is 1280 / 2560 = 0.5, so the mark scale is 2 and the offset 40 x 2 = 80.
    EXPECT_FLOAT_EQ(first->getScale(), 2.f);
    EXPECT_EQ(first->getPosition(), eng::Vec2(100.f - 80.f, 200.f - 80.f));
}

TEST_F(PlaySceneInputTest, MinimapQuestMarksFollowTheQuestState) {
    GamePlayScene* scene = loaded();
    TileMapCombineNode* map = scene->getMapNode();
    ASSERT_FALSE(map->subMapList.empty());
    // The sub-map name is taken from the loaded map, since a mark's place is found by sub-map and
    // point name together.
    const std::string subMap = map->subMapList.front()->mapName;
    map->nickPointList.push_back({subMap, "quest_spot", 300.f, 400.f});
    map->mapLeft = 0.f;
    map->mapBottom = 0.f;
    map->mapRight = 2560.f;
    map->mapTop = 1440.f;
    QUEST_INFO* quest = getOneQuestInfo("mq_town_1");
    ASSERT_NE(quest, nullptr);
    struct Case {
        int state;
        const char* mark;   // the full form's mark, "" for none
        const char* markD;  // the accepted-only form's
    };
    const Case cases[] = {
        {QUEST_LOCKED, "", ""},
        {QUEST_UNLOCKED, "res/icon/quest_unlock.png", ""},
        {QUEST_ACCEPTED, "res/icon/quest_accept.png", "res/icon/quest_accept.png"},
        {QUEST_REWARD, "res/icon/quest_reward.png", ""},
        {QUEST_COMPLETED, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        quest->status = c.state;
        for (bool dForm : {false, true}) {
            scene->showPopupMiniMapNode();
            MiniMapNode* miniMap = scene->getMiniMap();
            ASSERT_NE(miniMap, nullptr);
            // The minimap may have marks of its own already, so only the increase is checked.
            const size_t before = miniMap->getMarkHolder()->getChildrenCount();
            if (dForm)
                scene->addSetMarkQuestD("mq_town_1", subMap, "quest_spot");
            else
                scene->addSetMarkQuest("mq_town_1", subMap, "quest_spot");
            const std::string want = dForm ? c.markD : c.mark;
            std::vector<std::string> images = markImages(miniMap);
            ASSERT_EQ(images.size(), before + (want.empty() ? 0 : 1));
            if (!want.empty()) {
                EXPECT_EQ(images.back(), want);
                eng::Node* mark = miniMap->getMarkHolder()->getChildren().back();
                auto* label = eng::findPath(mark, "base/name");
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(dynamic_cast<eng::ui::Text*>(label)->getString(),
                          dForm ? "" : getLocalString("mq_town_1"));
            }
            scene->removePopupMiniMapNode();
        }
    }
    // Unknown quests, sub-maps and points add nothing.
    quest->status = QUEST_ACCEPTED;
    // ACCEPTED is the one state that both forms mark, so a missing mark here comes from the
    // unknown name.
    scene->showPopupMiniMapNode();
    MiniMapNode* miniMap = scene->getMiniMap();
    const size_t before = miniMap->getMarkHolder()->getChildrenCount();
    scene->addSetMarkQuest("mq_nothing", subMap, "quest_spot");
    scene->addSetMarkQuest("mq_town_1", "no_sub_map", "quest_spot");
    scene->addSetMarkQuest("mq_town_1", subMap, "no_point");
    EXPECT_EQ(miniMap->getMarkHolder()->getChildrenCount(), before);
}

}  // namespace
