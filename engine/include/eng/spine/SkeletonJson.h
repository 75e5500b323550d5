#pragma once
// Reader of Spine 2.x skeleton JSON.
//
// Read: "skeleton" (hash, spine, width, height), "bones" (name, parent,
// length, x, y, rotation, scaleX, scaleY, inheritScale, inheritRotation),
// "slots" (name, bone, color, attachment, additive or blend "additive"),
// "skins" (skin -> slot -> attachment name -> attachment), "events" (name ->
// int, float, string defaults) and "animations" (bones: rotate, translate,
// scale; slots: attachment, color; events; drawOrder). Curves: linear,
// "stepped" or a Bezier [cx1, cy1, cx2, cy2].
//
// Attachments: "region" (the default type: x, y, rotation, scaleX, scaleY,
// width, height, color, name, path) and "boundingbox" (vertices). Other types
// (meshes, ...) are skipped. A region whose path the atlas lacks fails the
// whole read. Skins keep document order, duplicates included; look-ups take
// the first of a name. IK constraints and FFD timelines are ignored.
//
// Positions, sizes, lengths and vertices are multiplied by the scale. An
// animation's duration is its latest key time, events included.

#include <memory>
#include <string>
#include <string_view>

#include "eng/spine/SkeletonData.h"

namespace eng::spine {

/// Reads skeleton JSON text; null when the text is not a valid skeleton
/// (reason in `error`).
std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view json, std::shared_ptr<const Atlas> atlas,
                                               float scale = 1.f, std::string* error = nullptr);
/// Reads a skeleton file through the file utility; null for an unsafe name,
/// a missing file or invalid text.
std::shared_ptr<SkeletonData> readSkeletonJsonFile(const std::string& path,
                                                   std::shared_ptr<const Atlas> atlas, float scale = 1.f,
                                                   std::string* error = nullptr);

}  // namespace eng::spine
