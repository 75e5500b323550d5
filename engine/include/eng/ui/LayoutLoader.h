#pragma once
// Builds node trees from layout files (format: engine/docs/layout-format.md).

#include <cstddef>
#include <functional>
#include <memory>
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
///
/// Documents are parsed once: the first successful read of a file is kept
/// by its name and every later call builds from it, until the search paths
/// change (any change drops every kept document) or the caches are dropped
/// (`Director::purgeCachedData`, `purgeLayoutDocumentCache`). A layout file
/// changed on disk is read again only after such a drop.
Node* createNode(const std::string& file);
/// The parsed document `createNode` builds from (read and kept on first
/// use), or null with the same failure message.
std::shared_ptr<const LayoutDocument> cachedLayoutDocument(const std::string& file);
/// Drops every kept document.
void purgeLayoutDocumentCache();
/// How many documents are kept.
size_t cachedLayoutDocumentCount();
/// The tree of an already parsed document.
Node* createNodeFromDocument(const LayoutDocument& doc);

/// The message of the last failed createNode ("" after a success).
const std::string& lastLayoutError();
/// Where failure messages go; the default writes them to stderr. Passing an
/// empty function restores the default.
void setLayoutErrorSink(std::function<void(const std::string&)> sink);

}  // namespace eng::ui
