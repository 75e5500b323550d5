#include "support/EngineHarness.h"

#include <unistd.h>
#include <atomic>

#include <sstream>

#include "eng/FileUtils.h"
#include "eng/MainThread.h"

EngineHarness::EngineHarness(eng::Size frame, eng::ResolutionPolicy policy, eng::Size design) {
    director()->reset();
    auto* v = eng::GLView::createWithFrameSize("test", frame);
    v->setDesignResolutionSize(design.width, design.height, policy);
    director()->setOpenGLView(v);
}

EngineHarness::~EngineHarness() {
    director()->reset();
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
        eng::FileUtils::getInstance()->setWritablePath("");
    }
}

eng::Scene* EngineHarness::runScene(eng::Scene* scene) {
    if (!scene) scene = eng::Scene::create();
    if (director()->getRunningScene()) {
        director()->replaceScene(scene);
        step(1, 0.f);
    } else {
        director()->runWithScene(scene);
    }
    return scene;
}

void EngineHarness::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) director()->stepFrame(dt);
}

void EngineHarness::advance(float seconds, float dt) {
    for (float t = 0.f; t < seconds; t += dt) director()->stepFrame(dt);
}

void EngineHarness::touchBegan(eng::Vec2 p, int id) {
    director()->getEventDispatcher()->handleTouchBegan(id, p);
}
void EngineHarness::touchMoved(eng::Vec2 p, int id) {
    director()->getEventDispatcher()->handleTouchMoved(id, p);
}
void EngineHarness::touchEnded(eng::Vec2 p, int id) {
    director()->getEventDispatcher()->handleTouchEnded(id, p);
}
void EngineHarness::touchCancelled(eng::Vec2 p, int id) {
    director()->getEventDispatcher()->handleTouchCancelled(id, p);
}
void EngineHarness::tap(eng::Vec2 p, int id) {
    touchBegan(p, id);
    touchEnded(p, id);
}
void EngineHarness::keyPressed(eng::KeyCode code) {
    director()->getEventDispatcher()->handleKeyPressed(code);
}
void EngineHarness::keyReleased(eng::KeyCode code) {
    director()->getEventDispatcher()->handleKeyReleased(code);
}
void EngineHarness::key(eng::KeyCode code) {
    keyPressed(code);
    keyReleased(code);
}

eng::Node* EngineHarness::find(const std::string& path) const {
    return eng::findPath(scene(), path);
}

static void dumpNode(const eng::Node* n, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ')
        << (n->getName().empty() ? "-" : n->getName()) << " tag=" << n->getTag()
        << " z=" << n->getLocalZOrder() << (n->isVisible() ? "" : " hidden") << "\n";
    for (const eng::Node* c : n->getChildren()) dumpNode(c, depth + 1, out);
}

std::string EngineHarness::dumpTree(const eng::Node* root) {
    std::ostringstream out;
    if (root) dumpNode(root, 0, out);
    return out.str();
}

std::filesystem::path EngineHarness::useTempWritablePath() {
    if (tempDir_.empty()) {
        static std::atomic<int> counter{0};
        tempDir_ = std::filesystem::path(GAME_BINARY_DIR) / "test-tmp" /
                   ("w" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(tempDir_);
        std::filesystem::create_directories(tempDir_);
    }
    eng::FileUtils::getInstance()->setWritablePath(tempDir_.string());
    return tempDir_;
}

void EngineHarness::useBuiltAssets() {
    eng::FileUtils::getInstance()->setDefaultResourceRoot(std::string(GAME_BINARY_DIR) + "/");
}
