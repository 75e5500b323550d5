/*
 * Puts the engine's shared singletons into a known state for one test, drives frames and input
 * through the director, and clears up afterwards. Errors travel through one global handler slot:
 * the harness turns them into test failures, and an EngineErrorCapture made while it lives takes
 * the slot over and later gives it back. Such a capture must therefore end before the harness
 * does.
 */
#include "support/EngineHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include <fstream>
#include <sstream>

#include "eng/AudioEngine.h"
#include "eng/FileUtils.h"
#include "eng/Label.h"
#include "eng/MainThread.h"
#include "eng/Sprite.h"
#include "eng/ui/LayoutLoader.h"

// messages_ is declared before previous_, so the list already exists when the handler that fills
// it is installed.
EngineErrorCapture::EngineErrorCapture()
    : previous_(eng::setEngineErrorHandler([this](const std::string& m) { messages_.push_back(m); })) {}

EngineErrorCapture::~EngineErrorCapture() {
    eng::setEngineErrorHandler(std::move(previous_));
}

std::vector<std::string> EngineErrorCapture::take() {
    return std::exchange(messages_, {});
}

EngineHarness::EngineHarness(eng::Size frame, eng::ResolutionPolicy policy, eng::Size design)
    : savedErrorHandler_(eng::setEngineErrorHandler(
          [](const std::string& message) { ADD_FAILURE() << "engine error: " << message; })) {
    director()->reset();
    auto* v = eng::GLView::createWithFrameSize("test", frame);
    v->setDesignResolutionSize(design.width, design.height, policy);
    director()->setOpenGLView(v);
}

EngineHarness::~EngineHarness() {
    // Scenes go first, then the caches their nodes may use. The error handler is put back last, so
    // errors raised during this teardown still fail the test.
    director()->reset();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::getInstance()->removeAllTextures();
    eng::Label::purgeBMFontCache();
    eng::ui::purgeLayoutDocumentCache();
    eng::AudioEngine::end();
    if (!tempDir_.empty()) {
        std::error_code ec;
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(tempDir_, ec);
        eng::FileUtils::getInstance()->setWritablePath(savedWritable_);
    }
    eng::setEngineErrorHandler(std::move(savedErrorHandler_));
}

eng::Scene* EngineHarness::runScene(eng::Scene* scene) {
    if (!scene) scene = eng::Scene::create();
    if (director()->getRunningScene()) {
        director()->replaceScene(scene);
        // replaceScene waits for the next frame, so one frame of zero length makes the switch
        // without moving time on.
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
    // The last step may overshoot: 0.04 s at 1/60 takes 3 frames, about 0.05 s. dt must be above
    // 0, or the loop would not end.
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
// No frame runs between the two events, so scheduled updates do not see the touch held down.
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
    // A second call keeps the folder and the saved path; saving again would record the temporary
    // folder as the one to go back to.
    if (tempDir_.empty()) {
        savedWritable_ = eng::FileUtils::getInstance()->getWritablePath();
        static std::atomic<int> counter{0};
        // The process id keeps parallel test processes apart, and the counter does the same for
        // harnesses within one process. Leftovers under a reused id are removed before the folder
        // is created.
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

void EngineHarness::writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void EngineHarness::writePng(const std::filesystem::path& path, int width, int height) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // Lengths are passed because these literals contain NULs, at which a plain char pointer would
    // stop. 0x0d is 13: 4 bytes of width, 4 of height and the 5 after them.
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (int v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>((v >> shift) & 0xff));
    b += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    writeFile(path, b);
}
