#pragma once
// Reading a screen's tree in tests: a label's text and whether a node shows.

#include <string>

#include "eng/Node.h"
#include "eng/ui/Text.h"

namespace testsupport {

/// The text of the Text at `path` below `parent`, "<none>" without one.
inline std::string textAt(eng::Node* parent, const std::string& path) {
    auto* t = eng::findPath<eng::ui::Text>(parent, path);
    return t ? t->getString() : "<none>";
}

/// Whether a node is at `path` below `parent` and visible itself.
inline bool shownAt(eng::Node* parent, const std::string& path) {
    eng::Node* n = eng::findPath(parent, path);
    return n && n->isVisible();
}

}  // namespace testsupport
