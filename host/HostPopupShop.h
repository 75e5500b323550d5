#pragma once
// What the host shows of the popup shop (the map's shop keepers): after
// every frame in which it changed, the type and mode, the buy rows (name,
// level, price, the selection), the price line, an open question, the sell
// list's rows (marked, worn) and total, the gold, the equipment count and
// the other items with their counts; for the socket shop and the hatchery
// the tab and the gold, equipment (sockets and runes), other items and pets
// instead.

#include <string>

class GamePlayScene;

class PopupShopReporter {
  public:
    void afterFrame(int frame, GamePlayScene* play);

  private:
    std::string last_;
};
