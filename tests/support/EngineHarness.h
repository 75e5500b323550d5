#pragma once
// Headless engine for tests: a director with a chosen frame size and design
// resolution, a running scene, frame stepping and input injection.
//
//   EngineHarness h;                       // 1280x720 frame, show-all
//   auto* scene = h.runScene();            // an empty running scene
//   scene->addChild(myLayer);
//   h.step();                              // one frame, dt = 1/60
//   h.tap({640, 360});                     // touch began + ended
//   h.key(eng::KeyCode::KEY_BACK);         // pressed + released
//
// The destructor resets the director (scenes, schedules, actions,
// listeners, post queue, pool), so every test starts clean.
//
// While a harness lives, every engine error (eng/EngineError.h: a refused
// call such as adding a node that already has a parent) fails the running
// test. A test that provokes one on purpose collects it with
// EngineErrorCapture.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "eng/Director.h"
#include "eng/EngineError.h"
#include "eng/Event.h"
#include "eng/GLView.h"
#include "eng/Node.h"
#include "eng/Scene.h"

/// Renderer for tests: records the drawn nodes in draw order and runs the
/// custom draw commands when asked.
class RecordingRenderer : public eng::Renderer {
  public:
    void drawNode(eng::Node* node, const eng::AffineTransform&) override { drawn.push_back(node); }
    void addCustomCommand(std::function<void()> command) override { commands.push_back(std::move(command)); }
    void runCommands() {
        auto list = std::move(commands);
        commands.clear();
        for (auto& c : list) c();
    }
    std::vector<eng::Node*> drawn;
    std::vector<std::function<void()>> commands;
};

/// A node that counts its own destruction, so a test sees exactly when it dies.
struct DeathProbe : eng::Node {
    static DeathProbe* create(int* deaths) {
        auto* p = new DeathProbe();
        p->deaths_ = deaths;
        return eng::autoreleased(p);
    }
    ~DeathProbe() override {
        if (deaths_) ++*deaths_;
    }
    int* deaths_ = nullptr;
};

/// Collects the engine errors reported during its lifetime instead of
/// failing the test; the handler before it comes back afterwards.
class EngineErrorCapture {
  public:
    EngineErrorCapture();
    ~EngineErrorCapture();
    EngineErrorCapture(const EngineErrorCapture&) = delete;
    EngineErrorCapture& operator=(const EngineErrorCapture&) = delete;
    /// The messages so far, and forgets them.
    std::vector<std::string> take();

  private:
    std::vector<std::string> messages_;
    eng::EngineErrorHandler previous_;
};

class EngineHarness {
  public:
    static constexpr float kDt = 1.f / 60.f;

    explicit EngineHarness(eng::Size frame = {1280.f, 720.f},
                           eng::ResolutionPolicy policy = eng::ResolutionPolicy::SHOW_ALL,
                           eng::Size design = {1280.f, 720.f});
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    eng::Director* director() const { return eng::Director::getInstance(); }
    eng::GLView* view() const { return director()->getOpenGLView(); }

    /// Runs `scene` (a fresh empty Scene when null) as the running scene,
    /// switching at once; returns it.
    eng::Scene* runScene(eng::Scene* scene = nullptr);
    eng::Scene* scene() const { return director()->getRunningScene(); }

    /// Steps `frames` frames of `dt` each.
    void step(int frames = 1, float dt = kDt);
    /// Steps whole frames of `dt` until at least `seconds` have passed.
    void advance(float seconds, float dt = kDt);

    // Input at design points; each call dispatches at once.
    void touchBegan(eng::Vec2 p, int id = 0);
    void touchMoved(eng::Vec2 p, int id = 0);
    void touchEnded(eng::Vec2 p, int id = 0);
    void touchCancelled(eng::Vec2 p, int id = 0);
    void tap(eng::Vec2 p, int id = 0);
    void keyPressed(eng::KeyCode code);
    void keyReleased(eng::KeyCode code);
    void key(eng::KeyCode code);

    /// findPath from the running scene ("a/b/c" by child names).
    eng::Node* find(const std::string& path) const;
    /// One line per node: indentation, name or "-", tag, z, visible flag.
    static std::string dumpTree(const eng::Node* root);

    /// A fresh writable folder for this test, set as the file utility's
    /// writable path; removed by the destructor.
    std::filesystem::path useTempWritablePath();
    /// Points the file utility's default resource root at the packed game
    /// data of the build ("<build>/").
    void useBuiltAssets();

    /// Writes a file (creating folders); for fixtures made on the fly.
    static void writeFile(const std::filesystem::path& path, const std::string& bytes);
    /// Writes a PNG header of the given size (enough for the headless
    /// texture loader).
    static void writePng(const std::filesystem::path& path, int width, int height);

  private:
    std::filesystem::path tempDir_;
    std::string savedWritable_;
    eng::EngineErrorHandler savedErrorHandler_;
};
