// UI costs the screens pay: building list rows from a row layout (parse and
// build, as every row load does), and dispatching a tap over a screen of
// 300 touch-enabled widgets.
#include <benchmark/benchmark.h>

#include "eng/Director.h"
#include "eng/Event.h"
#include "eng/GLView.h"
#include "eng/Scene.h"
#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"

using namespace eng;

namespace {

// Ten widgets below the root, nested up to four deep (base, equip_panel, backbox, icon), so 50
// rows describe 500 widgets.
const char* kRow = R"({"version": 1, "root": {"children": [
  {"type": "Layout", "name": "base", "size": [480, 90], "touchEnabled": true, "swallowTouches": false,
   "children": [
     {"type": "Layout", "name": "equip_panel", "size": [90, 90], "children": [
       {"type": "ImageView", "name": "backbox", "size": [80, 80], "position": [45, 45], "children": [
         {"type": "ImageView", "name": "icon", "size": [64, 64], "position": [40, 40]}]}]},
     {"type": "Text", "name": "name", "text": "Long sword of the north", "fontSize": 24, "position": [200, 60]},
     {"type": "TextBMFont", "name": "dmg_num", "text": "1234", "position": [300, 30]},
     {"type": "ImageView", "name": "attribute_icon", "size": [32, 32], "position": [400, 60]},
     {"type": "Text", "name": "text_level", "text": "Lv. 12", "fontSize": 20, "position": [400, 30]},
     {"type": "ImageView", "name": "arrow", "size": [20, 20], "position": [460, 45], "visible": false},
     {"type": "ImageView", "name": "box_select", "size": [480, 90], "visible": false}]}]}})";

void setUpDirector() {
    auto* d = Director::getInstance();
    d->reset();
    auto* view = GLView::createWithFrameSize("bench", Size(1280, 720));
    // Frame and design size are both 1280 x 720, so SHOW_ALL scales by 1 and leaves no borders.
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
    d->setOpenGLView(view);
    d->runWithScene(Scene::create());
}

}  // namespace

static void BM_FiftyRowsFromARowLayout(benchmark::State& state) {
    setUpDirector();
    for (auto _ : state) {
        auto* holder = Node::create();
        for (int i = 0; i < 50; ++i) {
            auto doc = ui::parseLayoutDocument(kRow, "row.csb");
            holder->addChild(ui::createNodeFromDocument(*doc));
        }
        benchmark::DoNotOptimize(holder);
        // The holder joins no scene, so the pool is its only owner and this step frees all 50
        // rows, within the timed loop. Without it the rows would pile up from round to round.
        Director::getInstance()->stepFrame(0.f);  // drains the pool
    }
    Director::getInstance()->reset();
}
BENCHMARK(BM_FiftyRowsFromARowLayout)->Unit(benchmark::kMicrosecond);

static void BM_TapOverThreeHundredWidgets(benchmark::State& state) {
    setUpDirector();
    Scene* scene = Director::getInstance()->getRunningScene();
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        auto* b = ui::Button::create();
        // Turned off before the size is set, or the button would go by its own content size
        // instead of 40 x 40.
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize({40, 40});
        // Thirty columns and ten rows at a pitch of 42 leave gaps of 2. The last button is at
        // (1238, 398), inside the view.
        b->setPosition({float(20 + (i % 30) * 42), float(20 + (i / 30) * 42)});
        b->addTouchEventListener([&hits](Ref*, ui::Widget::TouchEventType t) {
            if (t == ui::Widget::TouchEventType::ENDED) ++hits;
        });
        scene->addChild(b, i % 3);
    }
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) {
        // This is the position of button 155 (column 5, row 5): 20 + 5 * 42 = 230 on both axes.
        // Both calls use id 0 and the same point, so they make one whole tap.
        dispatcher->handleTouchBegan(0, {230, 230});
        dispatcher->handleTouchEnded(0, {230, 230});
    }
    benchmark::DoNotOptimize(hits);
    // The listeners hold a reference to the local hits, so the scene is dropped before this
    // function returns.
    Director::getInstance()->reset();
}
BENCHMARK(BM_TapOverThreeHundredWidgets)->Unit(benchmark::kMicrosecond);
