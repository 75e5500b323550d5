#pragma once
// Skeleton nodes (eng::spine): a renderer that shows one posed skeleton, and
// an animation node that also plays animations on it.
//
// Data sharing: every node holds the SkeletonData through a shared_ptr, so a
// node made with createWithData() keeps the data alive after the renderer it
// came from (and the cache that held that renderer) is gone.
//
// Frame update: both nodes schedule their per-node update on init; it runs
// only while the node is in the running scene and the director is not
// paused. SkeletonAnimation::update(dt) advances the animation state by
// dt x the node's time scale, poses the skeleton, fires the callbacks (see
// eng/spine/AnimationState.h) synchronously inside the call, then updates
// the world transforms. The game calls the same routine directly, e.g.
// update(0) after a pose change. Callbacks reach invisible nodes too. A
// callback may remove or release the node: the node is kept alive for the
// call, and nothing more is delivered in that update.
//
// Coordinates: bone world positions are in the node's own space.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/Node.h"
#include "eng/Texture.h"
#include "eng/spine/AnimationState.h"
#include "eng/spine/Skeleton.h"

namespace eng::spine {

/// GL blend factors the game switches between.
constexpr unsigned BLEND_ONE = 1;
constexpr unsigned BLEND_SRC_ALPHA = 0x0302;
constexpr unsigned BLEND_ONE_MINUS_SRC_ALPHA = 0x0303;

struct BlendFunc {
    unsigned src = BLEND_ONE;
    unsigned dst = BLEND_ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

class SkeletonRenderer : public Node {
  public:
    /// Loads the atlas and the skeleton file; null on any failure (unsafe
    /// or missing file, malformed atlas or skeleton, a region the atlas
    /// lacks).
    static SkeletonRenderer* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                            float scale = 1.f);
    /// The same from skeleton JSON text held in memory (the atlas still
    /// comes from its file); the renderer owns both. Null when the text
    /// cannot be read.
    static SkeletonRenderer* createRendererFromJsonText(const std::string& jsonText,
                                                        const std::string& atlasFile, float scale = 1.f);
    /// A renderer over data already read (shared, not copied).
    static SkeletonRenderer* createWithData(std::shared_ptr<const SkeletonData> data);

    Skeleton* getSkeleton() { return skeleton_.get(); }
    const std::shared_ptr<const SkeletonData>& getSkeletonData() const { return data_; }

    void updateWorldTransform() { skeleton_->updateWorldTransform(); }
    void setToSetupPose() { skeleton_->setToSetupPose(); }
    void setBonesToSetupPose() { skeleton_->setBonesToSetupPose(); }
    void setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }

    Bone* findBone(const std::string& name) { return skeleton_->findBone(name); }
    Slot* findSlot(const std::string& name) { return skeleton_->findSlot(name); }
    int findSlotIndex(const std::string& name) const { return skeleton_->findSlotIndex(name); }
    bool setSkin(const std::string& name) { return skeleton_->setSkin(name); }
    const Attachment* getAttachment(const std::string& slotName, const std::string& name) const {
        return skeleton_->getAttachment(slotName, name);
    }
    bool setAttachment(const std::string& slotName, const std::string& name) {
        return skeleton_->setAttachment(slotName, name);
    }
    /// The first region attachment of the slot in the current skin, else in
    /// the default skin (document order, whatever its name); null when none.
    const RegionAttachment* getSlotFirstAttachment(const std::string& slotName) const {
        return skeleton_->getSlotFirstAttachment(slotName);
    }
    /// The default skin's bounding box under (slot, attachment), whatever
    /// skin is set; null when there is none.
    const BoundingBoxAttachment* getDefaultSkinBoundingBox(const std::string& slotName,
                                                           const std::string& attachmentName) const {
        return data_->getDefaultSkinBoundingBox(slotName, attachmentName);
    }

    /// A region attachment named after the slot showing a whole texture of
    /// width x height pixels: one page and region over it (u,v 0..1, not
    /// rotated, size = original size = texture size, offsets 0), scale 1,
    /// size = texture size, x, y and rotation taken from the slot's first
    /// attachment (getSlotFirstAttachment). Null (nothing kept) when the
    /// slot has no such attachment or the texture name is not a safe
    /// resource name. The node owns what it makes; pieces no slot shows any
    /// more are dropped at the next setSlotTexture, except the few most
    /// lately used of those made from a path (see kSpareRegions). The same
    /// inputs give the same region again while the node keeps it.
    const RegionAttachment* regionWithTexture(const std::string& texturePath, int width, int height,
                                              const std::string& slotName);
    /// regionWithTexture, then the slot shows it. False, and nothing
    /// changes, when the slot or its first attachment is missing.
    bool setSlotTexture(const std::string& texturePath, int width, int height, const std::string& slotName);
    /// The same over a loaded texture (its pixel size and path); the node
    /// holds the texture while an attachment of it exists. Null texture:
    /// null / false.
    const RegionAttachment* regionWithTexture(Texture2D* texture, const std::string& slotName);
    bool setSlotTexture(Texture2D* texture, const std::string& slotName);

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }

    /// Tints the skeleton (also recorded as the node's colour).
    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

    /// Axis-aligned bounds of the current pose's region quads in the node's
    /// space (after the last world-transform update); empty without regions.
    Rect getSkeletonBounds() const;

    void update(float dt) override;

  protected:
    SkeletonRenderer() = default;
    bool initWithData(std::shared_ptr<const SkeletonData> data);
    void pruneOwnedRegions(const RegionAttachment* keep);
    const RegionAttachment* makeTextureRegion(const std::string& texturePath, int width, int height,
                                              const std::string& slotName, Texture2D* texture);
    bool showTextureRegion(const RegionAttachment* a, const std::string& slotName);

    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    float timeScale_ = 1.f;
    BlendFunc blend_;

    struct OwnedRegion {
        std::unique_ptr<AtlasPage> page;
        std::unique_ptr<AtlasRegion> region;
        std::unique_ptr<RegionAttachment> attachment;
        RefPtr<Texture2D> texture;
        bool kept = false;  // scratch of pruneOwnedRegions
    };
    /// Regions no slot shows that are kept for a later use (path-made only).
    static constexpr int kSpareRegions = 8;
    std::vector<OwnedRegion> ownedRegions_;
};

class SkeletonAnimation : public SkeletonRenderer {
  public:
    using StartListener = AnimationState::StartListener;
    using EndListener = AnimationState::EndListener;
    using CompleteListener = AnimationState::CompleteListener;
    using EventListener = AnimationState::EventListener;

    /// An animation node over shared data (the renderer cache's way).
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data);
    /// An animation node that loads its own files; null on any failure.
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1.f);

    /// See AnimationState::setAnimation: END(old) then START(new) before it
    /// returns; an unknown name changes nothing and answers null.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    /// Fires END for the track's entry.
    void clearTrack(int trackIndex = 0);
    void clearTracks();
    TrackEntry* getCurrent(int trackIndex = 0) const { return state_->getCurrent(trackIndex); }
    AnimationState& getState() { return *state_; }

    void setStartListener(StartListener l) { state_->setStartListener(std::move(l)); }
    void setEndListener(EndListener l) { state_->setEndListener(std::move(l)); }
    void setCompleteListener(CompleteListener l) { state_->setCompleteListener(std::move(l)); }
    void setEventListener(EventListener l) { state_->setEventListener(std::move(l)); }

    void update(float dt) override;
    void onExit() override;
    void cleanup() override;

  protected:
    SkeletonAnimation() = default;
    bool initAnimation(std::shared_ptr<const SkeletonData> data);

  private:
    std::unique_ptr<AnimationState> state_;
    bool updating_ = false;
};

/// Reads an atlas and a skeleton the way the renderers do; null on failure.
std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& skeletonFile, const std::string& atlasFile,
                                               float scale = 1.f, std::string* error = nullptr);
std::shared_ptr<SkeletonData> loadSkeletonDataFromText(const std::string& jsonText,
                                                       const std::string& atlasFile, float scale = 1.f,
                                                       std::string* error = nullptr);

}  // namespace eng::spine
