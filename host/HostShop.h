#pragma once
// The host's gem shop run (--gem-shop FRAME). From that frame, once the HUD
// takes touches, the host prints the shop button's new-item mark, fills the
// purse (printed), taps the shop button and then, each time the shop takes
// touches and no opening plays, takes the next step: buy gems for gold, buy
// a fire gacha and walk its results, buy a white egg and walk its pet cards,
// close the shop. Cells are chosen the way a tap on them does (by tag and
// id); every button is a real touch. After every frame in which the shop
// changed it prints its gold, gems, popup, detail popup, pending results
// and the last save's result; openings print their end codes.

#include <string>

class ShopReporter {
  public:
    explicit ShopReporter(int startAt) : startAt_(startAt) {}
    void afterFrame(int frame);
    /// The run's last line: how far the script came.
    void summary() const;

  private:
    void step(int frame);
    int startAt_;
    int step_ = 0;
    int idleFrames_ = 0;
    std::string last_;
    int lastCode_ = 0;
};
