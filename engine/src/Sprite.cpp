/*
 * Reads atlas plists into a cache of named frames and builds sprites from a whole texture or from
 * one frame. A plist leads to its texture through TextureCache, and each new entry becomes a
 * SpriteFrame holding that texture and a rectangle in it. A sprite copies the rectangle and takes
 * its content size from the texture or from the frame's original size. The sprite factories report
 * failure through the init methods, which refuse a null texture or frame.
 */
#include "eng/Sprite.h"

#include "eng/FileUtils.h"
#include "eng/Plist.h"

namespace eng {

// --- SpriteFrame ----------------------------------------------------------------

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // Without a usable original size the frame counts as untrimmed, and its rectangle's size
    // stands in.
    f->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return autoreleased(f);
}

// --- SpriteFrameCache ----------------------------------------------------------------

namespace {
SpriteFrameCache* g_frameCache = nullptr;

// Keeps the trailing slash, so "ui/hud.plist" gives "ui/" and a bare file name gives an empty
// string; either can be put straight before a file name.
std::string dirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A missing key reads as 0, so absent offsets and sizes need no special case in the loader.
float num(const PlistValue* v) {
    return v ? float(v->asDouble()) : 0.f;
}
// Only a plist boolean counts; a number or string in its place reads as false.
bool flag(const PlistValue* v) {
    return v && v->type == PlistValue::Type::BOOL && v->boolean;
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_frameCache) g_frameCache = new SpriteFrameCache();
    return g_frameCache;
}

void SpriteFrameCache::destroyInstance() {
    delete g_frameCache;
    g_frameCache = nullptr;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return loadedFiles_.count(plist) != 0;
}

// A file already loaded returns true without being read again. An unreadable plist, a missing
// frames dictionary or a texture that cannot be loaded returns false before any frame is added.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (loadedFiles_.count(plist)) return true;
    auto doc = readPlistFile(plist);
    if (!doc) return false;
    const PlistValue* frames = doc->get("frames");
    if (!frames || frames->type != PlistValue::Type::DICT) return false;

    std::string texName;
    int format = 0;
    if (const PlistValue* meta = doc->get("metadata")) {
        if (const PlistValue* t = meta->get("textureFileName")) texName = t->asString();
        format = int(num(meta->get("format")));
    }
    // Without a texture name, the plist's own name is used: "ui/hud.plist" leads to "ui/hud.png".
    // A given name is taken relative to the plist's folder.
    if (texName.empty()) {
        texName = plist;
        auto dot = texName.find_last_of('.');
        if (dot != std::string::npos) texName.erase(dot);
        texName += ".png";
    } else {
        texName = dirOf(plist) + texName;
    }
    Texture2D* tex = TextureCache::getInstance()->addImage(texName);
    if (!tex) return false;

    for (const auto& [name, d] : frames->dict) {
        // A name already in the cache keeps its frame, so on a clash the earlier file wins.
        // addSpriteFrame, by contrast, replaces.
        if (frames_.count(name)) continue;
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        float r[4], p[2];
        // The format picks the key names. Format 0 has separate numbers and no rotation, 3 has its
        // own set of string keys, and other values use the string keys of the last branch. A
        // string that is missing or does not parse leaves its field at the default.
        if (format == 0) {
            rect = Rect(num(d.get("x")), num(d.get("y")), num(d.get("width")), num(d.get("height")));
            offset = Vec2(num(d.get("offsetX")), num(d.get("offsetY")));
            original = Size(num(d.get("originalWidth")), num(d.get("originalHeight")));
        } else if (format == 3) {
            if (const PlistValue* v = d.get("textureRect"); v && parsePlistRect(v->asString(), r))
                rect = Rect(r[0], r[1], r[2], r[3]);
            if (const PlistValue* v = d.get("spriteOffset"); v && parsePlistPair(v->asString(), p))
                offset = Vec2(p[0], p[1]);
            if (const PlistValue* v = d.get("spriteSourceSize"); v && parsePlistPair(v->asString(), p))
                original = Size(p[0], p[1]);
            rotated = flag(d.get("textureRotated"));
        } else {
            if (const PlistValue* v = d.get("frame"); v && parsePlistRect(v->asString(), r))
                rect = Rect(r[0], r[1], r[2], r[3]);
            if (const PlistValue* v = d.get("offset"); v && parsePlistPair(v->asString(), p))
                offset = Vec2(p[0], p[1]);
            if (const PlistValue* v = d.get("sourceSize"); v && parsePlistPair(v->asString(), p))
                original = Size(p[0], p[1]);
            rotated = flag(d.get("rotated"));
        }
        // For a rotated frame the width and height change places, so 32 by 64 is stored as 64 by
        // 32. This comes before create, whose fallback for the original size therefore sees the
        // swapped values.
        if (rotated) std::swap(rect.size.width, rect.size.height);
        frames_[name] = SpriteFrame::create(tex, rect, rotated, offset, original);
    }
    // Recorded last, so a load that failed earlier can be tried again.
    loadedFiles_.insert(plist);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // The file names must go with the frames; otherwise loading a plist again would return true
    // and add nothing.
    loadedFiles_.clear();
}

// A count of 1 means that the cache holds the sole reference. Frames do not record their file, so
// after a removal all file names are forgotten; loading a plist again then restores the missing
// names and skips those still present.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = frames_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) loadedFiles_.clear();
}

// --- Sprite --------------------------------------------------------------------------

Sprite* Sprite::create() {
    return createWithInit(new Sprite());
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    return autoreleasedIf(s, s->initWithFile(file));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    return autoreleasedIf(s, s->initWithTexture(texture));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return autoreleasedIf(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    // An unknown name yields a null frame, which initWithSpriteFrame refuses.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    return t && initWithTexture(t);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture || !init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return false;
    setTexture(t);
    return true;
}

// Shows the whole texture and lets go of any frame set before. Null is ignored and leaves the
// sprite as it was.
void Sprite::setTexture(Texture2D* texture) {
    if (!texture) return;
    texture_ = texture;
    frame_.reset();
    rect_ = Rect(Vec2(), texture->getContentSize());
    setContentSize(texture->getContentSize());
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Keeps the frame alive for the whole call, since replacing the members may drop the reference
    // that held it.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    frame_ = frame;
    rect_ = frame->getRect();
    // The original size is used, not the rectangle's: a 32 by 32 image trimmed to 20 by 20 still
    // measures 32 by 32, so anchoring and layout do not shift.
    setContentSize(frame->getOriginalSize());
}

// An unknown name returns false and leaves the current picture in place.
bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return false;
    setSpriteFrame(f);
    return true;
}

}  // namespace eng
