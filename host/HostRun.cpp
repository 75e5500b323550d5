/*
 * Runs the game from start-up to shutdown without a screen loop of its own and prints what happens
 * on the way. runStartupRoad first sets up the folder, clock, random device, language and fake
 * pages, then launches the application. Each pass of its loop sends the inputs due, steps the
 * director by one fixed frame and lets the reporters print what changed. CallReporter and
 * LocalFileReporter keep what they saw last, so they must be built before the launch and asked
 * after each frame. The teardown at the end unhooks the listeners before the objects they point to
 * go away.
 */
#include "HostRun.h"

#include "HostDevtools.h"
#include "HostDialog.h"
#include "HostInput.h"
#include "HostPause.h"
#include "HostPlay.h"
#include "HostShop.h"

#include <cjson/cJSON.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/GameApplication.h"
#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "eng/Application.h"
#include "eng/AudioEngine.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/GLView.h"
#include "eng/Scene.h"
#include "eng/net/HttpClient.h"
#include "eng/net/WebView.h"
#include "events/EventRunPrinter.h"
#include "events/GameMsgEvent.h"
#include "frontend/EventMessage.h"
#include "plat/Clock.h"
#include "plat/PluginLog.h"
#include "plat/RandomDevice.h"
#include "plat/WorkerThreads.h"

namespace fs = std::filesystem;

namespace {

// 2026-01-01 00:00:00 UTC: the clock of a seeded run.
constexpr std::int64_t kSeededStartTime = 1767225600;

const char* policyName(eng::ResolutionPolicy p) {
    switch (p) {
        case eng::ResolutionPolicy::FIXED_WIDTH:
            return "fixed width";
        case eng::ResolutionPolicy::SHOW_ALL:
            return "show all";
        default:
            return "other";
    }
}

// Codes other than "ko" and "jp" fall back to English, the empty one included.
int deviceLanguageFor(const std::string& code) {
    eng::LanguageType type = eng::LanguageType::ENGLISH;
    if (code == "ko") type = eng::LanguageType::KOREAN;
    if (code == "jp") type = eng::LanguageType::JAPANESE;
    return static_cast<int>(type);
}

// Prints what the plug-ins and the audio engine were asked since the last call.
class CallReporter {
  public:
    void report(const char* indent) {
        // The plug-in log is kept and read on from pluginSeen_, while the audio calls are cleared
        // once printed. The log must not be reset while a reporter is in use, or entries below the
        // old index would be skipped.
        const std::vector<std::string> log = plat::pluginCallLog();
        for (size_t i = pluginSeen_; i < log.size(); ++i)
            std::printf("%splug-in: %s\n", indent, log[i].c_str());
        pluginSeen_ = log.size();
        eng::AudioEngine* audio = eng::AudioEngine::getInstance();
        for (const auto& c : audio->calls()) {
            std::printf("%saudio: %s%s%s\n", indent, c.name.c_str(), c.path.empty() ? "" : " ",
                        c.path.c_str());
        }
        audio->clearCalls();
    }

  private:
    size_t pluginSeen_ = 0;
};

// Prints the members of a local data file whose value changed since the
// last look (the first look is the file as the run found it), or nothing
// when none did: the settings file (members {"value": n}) and the options
// file (plain numbers).
class LocalFileReporter {
  public:
    // The file is read here already, so an object built before the launch reports what the launch
    // itself writes.
    LocalFileReporter(int slot, const char* what) : slot_(slot), what_(what), last_(read(slot)) {}

    void report(const char* indent) {
        std::map<std::string, double> now = read(slot_);
        std::string changes;
        for (const auto& [key, value] : now) {
            auto it = last_.find(key);
            if (it == last_.end() || it->second != value) {
                // %g keeps six significant digits: 1767225600 would come out as 1.76723e+09, and
                // 0.5 stays 0.5. Hence the whole numbers go through %.0f.
                char buf[64];
                // whole numbers in full (keys and dates), offsets as they are
                std::snprintf(buf, sizeof buf,
                              value == static_cast<double>(static_cast<long long>(value)) ? "=%.0f" : "=%g",
                              value);
                changes += " " + key + buf;
            }
        }
        // The loop above sees only members that exist now; this one catches those that have gone.
        for (const auto& entry : last_)
            if (!now.count(entry.first)) changes += " " + entry.first + " removed";
        if (!changes.empty()) std::printf("%s%s written:%s\n", indent, what_, changes.c_str());
        last_ = std::move(now);
    }

  private:
    static std::map<std::string, double> read(int slot) {
        std::map<std::string, double> members;
        // No tree gives an empty map, so a file that appears later is reported with all its
        // members. The values are copied out before the tree is deleted, and cJSON_Delete accepts
        // null.
        cJSON* root = readJsonLocalDataFile(slot);
        for (cJSON* m = root ? root->child : nullptr; m; m = m->next) {
            // Takes both shapes: {"a": {"value": 3}} and {"a": 3} each give a = 3. A member that
            // is not a number, or an object without "value", counts as 0.
            const cJSON* v = cJSON_IsObject(m) ? cJSON_GetObjectItemCaseSensitive(m, "value") : m;
            if (m->string) members[m->string] = cJSON_IsNumber(v) ? v->valuedouble : 0.0;
        }
        cJSON_Delete(root);
        return members;
    }

    int slot_;
    const char* what_;
    std::map<std::string, double> last_;
};

void printOptions(const char* indent) {
    const OPTION_DATA& o = GameCommonInfo::getInstance()->getOptionData();
    std::printf("%soptions: vc_pad %d, s_bgm %d, s_eff %d, s_add %d, sc_sk_eff %d, b_atk_ctr_type %d\n",
                indent, o.vc_pad, o.s_bgm, o.s_eff, o.s_add, o.sc_sk_eff, o.b_atk_ctr_type);
}

// Frames are simulated, the network is not: an answer on its way is given
// up to 2 s to reach the main-thread queue, so a live server answers in the
// next frame and runs repeat; a stalled one meets the game's own give-up.
void waitForHttpAnswers() {
    eng::HttpClient* client = eng::HttpClient::getInstance();
    // Measured on the steady clock, because the game's clock stands still within a frame in a
    // seeded run and would never reach the limit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (client->requestsInFlight() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

// Returns 1 if the input runner or the fresh folder cannot be made, or if the launch failed;
// otherwise 0.
int runStartupRoad(const HostOptions& options) {
    std::unique_ptr<HostInputRunner> input;
    if (!makeHostInputRunner(options, input)) return 1;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // Without a writable folder of its own the run gets a fresh one, so two
    // runs start from the same (empty) local data.
    std::string tempWritable;
    if (options.writableDir.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "game-host-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
        // zero.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) {
            std::fprintf(stderr, "game-host: cannot create a writable folder\n");
            return 1;
        }
        // A non-empty tempWritable also marks the folder as the run's own: it decides how paths
        // are printed and whether the folder is removed at the end.
        tempWritable = buf.data();
        files->setWritablePath(tempWritable);
    }

    // Stays null in an unseeded run; the loop tests it before moving the time on.
    std::shared_ptr<plat::ManualClock> clock;
    // Installed ahead of nativeAppInit, so that draws and time reads made during the launch
    // already come from the seeded devices.
    if (options.seeded) {
        plat::setRandomDevice(std::make_shared<plat::SeededRandomDevice>(options.seed));
        clock = std::make_shared<plat::ManualClock>(kSeededStartTime);
        plat::setClock(clock);
    }

    std::printf("game-host: start-up road\n");
    std::printf("res folder: %sres\n", files->getDefaultResourceRoot().c_str());
    // The name of a fresh folder differs from run to run, so it is left out to keep the outputs
    // comparable.
    std::printf("writable folder: %s\n", tempWritable.empty() ? files->getWritablePath().c_str() : "(fresh)");
    std::printf("device: frame %dx%d, language %s\n", options.frameWidth, options.frameHeight,
                options.language.c_str());
    if (options.seeded) std::printf("random device: seeded with %llu; clock fixed\n", options.seed);

    eng::setLogSink([](const std::string& tag, const std::string& message) {
        std::printf("log [%s] %s\n", tag.c_str(), message.c_str());
    });
    eng::GLView::setDefaultFrameSize(
        eng::Size(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)));
    eng::Application::setDeviceLanguage(deviceLanguageFor(options.language));
    plat::resetPluginFakes();
    eng::AudioEngine::getInstance()->clearCalls();

    if (options.eventEndpointSet) setEventEndpoint(options.eventEndpoint);
    eng::WebViewFake::reset();
    for (const auto& [url, kind] : options.pages) {
        // A page finishes unless its kind says otherwise. For "link:abc" the prefix test matches
        // at position 0 and substr(5) passes on "abc".
        eng::WebViewFake::Page page = eng::WebViewFake::finish();
        if (kind == "fail") page = eng::WebViewFake::fail();
        if (kind == "never") page = eng::WebViewFake::never();
        if (kind.rfind("link:", 0) == 0) page = eng::WebViewFake::link(kind.substr(5));
        eng::WebViewFake::setPage(url, page);
    }
    std::printf("event endpoint: %s\n", getEventEndpoint().empty() ? "(none)" : getEventEndpoint().c_str());

    CallReporter calls;
    LocalFileReporter settings(LOCAL_DATA_SETTINGS, "settings");
    LocalFileReporter optionsFile(LOCAL_DATA_OPTIONS, "options");
    PauseReporter pause;

    nativeAppInit();
    // A failed launch does not end the run; the frames are still stepped, and the failure shows in
    // this line and in the exit code.
    const bool launched = eng::AppDriver::launch();
    eng::Director* director = eng::Director::getInstance();
    std::printf("launch: %s\n", launched ? "finished" : "failed");
    if (eng::GLView* view = director->getOpenGLView()) {
        const eng::Size win = director->getWinSize();
        std::printf("  view \"%s\": design %gx%g (%s), scale %g x %g, half height %g\n",
                    view->getViewName().c_str(), win.width, win.height,
                    policyName(view->getResolutionPolicy()), view->getScaleX(), view->getScaleY(),
                    GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight());
    }
    std::printf("  language: %s\n", GameCommonInfo::getInstance()->getLanguageType().c_str());
    std::printf("  search paths:");
    for (const std::string& p : files->getSearchPaths()) {
        // A path in the fresh folder is printed with W in place of the folder: with /tmp/x as the
        // folder, /tmp/x/data becomes W/data. The temporary string lives until printf has
        // returned.
        std::printf(" %s", tempWritable.empty() || p.rfind(tempWritable, 0) != 0
                               ? p.c_str()
                               : ("W" + p.substr(tempWritable.size())).c_str());
    }
    std::printf("\n");
    std::printf("  frame interval %.6f s, stats %s\n", director->getAnimationInterval(),
                director->isDisplayStats() ? "on" : "off");
    calls.report("  ");
    settings.report("  ");
    optionsFile.report("  ");
    printOptions("  ");
    // Taken before the loop, so the loop reports only scenes that follow this one.
    std::string lastScene = hostSceneName(director->getRunningScene());
    std::printf("  scene %s\n", lastScene.c_str());

    PlayReporter play(options.playAt);
    ShopReporter shop(options.gemShopAt);
    DevtoolsReporter devtools;
    bool wasRunning = true;
    int frameRun = 0;
    // Every event engine of the run prints the events and actions it runs.
    int eventFrame = 0;
    // The lambda holds eventFrame by reference, so the loop has to set it before anything in a
    // frame can run an event.
    EventRunPrinter eventPrinter(
        [&](const std::string& line) { std::printf("frame %d: %s\n", eventFrame, line.c_str()); });
    GameMsgEvent::setDefaultRunListener(&eventPrinter);
    installHostDialogPrinters();
    // Frames count from 1, so an action set for frame 0 never comes due. What is due in a frame is
    // done before the step, and the reporters look at the result after it.
    for (int frame = 1; frame <= options.frames; ++frame) {
        eventFrame = frame;
        setHostDialogFrame(frame);
        for (const auto& [id, at] : options.callEvents) {
            if (at != frame) continue;
            GameMsgEvent* events = GameMsgEvent::peekInstance();
            if (!events || !events->getOneStageEventData(id)) {
                std::printf("frame %d: no map event %s\n", frame, id.c_str());
                continue;
            }
            std::printf("frame %d: call map event %s\n", frame, id.c_str());
            events->checkRunCallEvent(id);
        }
        for (const auto& [id, at] : options.gives) {
            if (at != frame) continue;
            ST_ITEM item;
            initItem(&item);
            // The item is cleared first, and the && keeps one that could not be filled in out of
            // the inventory.
            const bool given =
                setFixedItem(&item, id.c_str()) && ItemInven::getInstance()->addaddItemToInven(&item, true);
            std::printf("frame %d: give %s%s\n", frame, id.c_str(), given ? "" : " (no such item)");
        }
        // Background is tested before foreground, so with both set to the same frame the
        // application leaves and returns before that frame is stepped.
        if (frame == options.backgroundAt) {
            std::printf("frame %d: enter background\n", frame);
            eng::AppDriver::enterBackground();
        }
        if (frame == options.foregroundAt) {
            std::printf("frame %d: enter foreground\n", frame);
            eng::AppDriver::enterForeground();
            std::printf("  auto-pause flag %d\n", GameCommonInfo::getInstance()->autoPauseFlag);
        }
        for (const HostOptions::HeldKey& key : options.keys) {
            // A key is sent twice, not once per frame: with from 10 and to 40 it is down for the
            // steps of frames 10 to 39. The two must differ, since for equal values only the press
            // is sent.
            if (frame != key.from && frame != key.to) continue;
            eng::EventDispatcher* events = director->getEventDispatcher();
            const bool down = frame == key.from;
            std::printf("frame %d: key %d %s\n", frame, key.code, down ? "down" : "up");
            if (down)
                events->handleKeyPressed(static_cast<eng::KeyCode>(key.code));
            else
                events->handleKeyReleased(static_cast<eng::KeyCode>(key.code));
        }
        plat::pumpPluginFakes();
        // Stands before the step, so that an answer which has arrived can be handled in this very
        // frame.
        waitForHttpAnswers();
        sendHostInputs(options.inputs, frame);
        if (input) input->beforeFrame(frame);
        tapHostDialog(frame, options.talkEvery);
        play.beforeFrame(frame);
        // The step is 1/60 s however long the frame really took, so the simulated time does not
        // depend on the machine's speed.
        const bool ran = director->stepFrame(1.f / 60.f);
        // A seeded run lets a worker finish before the next frame, so two
        // runs see it at the same frame.
        if (options.seeded) plat::waitForWorkers();
        // Only stepped frames count as play time: 120 passes with 30 of them in the background
        // give 90 / 60 = 1.500 s.
        if (ran) ++frameRun;
        if (ran != wasRunning) {
            std::printf("frame %d: %s\n", frame,
                        ran ? "frames run again" : "no frames while in the background");
            wasRunning = ran;
        }
        const std::string name = hostSceneName(director->getRunningScene());
        if (name != lastScene) {
            std::printf("frame %d (%.3f s of play): scene %s\n", frame, frameRun / 60.0, name.c_str());
            if (!lastScene.empty()) printOptions("  ");
            lastScene = name;
        }
        play.afterFrame(frame);
        devtools.afterFrame(frame);
        if (input) input->afterFrame(frame);
        pause.afterFrame(frame);
        shop.afterFrame(frame);
        // Asked last, so the calls and file writes of this frame stand below the changes that the
        // other reporters printed for it.
        calls.report("  ");
        settings.report("  ");
        optionsFile.report("  ");
        // Goes by passes of the loop and not by stepped frames, so the clock moves on one second
        // per 60 passes in the background too.
        if (clock && frame % 60 == 0) clock->advance(1);
        if (options.realtime) std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }

    // The summaries read the running scene, so they come before the application is released.
    play.summary();
    shop.summary();
    removeHostDialogPrinters();
    // eventPrinter is a local of this function. Both the default listener and the one of a living
    // instance are cleared, so that no event engine is left with a pointer to it.
    GameMsgEvent::setDefaultRunListener(nullptr);
    if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->setRunListener(nullptr);

    // Chance draws go through the platform's device: with a seed they repeat.
    std::printf("random: percent rolls");
    // The remainder keeps the last two digits of the draw: 54321 gives 21.
    for (int i = 0; i < 8; ++i) std::printf(" %d", uniformRand(0, 100000) % 100);
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    shuffleRndLocationIndexArray(order);
    std::printf("; shuffled");
    for (int v : order) std::printf(" %d", v);
    std::printf("; poisson(3) %d; time %lld\n", poissonRand(3.0),
                static_cast<long long>(plat::currentTimeSeconds()));

    releaseGameApplication();
    std::printf("shutdown: application destroyed\n");
    // Asked once more after the release, so calls made during the shutdown are printed as well.
    // The log sink stays in place until then for the same reason.
    calls.report("  ");
    eng::setLogSink({});
    director->reset();
    if (!tempWritable.empty()) {
        std::error_code ec;
        // Done last, when the application no longer runs. The error code overload does not throw,
        // and a folder that cannot be removed leaves the result as it is.
        fs::remove_all(tempWritable, ec);
    }
    return launched ? 0 : 1;
}
