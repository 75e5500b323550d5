/*
 * Checks the concrete node kinds and the caches behind them: sprites, textures, sprite frames,
 * labels, particles, progress timers, clipping, drawing and the renderer's visit. Tests that need
 * assets write small files into a temporary folder through AssetFixture, then load them by
 * relative name through the search path, so a file has to be written before its first load. The
 * texture, frame and font caches are shared, and several tests pin what survives when they are
 * purged while nodes still use their contents.
 */
#include <gtest/gtest.h>

#include "eng/ClippingNode.h"
#include "eng/Director.h"
#include "eng/DrawNode.h"
#include "eng/FileUtils.h"
#include "eng/Label.h"
#include "eng/Particle.h"
#include "eng/ProgressTimer.h"
#include "eng/Sprite.h"
#include "eng/ui/TextMetrics.h"
#include "support/EngineHarness.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// head_01 is a trimmed frame: 40 by 30 pixels in the atlas but 44 by 32 in its source image.
// head_02 is stored rotated, with a frame string of 20 by 10 and an upright size of 10 by 20.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>head_01.png</key><dict>
   <key>frame</key><string>{{2,2},{40,30}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{44,32}</string></dict>
  <key>head_02.png</key><dict>
   <key>frame</key><string>{{50,2},{20,10}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><true/><key>sourceSize</key><string>{10,20}</string></dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>taming_head.png</string></dict>
</dict></plist>)";

// The harness is the first member, so it is built before the folder is asked for and destroyed
// last.
struct AssetFixture {
    EngineHarness h;
    fs::path root;
    AssetFixture() {
        root = h.useTempWritablePath();
        FileUtils::getInstance()->setSearchPaths({root.string()});
    }
    // The search paths live in the shared FileUtils and would otherwise point later tests at this
    // folder.
    ~AssetFixture() { FileUtils::getInstance()->setSearchPaths({}); }
};

}  // namespace

TEST(Sprite, FromFileHasImageSizeAndCentreAnchorMissingFileGivesNull) {
    AssetFixture f;
    EngineHarness::writePng(f.root / "res/ui/icon.png", 64, 32);
    // This file exists but cannot be decoded, a different failure from a missing file.
    // Sprite::create answers null to both.
    EngineHarness::writeFile(f.root / "res/ui/broken.png", "not a png");
    Sprite* s = Sprite::create("res/ui/icon.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Sprite::create("res/ui/missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("res/ui/broken.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("res/ui/missing.png"), nullptr);
    std::size_t bytes = 0;
    EXPECT_EQ(FileUtils::getInstance()->getFileData("res/ui/icon.png", "rb", &bytes).size(), 33u);
    // The out parameter must agree with the size of the returned data.
    EXPECT_EQ(bytes, 33u);

    // A slot image that cannot load leaves the sprite unchanged.
    EXPECT_FALSE(s->setTexture("res/ui/missing.png"));
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    s->setFlippedX(true);
    EXPECT_TRUE(s->isFlippedX());
}

TEST(TextureCache, ANameResolvesAgainWhenTheFoldersChange) {
    AssetFixture f;
    EngineHarness::writePng(f.root / "first/res/ui/slot.png", 16, 16);
    EngineHarness::writePng(f.root / "second/res/ui/slot.png", 32, 8);
    FileUtils::getInstance()->setSearchPaths({(f.root / "first").string()});
    Texture2D* a = TextureCache::getInstance()->addImage("res/ui/slot.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("res/ui/slot.png"), a);  // remembered
    FileUtils::getInstance()->setSearchPaths({(f.root / "second").string()});
    Texture2D* b = TextureCache::getInstance()->addImage("res/ui/slot.png");
    ASSERT_NE(b, nullptr);
    // The name is the same but the file is now the 32 wide one. A cache that went by the name
    // alone would still answer with the 16 wide texture.
    EXPECT_EQ(b->getPixelsWide(), 32);
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(TextureCache::getInstance()->addImage("res/ui/missing.png"), nullptr);
}

TEST(SpriteFrameCache, AddIsIdempotentAndPurgeKeepsLiveSpritesValid) {
    AssetFixture f;
    EngineHarness::writeFile(f.root / "res/illust/taming/taming_head.plist", kAtlas);
    EngineHarness::writePng(f.root / "res/illust/taming/taming_head.png", 128, 64);
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("res/illust/taming/taming_head.plist"));
    SpriteFrame* first = cache->getSpriteFrameByName("head_01.png");
    ASSERT_NE(first, nullptr);
    // Adding again still reports success, yet the frame objects stay the same, so pointers taken
    // earlier remain good.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("res/illust/taming/taming_head.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("head_01.png"), first) << "a second add changes nothing";
    EXPECT_EQ(cache->size(), 2u);
    EXPECT_EQ(cache->getSpriteFrameByName("head_02.png")->getRect().size, Size(10, 20)) << "rotated frame";

    Sprite* s = Sprite::createWithSpriteFrameName("head_01.png");
    ASSERT_NE(s, nullptr);
    // The sprite takes the untrimmed source size, 44 by 32, and not the 40 by 30 stored in the
    // atlas. Layout thus does not depend on how tightly a frame was packed.
    EXPECT_EQ(s->getContentSize(), Size(44, 32));
    f.h.runScene()->addChild(s);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);

    // The loading scene's memory clean.
    SpriteFrameCache::destroyInstance();
    // The variable cache must not be used from here on, since its instance has been destroyed; the
    // lines below ask getInstance() again.
    Director::getInstance()->purgeCachedData();
    TextureCache::getInstance()->removeAllTextures();
    // The frame drains the autorelease pool, so the frame and texture checked below live only if
    // the sprite holds them through its own references.
    f.h.step();
    // The new instance starts empty, although a sprite on screen still shows the old frame.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("head_01.png"), nullptr);
    ASSERT_NE(s->getSpriteFrame(), nullptr);
    EXPECT_EQ(s->getSpriteFrame()->getTexture()->getPixelsWide(), 128) << "the sprite's frame is still alive";

    // The record of loaded lists went away with the old instance. Had it stayed, this add would be
    // skipped as a repeat and the lookup after it would find nothing.
    EXPECT_TRUE(
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/illust/taming/taming_head.plist"));
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("head_01.png"), nullptr)
        << "re-add re-reads";

    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/none.plist"));
}

TEST(Label, PurgeCachedDataDropsBitmapFontsLoadedWithoutALabel) {
    AssetFixture f;
    EngineHarness::writeFile(f.root / "res/font/purge.fnt", "common lineHeight=40\nchar id=49 xadvance=12\n");
    // A text widget reads its font straight from the shared cache.
    auto first = ui::loadBitmapFont("res/font/purge.fnt");
    ASSERT_EQ(first->lineHeight, 40.f);
    // No Label was ever made here, so the purge has to clear the font cache by itself and not only
    // through labels.
    Director::getInstance()->purgeCachedData();
    EXPECT_NE(ui::loadBitmapFont("res/font/purge.fnt"), first) << "a later load reads the file again";
}

TEST(Label, BitmapFontWidthAndTtfEstimate) {
    AssetFixture f;
    EngineHarness::writeFile(
        f.root / "res/font/font_number_dmg.fnt",
        "info face=\"n\" size=32\ncommon lineHeight=40 base=30 scaleW=256 scaleH=256 pages=1\n"
        "page id=0 file=\"font_number_dmg.png\"\nchars count=2\n"
        "char id=49 x=0 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=12 page=0\n"
        "char id=50 x=0 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=15 page=0\n");
    // No page image is written, so the label is created and measured from the text description
    // alone.
    Label* l = Label::createWithBMFont("res/font/font_number_dmg.fnt", "121");
    ASSERT_NE(l, nullptr);
    // Widths add up xadvance and not the glyph width of 10: "121" gives 12 + 15 + 12 = 39. The
    // height is the lineHeight.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 39.f);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 40.f);
    l->setString("2");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 15.f);
    EXPECT_EQ(Label::createWithBMFont("res/font/missing.fnt", "1"), nullptr);

    Label* t = Label::createWithSystemFont("abcd", "Arial", 20);
    EXPECT_EQ(t->getString(), "abcd");
    // The estimate comes to half the font size for each character: 4 * 20 / 2 = 40.
    EXPECT_FLOAT_EQ(t->getContentSize().width, 40.f);
    EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0.5f));
    t->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_EQ(t->getOutlineSize(), 2);
    t->setTextColor(Color4B(0, 0, 0, 255));
    EXPECT_EQ(t->getTextColor(), Color4B(0, 0, 0, 255));
}

TEST(Particle, AutoRemoveAfterDurationPlusLifespanAndMissingPlistFails) {
    AssetFixture f;
    EngineHarness::writeFile(f.root / "res/effects/particle/tame_start.plist",
                             R"(<plist><dict><key>duration</key><real>0.5</real>
                                <key>particleLifespan</key><real>0.25</real>
                                <key>particleLifespanVariance</key><real>0.25</real>
                                <key>blendFuncDestination</key><integer>1</integer>
                                <key>textureFileName</key><string>spark.png</string></dict></plist>)");
    // The list names the image without a folder, and the image lies next to the list.
    EngineHarness::writePng(f.root / "res/effects/particle/spark.png", 8, 8);
    EXPECT_EQ(ParticleSystemQuad::create("res/effects/particle/missing.plist"), nullptr);
    auto* batch = ParticleBatchNode::create("res/effects/particle/spark.png", 500);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(ParticleBatchNode::create("res/effects/particle/nope.png"), nullptr);
    auto* p = ParticleSystemQuad::create("res/effects/particle/tame_start.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    // The destination factor 1 in the list is GL_ONE, which adds the particle's colour to what is
    // behind it.
    EXPECT_TRUE(p->isBlendAdditive());
    p->setAutoRemoveOnFinish(true);
    p->setPositionType(ParticleSystem::PositionType::GROUPED);
    batch->addChild(p);
    f.h.runScene()->addChild(batch);
    // A step of 1/64 s is exact in binary, so the sums below carry no rounding error near the
    // limits.
    f.h.step(30, 1.f / 64.f);  // 0.47 s: still emitting
    EXPECT_TRUE(p->isActive());
    f.h.step(16, 1.f / 64.f);  // 0.72 s: emission over, particles alive
    // isActive tells only whether the system still emits. Particles already out live on, which is
    // why the node must stay in the batch for now.
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    f.h.step(20, 1.f / 64.f);  // 1.03 s > 0.5 + 0.25 + 0.25
    // The wait covers the longest possible life, lifespan plus variance. The system may be freed
    // at this point, so only the batch is asked.
    EXPECT_EQ(batch->getChildrenCount(), 0u);
}

TEST(NodeKinds, ProgressTimerClippingAndDrawNodeKeepTheirSettings) {
    AssetFixture f;
    EngineHarness::writePng(f.root / "bar.png", 100, 10);
    auto* pt = ProgressTimer::create(Sprite::create("bar.png"));
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    pt->setType(ProgressTimer::Type::BAR);
    pt->setMidpoint(Vec2(0, 0));
    pt->setBarChangeRate(Vec2(1, 0));
    // Values above 100 are clamped, so the action below starts from 100 and not from 150.
    pt->setPercentage(150.f);
    EXPECT_FLOAT_EQ(pt->getPercentage(), 100.f);
    EXPECT_EQ(pt->getContentSize(), Size(100, 10));
    f.h.runScene()->addChild(pt);
    pt->runAction(ProgressTo::create(0.5f, 50.f));
    // Ten steps of 0.05 s make up the whole 0.5 s. They are summed in floats, hence the tolerance
    // in the check.
    f.h.step(10, 0.05f);
    EXPECT_NEAR(pt->getPercentage(), 50.f, 1e-3f);

    auto* stencil = Sprite::create("bar.png");
    auto* clip = ClippingNode::create(stencil);
    clip->setInverted(false);
    clip->setAlphaThreshold(0.f);
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.f);

    auto* dn = DrawNode::create();
    const Vec2 pts[] = {{0, 0}, {10, 0}, {10, 10}};
    // Set before drawing, because the recorded command carries the width along with its points.
    dn->setLineWidth(2.f);
    dn->drawPoly(pts, 3, true, Color4B(255, 0, 0, 255));
    ASSERT_EQ(dn->getCommands().size(), 1u);
    // Closing is kept as a flag; the first point is not repeated, so three points stay three.
    EXPECT_TRUE(dn->getCommands()[0].closed);
    EXPECT_EQ(dn->getCommands()[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(dn->getCommands()[0].lineWidth, 2.f);
}

TEST(Renderer, VisitsVisibleTreeInDrawOrderAndRunsCustomCommandsOnRequest) {
    EngineHarness h;
    auto* scene = h.runScene();
    struct Overlay : Node {
        // Points at a counter in the test and has to be set before the first draw with a renderer.
        int* runs;
        void draw(Renderer* r, const AffineTransform& t) override {
            Node::draw(r, t);
            // The command captures this and runs later, so the node has to stay alive until
            // runCommands. The check on r covers frames drawn without a renderer.
            if (r) r->addCustomCommand([this] { ++*runs; });
        }
    };
    int runs = 0;
    auto* o = new Overlay();
    o->runs = &runs;
    o->autorelease();
    auto* a = Node::create();
    auto* hidden = Node::create();
    hidden->setVisible(false);
    scene->addChild(o, 2);
    scene->addChild(a, -1);
    scene->addChild(hidden, 0);
    h.step();  // no renderer: nothing drawn
    RecordingRenderer r;
    h.director()->setRenderer(&r);
    h.step();
    // Children with negative z come before their parent and the others after it: a at -1, then the
    // scene, then the overlay at 2. The hidden node is left out altogether.
    EXPECT_EQ(r.drawn, (std::vector<Node*>{a, scene, o}));
    // The visit only queues the command, so the counter moves when runCommands is called.
    EXPECT_EQ(runs, 0);
    r.runCommands();
    EXPECT_EQ(runs, 1);
    // The renderer is a local declared after the harness and dies first, so the director must let
    // go of its pointer before that.
    h.director()->setRenderer(nullptr);
}
