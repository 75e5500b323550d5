/*
 * Builds live UI nodes from parsed layouts and keeps the parsed documents in a cache by file name.
 * createNode gets a document through cachedLayoutDocument, which checks the name and parses only
 * on a miss; build then makes each node with makeNode, applies the settings common to all kinds
 * and adds the children recursively. Failures to get a document go through report, which keeps the
 * last message and sends it to the sink or to stderr. The cache, the message and the sink are
 * globals without a lock, and cachedLayoutDocument calls checkMainThread before it uses them.
 */
#include "eng/ui/LayoutLoader.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "ImageSource.h"
#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "eng/ResourceName.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Text.h"

namespace eng::ui {

namespace {

// Holds the latest failure. createNode clears it once it has a document, whereas a successful
// direct call to cachedLayoutDocument leaves an older message in place.
std::string gLastError;
std::function<void(const std::string&)> gSink;
// Parsed documents by file name, so a list that builds one row per entry
// parses its row layout once. They hold while the search paths stay as they
// were (`FileUtils::pathGeneration`): a change of the paths, the default root
// or the writable folder drops them all, since a name may then resolve to
// another file. Failures are not kept: a file that appears later is read then.
std::unordered_map<std::string, std::shared_ptr<const LayoutDocument>> gDocuments;
// The path generation the cached documents belong to; cachedLayoutDocument compares it on each
// request that passes the name check.
std::uint64_t gDocumentsGeneration = 0;

void report(const std::string& message) {
    // Stored before the sink runs, so a sink that calls lastLayoutError sees this message.
    gLastError = message;
    if (gSink)
        gSink(message);
    else
        std::fprintf(stderr, "layout: %s\n", message.c_str());
}

// PLIST means that the name is a frame in a loaded frame list, LOCAL that it is an image file.
TextureResType resType(const ImageRef& ref) {
    return ref.frame ? TextureResType::PLIST : TextureResType::LOCAL;
}

// Settings shared by the widget kinds. The size is set even when the file gave none; kinds that
// can measure their content get a later ignoreContentAdaptWithSize call.
void applyWidget(const NodeDesc& d, Widget* w) {
    w->setEnabled(d.enabled);
    w->setBright(d.bright);
    w->setSwallowTouches(d.swallowTouches);
    w->setTouchEnabled(d.touchEnabled);
    w->setContentSize(d.size);
}

// Panels and scroll views share the clipping and background settings.
void applyLayout(const NodeDesc& d, Layout* l) {
    applyWidget(d, l);
    l->setClippingEnabled(d.clipping);
    // Without a colour in the file, the background type is left as the new panel has it. The
    // opacity below is set either way.
    if (d.hasBackgroundColor) {
        l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        l->setBackGroundColor(d.backgroundColor);
    }
    l->setBackGroundColorOpacity(d.backgroundOpacity);
}

// Creates the node and applies what is special to its kind; build adds the rest. A kind without a
// case ends in a null pointer, which build passes on.
Node* makeNode(const NodeDesc& d) {
    // Must run before the switch, because the frame is then looked up by name alone. The plist may
    // be empty here, since the parser accepts a "frame" without one.
    if (d.image.frame) detail::loadFrameList(d.image.plist);
    switch (d.kind) {
        case WidgetKind::Node: {
            Node* n = Node::create();
            n->setContentSize(d.size);
            return n;
        }
        case WidgetKind::Sprite: {
            // A missing image still gives the node (empty), so lookups by name hold.
            Sprite* s = nullptr;
            if (!d.image.empty())
                s = d.image.frame ? Sprite::createWithSpriteFrameName(d.image.name)
                                  : Sprite::create(d.image.name);
            if (!s) s = Sprite::create();
            // Set only when the file gives a size, so that otherwise the default size does not
            // overwrite the one the sprite has from its image.
            if (d.hasSize) s->setContentSize(d.size);
            return s;
        }
        case WidgetKind::Layout: {
            Layout* l = Layout::create();
            applyLayout(d, l);
            return l;
        }
        case WidgetKind::ScrollView: {
            ScrollView* s = ScrollView::create();
            applyLayout(d, s);
            // Without "innerSize" the inner area equals the view: a 300 by 200 scroll view gets an
            // inner area of 300 by 200.
            s->setInnerContainerSize(d.hasInnerSize ? d.innerSize : d.size);
            s->setScrollBarEnabled(d.scrollBarEnabled);
            s->setScrollBarAutoHideTime(d.scrollBarAutoHideTime);
            s->setScrollBarOpacity(d.scrollBarOpacity);
            s->setScrollBarColor(d.scrollBarColor);
            switch (d.scrollDirection) {
                case ScrollDirection::None:
                    s->setDirection(ScrollView::Direction::NONE);
                    break;
                case ScrollDirection::Vertical:
                    s->setDirection(ScrollView::Direction::VERTICAL);
                    break;
                case ScrollDirection::Horizontal:
                    s->setDirection(ScrollView::Direction::HORIZONTAL);
                    break;
                case ScrollDirection::Both:
                    s->setDirection(ScrollView::Direction::BOTH);
                    break;
            }
            return s;
        }
        case WidgetKind::Button: {
            Button* b = Button::create();
            applyWidget(d, b);
            if (!d.image.empty()) b->loadTextureNormal(d.image.name, resType(d.image));
            // The parser knows these two only as image files, so no resource type is passed.
            if (!d.pressedImage.empty()) b->loadTexturePressed(d.pressedImage.name);
            if (!d.disabledImage.empty()) b->loadTextureDisabled(d.disabledImage.name);
            b->setTitleText(d.text);
            b->setTitleFontName(d.font);
            b->setTitleFontSize(d.fontSize);
            b->setTitleColor(d.textColor);
            // The parser has already settled this flag from the key in the file or from whether a
            // size was given.
            b->ignoreContentAdaptWithSize(d.ignoreContentAdaptWithSize);
            return b;
        }
        case WidgetKind::Text: {
            Text* t = Text::create();
            applyWidget(d, t);
            t->setFontName(d.font);
            t->setFontSize(d.fontSize);
            t->setTextColor(Color4B(d.textColor));
            t->setString(d.text);
            t->ignoreContentAdaptWithSize(d.ignoreContentAdaptWithSize);
            return t;
        }
        case WidgetKind::TextBMFont: {
            TextBMFont* t = TextBMFont::create();
            applyWidget(d, t);
            t->setFntFile(d.font);
            t->setString(d.text);
            // Fixed, because the parser refuses this property for a TextBMFont.
            t->ignoreContentAdaptWithSize(true);
            return t;
        }
        case WidgetKind::TextField: {
            TextField* t = TextField::create();
            applyWidget(d, t);
            t->setFontName(d.font);
            t->setFontSize(d.fontSize);
            t->setTextColor(Color4B(d.textColor));
            t->setPlaceHolder(d.placeholder);
            // 0 means that no limit is set.
            if (d.maxLength > 0) {
                t->setMaxLengthEnabled(true);
                t->setMaxLength(d.maxLength);
            }
            t->setString(d.text);
            // The parser does not accept the adapt property for this kind, so the flag follows
            // from whether the file gave a size. LoadingBar and CheckBox do the same.
            t->ignoreContentAdaptWithSize(!d.hasSize);
            return t;
        }
        case WidgetKind::ImageView: {
            ImageView* v = ImageView::create();
            applyWidget(d, v);
            if (!d.image.empty()) v->loadTexture(d.image.name, resType(d.image));
            v->ignoreContentAdaptWithSize(d.ignoreContentAdaptWithSize);
            return v;
        }
        case WidgetKind::LoadingBar: {
            LoadingBar* b = LoadingBar::create();
            applyWidget(d, b);
            if (!d.image.empty()) b->loadTexture(d.image.name, resType(d.image));
            b->setPercent(d.percent);
            // LEFT names the side where the fill starts, so "left" in the file becomes LeftToRight
            // and then LEFT.
            b->setDirection(d.barDirection == BarDirection::LeftToRight ? LoadingBar::Direction::LEFT
                                                                        : LoadingBar::Direction::RIGHT);
            b->ignoreContentAdaptWithSize(!d.hasSize);
            return b;
        }
        case WidgetKind::CheckBox: {
            CheckBox* c = CheckBox::create();
            applyWidget(d, c);
            if (!d.image.empty()) c->loadTextureBackGround(d.image.name, resType(d.image));
            if (!d.crossImage.empty()) c->loadTextureFrontCross(d.crossImage.name);
            c->setSelected(d.selected);
            c->ignoreContentAdaptWithSize(!d.hasSize);
            return c;
        }
    }
    return nullptr;
}

// Builds a node and its whole subtree. The parser has filled in the anchor and the other defaults,
// so the values are applied without asking whether the file gave them.
Node* build(const NodeDesc& d) {
    Node* n = makeNode(d);
    if (!n) return nullptr;
    // The name is what later lookups by path go by; it stays empty for unnamed nodes.
    n->setName(d.name);
    n->setTag(d.tag);
    n->setPosition(d.position);
    n->setAnchorPoint(d.anchor);
    n->setScaleX(d.scaleX);
    n->setScaleY(d.scaleY);
    n->setRotation(d.rotation);
    n->setVisible(d.visible);
    n->setOpacity(d.opacity);
    n->setColor(d.color);
    n->setCascadeOpacityEnabled(d.cascadeOpacity);
    n->setLocalZOrder(d.localZ);
    for (const auto& c : d.children) {
        Node* child = build(c);
        // A child that could not be made is left out and its siblings are still built. The z value
        // is the one the child already received in its own build call.
        if (child) n->addChild(child, c.localZ);
    }
    return n;
}

}  // namespace

// Bypasses the cache and the error report, for a document the caller already holds. Each call
// builds a new tree and leaves the document unchanged.
Node* createNodeFromDocument(const LayoutDocument& doc) {
    return build(doc.root);
}

// Returns null on failure, with the reason in lastLayoutError.
Node* createNode(const std::string& file) {
    // The local shared pointer keeps the document alive while nodes are built from it, even if the
    // cache is emptied in the meantime.
    std::shared_ptr<const LayoutDocument> doc = cachedLayoutDocument(file);
    if (!doc) return nullptr;
    gLastError.clear();
    return createNodeFromDocument(*doc);
}

std::shared_ptr<const LayoutDocument> cachedLayoutDocument(const std::string& file) {
    checkMainThread("ui::createNode");
    // The name is checked before the cache or the disk is asked, so a refused name never becomes a
    // key.
    if (!isSafeResourceName(file)) {
        report(file + ": not a safe layout name (relative, without \"..\" steps)");
        return nullptr;
    }
    const std::uint64_t generation = FileUtils::pathGeneration();
    // The stale entries must go before the lookup below, or a name could return the document of a
    // file it no longer resolves to.
    if (generation != gDocumentsGeneration) {
        gDocuments.clear();
        gDocumentsGeneration = generation;
    }
    auto hit = gDocuments.find(file);
    if (hit != gDocuments.end()) return hit->second;
    std::string error;
    auto doc = loadLayoutDocument(file, &error);
    if (!doc) {
        report(error);
        return nullptr;
    }
    gDocuments.emplace(file, doc);
    return doc;
}

// Documents still held through a shared pointer stay valid; the next request for a name parses its
// file again.
void purgeLayoutDocumentCache() {
    gDocuments.clear();
}

// May still count documents from before a path change, since those are dropped only at the next
// request.
size_t cachedLayoutDocumentCount() {
    return gDocuments.size();
}

// Refers to the global string, so its text changes with later calls; copy it to keep it.
const std::string& lastLayoutError() {
    return gLastError;
}

// Replaces the earlier sink. An empty function sends messages to stderr again.
void setLayoutErrorSink(std::function<void(const std::string&)> sink) {
    gSink = std::move(sink);
}

}  // namespace eng::ui
