#include "frontend/LoadingHandover.h"

#include "eng/Director.h"

void goLoadingScene(bool /*save*/) {
    // The play data are saved by the loading scene itself; the placeholder
    // has no play data to save.
    if (PlaceholderLoadingScene* scene = PlaceholderLoadingScene::create()) {
        eng::Director::getInstance()->replaceScene(scene);
    }
}

PlaceholderLoadingScene* PlaceholderLoadingScene::create() {
    return eng::createWithInit(new PlaceholderLoadingScene());
}

bool PlaceholderLoadingScene::init() {
    if (!eng::Scene::init()) return false;
    setName(kName);
    return true;
}
