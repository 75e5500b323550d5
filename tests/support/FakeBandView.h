#pragma once
// A band for the item rules: the first hero's level and the worn item keys,
// installed while the object lives.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/ItemBandView.h"

namespace testsupport {

class FakeBandView {
  public:
    FakeBandView() : previous_(itemBandView()) {
        current() = this;
        setItemBandView({&level, &wears});
    }
    ~FakeBandView() {
        setItemBandView(previous_);
        current() = nullptr;
    }
    FakeBandView(const FakeBandView&) = delete;
    FakeBandView& operator=(const FakeBandView&) = delete;

    int firstHeroLevel = 0;
    std::vector<int64_t> wornKeys;

  private:
    ItemBandView previous_;
    static FakeBandView*& current() {
        static FakeBandView* view = nullptr;
        return view;
    }
    static int level() { return current() ? current()->firstHeroLevel : 0; }
    static bool wears(int64_t key) {
        return current() && std::find(current()->wornKeys.begin(), current()->wornKeys.end(), key) !=
                                current()->wornKeys.end();
    }
};

}  // namespace testsupport
