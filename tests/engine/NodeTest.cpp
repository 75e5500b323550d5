/*
 * Pins the rules of the node tree: reference counts, lookup, refused adds, z order, coordinate
 * conversion, and what happens to schedules when a node leaves its parent. Nodes are created
 * autoreleased, so tests that care about lifetime call h.step() to drain the pool and leave the
 * tree and explicit holders as the only owners. DeathProbe nodes count their own destruction,
 * which shows when a node is freed and that it happens once. Several tests change the tree and
 * then check that unrelated state stayed as it was.
 */
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <cmath>
#include <functional>

#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/Scene.h"
#include "support/EngineHarness.h"

using namespace eng;

namespace {

// Rotation and skew go through float trigonometry, so exact comparison would fail on rounding.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

}  // namespace

TEST(Ref, CreateIsAutoreleasedAndPoolDrainFreesUnretained) {
    EngineHarness h;
    int deaths = 0;
    DeathProbe* kept = DeathProbe::create(&deaths);
    // Held by nothing but the pool, so the next step frees it.
    DeathProbe::create(&deaths);
    kept->retain();
    // One reference belongs to the pool and one to the retain above. The drain takes the first and
    // leaves the second.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    h.step();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Node, TreeLookupAndRemoval) {
    EngineHarness h;
    auto* root = h.runScene();
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    root->addChild(a, 0, "base");
    // The integer picks the overload that sets a tag, so the name has to be given separately
    // below.
    a->addChild(b, 2, 1000011);
    b->setName("box_popup_message");
    b->addChild(c, 0, "text_contents");

    EXPECT_EQ(root->getChildByName("base"), a);
    EXPECT_EQ(root->getChildByName("box_popup_message"), nullptr) << "direct children only";
    EXPECT_EQ(a->getChildByTag(1000011), b);
    // Each part between slashes is looked up among the direct children of the node found before
    // it. A part that is not found, or a null start, ends the walk with null.
    EXPECT_EQ(findPath(root, "base/box_popup_message/text_contents"), c);
    EXPECT_EQ(findPath(root, "base/missing/text_contents"), nullptr);
    EXPECT_EQ(findPath(nullptr, "a"), nullptr);
    EXPECT_EQ(c->getParent()->getParent(), a);
    EXPECT_EQ(c->getScene(), root);
    EXPECT_TRUE(c->isRunning());
    EXPECT_EQ(b->getLocalZOrder(), 2);

    int deaths = 0;
    auto* p = DeathProbe::create(&deaths);
    c->addChild(p);
    h.step();  // pool drained; only the tree holds p
    // a drops the last reference to b, which in turn frees c and then p, all before the call
    // returns. The root still holds a, so it can be asked afterwards.
    b->removeFromParent();
    EXPECT_EQ(deaths, 1) << "removing a subtree nobody else holds frees it at once";
    EXPECT_EQ(a->getChildrenCount(), 0u);
}

TEST(Node, AddingANodeThatCannotBeAddedIsAReportedErrorAndChangesNothing) {
    EngineHarness h;
    auto* root = h.runScene();
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    root->addChild(a, 0, "a");
    root->addChild(b, 0, "b");
    a->addChild(c, 3, "card");
    c->setTag(7);
    // Pairs an overload of addChild with the text its error report must contain.
    struct Case {
        const char* what;
        std::function<void()> add;
        const char* says;
    } cases[] = {
        {"to another parent", [&] { b->addChild(c); }, "already has the parent \"a\""},
        {"to another parent with a z", [&] { b->addChild(c, 9); }, "already has the parent"},
        {"to another parent with a tag", [&] { b->addChild(c, 9, 99); }, "already has the parent"},
        {"to another parent with a name", [&] { b->addChild(c, 9, "moved"); }, "already has the parent"},
        {"again to its own parent", [&] { a->addChild(c, 1); }, "already has the parent"},
    };
    for (const Case& k : cases) {
        const std::string before = EngineHarness::dumpTree(root);
        // An add that retained the child before finding out it must refuse would leak a reference
        // without changing the tree, so the count is compared as well.
        const unsigned refs = c->getReferenceCount();
        // Made anew in each round, so that take() returns only this round's report.
        EngineErrorCapture errors;
        k.add();
        const std::vector<std::string> seen = errors.take();
        ASSERT_EQ(seen.size(), 1u) << k.what;
        EXPECT_NE(seen[0].find(k.says), std::string::npos) << k.what << ": " << seen[0];
        EXPECT_EQ(EngineHarness::dumpTree(root), before) << k.what;
        EXPECT_EQ(c->getParent(), a) << k.what;
        // Some overloads pass a new name, tag or z. The checks from here on show that none of them
        // was applied before the add was refused.
        EXPECT_EQ(c->getName(), "card") << k.what;
        EXPECT_EQ(c->getTag(), 7) << k.what;
        EXPECT_EQ(c->getLocalZOrder(), 3) << k.what;
        EXPECT_EQ(c->getReferenceCount(), refs) << k.what;
    }
    {
        // A node never becomes its own child or a child of its own subtree.
        auto* top = Node::create();
        auto* inner = Node::create();
        top->setName("top");
        top->addChild(inner);
        // Ends with this block, because the check after it needs the harness to see the error
        // uncaptured.
        EngineErrorCapture errors;
        top->addChild(top);
        // inner already sits below top, so this add would close a loop: walks down the tree would
        // not end, and the two nodes would keep each other alive.
        inner->addChild(top);
        const std::vector<std::string> seen = errors.take();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_NE(seen[0].find("itself"), std::string::npos) << seen[0];
        EXPECT_NE(seen[1].find("descendant"), std::string::npos) << seen[1];
        EXPECT_EQ(top->getParent(), nullptr);
        EXPECT_EQ(top->getChildren(), (std::vector<Node*>{inner}));
        EXPECT_TRUE(inner->getChildren().empty());
    }
    // Without a capture the harness turns the same call into a test failure.
    EXPECT_NONFATAL_FAILURE(b->addChild(c), "already has the parent");
    // Moving the right way works without a report.
    RefPtr<Node> holdC(c);
    // holdC carries the node between its two parents, since the old parent gives up its reference
    // here.
    c->removeFromParentAndCleanup(false);
    b->addChild(c);
    EXPECT_EQ(c->getParent(), b);
}

TEST(Node, ChildrenKeepInsertionOrderAndSortByZThenArrival) {
    EngineHarness h;
    auto* root = Node::create();
    auto* n1 = Node::create();
    auto* n2 = Node::create();
    auto* n3 = Node::create();
    auto* n4 = Node::create();
    root->addChild(n1, 1);
    root->addChild(n2, -1);
    root->addChild(n3, 1);
    root->addChild(n4, 0);
    // The plain child list ignores z; only the sorted list uses it.
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{n1, n2, n3, n4}));
    // z -1 comes first, then 0, then the two nodes at 1 in the order they were added: n1 before
    // n3.
    EXPECT_EQ(root->getSortedChildren(), (std::vector<Node*>{n2, n4, n1, n3}));
    // Setting the z a node already has changes nothing, however often.
    for (int i = 0; i < 3; ++i) n1->setLocalZOrder(1);
    EXPECT_EQ(root->getSortedChildren(), (std::vector<Node*>{n2, n4, n1, n3}));
    // A real change makes the node the latest arrival of its new z.
    n1->setLocalZOrder(0);
    // The list looks as before for a new reason: n1 now shares z 0 with n4 and stands behind it as
    // the later arrival.
    EXPECT_EQ(root->getSortedChildren(), (std::vector<Node*>{n2, n4, n1, n3}));
    n1->setLocalZOrder(1);
    // Back at z 1, n1 counts as newly arrived and goes behind n3, so the round trip swaps the two.
    EXPECT_EQ(root->getSortedChildren(), (std::vector<Node*>{n2, n4, n3, n1}));
}

TEST(Node, AnUnchangedZKeepsTheTouchOrderOfEqualSiblings) {
    // Two listening nodes of equal z on the same spot: the later arrival is in front and is asked first,
    // and re-setting the z every tick (as the map does for its units) never swaps them.
    EngineHarness h;
    auto* scene = h.runScene();
    std::vector<std::string> asked;
    auto listen = [&](const std::string& name) {
        auto* n = Node::create();
        n->setName(name);
        n->setContentSize({100, 100});
        scene->addChild(n, 5);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        // name is captured by value because the parameter is gone when touches arrive; asked
        // outlives the calls and is captured by reference.
        l->onTouchBegan = [&asked, name](Touch*, Event*) {
            asked.push_back(name);
            return true;
        };
        h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    };
    Node* back = listen("back");
    Node* front = listen("front");
    for (int tick = 0; tick < 3; ++tick) {
        // back is set last on purpose. If setting an equal z counted as an arrival, back would end
        // up in front and be asked first.
        front->setLocalZOrder(5);
        back->setLocalZOrder(5);
        h.step();
        h.tap({50, 50});
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"front", "front", "front"}));
}

TEST(Node, DefaultsOfNodeSceneAndLayer) {
    EngineHarness h({2048, 1536}, ResolutionPolicy::FIXED_WIDTH);
    auto* n = Node::create();
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(n->getContentSize(), Size(0, 0));
    EXPECT_EQ(n->getTag(), Node::INVALID_TAG);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getOpacity(), 255);
    auto* l = Layer::create();
    // The width stays 1280 and the height follows the screen's shape: 1280 * 1536 / 2048 = 960.
    EXPECT_EQ(l->getContentSize(), Size(1280, 960));
    EXPECT_TRUE(l->isIgnoreAnchorPointForPosition());
    auto* c = LayerColor::create(Color4B(10, 20, 30, 255));
    EXPECT_EQ(c->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(c->getOpacity(), 255);
    EXPECT_EQ(Node::colorFromRGB(0x12ab34), Color3B(0x12, 0xab, 0x34));
}

TEST(Node, CoordinateConversionsIncludingMirroringAndRotation) {
    EngineHarness h;
    auto* parent = Node::create();
    parent->setPosition(100, 50);
    auto* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    expectNear(child->convertToWorldSpace(Vec2(20, 10)), Vec2(110, 60));  // the anchor point
    // The anchor sits at 100 + 10, 50 + 10 in the world and at 20, 10 inside the child, so the
    // child's corner is at 110 - 20, 60 - 10.
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(90, 50));
    expectNear(child->convertToNodeSpace(Vec2(110, 60)), Vec2(20, 10));
    // This variant measures from the anchor point, so zero maps to the anchor itself.
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(110, 60));

    child->setScaleX(-2.f);  // mirrored about the anchor
    // The point is 20 left of the anchor. Scaling by -2 puts it 40 to the right: 110 + 40 = 150.
    expectNear(child->convertToWorldSpace(Vec2(0, 10)), Vec2(150, 60));
    expectNear(child->convertToNodeSpace(Vec2(150, 60)), Vec2(0, 10));

    child->setScaleX(1.f);
    child->setRotation(90.f);  // clockwise
    // The point is 20 right of the anchor. A clockwise quarter turn with y pointing up puts it 20
    // below: 60 - 20 = 40.
    expectNear(child->convertToWorldSpace(Vec2(40, 10)), Vec2(110, 40));
    expectNear(child->convertToNodeSpace(Vec2(110, 40)), Vec2(40, 10));

    // Ignoring the anchor: the position places the lower-left corner.
    auto* l = Layer::create();
    l->setPosition(5, 7);
    expectNear(l->convertToWorldSpace(Vec2(0, 0)), Vec2(5, 7));

    // Skew round-trips.
    child->setRotation(40.f);
    child->setSkewX(25.f);
    // Rotation and skew together are checked by going there and back, which shows that the two
    // conversions are inverses of each other.
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace(Vec2(3, 4))), Vec2(3, 4));
    // hitTest takes a world point, so the local point is converted first. One unit inside the left
    // edge hits and one unit outside misses, even on the skewed shape.
    EXPECT_TRUE(child->hitTest(child->convertToWorldSpace(Vec2(1, 1))));
    EXPECT_FALSE(child->hitTest(child->convertToWorldSpace(Vec2(-1, 1))));
}

TEST(Node, RemovingFromParentStopsActionsAndSchedulesOfSubtree) {
    EngineHarness h;
    auto* root = h.runScene();
    auto* holder = Node::create();
    auto* inner = Node::create();
    holder->addChild(inner);
    root->addChild(holder);
    int ticks = 0;
    inner->schedule([&](float) { ++ticks; }, "t");
    inner->scheduleUpdate();
    // Keeps the subtree alive after it leaves the root, so that it can be asked and added again.
    holder->retain();
    h.step();
    EXPECT_EQ(ticks, 1);
    holder->removeFromParent();
    // The cleanup reaches down the subtree: holder was removed, yet it is inner that loses its
    // schedules.
    EXPECT_FALSE(inner->isScheduled("t"));
    EXPECT_FALSE(inner->isUpdateScheduled());
    root->addChild(holder);
    h.step();
    // Adding the subtree back does not revive the schedule, so the count stays at 1.
    EXPECT_EQ(ticks, 1);
    holder->release();
}

TEST(Node, RemoveWithoutCleanupPausesAndReAddResumes) {
    EngineHarness h;
    auto* root = h.runScene();
    auto* n = Node::create();
    root->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t");
    n->retain();
    // Without cleanup the schedule is kept and only paused, so it needs no new schedule call after
    // the node returns.
    n->removeFromParentAndCleanup(false);
    h.step();
    EXPECT_EQ(ticks, 0) << "not running while out of the tree";
    root->addChild(n);
    h.step();
    EXPECT_EQ(ticks, 1);
    n->release();
}

namespace {

/// A node that keeps a sibling of its own (as a bullet keeps its skeleton on
/// the map) and takes it off the parent when it dies.
struct SiblingKeeper : DeathProbe {
    // This runs while the parent is halfway through letting its children go, so it changes the
    // parent's child list under that loop. The sibling may also be detached already, and then the
    // call has nothing to remove.
    ~SiblingKeeper() override {
        if (sibling) sibling->removeFromParent();
    }
    // A strong reference, released only after the destructor body, so the sibling outlives its own
    // removal there.
    RefPtr<Node> sibling;
};

}  // namespace

TEST(Node, AChildThatTakesASiblingOffItsDyingParentFreesEveryChildOnce) {
    EngineHarness h;
    // Indexes into four children: which one is the keeper and which sibling it holds. Together
    // they place the removed sibling right after, further after and before the child being freed.
    const struct {
        std::size_t keeper, kept;
        const char* why;
    } cases[] = {
        {0, 2, "a sibling further on"},
        {0, 3, "the last sibling"},
        {1, 2, "the next sibling"},
        {3, 0, "a sibling already let go"},
    };
    for (const auto& c : cases) {
        // Held elsewhere too, the siblings lose exactly the parent's reference.
        for (const bool heldElsewhere : {false, true}) {
            // Counted before the parent exists, so the final check also catches a leaked parent.
            const long before = Ref::liveObjectCount();
            int deaths[4] = {};
            auto* parent = Node::create();
            std::vector<Node*> kids;
            std::vector<RefPtr<Node>> outside;
            for (int i = 0; i < 4; ++i) {
                DeathProbe* kid = nullptr;
                if (static_cast<std::size_t>(i) == c.keeper) {
                    // Built by hand because DeathProbe::create makes a plain probe. The counter is
                    // therefore set directly, and the node is then autoreleased like the others.
                    auto* keeper = new SiblingKeeper();
                    keeper->deaths_ = &deaths[i];
                    kid = autoreleased(keeper);
                } else {
                    kid = DeathProbe::create(&deaths[i]);
                    // The keeper is never held outside, as it has to die together with the parent
                    // for its destructor to run during the teardown.
                    if (heldElsewhere) outside.emplace_back(kid);
                }
                parent->addChild(kid);
                kids.push_back(kid);
            }
            static_cast<SiblingKeeper*>(kids[c.keeper])->sibling = kids[c.kept];
            // Carries the parent over the pool drain, so the release below drops its last
            // reference and starts the teardown at a known point.
            parent->retain();
            h.step();  // the pool lets go: only the tree, the keeper and `outside` hold the children
            parent->release();
            for (const RefPtr<Node>& kid : outside) {
                // Exactly the reference in outside is left. A sibling let go by both the parent's
                // loop and the keeper would show less, and a forgotten one more.
                EXPECT_EQ(kid->getReferenceCount(), 1u) << c.why;
                EXPECT_EQ(kid->getParent(), nullptr) << c.why;
            }
            outside.clear();
            // Each child must have died exactly once: 0 would mean a leak and 2 a double
            // destruction.
            for (int i = 0; i < 4; ++i) EXPECT_EQ(deaths[i], 1) << c.why << ", child " << i;
            EXPECT_EQ(Ref::liveObjectCount(), before) << c.why;
        }
    }
}

TEST(Node, DynamicCastOnChildByTag) {
    EngineHarness h;
    auto* scene = h.runScene();
    scene->addChild(Layer::create(), 0, 1000000);
    EXPECT_NE(scene->getChildByTag<Layer>(1000000), nullptr);
    // The child with this tag is a plain Layer, so asking for a LayerColor gives null instead of a
    // wrongly typed pointer.
    EXPECT_EQ(scene->getChildByTag<LayerColor>(1000000), nullptr);
}
