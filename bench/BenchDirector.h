#pragma once
// A fresh director with a 1280 x 720 view and an empty running scene, for
// benchmarks that build screens.

#include "eng/Director.h"
#include "eng/GLView.h"
#include "eng/Scene.h"

inline void setUpBenchDirector() {
    auto* d = eng::Director::getInstance();
    d->reset();
    auto* view = eng::GLView::createWithFrameSize("bench", eng::Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::SHOW_ALL);
    d->setOpenGLView(view);
    d->runWithScene(eng::Scene::create());
}
