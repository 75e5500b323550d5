// The ad test page inside the developer menu: each button asks its network
// for a video of its kind and shows it when one is ready, or says why not.
#include <gtest/gtest.h>

#include "CheatPopupFixture.h"
#include "devtools/AdTestNode.h"
#include "devtools/CheatMainPopup.h"
#include "eng/ui/Text.h"
#include "plat/Ads.h"
#include "plat/PluginLog.h"

namespace {

class AdTestNodeTest : public CheatPopupFixture {
  protected:
    AdTestNode* openAdTest() {
        CheatMainPopup* popup = openCheat<CheatMainPopup>(0);
        if (!popup) return nullptr;
        tap(findNamed(popup, "Ad Test"));
        for (eng::Node* child : popup->getChildren())
            if (auto* node = dynamic_cast<AdTestNode*>(child)) return node;
        return nullptr;
    }
    static std::string text(AdTestNode* node, const char* name) {
        return node->getBaseNode()->getChildByName<eng::ui::Text>(name)->getString();
    }
};

}  // namespace

TEST_F(AdTestNodeTest, EachButtonShowsAReadyVideoOrSaysItIsNotReady) {
    struct Case {
        const char* button;
        bool ready;
        const char* shows;  // the plug-in call, or "" for none
    };
    const Case cases[] = {
        {"btn_vungle_reward", true, "Appnext.showVideo(ANT_Etc)"},
        {"btn_vungle_reward", false, ""},
        {"btn_vungle_video", true, "Appnext.showVideo(ANT_Resurrect)"},
        {"btn_vungle_video", false, ""},
        {"btn_adColony_reward", true, "AdColony.show(ADC_Etc)"},
        {"btn_adColony_reward", false, ""},
        {"btn_adColony_video", true, "AdColony.show(ADC_Resurrect)"},
        {"btn_adColony_video", false, ""},
        {"btn_fyber", true, ""},
        {"btn_fyber", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.ready ? " ready" : " not ready"));
        plat::resetPluginFakes();
        for (const char* zone : {"ADC_Etc", "ADC_Resurrect"})
            plat::AdsFake::setZoneStatus(
                zone, c.ready ? plat::AdColony::kStatusReady : plat::AdColony::kStatusLoading);
        for (const char* placement : {"ANT_Etc", "ANT_Resurrect"})
            plat::AdsFake::setVideoReady(placement, c.ready);
        AdTestNode* node = openAdTest();
        ASSERT_NE(node, nullptr);
        const AdTestNode::TestButton* spec = nullptr;
        for (const auto& b : AdTestNode::kButtons)
            if (std::string(b.name) == c.button) spec = &b;
        ASSERT_NE(spec, nullptr);
        eng::Node* button = node->getBaseNode()->getChildByName(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTag(), spec->tag);
        plat::clearPluginCallLog();
        tap(button);
        EXPECT_EQ(text(node, "txt_ad_type"), spec->adType);
        const bool shown = c.shows[0] != '\0';
        EXPECT_EQ(text(node, "txt_msg"), shown ? "" : spec->failText);
        bool called = false;
        for (const char* plugin : {"AdColony", "Appnext"}) {
            for (const std::string& call : plat::pluginCallLog(plugin)) {
                if (call.find(".show") == std::string::npos) continue;
                EXPECT_EQ(call, c.shows);
                called = true;
            }
        }
        EXPECT_EQ(called, shown);
    }
    EXPECT_STREQ(AdTestNode::kButtons[3].adType, "AdColony Resurrect");
    EXPECT_STREQ(AdTestNode::kButtons[3].failText, "AdColonyIsAvailable Resurrect Failed");
    EXPECT_STREQ(AdTestNode::kButtons[4].failText, "No Ad Test");
}

TEST_F(AdTestNodeTest, CloseRemovesTheWholeCheatContainer) {
    AdTestNode* node = openAdTest();
    ASSERT_NE(node, nullptr);
    tap(node->getBaseNode()->getChildByName("btn_close"));
    EXPECT_EQ(hud->getCheatNode(), nullptr);
}
