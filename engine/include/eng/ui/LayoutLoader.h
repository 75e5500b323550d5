#pragma once
// Builds node trees from layout files (format: engine/docs/layout-format.md).

#include <functional>
#include <string>

#include "eng/Node.h"
#include "eng/ui/LayoutDocument.h"

namespace eng::ui {

/// The root node of a fresh tree built from `file` (found through the
/// FileUtils search paths), autoreleased; null when the file is missing,
/// is not a valid layout document, or its name is not a safe resource name
/// (absolute, or holding a ".." step: names may come from event scripts). A
/// failure writes one message naming the file (and the node) to the
/// layout error sink.
Node* createNode(const std::string& file);
/// The tree of an already parsed document.
Node* createNodeFromDocument(const LayoutDocument& doc);

/// The message of the last failed createNode ("" after a success).
const std::string& lastLayoutError();
/// Where failure messages go; the default writes them to stderr. Passing an
/// empty function restores the default.
void setLayoutErrorSink(std::function<void(const std::string&)> sink);

}  // namespace eng::ui
