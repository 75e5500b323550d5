#pragma once
// The rate-the-app prompt: hands the plug-in its localised texts and starts
// it; the settings key "review" becomes 1 once the player rates the game.

#include "eng/Node.h"
#include "plat/Review.h"

class ReviewNode : public eng::Node {
  public:
    static ReviewNode* create();
    /// Sets the plug-in's title ("app_name"), message ("msg_review") and
    /// buttons ("rate_not", "rate_now", "rate_later"), listens and starts it.
    bool init() override;

  protected:
    ReviewNode() = default;

  private:
    // Unregisters itself when the node goes, so a late answer reaches nobody.
    class Listener : public plat::ReviewListener {
      public:
        void onRate() override;
    };
    Listener listener_;
};
