#pragma once
// One line per event run and per executed action, for the desktop host:
//   event <id> <trigger word, or -1>
//   action <keyword> <texts, then integers, then reals, comma-separated>

#include <functional>
#include <string>

#include "events/GameMsgEvent.h"

class EventRunPrinter : public EventRunListener {
  public:
    explicit EventRunPrinter(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
    void eventRun(const ST_EVENT_DATA& event) override;
    void actionRun(const ST_EVENT_ACTION& action) override;

    static std::string eventLine(const ST_EVENT_DATA& event);
    static std::string actionLine(const ST_EVENT_ACTION& action);

  private:
    std::function<void(const std::string&)> sink_;
};
