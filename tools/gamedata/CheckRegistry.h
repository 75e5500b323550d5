#pragma once
// Extra checks of `gamedata check`. A check lives in its own source file of
// this folder and registers itself with a static GAMEDATA_REGISTER_CHECK;
// `gamedata check DIR` runs every registered check after the table and
// string checks and counts the problems it reports.
//
//   // LayoutCheck.cpp
//   static void checkLayouts(const gamedata::CheckContext& ctx) {
//       ...  ctx.problem(file, line, "what is wrong");
//   }
//   GAMEDATA_REGISTER_CHECK("layouts", checkLayouts);

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gamedata {

class CheckContext {
  public:
    using Reporter = std::function<void(const std::string&, size_t, const std::string&)>;
    CheckContext(std::string root, Reporter reporter)
        : root_(std::move(root)), reporter_(std::move(reporter)) {}

    /// The res tree being checked (ends with '/').
    const std::string& root() const { return root_; }
    /// Reports one problem; `line` 0 means the whole file.
    void problem(const std::string& file, size_t line, const std::string& message) const {
        reporter_(file, line, message);
    }

  private:
    std::string root_;
    Reporter reporter_;
};

using CheckFunction = void (*)(const CheckContext&);

struct ExtraCheck {
    const char* name;
    CheckFunction run;
};

/// Adds a check; returns true so it can initialise a static.
bool registerExtraCheck(const char* name, CheckFunction run);
/// Every registered check, in registration order.
const std::vector<ExtraCheck>& extraChecks();

}  // namespace gamedata

#define GAMEDATA_REGISTER_CHECK(name, fn) \
    static const bool gamedataCheckRegistered_##fn = ::gamedata::registerExtraCheck(name, fn)
