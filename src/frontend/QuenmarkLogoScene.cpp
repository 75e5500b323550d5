#include "frontend/QuenmarkLogoScene.h"

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "frontend/LoadingHandover.h"

eng::Scene* QuenmarkLogoScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    QuenmarkLogoScene* layer = QuenmarkLogoScene::create();
    if (!scene || !layer) return nullptr;
    layer->setTag(kLayerTag);
    scene->addChild(layer);
    return scene;
}

QuenmarkLogoScene* QuenmarkLogoScene::create() {
    return eng::createWithInit(new QuenmarkLogoScene());
}

bool QuenmarkLogoScene::init() {
    if (!eng::Layer::init()) return false;
    nodeMoveToCenterPos(this, true);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 centre(win.width * 0.5f,
                           win.height * 0.5f - GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight());
    (void)centre;  // the logo animation goes here once skeletons can be shown

    runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds),
                                    eng::CallFunc::create([this] { spAniEndNextAction(); })));
    return true;
}

void QuenmarkLogoScene::spAniEndNextAction() {
    GameCommonInfo::getInstance()->loadOptionDataFromFile();
    goLoadingScene(false);
}
