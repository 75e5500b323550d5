/*
 * Keeps the changing pose of one skeleton built from shared SkeletonData. Bones hold local values
 * that start from the setup pose; after they are changed, updateWorldTransform must run to bring
 * the world matrices up to date. Slots show attachments looked up in the current skin first and
 * the default skin second. The draw order holds pointers into slots_, and bones point to their
 * parents inside bones_, so neither list may be reallocated once built.
 */
#include "eng/spine/Skeleton.h"

#include <cmath>

namespace eng::spine {

namespace {
constexpr float kDegRad = 3.14159265358979323846f / 180.f;
}

// Resets only the local values; the world values stay old until updateWorldTransform runs.
void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

void Bone::updateWorldTransform() {
    if (parent) {
        // The position goes through the parent's whole matrix, so the parent must already be
        // updated. The inherit flags below affect only scale and rotation, not where the bone
        // sits.
        worldX = x * parent->m00 + y * parent->m01 + parent->worldX;
        worldY = x * parent->m10 + y * parent->m11 + parent->worldY;
        worldScaleX = data->inheritScale ? parent->worldScaleX * scaleX : scaleX;
        worldScaleY = data->inheritScale ? parent->worldScaleY * scaleY : scaleY;
        worldRotation = data->inheritRotation ? parent->worldRotation + rotation : rotation;
    } else {
        worldX = x;
        worldY = y;
        worldScaleX = scaleX;
        worldScaleY = scaleY;
        worldRotation = rotation;
    }
    const float c = std::cos(worldRotation * kDegRad), s = std::sin(worldRotation * kDegRad);
    // The columns are the bone's scaled axes. With rotation 90 and scale (2, 1), m00 = 0 and m10 =
    // 2, so local point (1, 0) lands 2 above the bone's origin when y points up.
    m00 = c * worldScaleX;
    m10 = s * worldScaleX;
    m01 = -s * worldScaleY;
    m11 = c * worldScaleY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Reserving first keeps the parent pointers taken in the loop valid. A parent must stand
    // before its children in the data, since it is looked up among the bones already made.
    bones_.reserve(data_->bones.size());
    for (const BoneData& bd : data_->bones) {
        Bone* parent = bd.parentIndex >= 0 ? &bones_[static_cast<size_t>(bd.parentIndex)] : nullptr;
        bones_.emplace_back(bd, parent);
    }
    slots_.reserve(data_->slots.size());
    for (const SlotData& sd : data_->slots)
        slots_.emplace_back(sd, bones_[static_cast<size_t>(sd.boneIndex)]);
    // setSlotsToSetupPose writes the order by index, so it needs its full size first.
    drawOrder_.resize(slots_.size());
    setToSetupPose();
}

Bone* Skeleton::findBone(std::string_view name) {
    for (Bone& b : bones_) {
        if (b.data->name == name) return &b;
    }
    return nullptr;
}

Slot* Skeleton::findSlot(std::string_view name) {
    for (Slot& s : slots_) {
        if (s.data->name == name) return &s;
    }
    return nullptr;
}

bool Skeleton::setSkin(std::string_view name) {
    const Skin* skin = data_->findSkin(name);
    // An unknown name leaves the present skin in place.
    if (!skin) return false;
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(const Skin* skin) {
    // A null skin is only stored; the slots keep the attachments they show.
    if (skin) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            Slot& slot = slots_[i];
            const int index = static_cast<int>(i);
            if (skin_) {
                // Swap attachments of the old skin for the new skin's of the same name.
                for (const Skin::Entry& e : skin_->getEntries()) {
                    // Compares the pointer, so a slot showing something from outside the old skin
                    // is left alone, as is one whose entry name the new skin lacks.
                    if (e.slotIndex == index && e.attachment.get() == slot.attachment) {
                        if (const Attachment* a = skin->getAttachment(index, e.name)) slot.attachment = a;
                        break;
                    }
                }
            } else if (!slot.data->attachmentName.empty()) {
                // With no skin set before, each slot takes the new skin's attachment for its setup
                // name, whatever it shows now.
                if (const Attachment* a = skin->getAttachment(index, slot.data->attachmentName))
                    slot.attachment = a;
            }
        }
    }
    // Stored last because the loop above still searches the old skin.
    skin_ = skin;
}

const Attachment* Skeleton::getAttachment(int slotIndex, std::string_view name) const {
    if (skin_) {
        if (const Attachment* a = skin_->getAttachment(slotIndex, name)) return a;
    }
    return data_->defaultSkin ? data_->defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

const Attachment* Skeleton::getAttachment(std::string_view slotName, std::string_view name) const {
    const int i = data_->findSlotIndex(slotName);
    return i < 0 ? nullptr : getAttachment(i, name);
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    const int i = data_->findSlotIndex(slotName);
    if (i < 0) return false;
    // An empty name hides the slot and succeeds, while an unknown one changes nothing and returns
    // false.
    if (attachmentName.empty()) {
        slots_[static_cast<size_t>(i)].attachment = nullptr;
        return true;
    }
    const Attachment* a = getAttachment(i, attachmentName);
    if (!a) return false;
    slots_[static_cast<size_t>(i)].attachment = a;
    return true;
}

const RegionAttachment* Skeleton::getSlotFirstAttachment(std::string_view slotName) const {
    const int i = data_->findSlotIndex(slotName);
    if (i < 0) return nullptr;
    const Attachment* a = skin_ ? skin_->getFirstAttachment(i, AttachmentType::Region) : nullptr;
    if (!a && data_->defaultSkin) a = data_->defaultSkin->getFirstAttachment(i, AttachmentType::Region);
    // Both searches ask for the Region type, which is what makes this cast valid.
    return static_cast<const RegionAttachment*>(a);
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        drawOrder_[i] = &slot;
        slot.color = slot.data->color;
        // The lookup goes through the current skin, so a reset keeps the chosen skin's look.
        slot.attachment = slot.data->attachmentName.empty()
                              ? nullptr
                              : getAttachment(static_cast<int>(i), slot.data->attachmentName);
    }
}

void Skeleton::updateWorldTransform() {
    // One pass is enough because parents come before their children in the list.
    for (Bone& b : bones_) b.updateWorldTransform();
}

}  // namespace eng::spine
