// When and in which order the animation state reports start, end, complete
// and keyed events, and what it poses.

#include <gtest/gtest.h>

#include <functional>

#include "eng/FileUtils.h"
#include "eng/spine/AnimationState.h"
#include "eng/spine/SkeletonJson.h"

using namespace eng;
using namespace eng::spine;

namespace {

constexpr float kFrame = 1.f / 60;

class AnimationStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
        auto atlas = Atlas::createFromFile("spine/unit.atlas");
        ASSERT_TRUE(atlas);
        data = readSkeletonJsonFile("spine/unit.json", atlas);
        ASSERT_TRUE(data);
        skeleton = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data);
        state->setStartListener([this](const TrackEntry& e) { log.push_back("start " + e.animation->name); });
        state->setEndListener([this](const TrackEntry& e) { log.push_back("end " + e.animation->name); });
        state->setCompleteListener([this](const TrackEntry& e, int count) {
            log.push_back("complete " + e.animation->name + " " + std::to_string(count));
            if (onComplete) onComplete(e);
        });
        state->setEventListener([this](const TrackEntry&, const Event& ev) {
            log.push_back("event " + ev.name() + (ev.stringValue.empty() ? "" : ":" + ev.stringValue));
            if (onEvent) onEvent(ev);
        });
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // One engine step: advance, then pose and report.
    void step(float dt) {
        state->update(dt);
        state->apply(*skeleton);
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::shared_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> log;
    std::function<void(const Event&)> onEvent;
    std::function<void(const TrackEntry&)> onComplete;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(AnimationStateTest, SetAnimationFiresEndOfTheOldThenStartOfTheNewAtOnce) {
    ASSERT_TRUE(state->setAnimation(0, "stand", true));
    EXPECT_EQ(take(), (Log{"start stand"}));  // empty track: START only
    ASSERT_TRUE(state->setAnimation(0, "walk", true));
    EXPECT_EQ(take(), (Log{"end stand", "start walk"}));
    EXPECT_EQ(state->getCurrent(0)->animation->name, "walk");
    // An unknown name changes nothing and fires nothing.
    EXPECT_EQ(state->setAnimation(0, "fly", true), nullptr);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(state->getCurrent(0)->animation->name, "walk");
    state->clearTrack(0);
    EXPECT_EQ(take(), (Log{"end walk"}));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    state->clearTrack(0);
    EXPECT_TRUE(take().empty());
}

TEST_F(AnimationStateTest, EventsFireOnceInKeyOrderAtTheirTimes) {
    state->setAnimation(0, "attack_slash_0", false);
    take();
    // Frame by frame: the events at 0.2 fire in the frame whose time first reaches 0.2.
    std::vector<std::pair<int, std::string>> fired;
    onEvent = [&](const Event& ev) {
        fired.emplace_back(int(state->getCurrent(0)->time * 60 + 0.5f), ev.name());
    };
    for (int f = 0; f < 30; ++f) step(kFrame);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(12, std::string("attack")));
    EXPECT_EQ(fired[1], std::make_pair(12, std::string("sound")));
    EXPECT_EQ(fired[2], std::make_pair(24, std::string("shake_s")));

    // Events at time 0 fire on the first update of a new entry, even update(0).
    state->setAnimation(0, "stand", true);
    take();
    step(0);
    EXPECT_EQ(take(), (Log{"event sound:breath_in"}));
    step(0);
    EXPECT_TRUE(take().empty());
}

TEST_F(AnimationStateTest, LoopWrapFiresTailThenHeadThenComplete) {
    state->setAnimation(0, "walk", true);  // events at 0.25 and 0.8 (= its end)
    take();
    step(0.7f);
    EXPECT_EQ(take(), (Log{"event sound:step_l"}));
    step(0.4f);  // 1.1: crosses the loop end: the tail (0.7, 0.8], then the head [0, 0.3]
    EXPECT_EQ(take(), (Log{"event sound:step_r", "event sound:step_l", "complete walk 1"}));
    step(0.6f);  // 1.7: (0.3, 0.8], then [0, 0.1]; the second loop
    EXPECT_EQ(take(), (Log{"event sound:step_r", "complete walk 2"}));
    step(0.1f);
    EXPECT_TRUE(take().empty());

    // "stand" has an event at 0: the head of every new loop fires it.
    state->setAnimation(0, "stand", true);
    take();
    step(0.6f);
    EXPECT_EQ(take(), (Log{"event sound:breath_in", "event sound:breath_out"}));
    step(0.5f);
    EXPECT_EQ(take(), (Log{"event sound:breath_in", "complete stand 1"}));
}

TEST_F(AnimationStateTest, OneLargeStepOverSeveralLoopsCompletesOnceWithTheFloorCount) {
    state->setAnimation(0, "stand", true);  // duration 1
    take();
    step(0.25f);
    take();
    step(2.5f);  // 0.25 -> 2.75
    Log got = take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "complete stand 2");
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const std::string& s) { return s.rfind("complete", 0) == 0; }),
              1);
    // Tail of the first cycle, head of the last.
    EXPECT_EQ(got, (Log{"event sound:breath_out", "event sound:breath_in", "event sound:breath_out",
                        "complete stand 2"}));
}

TEST_F(AnimationStateTest, OneShotCompletesWhenItReachesTheEndAndEndsOneUpdateLater) {
    state->setAnimation(0, "hit", false);  // duration 0.3, event at 0.1
    take();
    int frames = 0;
    while (log.empty() || log.back() != "complete hit 1") {
        step(kFrame);
        ASSERT_LT(++frames, 30);
    }
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(take(), (Log{"event change_status:unbeat_on", "complete hit 1"}));
    EXPECT_EQ(state->getCurrent(0)->animation->name, "hit");
    step(kFrame);
    EXPECT_EQ(take(), (Log{"end hit"}));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    step(kFrame);
    EXPECT_TRUE(take().empty());

    // A step far past the end: events, one COMPLETE, END next time.
    state->setAnimation(0, "attack_slash_0", false);
    take();
    step(5);
    EXPECT_EQ(take(), (Log{"event attack:attack_slash", "event sound:swing", "event shake_s",
                           "complete attack_slash_0 1"}));
    step(0);
    EXPECT_EQ(take(), (Log{"end attack_slash_0"}));

    // Looping entries end only when replaced or cleared.
    state->setAnimation(0, "walk", true);
    take();
    for (int f = 0; f < 200; ++f) step(kFrame);
    Log loops = take();
    EXPECT_EQ(std::count(loops.begin(), loops.end(), "end walk"), 0);
    EXPECT_EQ(loops.back(), "complete walk 4");
}

TEST_F(AnimationStateTest, ListenerReplacingTheEntryStopsTheRestOfItsEvents) {
    state->setAnimation(0, "attack_slash_0", false);
    take();
    onEvent = [&](const Event& ev) {
        if (ev.name() == "attack") state->setAnimation(0, "stand", true);
    };
    step(0.5f);
    // "sound" and "shake_s" of the old entry are not delivered; the new entry has not run yet.
    EXPECT_EQ(take(), (Log{"event attack:attack_slash", "end attack_slash_0", "start stand"}));
    onEvent = nullptr;
    step(0);
    EXPECT_EQ(take(), (Log{"event sound:breath_in"}));

    // clearTrack from an event listener: no COMPLETE of the old entry.
    state->setAnimation(0, "hit", false);
    take();
    onEvent = [&](const Event&) { state->clearTrack(0); };
    step(1);
    EXPECT_EQ(take(), (Log{"event change_status:unbeat_on", "end hit"}));
    onEvent = nullptr;

    // setAnimation from the COMPLETE listener (a watcher chaining the next stage).
    state->setAnimation(0, "walk", true);
    take();
    onComplete = [&](const TrackEntry& e) {
        if (e.animation->name == "walk") state->setAnimation(0, "hit", false);
    };
    step(0.9f);
    EXPECT_EQ(take(),
              (Log{"event sound:step_l", "event sound:step_r", "complete walk 1", "end walk", "start hit"}));
    EXPECT_EQ(state->getCurrent(0)->lastTime, -1);  // the new entry starts fresh
}

TEST_F(AnimationStateTest, TimeScaleScalesTheStep) {
    state->setTimeScale(0.5f);
    state->setAnimation(0, "attack_slash_0", false);
    take();
    step(0.3f);  // 0.15 of animation time
    EXPECT_TRUE(take().empty());
    step(0.1f);  // 0.2
    EXPECT_EQ(take(), (Log{"event attack:attack_slash", "event sound:swing"}));
    EXPECT_FLOAT_EQ(state->getCurrent(0)->time, 0.2f);
}

TEST_F(AnimationStateTest, ZeroDurationAnimations) {
    auto atlas = Atlas::parse("p.png\nsize: 8,8\nr\n  size: 8, 8\n", "");
    auto zero =
        readSkeletonJson(R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],)"
                         R"("skins":{"default":{"s":{"a":{"path":"r"}}}},)"
                         R"("animations":{"z":{"slots":{"s":{"attachment":[{"time":0,"name":"a"}]}}}}})",
                         atlas);
    ASSERT_TRUE(zero);
    Skeleton sk(zero);
    AnimationState st(zero);
    Log got;
    st.setCompleteListener([&](const TrackEntry&, int n) { got.push_back("complete " + std::to_string(n)); });
    st.setEndListener([&](const TrackEntry&) { got.push_back("end"); });
    st.setAnimation(0, "z", true);
    for (int i = 0; i < 5; ++i) {
        st.update(kFrame);
        st.apply(sk);
    }
    EXPECT_TRUE(got.empty());  // looping: never completes
    EXPECT_NE(sk.getSlots()[0].attachment, nullptr);
    st.setAnimation(0, "z", false);
    got.clear();
    st.update(kFrame);
    st.apply(sk);
    EXPECT_EQ(got, (Log{"complete 1"}));
    st.update(kFrame);
    st.apply(sk);
    EXPECT_EQ(got, (Log{"complete 1", "end"}));
}

TEST_F(AnimationStateTest, PosesBonesSlotsAndDrawOrder) {
    state->setAnimation(0, "attack_slash_0", false);
    step(0.3f);
    skeleton->updateWorldTransform();
    EXPECT_NEAR(skeleton->findBone("arm")->rotation, 90 - 45, 1e-3);  // halfway through the turn
    EXPECT_FLOAT_EQ(skeleton->findBone("pos_bone")->x, 10);           // stepped: holds the first key
    ASSERT_TRUE(skeleton->findSlot("attack_box")->attachment);
    EXPECT_EQ(skeleton->findSlot("attack_box")->attachment->getName(), "attack_slash");
    step(0.2f);
    EXPECT_EQ(skeleton->findSlot("attack_box")->attachment, nullptr);
    step(0.2f);
    EXPECT_FLOAT_EQ(skeleton->findBone("pos_bone")->x, 40);

    skeleton->setToSetupPose();  // animations leave unkeyed bones where they are
    state->setAnimation(0, "casting", true);
    step(0.2f);
    EXPECT_FLOAT_EQ(skeleton->findBone("root")->scaleX, 1.25f);
    skeleton->updateWorldTransform();
    EXPECT_FLOAT_EQ(skeleton->findBone("pos_bone")->worldX, 12.5f);

    state->setAnimation(0, "hit", false);
    step(0.15f);
    EXPECT_FLOAT_EQ(skeleton->findSlot("body")->color.g, 0.5f);

    state->setAnimation(0, "dead", false);
    step(0.1f);
    EXPECT_EQ(skeleton->findSlot("sword1")->attachment, nullptr);
    EXPECT_EQ(skeleton->getDrawOrder()[0]->getName(), "hit_box");  // before the draw order key
    step(0.4f);
    EXPECT_EQ(skeleton->getDrawOrder()[5]->getName(), "hit_box");
    EXPECT_EQ(skeleton->getDrawOrder()[0]->getName(), "touch_box");
    skeleton->setSlotsToSetupPose();
    EXPECT_EQ(skeleton->getDrawOrder()[0]->getName(), "hit_box");
}
