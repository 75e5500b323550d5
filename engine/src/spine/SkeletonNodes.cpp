/*
 * Provides the scene nodes that show a skeleton and play its animations. Loading takes the atlas
 * first and then the skeleton, and a failure travels as null up to the create functions.
 * SkeletonRenderer holds the shared data and its own pose, and can put a single image into a slot
 * through regions it builds, owns and reuses. SkeletonAnimation adds an AnimationState that
 * changes the pose on each update, and it guards against listeners that remove or release the node
 * during that call.
 */
#include "eng/spine/SkeletonNodes.h"

#include <algorithm>
#include <limits>

#include "eng/ResourceName.h"
#include "eng/spine/SkeletonJson.h"

namespace eng::spine {

// The atlas must exist first, since reading the skeleton resolves region names in it. If it fails,
// the skeleton file is not opened.
std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& skeletonFile, const std::string& atlasFile,
                                               float scale, std::string* error) {
    auto atlas = Atlas::createFromFile(atlasFile, error);
    if (!atlas) return nullptr;
    return readSkeletonJsonFile(skeletonFile, std::move(atlas), scale, error);
}

std::shared_ptr<SkeletonData> loadSkeletonDataFromText(const std::string& jsonText,
                                                       const std::string& atlasFile, float scale,
                                                       std::string* error) {
    auto atlas = Atlas::createFromFile(atlasFile, error);
    if (!atlas) return nullptr;
    return readSkeletonJson(jsonText, std::move(atlas), scale, error);
}

// ---- SkeletonRenderer ----

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonFile,
                                                   const std::string& atlasFile, float scale) {
    return createWithData(loadSkeletonData(skeletonFile, atlasFile, scale));
}

SkeletonRenderer* SkeletonRenderer::createRendererFromJsonText(const std::string& jsonText,
                                                               const std::string& atlasFile, float scale) {
    return createWithData(loadSkeletonDataFromText(jsonText, atlasFile, scale));
}

// A failed load arrives here as null and comes out as a null node, so the create functions need no
// check of their own.
SkeletonRenderer* SkeletonRenderer::createWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return nullptr;
    auto* node = new SkeletonRenderer();
    return autoreleasedIf(node, node->initWithData(std::move(data)));
}

// Builds the pose from the stored member, as the parameter is empty after the move. World
// transforms are computed once here so that bounds can be asked for before the first update.
bool SkeletonRenderer::initWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data || !Node::init()) return false;
    data_ = std::move(data);
    skeleton_ = std::make_unique<Skeleton>(data_);
    skeleton_->updateWorldTransform();
    scheduleUpdate();
    return true;
}

void SkeletonRenderer::update(float) {
    // A plain renderer shows its pose; nothing advances on its own.
}

// Refuses a path that isSafeResourceName rejects. The entry made here holds no texture, which lets
// pruneOwnedRegions keep it as a spare.
const RegionAttachment* SkeletonRenderer::regionWithTexture(const std::string& texturePath, int width,
                                                            int height, const std::string& slotName) {
    if (!isSafeResourceName(texturePath)) return nullptr;
    return makeTextureRegion(texturePath, width, height, slotName, nullptr);
}

// Takes path and pixel size from the texture itself. The entry records the texture, so it is
// dropped once no slot shows it.
const RegionAttachment* SkeletonRenderer::regionWithTexture(Texture2D* texture, const std::string& slotName) {
    if (!texture) return nullptr;
    return makeTextureRegion(texture->getPath(), texture->getPixelsWide(), texture->getPixelsHigh(), slotName,
                             texture);
}

// Gives a region the placement of the slot's first attachment but the size of the image. Returns
// null if the slot has no such attachment or a size is not positive. The renderer owns the result,
// and a later prune may delete it if no slot shows it.
const RegionAttachment* SkeletonRenderer::makeTextureRegion(const std::string& texturePath, int width,
                                                            int height, const std::string& slotName,
                                                            Texture2D* texture) {
    const RegionAttachment* first = getSlotFirstAttachment(slotName);
    if (!first || width <= 0 || height <= 0) return nullptr;
    // Costumes are put on again after every animation change: a region made
    // from the same inputs is the same region, so it is handed out again
    // instead of building (and later dropping) a copy. It moves to the back:
    // the list runs from the least to the most lately used.
    for (auto it = ownedRegions_.begin(); it != ownedRegions_.end(); ++it) {
        const RegionAttachment& a = *it->attachment;
        // The placement belongs to the match because a new region copies it from first. Exact
        // float comparison works, since the stored values are unchanged copies.
        if (it->texture.get() == texture && it->page->width == width && it->page->height == height &&
            a.x == first->x && a.y == first->y && a.rotation == first->rotation && a.path == texturePath &&
            a.getName() == slotName) {
            // Moves the hit to the back and keeps the others in order: a hit on A in A, B, C gives
            // B, C, A. That is why the result is read from back().
            std::rotate(it, it + 1, ownedRegions_.end());
            return ownedRegions_.back().attachment.get();
        }
    }
    // Page, region and attachment are separate heap objects that refer to one another, so these
    // links hold when the entry moves into the list or the list grows.
    OwnedRegion owned;
    owned.texture = texture;
    owned.page = std::make_unique<AtlasPage>();
    owned.page->name = texturePath;
    owned.page->texturePath = texturePath;
    owned.page->width = width;
    owned.page->height = height;
    owned.region = std::make_unique<AtlasRegion>();
    owned.region->name = slotName;
    owned.region->page = owned.page.get();
    owned.region->width = owned.region->originalWidth = width;
    owned.region->height = owned.region->originalHeight = height;
    // The image is a page with one region, so its texture coordinates reach the far edge at 1.
    owned.region->u2 = 1;
    owned.region->v2 = 1;
    owned.attachment = std::make_unique<RegionAttachment>(slotName);
    RegionAttachment& a = *owned.attachment;
    a.path = texturePath;
    a.scaleX = 1;
    a.scaleY = 1;
    a.width = static_cast<float>(width);
    a.height = static_cast<float>(height);
    a.x = first->x;
    a.y = first->y;
    a.rotation = first->rotation;
    a.setRegion(*owned.region);
    a.setUVs(0, 0, 1, 1, false);
    a.updateOffset();
    ownedRegions_.push_back(std::move(owned));
    return ownedRegions_.back().attachment.get();
}

// Returns false and leaves the slot alone if the slot is unknown or no region can be made. The
// slot is checked first so that an unknown name builds nothing.
bool SkeletonRenderer::setSlotTexture(const std::string& texturePath, int width, int height,
                                      const std::string& slotName) {
    if (!findSlot(slotName)) return false;
    return showTextureRegion(regionWithTexture(texturePath, width, height, slotName), slotName);
}

bool SkeletonRenderer::setSlotTexture(Texture2D* texture, const std::string& slotName) {
    if (!findSlot(slotName)) return false;
    return showTextureRegion(regionWithTexture(texture, slotName), slotName);
}

bool SkeletonRenderer::showTextureRegion(const RegionAttachment* a, const std::string& slotName) {
    Slot* slot = findSlot(slotName);
    if (!a || !slot) return false;
    // Assigned before pruning, so the region this slot showed until now no longer counts as shown
    // by it.
    slot->attachment = a;
    pruneOwnedRegions(a);
    return true;
}

void SkeletonRenderer::pruneOwnedRegions(const RegionAttachment* keep) {
    // Costume images are applied again after every animation change: drop
    // the ones no slot shows any more so they do not pile up. The few most
    // lately used of those made from a path alone (they hold no texture)
    // stay as spares, so a slot that shows a weapon's plain image and then a
    // costume's on every change finds both again.
    auto shown = [&](const RegionAttachment* a) {
        if (a == keep) return true;
        for (const Slot& s : skeleton_->getSlots()) {
            if (s.attachment == a) return true;
        }
        return false;
    };
    int spares = kSpareRegions;
    // Walks from the most to the least lately used, so the spare places go to the newest entries.
    // With a limit of 2 and unshown A, B, C made from paths, C and B stay and A goes.
    for (auto it = ownedRegions_.rbegin(); it != ownedRegions_.rend(); ++it) {
        it->kept = shown(it->attachment.get());
        if (!it->kept && !it->texture && spares > 0) {
            --spares;
            it->kept = true;
        }
    }
    // remove_if keeps the order of the survivors, which preserves the least-to-most-lately-used
    // rule.
    ownedRegions_.erase(std::remove_if(ownedRegions_.begin(), ownedRegions_.end(),
                                       [](const OwnedRegion& o) { return !o.kept; }),
                        ownedRegions_.end());
}

// The node keeps bytes and the skeleton wants 0 to 1, so 128 becomes about 0.502. Needs
// initWithData to have made the skeleton.
void SkeletonRenderer::setColor(const Color3B& c) {
    Node::setColor(c);
    skeleton_->color.r = c.r / 255.f;
    skeleton_->color.g = c.g / 255.f;
    skeleton_->color.b = c.b / 255.f;
}

void SkeletonRenderer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    skeleton_->color.a = o / 255.f;
}

// Covers the region attachments in the draw order, placed by the last computed world transforms.
// Other attachment kinds do not count.
Rect SkeletonRenderer::getSkeletonBounds() const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    // lowest() is needed here: min() is the smallest positive float, and a skeleton lying wholly
    // at negative coordinates would get a wrong edge.
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (const Slot* slot : skeleton_->getDrawOrder()) {
        if (!slot->attachment || slot->attachment->getType() != AttachmentType::Region) continue;
        float v[8];
        static_cast<const RegionAttachment*>(slot->attachment)->computeWorldVertices(*slot->bone, v);
        for (int i = 0; i < 8; i += 2) {
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
        }
        any = true;
    }
    // With no region the limits are still inverted, so an empty Rect is returned instead.
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

// ---- SkeletonAnimation ----

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return nullptr;
    auto* node = new SkeletonAnimation();
    return autoreleasedIf(node, node->initAnimation(std::move(data)));
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                     const std::string& atlasFile, float scale) {
    return createWithData(loadSkeletonData(skeletonFile, atlasFile, scale));
}

// The base class gets a copy of the pointer and the state gets the original, so pose and animation
// share one data object.
bool SkeletonAnimation::initAnimation(std::shared_ptr<const SkeletonData> data) {
    if (!initWithData(data)) return false;
    state_ = std::make_unique<AnimationState>(std::move(data));
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    // Keeps the node alive until the state has returned, in case the call reaches a listener that
    // releases it.
    RefPtr<SkeletonAnimation> hold(this);
    return state_->setAnimation(trackIndex, name, loop);
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    RefPtr<SkeletonAnimation> hold(this);
    state_->clearTrack(trackIndex);
}

void SkeletonAnimation::clearTracks() {
    RefPtr<SkeletonAnimation> hold(this);
    state_->clearTracks();
}

void SkeletonAnimation::update(float dt) {
    RefPtr<SkeletonAnimation> hold(this);  // a listener may remove or release this node
    // If a listener calls update() again, the inner call must not clear the flag while the outer
    // one is still running.
    const bool outer = !updating_;
    updating_ = true;
    // Advance, apply, then transform: the pose depends on the new time, and the world transforms
    // on the new pose. A timeScale_ of 0.5 turns a step of 0.016 into 0.008.
    state_->update(dt * timeScale_);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
    if (outer) updating_ = false;
}

// The flag is set here when the node leaves the scene during its own update, for instance from a
// listener; the state is told before the base class exits.
void SkeletonAnimation::onExit() {
    if (updating_) state_->interruptDelivery();
    SkeletonRenderer::onExit();
}

void SkeletonAnimation::cleanup() {
    if (updating_) state_->interruptDelivery();
    SkeletonRenderer::cleanup();
}

}  // namespace eng::spine
