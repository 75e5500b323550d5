// Engine overhead per frame: a tree of 10,000 nodes with 2,000 running
// actions, stepped 60 frames per iteration. Reported time is per frame.
#include <benchmark/benchmark.h>

#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/GLView.h"
#include "eng/Scene.h"

using namespace eng;

static void BM_StepFrame10kNodes2kActions(benchmark::State& state) {
    auto* d = Director::getInstance();
    // The director is one shared instance, so it is reset here and again at the end; otherwise
    // this tree and another benchmark's could mix.
    d->reset();
    auto* view = GLView::createWithFrameSize("bench", Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
    d->setOpenGLView(view);
    auto* scene = Scene::create();
    d->runWithScene(scene);
    // 100 holders of 99 children each: 10,000 nodes with the holders and scene.
    std::vector<Node*> leaves;
    for (int i = 0; i < 100; ++i) {
        auto* holder = Node::create();
        scene->addChild(holder, i % 7);
        for (int j = 0; j < 99; ++j) {
            auto* n = Node::create();
            n->setPosition(float(j), float(i));
            holder->addChild(n, j % 5);
            leaves.push_back(n);
        }
    }
    for (int k = 0; k < 2000; ++k) {
        // Every fourth leaf gets one action. The highest index is 1999 * 4 = 7996, inside the
        // 9,900 leaves; a larger count or stride must keep that bound.
        Node* n = leaves[static_cast<std::size_t>(k) * 4];
        // Odd k gets two moves that cancel out, so the node swings 10 units and back each second
        // and does not drift over a long run.
        if (k % 2)
            n->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)))));
        else
            n->runAction(RepeatForever::create(Blink::create(1.f, 5)));
    }
    // One frame is stepped untimed, so work done only on the first frame stays out of the figure.
    d->stepFrame(1.f / 60.f);
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f) d->stepFrame(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * 60);
    // The inverted rate is time per frame: 600 frames in 3 s come out as 0.005 s.
    state.counters["us_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 60.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    d->reset();
}
BENCHMARK(BM_StepFrame10kNodes2kActions)->Unit(benchmark::kMillisecond);
