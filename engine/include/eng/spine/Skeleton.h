#pragma once
// One posed instance of a skeleton: its bones with local and world
// transforms, its slots with their colour and current attachment, the
// drawing order and the active skin.
//
// World transforms follow the Spine 2.x rules: a child's world position is
// its local position through the parent's matrix; world rotation adds the
// parent's when the bone inherits rotation; world scale multiplies the
// parent's per axis when the bone inherits scale. World coordinates are the
// skeleton's own space (the node's space for skeleton nodes); y grows upward.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/spine/SkeletonData.h"

namespace eng::spine {

class Bone {
  public:
    Bone(const BoneData& data, Bone* parent) : data(&data), parent(parent) { setToSetupPose(); }
    const BoneData* data;
    Bone* parent;
    // Local pose (animated).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform, valid after Skeleton::updateWorldTransform().
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    float worldX = 0, worldY = 0, worldRotation = 0, worldScaleX = 1, worldScaleY = 1;

    void setToSetupPose();
    void updateWorldTransform();
    const std::string& getName() const { return data->name; }
};

class Slot {
  public:
    Slot(const SlotData& data, Bone& bone) : data(&data), bone(&bone) {}
    const SlotData* data;
    Bone* bone;
    Color color;
    const Attachment* attachment = nullptr;
    const std::string& getName() const { return data->name; }
};

class Skeleton {
  public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const std::shared_ptr<const SkeletonData>& getData() const { return data_; }
    std::vector<Bone>& getBones() { return bones_; }
    std::vector<Slot>& getSlots() { return slots_; }
    /// Slots in drawing order.
    const std::vector<Slot*>& getDrawOrder() const { return drawOrder_; }
    std::vector<Slot*>& getDrawOrder() { return drawOrder_; }
    Bone* getRootBone() { return bones_.empty() ? nullptr : &bones_.front(); }

    Bone* findBone(std::string_view name);
    Slot* findSlot(std::string_view name);
    int findSlotIndex(std::string_view name) const { return data_->findSlotIndex(name); }

    const Skin* getSkin() const { return skin_; }
    /// Switches to the named skin (first of that name). With no previous
    /// skin, every slot's setup attachment is looked up in the new skin and
    /// shown when found; with one, slots showing an attachment of the old
    /// skin take the new skin's attachment of the same name when it has one.
    /// False (and nothing changes) when no skin has that name.
    bool setSkin(std::string_view name);
    void setSkin(const Skin* skin);

    /// Attachment lookup: the current skin, then the default skin.
    const Attachment* getAttachment(int slotIndex, std::string_view name) const;
    const Attachment* getAttachment(std::string_view slotName, std::string_view name) const;
    /// Shows the named attachment in the slot ("" clears it). False when the
    /// slot or the attachment is missing.
    bool setAttachment(std::string_view slotName, std::string_view attachmentName);
    /// The first region attachment registered for the slot in the current
    /// skin (document order, whatever its name), else in the default skin;
    /// null when neither has one or the slot is missing.
    const RegionAttachment* getSlotFirstAttachment(std::string_view slotName) const;

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();

    Color color;

  private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
    const Skin* skin_ = nullptr;
};

}  // namespace eng::spine
