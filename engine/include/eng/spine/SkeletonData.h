#pragma once
// Setup-pose data of a Spine 2.x skeleton, shared by every skeleton instance
// made from it: bones, slots, skins with their attachments, events and
// animations. A SkeletonData is held through std::shared_ptr: renderers,
// animation nodes and skeleton instances each keep a reference, so the data
// outlive whichever of them goes first. The data keep their atlas alive.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/spine/Atlas.h"

namespace eng::spine {

class Bone;
class Skeleton;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct BoneData {
    std::string name;
    int parentIndex = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    bool inheritScale = true, inheritRotation = true;
};

struct SlotData {
    std::string name;
    int boneIndex = 0;
    Color color;
    std::string attachmentName;  // setup attachment; "" = none
    bool additiveBlending = false;
};

enum class AttachmentType { Region, BoundingBox };

class Attachment {
  public:
    virtual ~Attachment() = default;
    AttachmentType getType() const { return type_; }
    const std::string& getName() const { return name_; }

  protected:
    Attachment(std::string name, AttachmentType type) : name_(std::move(name)), type_(type) {}

  private:
    std::string name_;
    AttachmentType type_;
};

/// A textured quad placed relative to its bone.
class RegionAttachment : public Attachment {
  public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color color;
    const AtlasRegion* region = nullptr;
    // The region's placement inside its untrimmed image (pixels).
    float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    /// Corner offsets in bone space after updateOffset(): BL, TL, TR, BR as
    /// x,y pairs. uvs in the same corner order.
    float offset[8] = {};
    float uvs[8] = {};

    /// Takes the region's size, offsets and texture coordinates.
    void setRegion(const AtlasRegion& r);
    void setUVs(float u, float v, float u2, float v2, bool rotate);
    /// Recomputes the corner offsets from x, y, rotation, scale, size and the
    /// region placement.
    void updateOffset();
    /// The four corners in skeleton space for `bone`'s world transform.
    void computeWorldVertices(const Bone& bone, float out[8]) const;
};

/// A polygon carried by a slot, used for hit tests.
class BoundingBoxAttachment : public Attachment {
  public:
    explicit BoundingBoxAttachment(std::string name)
        : Attachment(std::move(name), AttachmentType::BoundingBox) {}
    /// Bone-space vertices as x,y pairs, as in the file (times the scale).
    std::vector<float> vertices;
    /// The vertices in skeleton space for `bone`'s world transform.
    std::vector<float> computeWorldVertices(const Bone& bone) const;
};

class Skin {
  public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    /// Adds (or replaces, keeping its place) the attachment under (slot, name).
    void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    const Attachment* getAttachment(int slotIndex, std::string_view name) const;
    /// The first attachment of the slot in document order whose type is
    /// `type`, or null.
    const Attachment* getFirstAttachment(int slotIndex, AttachmentType type) const;
    struct Entry {
        int slotIndex;
        std::string name;
        std::unique_ptr<Attachment> attachment;
    };
    const std::vector<Entry>& getEntries() const { return entries_; }

  private:
    std::string name_;
    std::vector<Entry> entries_;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    const std::string& name() const { return data->name; }
};

/// Interpolation from one key to the next.
struct Curve {
    enum Kind { Linear, Stepped, Bezier };
    Kind kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    /// Makes a Bezier curve and samples it (x ascending) for apply().
    static Curve bezier(float cx1, float cy1, float cx2, float cy2);
    /// Maps the linear progress 0..1 between two keys to the curved one.
    float apply(float percent) const;

    static constexpr int kSamples = 16;
    float sampleX[kSamples] = {}, sampleY[kSamples] = {};
};

struct BoneTimeline {
    enum Type { Rotate, Translate, Scale };
    struct Key {
        float time = 0, x = 0, y = 0;  // Rotate: x holds the angle
        Curve curve;
    };
    int boneIndex = 0;
    Type type = Rotate;
    std::vector<Key> keys;
};

struct SlotAttachmentTimeline {
    struct Key {
        float time = 0;
        std::string name;  // "" = no attachment
    };
    int slotIndex = 0;
    std::vector<Key> keys;
};

struct SlotColorTimeline {
    struct Key {
        float time = 0;
        Color color;
        Curve curve;
    };
    int slotIndex = 0;
    std::vector<Key> keys;
};

struct DrawOrderKey {
    float time = 0;
    std::vector<int> order;  // slot indexes in drawing order; empty = setup order
};

class Animation {
  public:
    std::string name;
    float duration = 0;  // the latest key time of all its timelines, events included
    std::vector<BoneTimeline> boneTimelines;
    std::vector<SlotAttachmentTimeline> attachmentTimelines;
    std::vector<SlotColorTimeline> colorTimelines;
    std::vector<Event> events;  // sorted by time (stable)
    std::vector<DrawOrderKey> drawOrder;

    /// Poses the skeleton at `time` (already wrapped into 0..duration).
    /// Timelines whose first key lies after `time` leave their target alone.
    void applyPose(Skeleton& skeleton, float time) const;
    /// Appends the keyed events with from < time <= to, in key order.
    void collectEvents(float from, float to, std::vector<const Event*>& out) const;
};

class SkeletonData {
  public:
    std::string hash, version;
    float width = 0, height = 0;
    std::vector<BoneData> bones;               // parents before children
    std::vector<SlotData> slots;               // setup drawing order
    std::vector<std::unique_ptr<Skin>> skins;  // document order, duplicates kept
    const Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::shared_ptr<const Atlas> atlas;

    int findBoneIndex(std::string_view name) const;
    int findSlotIndex(std::string_view name) const;
    const BoneData* findBone(std::string_view name) const;
    const SlotData* findSlot(std::string_view name) const;
    /// The first skin of that name in document order, or null.
    const Skin* findSkin(std::string_view name) const;
    const EventData* findEvent(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;
    /// The default skin's attachment under (slot name, attachment name).
    const Attachment* getDefaultSkinAttachment(std::string_view slotName,
                                               std::string_view attachmentName) const;
    /// The same, only when it is a bounding box.
    const BoundingBoxAttachment* getDefaultSkinBoundingBox(std::string_view slotName,
                                                           std::string_view attachmentName) const;
};

}  // namespace eng::spine
