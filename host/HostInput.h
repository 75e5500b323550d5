#pragma once
// An input script for the desktop host (--input FILE): touches and keys at
// frame numbers, sent through the engine's dispatch before their frame, and
// a report after every frame of the play scene's popups and camera.
//
// One step per line, '#' starts a comment, blank lines are skipped:
//
//   FRAME tap X Y        a finger down and up at the window point (X, Y)
//   FRAME down X Y       a finger down (one finger at a time)
//   FRAME move X Y       the finger moves
//   FRAME up X Y         the finger lifts
//   FRAME cancel         the finger's touch is cancelled
//   FRAME key CODE       an engine key code pressed (26-29 arrows, 6 back)
//   FRAME keyup CODE     released
//   FRAME back           the back key pressed and released
//   FRAME widget NAME    a tap on the front-most visible widget of that name
//   FRAME area MAP_ID    the play scene moves to that area (a developer jump)
//
// Window points are the design resolution's, origin at the bottom left.

#include <memory>
#include <string>
#include <vector>

#include "HostOptions.h"

struct HostInputStep {
    int frame = 0;
    std::string kind;
    float x = 0.f;
    float y = 0.f;
    int code = 0;
    std::string name;  // widget or area
};

/// Reads a script; false (with `error`, naming the line) on a bad line or
/// when the file cannot be read.
bool loadHostInputScript(const std::string& path, std::vector<HostInputStep>& steps, std::string& error);
/// The same from text (tests and the loader).
bool parseHostInputScript(const std::string& text, std::vector<HostInputStep>& steps, std::string& error);

class HostInputRunner {
  public:
    explicit HostInputRunner(std::vector<HostInputStep> steps) : steps_(std::move(steps)) {}
    /// Sends the steps of `frame`, each printed with what it was.
    void beforeFrame(int frame);
    /// Prints the open popups and the camera when they changed.
    void afterFrame(int frame);

  private:
    std::vector<HostInputStep> steps_;
    std::string lastPopups_;
    std::string lastCamera_;
};

/// The runner of `options.inputScript`, or none without a script; false
/// (with a message on stderr) when the script cannot be read.
bool makeHostInputRunner(const HostOptions& options, std::unique_ptr<HostInputRunner>& runner);
