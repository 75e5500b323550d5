/*
 * Stateless helpers that search a record list for a unit, read a hit box from skeleton data, roll
 * a percentage and turn a species word into an attribute index.
 */
#include "units/CombatUtils.h"

#include "core/GameRandom.h"
#include "eng/spine/SkeletonNodes.h"

ACTION_BUTTON_SHOW_UNIT_INFO* getOneActButtonUnitInfo(std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>& list,
                                                      const GameUnitB2DBodyNode* unit) {
    if (!unit) return nullptr;
    for (ACTION_BUTTON_SHOW_UNIT_INFO& entry : list)
        if (entry.unit == unit) return &entry;
    return nullptr;
}

void getDefaultSkinBoundingboxPoint(const eng::spine::SkeletonRenderer* skeleton, const std::string& slot,
                                    const std::string& attachment, std::vector<eng::Vec2>& points) {
    if (!skeleton || slot.empty() || attachment.empty()) return;
    const auto& data = skeleton->getSkeletonData();
    if (!data || !data->findSlot(slot)) return;
    const eng::spine::BoundingBoxAttachment* box = skeleton->getDefaultSkinBoundingBox(slot, attachment);
    if (!box) return;
    // Vertices lie flat as x, y pairs; the bound drops an odd value at the end.
    for (size_t i = 0; i + 1 < box->vertices.size(); i += 2)
        points.emplace_back(box->vertices[i], box->vertices[i + 1]);
}

bool isRunProtRatio(float chance) {
    // The roll is a whole number from 0 to 99, so a chance of 0.5 still passes on a 0.
    return static_cast<float>(uniformRand(0, 100000) % 100) < chance;
}

int getSpeciesIndex(const std::string& species) {
    static const char* const kSpecies[] = {"Human", "Undead", "Demon",  "Beast",  "Orc",
                                           "Dwarf", "Elf",    "Cyborg", "Object", "Necking"};
    // The word order must match the attribute order: "Beast" is entry 3 and gives 39.
    for (int i = 0; i < 10; ++i)
        if (species == kSpecies[i]) return 36 + i;  // ext_dmg_human .. ext_dmg_necking
    return -1;
}
