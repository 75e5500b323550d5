/*
 * Provides the data that skeletons are posed from: attachment geometry, skins, timing curves,
 * animations and look-ups by name. Animation::applyPose finds the keys around a time, blends them
 * through the first key's curve and writes local bone values, slot attachments, colours and draw
 * order into a Skeleton. After the skeleton's world transforms are updated, computeWorldVertices
 * places an attachment's corners with its bone's matrix. Look-ups scan in stored order and return
 * the first match, with null or -1 for none.
 */
#include "eng/spine/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "eng/spine/Skeleton.h"

namespace eng::spine {

namespace {
constexpr float kDegRad = 3.14159265358979323846f / 180.f;
}

// ---- attachments ----

void RegionAttachment::setRegion(const AtlasRegion& r) {
    // Only a pointer is kept, so the atlas region must outlive its use here. The corners are not
    // recomputed; updateOffset has to run afterwards to take in the new sizes.
    region = &r;
    regionOffsetX = static_cast<float>(r.offsetX);
    regionOffsetY = static_cast<float>(r.offsetY);
    regionWidth = static_cast<float>(r.width);
    regionHeight = static_cast<float>(r.height);
    regionOriginalWidth = static_cast<float>(r.originalWidth);
    regionOriginalHeight = static_cast<float>(r.originalHeight);
    setUVs(r.u, r.v, r.u2, r.v2, r.rotate);
}

// The four pairs follow the corner order of updateOffset: bottom left, top left, top right, bottom
// right. Both must change together or the image is drawn twisted.
void RegionAttachment::setUVs(float u, float v, float u2, float v2, bool rotate) {
    if (rotate) {
        // The region is stored turned by 90 degrees in its page.
        const float r[8] = {u2, v2, u, v2, u, v, u2, v};
        std::copy(r, r + 8, uvs);
    } else {
        const float r[8] = {u, v2, u, v, u2, v, u2, v2};
        std::copy(r, r + 8, uvs);
    }
}

void RegionAttachment::updateOffset() {
    // The untrimmed image is width x height around the attachment's origin;
    // the trimmed region sits inside it at its offset.
    const float sx = regionOriginalWidth > 0 ? width / regionOriginalWidth * scaleX : scaleX;
    // Turns region pixels into attachment units; an original size of zero skips the division.
    const float sy = regionOriginalHeight > 0 ? height / regionOriginalHeight * scaleY : scaleY;
    // For width 100, original width 200 and scale 1, sx is 0.5. A trimmed region 100 wide at
    // offset 20 then runs from -50 + 10 = -40 to -40 + 50 = 10.
    const float left = -width / 2 * scaleX + regionOffsetX * sx;
    const float bottom = -height / 2 * scaleY + regionOffsetY * sy;
    const float right = left + regionWidth * sx;
    const float top = bottom + regionHeight * sy;
    const float c = std::cos(rotation * kDegRad), s = std::sin(rotation * kDegRad);
    // Turns the corner about the attachment's origin and then shifts it by x and y, so the stored
    // offsets are in the bone's space.
    auto corner = [&](int i, float lx, float ly) {
        offset[2 * i] = lx * c - ly * s + x;
        offset[2 * i + 1] = lx * s + ly * c + y;
    };
    corner(0, left, bottom);
    corner(1, left, top);
    corner(2, right, top);
    corner(3, right, bottom);
}

// Reads the bone's world matrix as it stands, so the skeleton's updateWorldTransform must have run
// since the last pose change.
void RegionAttachment::computeWorldVertices(const Bone& bone, float out[8]) const {
    for (int i = 0; i < 4; ++i) {
        const float ox = offset[2 * i], oy = offset[2 * i + 1];
        out[2 * i] = ox * bone.m00 + oy * bone.m01 + bone.worldX;
        out[2 * i + 1] = ox * bone.m10 + oy * bone.m11 + bone.worldY;
    }
}

std::vector<float> BoundingBoxAttachment::computeWorldVertices(const Bone& bone) const {
    std::vector<float> out(vertices.size());
    // Vertices are x, y pairs. A leftover single value is not transformed, and its place in the
    // result stays 0.
    for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
        const float vx = vertices[i], vy = vertices[i + 1];
        out[i] = vx * bone.m00 + vy * bone.m01 + bone.worldX;
        out[i + 1] = vx * bone.m10 + vy * bone.m11 + bone.worldY;
    }
    return out;
}

// ---- skins ----

void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
    for (Entry& e : entries_) {
        // One slot and name pair has one entry. Adding it again destroys the old attachment, so
        // pointers to that one are no longer valid, but the entry keeps its place in the order.
        if (e.slotIndex == slotIndex && e.name == name) {
            e.attachment = std::move(attachment);
            return;
        }
    }
    entries_.push_back(Entry{slotIndex, name, std::move(attachment)});
}

const Attachment* Skin::getAttachment(int slotIndex, std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.slotIndex == slotIndex && e.name == name) return e.attachment.get();
    }
    return nullptr;
}

const Attachment* Skin::getFirstAttachment(int slotIndex, AttachmentType type) const {
    for (const Entry& e : entries_) {
        if (e.slotIndex == slotIndex && e.attachment->getType() == type) return e.attachment.get();
    }
    return nullptr;
}

// ---- curves and animations ----

Curve Curve::bezier(float cx1, float cy1, float cx2, float cy2) {
    Curve c;
    c.kind = Bezier;
    c.cx1 = cx1;
    c.cy1 = cy1;
    c.cx2 = cx2;
    c.cy2 = cy2;
    // Cubic from (0,0) to (1,1); with the x controls inside 0..1, x grows with t.
    for (int i = 0; i < kSamples; ++i) {
        // The samples sit at even steps strictly between 0 and 1. The end points (0,0) and (1,1)
        // are not stored, since apply supplies them itself.
        const float t = static_cast<float>(i + 1) / (kSamples + 1);
        const float u = 1 - t;
        // The start point is 0, so its term drops out, and the end point is 1, which leaves t * t
        // * t.
        c.sampleX[i] = 3 * u * u * t * cx1 + 3 * u * t * t * cx2 + t * t * t;
        c.sampleY[i] = 3 * u * u * t * cy1 + 3 * u * t * t * cy2 + t * t * t;
    }
    return c;
}

float Curve::apply(float percent) const {
    // Zero progress holds the first key's value until the next key is reached.
    if (kind == Stepped) return 0.f;
    if (kind == Linear) return percent;
    float x0 = 0, y0 = 0;
    for (int i = 0; i < kSamples; ++i) {
        // Finds the first sample at or past percent and draws a straight line from the one before.
        // Between (0.2, 0.1) and (0.4, 0.5), percent 0.3 gives 0.1 + 0.4 * 0.1 / 0.2 = 0.3. A zero
        // span takes the sample's own value instead of dividing by it.
        if (sampleX[i] >= percent) {
            const float span = sampleX[i] - x0;
            return span > 0 ? y0 + (sampleY[i] - y0) * (percent - x0) / span : sampleY[i];
        }
        x0 = sampleX[i];
        y0 = sampleY[i];
    }
    // Past the last sample, the final piece runs to the end point (1,1).
    const float span = 1 - x0;
    return span > 0 ? y0 + (1 - y0) * (percent - x0) / span : 1.f;
}

namespace {

// Index of the last key with key.time <= time (keys sorted); -1 before the first.
template <class Keys>
int keyAt(const Keys& keys, float time) {
    // upper_bound gives the first key later than time, and the one before it is the answer. With
    // keys at 0, 1 and 2, time 1 gives index 1 and time 0.5 gives index 0. Of several keys at the
    // same time the last one wins.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Brings an angle into -180..180, so 350 becomes -10; both ends of the range stay as they are.
float wrapAngle(float a) {
    a = std::fmod(a, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a < -180.f) a += 360.f;
    return a;
}

}  // namespace

// Values are set from the setup pose and the keys, not added to the current pose, so applying the
// same time twice does not add up. Anything whose first key is still ahead keeps the value it has,
// which may come from an earlier animation unless the caller resets the pose.
void Animation::applyPose(Skeleton& skeleton, float time) const {
    auto& bones = skeleton.getBones();
    for (const BoneTimeline& tl : boneTimelines) {
        const int i = keyAt(tl.keys, time);
        if (i < 0) continue;
        Bone& bone = bones[static_cast<size_t>(tl.boneIndex)];
        const BoneTimeline::Key& a = tl.keys[static_cast<size_t>(i)];
        float vx = a.x, vy = a.y;
        // The last key has no partner, so its value holds from then on.
        if (static_cast<size_t>(i) + 1 < tl.keys.size()) {
            const BoneTimeline::Key& b = tl.keys[static_cast<size_t>(i) + 1];
            const float span = b.time - a.time;
            const float p = a.curve.apply(span > 0 ? std::clamp((time - a.time) / span, 0.f, 1.f) : 1.f);
            if (tl.type == BoneTimeline::Rotate) {
                // Turns the short way round: from 170 to -170 the difference -340 wraps to 20, so
                // halfway is 180 and not 0.
                vx = a.x + wrapAngle(b.x - a.x) * p;
            } else {
                vx = a.x + (b.x - a.x) * p;
                vy = a.y + (b.y - a.y) * p;
            }
        }
        // Keys are relative to the setup pose: rotation and translation are added, scale is
        // multiplied, so a scale key of 1 means no change.
        switch (tl.type) {
            case BoneTimeline::Rotate:
                bone.rotation = bone.data->rotation + wrapAngle(vx);
                break;
            case BoneTimeline::Translate:
                bone.x = bone.data->x + vx;
                bone.y = bone.data->y + vy;
                break;
            case BoneTimeline::Scale:
                bone.scaleX = bone.data->scaleX * vx;
                bone.scaleY = bone.data->scaleY * vy;
                break;
        }
    }
    auto& slots = skeleton.getSlots();
    for (const SlotAttachmentTimeline& tl : attachmentTimelines) {
        const int i = keyAt(tl.keys, time);
        if (i < 0) continue;
        Slot& slot = slots[static_cast<size_t>(tl.slotIndex)];
        const std::string& name = tl.keys[static_cast<size_t>(i)].name;
        // Attachments switch at their key without blending. The name is looked up through the
        // skeleton's skin, so one animation serves several skins; a name found in no skin hides
        // the slot, as an empty one does.
        slot.attachment = name.empty() ? nullptr : skeleton.getAttachment(tl.slotIndex, name);
    }
    for (const SlotColorTimeline& tl : colorTimelines) {
        const int i = keyAt(tl.keys, time);
        if (i < 0) continue;
        const SlotColorTimeline::Key& a = tl.keys[static_cast<size_t>(i)];
        Color c = a.color;
        if (static_cast<size_t>(i) + 1 < tl.keys.size()) {
            const SlotColorTimeline::Key& b = tl.keys[static_cast<size_t>(i) + 1];
            const float span = b.time - a.time;
            const float p = a.curve.apply(span > 0 ? std::clamp((time - a.time) / span, 0.f, 1.f) : 1.f);
            c.r += (b.color.r - a.color.r) * p;
            c.g += (b.color.g - a.color.g) * p;
            c.b += (b.color.b - a.color.b) * p;
            c.a += (b.color.a - a.color.a) * p;
        }
        // Unlike the bone values, a colour key replaces the setup colour.
        slots[static_cast<size_t>(tl.slotIndex)].color = c;
    }
    if (!drawOrder.empty()) {
        const int i = keyAt(drawOrder, time);
        if (i >= 0) {
            auto& order = skeleton.getDrawOrder();
            const std::vector<int>& keyOrder = drawOrder[static_cast<size_t>(i)].order;
            for (size_t s = 0; s < order.size(); ++s) {
                // Each entry is the slot index for that place in the draw order, so {2, 0, 1} puts
                // slot 2 first. An empty list stands for the setup order. A filled list needs an
                // entry for every slot.
                order[s] = &slots[keyOrder.empty() ? s : static_cast<size_t>(keyOrder[s])];
            }
        }
    }
}

void Animation::collectEvents(float from, float to, std::vector<const Event*>& out) const {
    for (const Event& e : events) {
        // The start is left out and the end is included, so back-to-back spans report an event
        // once: one at 0.5 belongs to (0, 0.5] and not to (0.5, 1]. A start of -1 lets an event at
        // time 0 through. The pointers lead into this animation's own list.
        if (e.time > from && e.time <= to) out.push_back(&e);
    }
}

// ---- skeleton data look-ups ----

int SkeletonData::findBoneIndex(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int SkeletonData::findSlotIndex(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const BoneData* SkeletonData::findBone(std::string_view name) const {
    int i = findBoneIndex(name);
    return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
}

const SlotData* SkeletonData::findSlot(std::string_view name) const {
    int i = findSlotIndex(name);
    return i < 0 ? nullptr : &slots[static_cast<size_t>(i)];
}

const Skin* SkeletonData::findSkin(std::string_view name) const {
    for (const auto& s : skins) {
        if (s->getName() == name) return s.get();
    }
    return nullptr;
}

const EventData* SkeletonData::findEvent(std::string_view name) const {
    for (const auto& e : events) {
        if (e->name == name) return e.get();
    }
    return nullptr;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations) {
        if (a->name == name) return a.get();
    }
    return nullptr;
}

const Attachment* SkeletonData::getDefaultSkinAttachment(std::string_view slotName,
                                                         std::string_view attachmentName) const {
    // Looks only in the default skin, whatever skin a skeleton wears.
    if (!defaultSkin || attachmentName.empty()) return nullptr;
    const int slot = findSlotIndex(slotName);
    return slot < 0 ? nullptr : defaultSkin->getAttachment(slot, attachmentName);
}

const BoundingBoxAttachment* SkeletonData::getDefaultSkinBoundingBox(std::string_view slotName,
                                                                     std::string_view attachmentName) const {
    const Attachment* a = getDefaultSkinAttachment(slotName, attachmentName);
    // The type test must come before the cast, because the same name may belong to another kind of
    // attachment; that case gives null.
    return a && a->getType() == AttachmentType::BoundingBox ? static_cast<const BoundingBoxAttachment*>(a)
                                                            : nullptr;
}

}  // namespace eng::spine
