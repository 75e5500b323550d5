#pragma once
// What the host shows of the hero menu: after every frame in which it
// changed, the equipment rows (name, level, arrow), the six slot icons, the
// summary, the gold and the inventory count, or the skill tree and the
// selected skill's detail, or the mastery tree with its detail and card
// popup, or the quest journal's rows and detail, or the pet tab's cells, the
// selected pet and its care items; at the end of a run that opened it, the
// result of a save.

#include <string>

class GamePlayScene;

class HeroMenuReporter {
  public:
    void afterFrame(int frame, GamePlayScene* play);
    /// Saves the play data when the menu was used and prints the result.
    void summary() const;

  private:
    std::string last_;
    bool used_ = false;
};
