/*
 * Turns a text script into a list of steps and plays them into the engine's event dispatcher, then
 * reports what the play scene shows. makeHostInputRunner loads and parses the script once; the
 * runner it builds keeps the steps for the whole run. beforeFrame sends the steps whose number
 * equals the coming frame, and afterFrame prints the open popups and the camera state. Both
 * reports are built as strings and compared with the last ones, so an unchanged screen prints
 * nothing.
 */
#include "HostInput.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "HostPlay.h"
#include "eng/Director.h"
#include "eng/Event.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"

namespace {

// Shared by each touch step, so a down, a later move and the final up reach the dispatcher as the
// same finger.
constexpr int kTouchId = 0;

// The kinds that must be followed by two coordinates. "cancel" is a touch step too but takes no
// point.
bool needsPoint(const std::string& kind) {
    return kind == "tap" || kind == "down" || kind == "move" || kind == "up";
}

// The open screens of the play scene, in the back key's order, then the
// panels that do not take it.
std::string openPopups(GamePlayScene* play) {
    std::string open;
    // Joins the names with ", ", as in "title, question". The finished string is also the key by
    // which afterFrame detects a change, so the order of the calls below must stay fixed.
    auto add = [&open](bool on, const char* name) {
        if (!on) return;
        if (!open.empty()) open += ", ";
        open += name;
    };
    GamePlayHUDLayer* hud = play->getHudLayer();
    add(play->hasMiniMap(), "minimap");
    add(play->getAchievementPopup() != nullptr, "achievement reward");
    add(play->getWebviewPopup() != nullptr, "web view");
    add(play->getAskPopup() != nullptr, "question");
    add(play->getTitleLayer() != nullptr, "title");
    add(play->getRevivePopup() != nullptr, "revive");
    add(play->getArenaPopup() != nullptr, "ad-dungeon offer");
    add(play->getDialogLayer() != nullptr, "dialogue");
    add(hud && hud->hasPauseLayer(), "pause menu");
    add(play->getBossPanel() != nullptr, "boss panel");
    // This popup can exist while hidden, so being there is not enough to count as open.
    add(play->getQuestInfoPopup() && play->getQuestInfoPopup()->isVisible(), "quest notice");
    // The result is not empty even with nothing open, so it differs from the runner's initial
    // empty lastPopups_ and the first frame with a play scene prints a line.
    return open.empty() ? "none" : open;
}

// Who holds the camera, and where the map node stands.
std::string cameraState(GamePlayScene* play) {
    const TileMapCombineNode* map = play->getMapNode();
    // Empty stands for "no map node". afterFrame relies on this: it reads the node's position only
    // when the string is not empty.
    if (!map) return "";
    // The first match wins, so an open minimap is named even if a camera node or a scripted move
    // exists as well.
    const char* holder = play->hasMiniMap()         ? "minimap fit"
                         : play->getCamMoveNode()   ? "camera node"
                         : play->getCamMoveAction() ? "scripted move"
                         : play->isCameraLocked()   ? "locked on a point"
                         : play->getLeaderUnit()    ? "follows the leader"
                                                    : "no leader";
    char line[160];
    // The scale is rounded to two decimals, so a smaller change does not count as a new state. The
    // position is left out on purpose of the comparison: a camera that only scrolls prints
    // nothing.
    std::snprintf(line, sizeof line, "%s, scale %.2f", holder, map->getScaleX());
    return line;
}

}  // namespace

// Steps are appended in script order. On a bad line the steps read before it stay in the vector,
// so a caller must look at the result before using them.
bool parseHostInputScript(const std::string& text, std::vector<HostInputStep>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Cut before any word is read, so a '#' ends the line wherever it stands, even inside a
        // widget name.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        HostInputStep step;
        // Fails both for a blank line and for one that starts with a word. The failed stream can't
        // be read further, so a fresh one tells them apart: "tap 5 6" yields "tap" and is an
        // error, while spaces yield nothing.
        if (!(words >> step.frame)) {
            std::string rest;
            if (std::istringstream(line) >> rest) {
                error = "input line " + std::to_string(number) + ": a step starts with its frame number";
                return false;
            }
            continue;  // blank
        }
        // Frame 0 and negative frames are refused. The chain below then reads the operands of each
        // kind; "back" and "cancel" have none, and an unknown kind falls through to the last
        // branch and fails.
        bool ok = step.frame >= 1 && static_cast<bool>(words >> step.kind);
        if (ok && needsPoint(step.kind))
            ok = static_cast<bool>(words >> step.x >> step.y);
        else if (ok && (step.kind == "key" || step.kind == "keyup"))
            ok = static_cast<bool>(words >> step.code);
        else if (ok && (step.kind == "widget" || step.kind == "area"))
            ok = static_cast<bool>(words >> step.name);
        else if (ok && step.kind != "back" && step.kind != "cancel")
            ok = false;
        // Left-over words make the line bad: "10 tap 5 6 7" is refused rather than read as a tap
        // at (5, 6).
        std::string extra;
        if (ok && words >> extra) ok = false;
        if (!ok) {
            error = "input line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

bool loadHostInputScript(const std::string& path, std::vector<HostInputStep>& steps, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the input script " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return parseHostInputScript(text.str(), steps, error);
}

// Looks through the whole list each frame, so the script need not be sorted by frame. Steps with
// the same frame number are sent in the order they were written.
void HostInputRunner::beforeFrame(int frame) {
    eng::Director* director = eng::Director::getInstance();
    eng::EventDispatcher* events = director->getEventDispatcher();
    for (const HostInputStep& step : steps_) {
        if (step.frame != frame) continue;
        const eng::Vec2 at(step.x, step.y);
        if (step.kind == "tap") {
            GamePlayScene* play = GamePlayScene::getRunningPlayScene();
            // Measured before the touch, because a longer queue afterwards is the only sign used
            // here that the tap went to the map.
            const size_t queued = play ? play->getTapQueue().size() : 0;
            events->handleTouchBegan(kTouchId, at);
            events->handleTouchEnded(kTouchId, at);
            // A tap that reached the map waits in its queue for the next frame.
            const bool toMap = play && play->getTapQueue().size() > queued;
            std::printf("frame %d: input tap at (%g, %g)%s\n", frame, at.x, at.y,
                        toMap ? ": a tap on the map" : ": taken by a screen");
        } else if (step.kind == "down") {
            std::printf("frame %d: input touch down at (%g, %g)\n", frame, at.x, at.y);
            events->handleTouchBegan(kTouchId, at);
        } else if (step.kind == "move") {
            std::printf("frame %d: input touch moves to (%g, %g)\n", frame, at.x, at.y);
            events->handleTouchMoved(kTouchId, at);
        } else if (step.kind == "up") {
            std::printf("frame %d: input touch up at (%g, %g)\n", frame, at.x, at.y);
            events->handleTouchEnded(kTouchId, at);
        } else if (step.kind == "cancel") {
            std::printf("frame %d: input touch cancelled\n", frame);
            // A cancel step has no coordinates, so a default point goes with it.
            events->handleTouchCancelled(kTouchId, eng::Vec2());
        } else if (step.kind == "key") {
            std::printf("frame %d: input key %d down\n", frame, step.code);
            events->handleKeyPressed(static_cast<eng::KeyCode>(step.code));
        } else if (step.kind == "keyup") {
            std::printf("frame %d: input key %d up\n", frame, step.code);
            events->handleKeyReleased(static_cast<eng::KeyCode>(step.code));
        } else if (step.kind == "back") {
            std::printf("frame %d: input back key\n", frame);
            events->handleKeyPressed(eng::KeyCode::KEY_BACK);
            events->handleKeyReleased(eng::KeyCode::KEY_BACK);
        } else if (step.kind == "widget") {
            // Takes the same route as an Input from the command line: a list of one, with the
            // current frame as its frame.
            sendHostInputs({HostOptions::Input{frame, step.name}}, frame);
        } else if (step.kind == "area") {
            GamePlayScene* play = GamePlayScene::getRunningPlayScene();
            const bool moved = play && play->moveArea(step.name);
            std::printf("frame %d: input area %s: %s\n", frame, step.name.c_str(),
                        moved ? "moving" : "no such area or no play scene");
        }
    }
}

void HostInputRunner::afterFrame(int frame) {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    // The last strings are kept while no play scene runs, so when one returns only differences
    // from the earlier state are printed.
    if (!play) return;
    const std::string popups = openPopups(play);
    if (popups != lastPopups_) {
        // The sub-popup count and the play state are extra detail on this line. A change in them
        // alone does not trigger it.
        std::printf("frame %d: open: %s (sub-popups %d, play state %d)\n", frame, popups.c_str(),
                    play->getSubPopupCount(), play->getPlayState());
        lastPopups_ = popups;
    }
    const std::string camera = cameraState(play);
    if (camera != lastCamera_) {
        if (!camera.empty()) {
            const eng::Vec2 at = play->getMapNode()->getPosition();
            // (+ 0 prints a negative zero as 0)
            std::printf("frame %d: camera %s, map node at (%.1f, %.1f)\n", frame, camera.c_str(), at.x + 0.f,
                        at.y + 0.f);
        }
        // Stored even when empty, so a camera that comes back with a new map node is printed
        // again.
        lastCamera_ = camera;
    }
}

bool makeHostInputRunner(const HostOptions& options, std::unique_ptr<HostInputRunner>& runner) {
    // Cleared first, so a true result with an empty runner means that no script was asked for, and
    // a failure leaves no earlier runner behind.
    runner.reset();
    if (options.inputScript.empty()) return true;
    std::vector<HostInputStep> steps;
    std::string error;
    if (!loadHostInputScript(options.inputScript, steps, error)) {
        std::fprintf(stderr, "game-host: %s\n", error.c_str());
        return false;
    }
    runner = std::make_unique<HostInputRunner>(std::move(steps));
    return true;
}
