#pragma once
// Small look-ups the map and the units share over their records.

#include <string>
#include <vector>

#include "eng/Math.h"
#include "play/MapRecords.h"

namespace eng::spine {
class SkeletonRenderer;
}
class GameUnitB2DBodyNode;

/// The first interaction target of the list that is that unit, or none.
ACTION_BUTTON_SHOW_UNIT_INFO* getOneActButtonUnitInfo(std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>& list,
                                                      const GameUnitB2DBodyNode* unit);

/// Appends the vertices of the bounding box `attachment` of `slot` in the
/// skeleton data's default skin (attachment space, relative to the slot's
/// bone); nothing without a name, a slot of that name or such a box.
void getDefaultSkinBoundingboxPoint(const eng::spine::SkeletonRenderer* skeleton, const std::string& slot,
                                    const std::string& attachment, std::vector<eng::Vec2>& points);

/// The percent roll of combat: a fresh uniformRand(0, 100000) % 100 below
/// `chance` (0 never, 100 always).
bool isRunProtRatio(float chance);

/// The attribute index of the species bonus against a species word
/// ("Human" .. "Necking", compared exactly), -1 for any other word.
int getSpeciesIndex(const std::string& species);
