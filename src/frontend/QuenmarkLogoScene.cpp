/*
 * Shows the logo layer for a fixed time and then hands over. The animation and the timer are
 * independent: the timer alone leads to spAniEndNextAction, so a logo that fails to load leaves an
 * empty layer for the same two seconds.
 */
#include "frontend/QuenmarkLogoScene.h"

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/LoadingScene.h"

eng::Scene* QuenmarkLogoScene::createScene() {
    return createSceneWithLayer(QuenmarkLogoScene::create(), kLayerTag);
}

QuenmarkLogoScene* QuenmarkLogoScene::create() {
    return eng::createWithInit(new QuenmarkLogoScene());
}

bool QuenmarkLogoScene::init() {
    if (!eng::Layer::init()) return false;
    nodeMoveToCenterPos(this, true);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The height difference is taken off the middle: with a height of 1280 and a difference of 40,
    // the logo stands at y 600.
    const eng::Vec2 centre(win.width * 0.5f,
                           win.height * 0.5f - GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight());
    // The hand-over below does not wait for the animation, nor need it.
    if (auto* logo = eng::spine::SkeletonAnimation::createWithFile(kLogoSkeleton, kLogoAtlas, 1.0f)) {
        // The last argument is false, so the animation plays once and does not loop.
        logo->setAnimation(0, "stand", false);
        logo->setPosition(centre);
        addChild(logo, 0, kLogoName);
    }

    runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds),
                                    eng::CallFunc::create([this] { spAniEndNextAction(); })));
    return true;
}

void QuenmarkLogoScene::spAniEndNextAction() {
    // The options are read first, so they are in place before the loading scene is asked for.
    GameCommonInfo::getInstance()->loadOptionDataFromFile();
    goLoadingScene(false);
}
