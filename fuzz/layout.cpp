// Any bytes as a layout document: no crash; a document that parses builds a
// node tree, and its node paths lead where they say.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eng/Ref.h"
#include "eng/ui/LayoutDocument.h"
#include "eng/ui/LayoutLoader.h"

namespace {

void walk(const eng::ui::NodeDesc& root, const eng::ui::NodeDesc& d) {
    // A named path leads to a node of that path (siblings of equal names
    // shadow the later ones, so it may be another node, or none).
    if (!d.path.empty() && d.path.find('[') == std::string::npos) {
        const eng::ui::NodeDesc* found = eng::ui::findDesc(root, d.path);
        if (found && found->path != d.path) __builtin_trap();
    }
    for (const auto& c : d.children) walk(root, c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto doc = eng::ui::parseLayoutDocument(text, "fuzz.csb", &error);
    if (!doc) {
        if (error.rfind("fuzz.csb: ", 0) != 0) __builtin_trap();
        return 0;
    }
    walk(doc->root, doc->root);
    eng::Node* root = eng::ui::createNodeFromDocument(*doc);
    if (!root) __builtin_trap();
    eng::AutoreleasePool::getInstance()->clear();
    return 0;
}
