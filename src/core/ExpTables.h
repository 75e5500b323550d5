#pragma once
// Experience needed to leave a level (heroes, and pets by grade) and the
// damage of the skill that a spore bomb links to.

#include <string>

/// hero_level_exp_data cell 1 of the level's row; 2268300 when there is none.
float getHeroUnitMaxExp(int level);
/// The hero value times 0.6 (grades 1, 2), 0.8 (grade 3) or 0.3 (others).
float getPetMaxExp(int level, int grade);
/// Damage of the linked skill at `level`; `outKey` gets its element text key.
/// 0 (and `outKey` untouched) when the skill links to nothing.
int getLinkSkillDmg(const char* skillId, int level, std::string* outKey);
